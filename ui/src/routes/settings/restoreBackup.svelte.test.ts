// The backup card's restore: a file, a confirmation, the restore, then the business data read again; a card
// left on the way drops its messages, and a restore it had sent still completes.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { settingsStore } from '$lib/stores/settingsStore.svelte';
import { deferred, installFakeShell, uninstallShell } from '../../test/fakeShell';
import { restoreChosenBackup, restoreJob } from './restoreBackup.svelte';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }));
vi.mock('$lib/components/toast', () => ({ toast: toasts }));
const confirmed = vi.hoisted(() => ({ answer: vi.fn(async () => true) }));
vi.mock('$lib/components/confirmDialog.svelte', () => ({ confirm: confirmed.answer }));

afterEach(() => {
  uninstallShell();
  vi.clearAllMocks();
  confirmed.answer.mockImplementation(async () => true);
});

const RESTORED_NAME = 'اتوسرویس بازیابی شده';
const REFUSED = 'این فایل نسخه پشتیبان کیلومارک نیست';

interface Case {
  name: string;
  /** The file the open dialog answers. */
  file: string | null;
  /** Where the card is left: while the confirmation waits, or while the restore runs. */
  leave?: 'confirm' | 'restore';
  refuse?: boolean;
  sent: string[];
  success: boolean;
  error: string | null;
  answer: boolean;
}

const cases: Case[] = [
  {
    name: 'a confirmed restore reads the business data again and reports success',
    file: '/backups/kilomark-a.db',
    sent: ['shell:open_dialog', 'restore_backup', 'get_tarvo_data'],
    success: true,
    error: null,
    answer: true,
  },
  {
    name: 'no file chosen: nothing is asked or sent',
    file: null,
    sent: ['shell:open_dialog'],
    success: false,
    error: null,
    answer: false,
  },
  {
    name: 'a refused restore shows the core text',
    file: '/backups/other.db',
    refuse: true,
    sent: ['shell:open_dialog', 'restore_backup'],
    success: false,
    error: REFUSED,
    answer: false,
  },
  {
    name: 'a card left while the confirmation waits sends nothing',
    file: '/backups/kilomark-a.db',
    leave: 'confirm',
    sent: ['shell:open_dialog'],
    success: false,
    error: null,
    answer: false,
  },
  {
    name: 'a card left while the restore runs: it completes, the data is read again, nothing is reported',
    file: '/backups/kilomark-a.db',
    leave: 'restore',
    sent: ['shell:open_dialog', 'restore_backup', 'get_tarvo_data'],
    success: false,
    error: null,
    answer: false,
  },
  {
    name: 'a refusal after the card was left is dropped',
    file: '/backups/other.db',
    leave: 'restore',
    refuse: true,
    sent: ['shell:open_dialog', 'restore_backup'],
    success: false,
    error: null,
    answer: false,
  },
];

describe('restoreChosenBackup', () => {
  it.each(cases)('$name', async (row) => {
    let shown = true;
    const shell = installFakeShell({
      'shell:open_dialog': () => row.file,
      restore_backup: () => {
        if (row.leave === 'restore') shown = false;
        if (row.refuse) throw REFUSED;
        return { destination: row.file, createdAt: 1, success: true, message: '' };
      },
      get_tarvo_data: () => ({ tarvoName: RESTORED_NAME, currencyUnit: 'toman' }),
    });
    confirmed.answer.mockImplementation(async () => {
      if (row.leave === 'confirm') shown = false;
      return true;
    });

    const answer = await restoreChosenBackup(() => shown);

    expect(answer).toBe(row.answer);
    // The window title follows the name and the dialog polls the progress; only the restore's own steps count here.
    const sent = shell.calls
      .map((call) => call.name)
      .filter((name) => name !== 'set_window_title' && name !== 'get_restore_progress');
    expect(sent).toEqual(row.sent);
    if (row.sent.includes('restore_backup')) {
      expect(shell.calls.find((call) => call.name === 'restore_backup')?.args).toEqual({ source: row.file });
    }
    if (row.sent.includes('get_tarvo_data')) expect(settingsStore.tarvoName.current).toBe(RESTORED_NAME);
    expect(toasts.success).toHaveBeenCalledTimes(row.success ? 1 : 0);
    if (row.success) expect(toasts.success).toHaveBeenCalledWith('نسخه پشتیبان با موفقیت بازیابی شد');
    expect(toasts.error.mock.calls).toEqual(row.error ? [[row.error]] : []);
    expect(restoreJob.running).toBe(false);
  });

  it('follows the core\'s progress while the restore runs, and forgets it after', async () => {
    const held = deferred<unknown>();
    const stages = [
      { running: true, stage: 'staging', done: 10, total: 40 },
      { running: true, stage: 'copying', done: 30, total: 40 },
    ];
    installFakeShell({
      'shell:open_dialog': () => '/backups/kilomark-a.db',
      restore_backup: () => held.promise,
      get_restore_progress: () => stages.shift() ?? { running: false, stage: null, done: 0, total: 0 },
    });
    vi.useFakeTimers();
    try {
      const restoring = restoreChosenBackup();
      await vi.waitFor(() => expect(restoreJob.progress?.stage).toBe('staging'));
      await vi.advanceTimersByTimeAsync(250);
      expect(restoreJob.progress).toEqual({ running: true, stage: 'copying', done: 30, total: 40 });
      // A finished restore's answer ("not running") never replaces what was shown.
      await vi.advanceTimersByTimeAsync(250);
      expect(restoreJob.progress?.stage).toBe('copying');
      expect(restoreJob.running).toBe(true);
      held.resolve({ destination: '/backups/kilomark-a.db', createdAt: 1, success: true, message: '' });
      await restoring;
    } finally {
      vi.useRealTimers();
    }
    expect(restoreJob.running).toBe(false);
    expect(restoreJob.progress).toBeNull();
  });

  it('asks for a .db file and a destructive confirmation', async () => {
    const shell = installFakeShell({ 'shell:open_dialog': () => '/backups/kilomark-a.db' });
    confirmed.answer.mockImplementation(async () => false);
    expect(await restoreChosenBackup()).toBe(false);
    expect(shell.calls[0].args).toMatchObject({
      title: 'فایل نسخه پشتیبان را انتخاب کنید',
      filters: [{ name: 'Database', extensions: ['db'] }],
    });
    expect(confirmed.answer).toHaveBeenCalledWith({
      title: 'تمام اطلاعات فعلی با نسخه پشتیبان انتخابی جایگزین میشود. ادامه میدهید؟',
      confirmLabel: 'بازیابی',
    });
    expect(shell.calls.map((call) => call.name)).toEqual(['shell:open_dialog']);
  });

  it('outside the desktop shell only warns', async () => {
    expect(await restoreChosenBackup()).toBe(false);
    expect(toasts.warning).toHaveBeenCalledWith('بازیابی فقط در نسخه دسکتاپ در دسترس است');
  });
});
