// Restoring a backup. The running flag lives here, outside the backup card, so a card shown again while a
// restore runs keeps its button busy. When the card that started it is left, a restore already sent still
// completes in the core and the business data is still read again, but the card's remaining steps (its
// messages and the history) are dropped. After a restore nothing stays stale: the command layer raises
// the data-changed event (lookup lists, due items and open pages reload).
import { appCommands, errorText, isDesktopShell, shellServices } from '$lib/api';
import type { RestoreProgress } from '$lib/api/types/backup';
import { confirm } from '$lib/components/confirmDialog.svelte';
import { toast } from '$lib/components/toast';
import { settingsStore } from '$lib/stores/settingsStore.svelte';

/** For the interface benchmark (bench/ui/restore.mjs): when the core answered the restore. */
export const RESTORE_ANSWERED_MARK = 'kilomark-restore-answered';

/** How often the restore dialog asks the core how far the restore has come. */
const PROGRESS_POLL_MS = 250;

let running = $state(false);
let progress = $state<RestoreProgress | null>(null);
let finished: Promise<void> = Promise.resolve();

export const restoreJob = {
  /** True while a restore runs, whether or not the card that started it is still shown. */
  get running() {
    return running;
  },
  /** The core's last word on the running restore: its stage and pages; null until it has answered. */
  get progress() {
    return progress;
  },
  /** Settles once the restore under way has been answered and its card's steps are done; at once when none runs. */
  get finished() {
    return finished;
  },
};

/** Reads the restore's progress until `stop` is called; a failed read keeps what was shown. */
function followProgress(): () => void {
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const read = async () => {
    const answer = await appCommands.getRestoreProgress().catch(() => null);
    if (stopped) return;
    if (answer?.running) progress = answer;
    timer = setTimeout(read, PROGRESS_POLL_MS);
  };
  void read();
  return () => {
    stopped = true;
    clearTimeout(timer);
    progress = null;
  };
}

/**
 * Asks for a file and a confirmation, then restores. Answers true when the shop's data was replaced and the
 * card that asked (`isShown`) is still shown, so it reads the history again.
 */
export async function restoreChosenBackup(isShown: () => boolean = () => true): Promise<boolean> {
  if (!isDesktopShell()) {
    toast.warning('بازیابی فقط در نسخه دسکتاپ در دسترس است');
    return false;
  }
  if (running) return false;
  let source: string | null;
  try {
    source = await shellServices.openDialog({
      title: 'فایل نسخه پشتیبان را انتخاب کنید',
      filters: [{ name: 'Database', extensions: ['db'] }],
    });
  } catch (reason) {
    if (isShown()) toast.error(errorText(reason));
    return false;
  }
  if (!source || !isShown()) return false;
  const confirmed = await confirm({
    title: 'تمام اطلاعات فعلی با نسخه پشتیبان انتخابی جایگزین میشود. ادامه میدهید؟',
    confirmLabel: 'بازیابی',
  });
  if (!confirmed || !isShown()) return false;
  running = true;
  let end = () => {};
  finished = new Promise((resolve) => (end = resolve));
  const stopFollowing = followProgress();
  try {
    await appCommands.restoreBackup(source).finally(() => performance.mark(RESTORE_ANSWERED_MARK));
    await settingsStore.refreshTarvoData().catch(() => {});
    if (!isShown()) return false;
    toast.success('نسخه پشتیبان با موفقیت بازیابی شد');
    return true;
  } catch (reason) {
    if (isShown()) toast.error(errorText(reason));
    return false;
  } finally {
    stopFollowing();
    running = false;
    end();
  }
}
