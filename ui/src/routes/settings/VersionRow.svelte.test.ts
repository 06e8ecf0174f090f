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

  it.each([
    ['a refusal worded for the user', 'امضای بسته برای نسخه 9.9.9 نیست (kilomark 0.9.0)؛ چیزی نصب نشد',
      'بهروزرسانی انجام نشد. امضای بسته برای نسخه 9.9.9 نیست (kilomark 0.9.0)؛ چیزی نصب نشد'],
    ['a technical failure', 'the download stopped: Connection reset', 'بهروزرسانی انجام نشد. دوباره تلاش کنید.'],
  ])('a failed install shows why for %s', async (_name, refusal, shown) => {
    installFakeShell({
      'shell:app_version': () => '1.0.0',
      'shell:updater_check': () => ({ version: '9.9.9', currentVersion: '1.0.0', body: '', date: null }),
      'shell:updater_download_and_install': () => {
        throw refusal;
      },
    });
    const row = showRow();
    await settle();
    row.checkButton().click();
    await settle();
    [...document.querySelectorAll('button')].find((button) => button.textContent?.includes('نصب بهروزرسانی'))!.click();
    await settle();
    expect(row.text('[data-update-error]')).toBe(shown);
  });
});
