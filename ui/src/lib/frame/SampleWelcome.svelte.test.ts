// The first-start choice in a DOM: real work goes on without a reload; a refused choice can be made again.
import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { sampleStatus } from '$lib/stores/sampleStatus.svelte';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import SampleWelcome from './SampleWelcome.svelte';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('$lib/components/toast', () => ({ toast: toasts }));

let cleanup: (() => void)[] = [];
afterEach(() => {
  for (const run of cleanup) run();
  cleanup = [];
  uninstallShell();
  sampleStatus.set(null);
  vi.clearAllMocks();
});

const settle = async () => {
  await new Promise((done) => setTimeout(done, 0));
  flushSync();
};

function showWelcome(leave: () => unknown) {
  const shell = installFakeShell({ leave_sample: leave });
  sampleStatus.set({ active: false, exists: false, welcomeDue: true });
  const target = document.createElement('div');
  document.body.append(target);
  const instance = mount(SampleWelcome, { target });
  flushSync();
  cleanup.push(() => {
    unmount(instance);
    target.remove();
  });
  const button = (choice: string) => document.querySelector<HTMLButtonElement>(`[data-choice="${choice}"]`)!;
  return { shell, button };
}

describe('SampleWelcome', () => {
  it('starts real work without a reload: the status says neither welcome nor sample', async () => {
    const welcome = showWelcome(() => null);
    welcome.button('real').click();
    await settle();
    expect(welcome.shell.calls.map((c) => c.name)).toEqual(['leave_sample']);
    expect(sampleStatus.current).toEqual({ active: false, exists: false, welcomeDue: false });
  });

  it('shows a refused choice and enables both buttons again', async () => {
    const welcome = showWelcome(() => {
      throw 'پایگاه داده باز نشد';
    });
    welcome.button('real').click();
    flushSync();
    expect([welcome.button('sample').disabled, welcome.button('real').disabled]).toEqual([true, true]);
    await settle();
    expect(toasts.error).toHaveBeenCalledWith('پایگاه داده باز نشد');
    expect([welcome.button('sample').disabled, welcome.button('real').disabled]).toEqual([false, false]);
    expect(sampleStatus.current?.welcomeDue).toBe(true);
  });
});
