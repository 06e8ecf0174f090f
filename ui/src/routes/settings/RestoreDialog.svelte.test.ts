// The window's close while the page holds a restore it has sent: the page asks the window to wait, says so
// in the restore dialog, and lets the window close once the restore has been answered, whatever the answer.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { answerWindowClose } from '$lib/frame/windowClose';
import { deferred, installFakeShell, uninstallShell } from '../../test/fakeShell';
import { mountInBody, settle, unmountAll } from '../../test/mounted';
import RestoreDialog from './RestoreDialog.svelte';
import { restoreChosenBackup, restoreJob } from './restoreBackup.svelte';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }));
vi.mock('$lib/components/toast', () => ({ toast: toasts }));
vi.mock('$lib/components/confirmDialog.svelte', () => ({ confirm: async () => true }));

afterEach(() => {
  unmountAll();
  uninstallShell();
  vi.clearAllMocks();
});

const closingNote = () => document.querySelector('[data-restore-closing]')?.textContent?.trim();

describe('the restore dialog and the window close', () => {
  it('closes at once when no restore runs', () => {
    mountInBody(RestoreDialog);
    expect(answerWindowClose()).toBe('close');
    expect(closingNote()).toBeUndefined();
  });

  it.each([
    { restore: 'is done', refused: false },
    { restore: 'is refused', refused: true },
  ])('waits for a restore sent and not yet answered, and lets the window close once it $restore', async ({ refused }) => {
    const held = deferred<unknown>();
    installFakeShell({
      'shell:open_dialog': () => '/backups/kilomark-a.db',
      restore_backup: () => held.promise,
      get_restore_progress: () => ({ running: false, stage: null, done: 0, total: 0 }),
      get_tarvo_data: () => ({ tarvoName: 'اتوسرویس', currencyUnit: 'toman' }),
    });
    mountInBody(RestoreDialog);
    const restoring = restoreChosenBackup();
    await vi.waitFor(() => expect(restoreJob.running).toBe(true));
    await settle();

    expect(answerWindowClose()).toBe('asking');
    let closes: boolean | undefined;
    void window.kilomarkCloseAnswer!.then((answer) => (closes = answer));
    await settle();
    expect(closingNote()).toBe('پنجره پس از پایان بازیابی بسته میشود.');
    expect(closes).toBeUndefined();

    if (refused) held.reject('این فایل نسخه پشتیبان کیلومارک نیست');
    else held.resolve({ destination: '/backups/kilomark-a.db', createdAt: 1, success: true, message: '' });
    await restoring;
    await vi.waitFor(() => expect(closes).toBe(true));
    expect(restoreJob.running).toBe(false);
  });
});
