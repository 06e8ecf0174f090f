// Restoring a backup. The running flag lives here, outside the backup card, so a card shown again while a
// restore runs keeps its button busy. When the card that started it is left, a restore already sent still
// completes in the core and the business data is still read again, but the card's remaining steps (its
// messages and the history) are dropped. After a restore nothing stays stale: the command layer raises
// the data-changed event (lookup lists, due items and open pages reload).
import { appCommands, errorText, isDesktopShell, shellServices } from '$lib/api';
import { confirm } from '$lib/components/confirmDialog.svelte';
import { toast } from '$lib/components/toast';
import { settingsStore } from '$lib/stores/settingsStore.svelte';

let running = $state(false);

export const restoreJob = {
  /** True while a restore runs, whether or not the card that started it is still shown. */
  get running() {
    return running;
  },
};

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
  try {
    await appCommands.restoreBackup(source);
    await settingsStore.refreshTarvoData().catch(() => {});
    if (!isShown()) return false;
    toast.success('نسخه پشتیبان با موفقیت بازیابی شد');
    return true;
  } catch (reason) {
    if (isShown()) toast.error(errorText(reason));
    return false;
  } finally {
    running = false;
  }
}
