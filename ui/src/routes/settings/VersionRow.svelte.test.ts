// The version row: the version once the shell told it, the update check with its error box and "up to
// date" word, and the offer of a newer version.
import { afterEach, describe, expect, it } from 'vitest';
import { availableUpdate, updateChecked } from '$lib/stores/updateCheck.svelte';
import { deferred, installFakeShell, uninstallShell } from '../../test/fakeShell';
import VersionRow from './VersionRow.svelte';
import { mountInBody, settleAfterTimer as settle, unmountAll } from '../../test/mounted';

afterEach(() => {
  unmountAll();
  uninstallShell();
  availableUpdate.set(null);
  updateChecked.set(false);
});

const CHECK_FAILED =
  'بررسی بهروزرسانی انجام نشد. اتصال اینترنت و تنظیمات سرور بهروزرسانی را بررسی و دوباره تلاش کنید.';

function showRow() {
  const { target } = mountInBody(VersionRow);
  const text = (selector: string) => target.querySelector(selector)?.textContent?.replace(/\s+/g, ' ').trim() ?? null;
  const checkButton = () =>
    [...target.querySelectorAll('button')].find((button) => button.textContent?.includes('بررسی بهروزرسانی'))!;
  return { text, checkButton };
}

describe('VersionRow', () => {
  it('shows a dash until the shell tells the version', async () => {
    const version = deferred<string>();
    installFakeShell({ 'shell:app_version': () => version.promise });
    const row = showRow();
    expect(row.text('[data-version-line]')).toBe('—');
    version.resolve('1.2.0');
    await settle();
    expect(row.text('[data-version-line]')).toBe('v1.2.0');
  });

  it('a failed check shows its error and no "up to date"; the next check clears it, then an offer replaces it', async () => {
    const answers: (() => unknown)[] = [
      () => {
        throw 'timeout';
      },
      () => null,
      () => ({ version: '1.3.0', currentVersion: '1.2.1', body: '  \n ', date: null }),
    ];
    installFakeShell({ 'shell:app_version': () => '1.2.0', 'shell:updater_check': () => answers.shift()!() });
    const row = showRow();
    await settle();

    const steps = [
      { line: 'v1.2.0', error: CHECK_FAILED, offer: null },
      { line: 'v1.2.0 — بهروز است', error: null, offer: null },
      { line: 'v1.2.1', error: null, offer: 'نسخه جدید در دسترس است v1.3.0 نصب بهروزرسانی' },
    ];
    for (const step of steps) {
      row.checkButton().click();
      await settle();
      expect({
        line: row.text('[data-version-line]'),
        error: row.text('[data-update-error]'),
        offer: row.text('[data-update-offer]'),
      }).toEqual(step);
    }
  });

  const OFFER = { version: '9.9.9', currentVersion: '1.0.0', body: '', date: null };

  /** The row after a click on the check, with these shell answers beside the version's; `install` clicks its button too. */
  async function checkedRow(answers: Record<string, () => unknown>, install = false) {
    installFakeShell({ 'shell:app_version': () => '1.0.0', ...answers });
    const row = showRow();
    await settle();
    row.checkButton().click();
    await settle();
    if (install) {
      [...document.querySelectorAll('button')].find((button) => button.textContent?.includes('نصب بهروزرسانی'))!.click();
      await settle();
    }
    return row;
  }

  it.each([
    ['a refusal worded for the user', 'امضای بسته برای نسخه 9.9.9 نیست (kilomark 0.9.0)؛ چیزی نصب نشد',
      'بهروزرسانی انجام نشد. امضای بسته برای نسخه 9.9.9 نیست (kilomark 0.9.0)؛ چیزی نصب نشد'],
    ['a technical failure', 'the download stopped: Connection reset', 'بهروزرسانی انجام نشد. دوباره تلاش کنید.'],
    ['a package whose signature does not verify',
      'امضای بسته دانلودشده تأیید نشد و چیزی نصب نشد؛ این بسته را نصب نکنید و به فروشنده برنامه خبر دهید: the update\'s signature does not match its package',
      'بهروزرسانی انجام نشد. امضای بسته دانلودشده تأیید نشد و چیزی نصب نشد؛ این بسته را نصب نکنید و به فروشنده برنامه خبر دهید: the update\'s signature does not match its package'],
  ])('a failed install shows why for %s', async (_name, refusal, shown) => {
    const row = await checkedRow(
      {
        'shell:updater_check': () => OFFER,
        'shell:updater_download_and_install': () => {
          throw refusal;
        },
      },
      true,
    );
    expect(row.text('[data-update-error]')).toBe(shown);
  });

  it('a build without an update address shows the core\'s own reason, not the advice to check the connection', async () => {
    const row = await checkedRow({
      'shell:updater_check': () => {
        throw 'این ساخت برنامه نشانی بهروزرسانی ندارد';
      },
    });
    expect(row.text('[data-update-error]')).toBe('این ساخت برنامه نشانی بهروزرسانی ندارد');
  });

  it('a package kept for the package manager reads as ready to install, with its path and both ways to install', async () => {
    const path = '/home/owner/Downloads/kilomark-app_9.9.9.deb';
    const row = await checkedRow(
      {
        'shell:updater_check': () => OFFER,
        'shell:updater_download_and_install': () => ({ package: path }),
        'shell:restart': () => {
          throw 'nothing restarts';
        },
      },
      true,
    );
    expect({
      error: row.text('[data-update-error]'),
      ready: row.text('[data-update-ready]'),
      path: row.text('[data-update-ready-path]'),
      command: row.text('[data-update-ready-command]'),
    }).toEqual({
      error: null,
      ready:
        'بسته نسخه 9.9.9 آماده نصب است بسته دانلود شد و امضای آن بررسی شد: ' + path +
        ' برنامه را ببندید و با دو بار کلیک روی این فایل نصبش کنید، یا در پایانه بنویسید: ' +
        `sudo apt install '${path}'` + ' اطلاعات فروشگاه دست نمیخورد.',
      path,
      command: `sudo apt install '${path}'`,
    });
  });
});
