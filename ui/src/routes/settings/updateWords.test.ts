import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { BUILD_WITHOUT_UPDATES, aptInstallCommand, checkFailureText } from './updateWords';

const CHECK_FAILED =
  'بررسی بهروزرسانی انجام نشد. اتصال اینترنت و تنظیمات سرور بهروزرسانی را بررسی و دوباره تلاش کنید.';

describe('checkFailureText', () => {
  it('says the words the core uses for a build that cannot update', () => {
    const updater = readFileSync(
      resolve(dirname(fileURLToPath(import.meta.url)), '../../../../src/shell/updater/updater.cpp'),
      'utf8',
    );
    for (const reason of BUILD_WITHOUT_UPDATES) expect(updater).toContain(`"${reason}"`);
  });

  it.each([
    ['no update address', 'این ساخت برنامه نشانی بهروزرسانی ندارد', 'این ساخت برنامه نشانی بهروزرسانی ندارد'],
    ['no key', 'این ساخت برنامه کلید بهروزرسانی ندارد', 'این ساخت برنامه کلید بهروزرسانی ندارد'],
    ['an unreachable server', 'سرور بهروزرسانی در دسترس نیست؛ اتصال اینترنت را بررسی کنید (https://x)', CHECK_FAILED],
    ['a time limit', 'timeout', CHECK_FAILED],
  ])('%s', (_name, reason, shown) => {
    expect(checkFailureText(reason)).toBe(shown);
  });
});

describe('aptInstallCommand', () => {
  it.each([
    ['/home/owner/Downloads/kilomark-app_1.2.0.deb', "sudo apt install '/home/owner/Downloads/kilomark-app_1.2.0.deb'"],
    ["/home/o'neil/دانلودها/kilomark-app_1.2.0.deb", "sudo apt install '/home/o'\\''neil/دانلودها/kilomark-app_1.2.0.deb'"],
    ['/home/a b/$x/k.deb', "sudo apt install '/home/a b/$x/k.deb'"],
  ])('%s', (path, command) => {
    expect(aptInstallCommand(path)).toBe(command);
  });
});
