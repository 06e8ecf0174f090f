// Restoring a backup runs here, outside the backup card, so its outcome is reported even when the settings
// page was left while it ran. After a restore nothing stays stale: the command layer raises the
// data-changed event (lookup lists, due items and open pages reload) and the business data is read again.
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

/** Asks for a file and a confirmation, then restores. Answers true when the shop's data was replaced. */
export async function restoreChosenBackup(): Promise<boolean> {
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
    toast.error(errorText(reason));
    return false;
  }
  if (!source) return false;
  const confirmed = await confirm({
    title: 'تمام اطلاعات فعلی با نسخه پشتیبان انتخابی جایگزین میشود. ادامه میدهید؟',
    confirmLabel: 'بازیابی',
  });
  if (!confirmed) return false;
  running = true;
  try {
    await appCommands.restoreBackup(source);
    await settingsStore.refreshTarvoData().catch(() => {});
    toast.success('نسخه پشتیبان با موفقیت بازیابی شد');
    return true;
  } catch (reason) {
    toast.error(errorText(reason));
    return false;
  } finally {
    running = false;
  }
}
