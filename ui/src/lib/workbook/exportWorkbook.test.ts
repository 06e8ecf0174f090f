import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import { settingsStore } from '$lib/stores/settingsStore.svelte';
import { exportWorkbook } from './exportWorkbook';
import { NOON, testDocument } from './testDocument';

afterEach(() => {
  uninstallShell();
  vi.useRealTimers();
});

describe('exportWorkbook', () => {
  it('reads the records, and saves the workbook under the business name and the Jalali date', async () => {
    vi.useFakeTimers({ now: NOON * 1000 + 999, toFake: ['Date'] });
    settingsStore.tarvoName.set('اتوسرویس البرز');
    settingsStore.currencyUnit.set('rial');
    const shell = installFakeShell({
      export_records: () => testDocument,
      save_export_file: () => '/home/shop/اتوسرویس البرز - 1403-01-09.xlsx',
    });

    await expect(exportWorkbook()).resolves.toBe('/home/shop/اتوسرویس البرز - 1403-01-09.xlsx');

    expect(shell.calls.map((call) => call.name)).toEqual(['export_records', 'save_export_file']);
    const { fileName, format, data } = shell.calls[1].args as { fileName: string; format: string; data: Uint8Array };
    expect([fileName, format]).toEqual(['اتوسرویس البرز - 1403-01-09', 'xlsx']);
    expect([...data.slice(0, 4)]).toEqual([0x50, 0x4b, 0x03, 0x04]);
    const text = new TextDecoder().decode(new Uint8Array(data));
    expect(text).toContain('<t>مبلغ نهایی (ریال)</t>');
  });

  it('passes on a cancelled dialog as null and a failed read as its text, saving nothing', async () => {
    const cancelled = installFakeShell({ export_records: () => testDocument, save_export_file: () => null });
    await expect(exportWorkbook()).resolves.toBeNull();
    expect(cancelled.calls).toHaveLength(2);

    const failing = installFakeShell({
      export_records: () => {
        throw 'خواندن اطلاعات برای خروجی اکسل ناموفق بود: disk I/O error';
      },
    });
    await expect(exportWorkbook()).rejects.toBe('خواندن اطلاعات برای خروجی اکسل ناموفق بود: disk I/O error');
    expect(failing.calls.map((call) => call.name)).toEqual(['export_records']);
  });

  it.each(['فایل خروجی بیش از اندازه بزرگ است', 'ذخیره فایل ناموفق بود: Permission denied'])(
    'passes on the save refusing the file as its text: %s',
    async (refusal) => {
      installFakeShell({
        export_records: () => testDocument,
        save_export_file: () => {
          throw refusal;
        },
      });
      await expect(exportWorkbook()).rejects.toBe(refusal);
    },
  );
});
