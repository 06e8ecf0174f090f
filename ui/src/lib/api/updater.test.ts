import { afterEach, describe, expect, it } from 'vitest';
import { useShellBridge, type ShellBridge } from './bridge';
import { checkUpdate, downloadAndInstall, UPDATER_PROGRESS_EVENT, type DownloadEvent } from './updater';

/** A shell whose install operation sends the given progress payloads before it answers. */
function fakeUpdaterShell(progress: unknown[], failure?: string) {
  const calls: { name: string; args: unknown }[] = [];
  const listeners = new Map<string, (payload: unknown) => void>();
  const bridge: ShellBridge = {
    async invoke(name, args) {
      calls.push({ name, args });
      if (name === 'shell:updater_check') return { version: '1.2.0', currentVersion: '1.0.0', body: 'notes', date: null };
      for (const payload of progress) listeners.get(UPDATER_PROGRESS_EVENT)?.(payload);
      if (failure) throw new Error(failure);
      return null;
    },
    emit() {},
    async listen(event, handler) {
      listeners.set(event, handler);
      return () => listeners.delete(event);
    },
  };
  useShellBridge(bridge);
  return { calls, listeners };
}

afterEach(() => useShellBridge(undefined));

describe('updater', () => {
  it('checks without a time-out of its own: the core holds its limit', async () => {
    const shell = fakeUpdaterShell([]);
    await expect(checkUpdate()).resolves.toEqual({ version: '1.2.0', currentVersion: '1.0.0', body: 'notes', date: null });
    expect(shell.calls).toEqual([{ name: 'shell:updater_check', args: {} }]);
  });

  it('hands every progress event to the caller, then stops listening', async () => {
    const progress: DownloadEvent[] = [
      { event: 'Started', data: { contentLength: 10 } },
      { event: 'Progress', data: { chunkLength: 4 } },
      { event: 'Progress', data: { chunkLength: 6 } },
      { event: 'Finished' },
    ];
    const shell = fakeUpdaterShell(progress);
    const seen: DownloadEvent[] = [];
    await downloadAndInstall({ version: '1.2.0' }, (event) => seen.push(event));
    expect(seen).toEqual(progress);
    expect(shell.calls).toEqual([{ name: 'shell:updater_download_and_install', args: { version: '1.2.0' } }]);
    expect(shell.listeners.size).toBe(0);
  });

  it('rejects with the updater text and stops listening when nothing was installed', async () => {
    const shell = fakeUpdaterShell([], "the update's signature does not match its package");
    await expect(downloadAndInstall({ version: '1.2.0' }, () => {})).rejects.toBe(
      "the update's signature does not match its package",
    );
    expect(shell.listeners.size).toBe(0);
  });

  it('refuses outside the desktop shell', async () => {
    useShellBridge(null);
    await expect(checkUpdate()).rejects.toBe('shell:updater_check needs the desktop shell');
  });
});
