import { afterEach, describe, expect, it } from 'vitest';
import { deferred, installFakeShell, uninstallShell } from '../../test/fakeShell';
import type { ExportProgress } from '$lib/api/types/export';
import { exportPercent, exportWorkbook } from './workbookExport';

afterEach(() => uninstallShell());

const state = (sheet: string | null, done: number, total: number): ExportProgress => ({ running: true, sheet, done, total });

describe('exportWorkbook', () => {
  it('asks the core for the workbook and hands on every state it polls while the export runs', async () => {
    const answer = deferred<string | null>();
    const running = [state(null, 0, 0), state('فاکتورها', 10, 40), state('گردش کالا', 40, 40)];
    const polls = [...running, { running: false, sheet: null, done: 0, total: 0 }];
    const seen: ExportProgress[] = [];
    const shell = installFakeShell({
      export_workbook: () => answer.promise,
      get_export_progress: () => {
        const next = polls.shift()!;
        if (polls.length === 0) answer.resolve('/home/shop/records.xlsx');
        return next;
      },
    });

    await expect(exportWorkbook((p) => seen.push(p), 1)).resolves.toBe('/home/shop/records.xlsx');

    expect(shell.calls[0]).toEqual({ name: 'export_workbook', args: {} });
    expect(seen).toEqual(running);
  });

  it('shows nothing of a state polled after the export ended, and passes on null and failures', async () => {
    const seen: ExportProgress[] = [];
    installFakeShell({
      export_workbook: () => null,
      get_export_progress: () => ({ running: false, sheet: null, done: 0, total: 0 }),
    });
    await expect(exportWorkbook((p) => seen.push(p), 1)).resolves.toBeNull();

    installFakeShell({
      export_workbook: () => {
        throw 'ذخیره فایل ناموفق بود: No space left on device';
      },
    });
    await expect(exportWorkbook((p) => seen.push(p), 1)).rejects.toBe('ذخیره فایل ناموفق بود: No space left on device');
    expect(seen).toEqual([]);
  });

  it.each([
    [state('خلاصه', 0, 0), 0],
    [state('فاکتورها', 1, 3), 33],
    [state('گردش کالا', 40, 40), 100],
  ])('shows %o as %i percent', (progress, percent) => {
    expect(exportPercent(progress)).toBe(percent);
  });
});
