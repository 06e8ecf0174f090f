// The first-start choice in a DOM: real work goes on without a reload; a refused choice can be made again.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { sampleStatus } from '$lib/stores/sampleStatus.svelte';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import SampleWelcome from './SampleWelcome.svelte';
import { mountInBody, settleAfterTimer as settle, unmountAll } from '../../test/mounted';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('$lib/components/toast', () => ({ toast: toasts }));

afterEach(() => {
  unmountAll();
  uninstallShell();
  sampleStatus.set(null);
  vi.clearAllMocks();
});

function showWelcome(leave: () => unknown) {
  const shell = installFakeShell({ leave_sample: leave });
  sampleStatus.set({ active: false, exists: false, welcomeDue: true });
  mountInBody(SampleWelcome);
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
