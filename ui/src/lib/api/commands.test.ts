import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, installFakeShell, uninstallShell } from '../../test/fakeShell';
import { announceDataChanged, appCommands, DATA_CHANGED_EVENT, holdDataChanged, invokeMutation, loadTarvoData, shellServices, shopCommands } from '.';
import { checkUpdate, downloadAndInstall, restartApp } from './updater';
import { clearTarvoDataCache } from './tarvoData';
import { forgetKeptLists } from './keptLists';
import type { AccountInput, TransactionInput } from './types/books';
import type { InvoiceDraftInput, InvoiceInput } from './types/invoices';
import type { ProductInput } from './types/products';
import type { TarvoData } from './types/settings';
import type { VehicleInput } from './types/vehicles';

const account: AccountInput = { id: null, name: 'صندوق', kind: 'cash', openingBalance: 0, note: '' };
const expense: TransactionInput = { kind: 'expense', at: 1_700_000_000, amount: 5, paid: false };
const invoice: InvoiceInput = {
  kind: 'sale',
  partyId: null,
  at: 1_700_000_000,
  items: [{ productId: 3, title: '', quantity: 1500, unitPrice: 20, nextOdometer: null, deduction: 0 }],
  discountAmount: 0,
  payments: [{ accountId: 1, amount: 30 }],
  note: '',
  vehicleId: null,
  odometer: null,
};
const draft: InvoiceDraftInput = { vehicleId: 7, partyId: null, data: '{}', itemCount: 1, totalAmount: 30, summary: '' };
const product: ProductInput = { name: 'فیلتر روغن', stock: 0 };
const vehicle: VehicleInput = { plate: '12ب345-67' };
const tarvo: TarvoData = {
  tarvoName: 'اتوسرویس',
  shopPhone: '',
  shopAddress: '',
  invoiceNote: '',
  currencyUnit: 'rial',
  setupDone: true,
};

interface Case {
  command: string;
  call: () => Promise<unknown>;
  /** The arguments exactly as sent, keys in the order of the command table. */
  args: Record<string, unknown>;
}

const s = shopCommands;
const a = appCommands;
const shell = shellServices;

const cases: Case[] = [
  { command: 'list_accounts', call: () => s.listAccounts(), args: {} },
  { command: 'save_account', call: () => s.saveAccount(account), args: { input: account } },
  { command: 'delete_account', call: () => s.deleteAccount(4), args: { id: 4 } },
  { command: 'list_categories', call: () => s.listCategories(), args: {} },
  {
    command: 'save_category',
    call: () => s.saveCategory({ name: 'اجاره', kind: 'expense' }),
    args: { input: { name: 'اجاره', kind: 'expense' } },
  },
  { command: 'delete_category', call: () => s.deleteCategory(2), args: { id: 2 } },
  { command: 'list_parties', call: () => s.listParties(), args: {} },
  {
    command: 'save_party',
    call: () => s.saveParty({ name: 'رضا', kind: 'customer' }),
    args: { input: { name: 'رضا', kind: 'customer' } },
  },
  { command: 'delete_party', call: () => s.deleteParty(5), args: { id: 5 } },
  { command: 'get_party_statement', call: () => s.getPartyStatement(5), args: { partyId: 5 } },
  { command: 'list_transactions', call: () => s.listTransactions(10, 20), args: { from: 10, to: 20 } },
  { command: 'list_due_expenses', call: () => s.listDueExpenses(30), args: { until: 30 } },
  { command: 'save_transaction', call: () => s.saveTransaction(expense), args: { input: expense } },
  {
    command: 'add_monthly_expenses',
    call: () => s.addMonthlyExpenses(expense, [1, 2, 3]),
    args: { input: expense, dates: [1, 2, 3] },
  },
  { command: 'pay_expense', call: () => s.payExpense(9, 1, 50), args: { id: 9, accountId: 1, at: 50 } },
  {
    command: 'delete_transaction',
    call: () => s.deleteTransaction(9),
    args: { id: 9, following: false },
  },
  {
    command: 'delete_transaction',
    call: () => s.deleteTransaction(9, true),
    args: { id: 9, following: true },
  },
  { command: 'list_cheques', call: () => s.listCheques(), args: {} },
  { command: 'list_due_cheques', call: () => s.listDueCheques(60), args: { until: 60 } },
  {
    command: 'save_cheque',
    call: () => s.saveCheque({ kind: 'received', amount: 10, dueAt: 70 }),
    args: { input: { kind: 'received', amount: 10, dueAt: 70 } },
  },
  {
    command: 'clear_cheque',
    call: () => s.clearCheque(3, 1, 80),
    args: { id: 3, accountId: 1, at: 80 },
  },
  { command: 'bounce_cheque', call: () => s.bounceCheque(3), args: { id: 3 } },
  { command: 'reopen_cheque', call: () => s.reopenCheque(3), args: { id: 3 } },
  { command: 'delete_cheque', call: () => s.deleteCheque(3), args: { id: 3 } },
  { command: 'list_vehicles', call: () => s.listVehicles(), args: {} },
  { command: 'save_vehicle', call: () => s.saveVehicle(vehicle), args: { input: vehicle } },
  { command: 'delete_vehicle', call: () => s.deleteVehicle(7), args: { id: 7 } },
  { command: 'get_vehicle_file', call: () => s.getVehicleFile(7), args: { id: 7 } },
  { command: 'get_vehicle_counts', call: () => s.getVehicleCounts(1700000000), args: { since: 1700000000 } },
  { command: 'list_service_dues', call: () => s.listServiceDues(), args: {} },
  {
    command: 'get_service_due_summary',
    call: () => s.getServiceDueSummary(1700000000, 4),
    args: { until: 1700000000, first: 4 },
  },
  {
    command: 'close_service_reminder',
    call: () => s.closeServiceReminder(11),
    args: { itemId: 11 },
  },
  { command: 'list_invoice_drafts', call: () => s.listInvoiceDrafts(), args: {} },
  { command: 'get_invoice_draft', call: () => s.getInvoiceDraft(7), args: { vehicleId: 7 } },
  { command: 'save_invoice_draft', call: () => s.saveInvoiceDraft(draft), args: { input: draft } },
  { command: 'delete_invoice_draft', call: () => s.deleteInvoiceDraft(7), args: { vehicleId: 7 } },
  { command: 'list_products', call: () => s.listProducts(), args: {} },
  { command: 'save_product', call: () => s.saveProduct(product), args: { input: product } },
  { command: 'delete_product', call: () => s.deleteProduct(3), args: { id: 3 } },
  { command: 'get_product_image', call: () => s.getProductImage(3), args: { productId: 3 } },
  {
    command: 'set_product_image',
    call: () => s.setProductImage(3, new Uint8Array([0xff, 0xd8, 0xff, 0])),
    args: { productId: 3, image: new Uint8Array([255, 216, 255, 0]) },
  },
  {
    command: 'delete_product_image',
    call: () => s.deleteProductImage(3),
    args: { productId: 3 },
  },
  {
    command: 'adjust_product_stock',
    call: () => s.adjustProductStock(3, 2500),
    args: { productId: 3, stock: 2500, note: '' },
  },
  {
    command: 'list_stock_movements',
    call: () => s.listStockMovements(3),
    args: { productId: 3 },
  },
  {
    command: 'list_invoices',
    call: () => s.listInvoices('sale', 100, 200),
    args: { kind: 'sale', partyId: null, from: 100, to: 200 },
  },
  {
    command: 'list_invoices',
    call: () => s.listInvoices(null, 100, 200, 5),
    args: { kind: null, partyId: 5, from: 100, to: 200 },
  },
  { command: 'get_invoice', call: () => s.getInvoice(12), args: { id: 12 } },
  { command: 'save_invoice', call: () => s.saveInvoice(invoice), args: { input: invoice } },
  { command: 'cancel_invoice', call: () => s.cancelInvoice(12), args: { id: 12 } },
  { command: 'get_report_rows', call: () => s.getReportRows(100, 200), args: { from: 100, to: 200 } },

  { command: 'get_tarvo_data', call: () => loadTarvoData({ refresh: true }), args: {} },
  { command: 'set_tarvo_name', call: () => a.setTarvoName('آوا'), args: { name: 'آوا' } },
  {
    command: 'set_invoice_details',
    call: () => a.setInvoiceDetails('021', 'تهران', 'ممنون'),
    args: { phone: '021', address: 'تهران', note: 'ممنون' },
  },
  { command: 'finish_setup', call: () => a.finishSetup(), args: {} },
  { command: 'set_currency_unit', call: () => a.setCurrencyUnit('rial'), args: { unit: 'rial' } },
  { command: 'set_window_title', call: () => a.setWindowTitle('آوا'), args: { title: 'آوا' } },
  {
    command: 'get_settings_password_status',
    call: () => a.getSettingsPasswordStatus(),
    args: {},
  },
  {
    command: 'verify_settings_password',
    call: () => a.verifySettingsPassword('123456'),
    args: { password: '123456' },
  },
  {
    command: 'set_settings_password',
    call: () => a.setSettingsPassword('123456', '654321'),
    args: { currentPassword: '123456', newPassword: '654321' },
  },
  {
    command: 'set_settings_password',
    call: () => a.setSettingsPassword('', ''),
    args: { currentPassword: null, newPassword: null },
  },
  {
    command: 'set_settings_password',
    call: () => a.setSettingsPassword(undefined, '654321'),
    args: { currentPassword: null, newPassword: '654321' },
  },
  {
    command: 'open_file_directory',
    call: () => a.openFileDirectory('/tmp/a.pdf'),
    args: { filePath: '/tmp/a.pdf' },
  },
  { command: 'list_backup_history', call: () => a.listBackupHistory(), args: {} },
  { command: 'get_backup_setting', call: () => a.getBackupSetting(), args: {} },
  {
    command: 'set_backup_destination',
    call: () => a.setBackupDestination('/backups'),
    args: { destination: '/backups' },
  },
  { command: 'run_backup_now', call: () => a.runBackupNow(), args: {} },
  {
    command: 'restore_backup',
    call: () => a.restoreBackup('/backups/k.db'),
    args: { source: '/backups/k.db' },
  },
  { command: 'get_sample_status', call: () => a.getSampleStatus(), args: {} },
  { command: 'open_sample', call: () => a.openSample(), args: { fresh: false } },
  { command: 'open_sample', call: () => a.openSample(true), args: { fresh: true } },
  { command: 'leave_sample', call: () => a.leaveSample(), args: {} },
  { command: 'reset_database', call: () => a.resetDatabase(), args: {} },
  { command: 'export_records', call: () => a.exportRecords(), args: {} },
  { command: 'export_workbook', call: () => a.exportWorkbook(), args: {} },
  { command: 'get_export_progress', call: () => a.getExportProgress(), args: {} },
  { command: 'get_restore_progress', call: () => a.getRestoreProgress(), args: {} },
  { command: 'cancel_export', call: () => a.cancelExport(), args: {} },
  {
    command: 'save_export_file',
    call: () => a.saveExportFile('فاکتور', 'pdf', new Uint8Array([0x25, 0x50]).buffer),
    args: { fileName: 'فاکتور', format: 'pdf', data: new Uint8Array([0x25, 0x50]) },
  },
  {
    command: 'open_browser_url',
    call: () => a.openBrowserUrl('https://example.com/'),
    args: { url: 'https://example.com/' },
  },
  { command: 'shell:app_version', call: () => shell.appVersion(), args: {} },
  {
    command: 'shell:open_dialog',
    call: () => shell.openDialog({ title: 'پشتیبان', filters: [{ name: 'Database', extensions: ['db'] }] }),
    args: { title: 'پشتیبان', filters: [{ name: 'Database', extensions: ['db'] }], multiple: false },
  },
  { command: 'shell:print', call: () => a.printPage(), args: {} },
  { command: 'shell:restart', call: () => restartApp(), args: {} },
  { command: 'shell:updater_check', call: () => checkUpdate(), args: {} },
  {
    command: 'shell:updater_download_and_install',
    call: () => downloadAndInstall({ version: '1.2.0' }, () => {}),
    args: { version: '1.2.0' },
  },
];

// Every command of the core, read from its command table: the one list of names, kept in the core, with
// whether a command's success changes the shop's records.
const tablePath = resolve(dirname(fileURLToPath(import.meta.url)), '../../../../src/dispatch/command_table.cpp');
const commandTable = readFileSync(tablePath, 'utf8');
const tableEntries = [...commandTable.matchAll(/\{"([a-z_:]+)", Runs::\w+, Changes::(\w+),/g)];
const coreCommands = tableEntries.map((m) => m[1]);
const changesData = new Map(tableEntries.map((m) => [m[1], m[2] === 'data']));
const runsInBackground = new Set(
  [...commandTable.matchAll(/\{"([a-z_:]+)", Runs::in_background,/g)].map((m) => m[1]),
);

function countDataChanged() {
  let count = 0;
  const listener = () => count++;
  window.addEventListener(DATA_CHANGED_EVENT, listener);
  return {
    get count() {
      return count;
    },
    stop: () => window.removeEventListener(DATA_CHANGED_EVENT, listener),
  };
}

beforeEach(() => clearTarvoDataCache());
afterEach(() => uninstallShell());

describe('command wrappers', () => {
  it('cover every command of the core', () => {
    // Every entry of the table is read: as many names as lines that give a command how it runs.
    expect(coreCommands.length).toBeGreaterThan(0);
    expect(coreCommands).toHaveLength(commandTable.match(/Runs::/g)?.length ?? 0);
    expect(new Set(cases.map((c) => c.command))).toEqual(new Set(coreCommands));
  });

  it.each(cases.map((c) => [`${c.command} ${JSON.stringify(c.args)}`, c] as const))(
    '%s',
    async (_, c) => {
      const shell = installFakeShell({
        get_product_image: () => new ArrayBuffer(3),
        get_tarvo_data: () => tarvo,
      });
      const changed = countDataChanged();
      await c.call();
      changed.stop();

      expect(shell.calls).toHaveLength(1);
      expect(shell.calls[0].name).toBe(c.command);
      // Same keys, same values, same order.
      expect(JSON.stringify(shell.calls[0].args)).toBe(JSON.stringify(c.args));
      expect(changed.count, 'the wrapper raises the data-changed event as the table says').toBe(
        changesData.get(c.command) ? 1 : 0,
      );
    },
  );
});

describe('the lists the page keeps', () => {
  // The core reads these again after every change below the page's priority (its table's
  // `Runs::in_background`); a list the page starts keeping is found here by its wrapper, not by a name
  // written down. The reminders' summary, which the due poller asks after every change, is the one other.
  it('are exactly the core commands read in the background, with the reminders summary', async () => {
    const kept = new Set<string>();
    for (const c of cases) {
      forgetKeptLists();
      const shell = installFakeShell({ get_product_image: () => new ArrayBuffer(3), get_tarvo_data: () => tarvo }, {});
      const askList = shell.bridge.invokeList!;
      shell.bridge.invokeList = (name, args, version) => {
        kept.add(name);
        return askList(name, args, version);
      };
      await c.call();
    }
    forgetKeptLists();
    expect(kept.size).toBeGreaterThan(0);
    expect(runsInBackground).toEqual(new Set([...kept, 'get_service_due_summary']));
  });
});

describe('invokeMutation', () => {
  it('raises the data-changed event before the caller gets the reply', async () => {
    installFakeShell({ save_account: () => 41 });
    const order: string[] = [];
    const listener = () => order.push('event');
    window.addEventListener(DATA_CHANGED_EVENT, listener);
    await shopCommands.saveAccount(account).then((id) => order.push(`reply ${id}`));
    window.removeEventListener(DATA_CHANGED_EVENT, listener);
    expect(order).toEqual(['event', 'reply 41']);
  });

  it('raises nothing when the command fails and hands on its text', async () => {
    installFakeShell({
      delete_account: () => {
        throw 'دستکم یک حساب باید بماند';
      },
    });
    const changed = countDataChanged();
    await expect(shopCommands.deleteAccount(1)).rejects.toBe('دستکم یک حساب باید بماند');
    changed.stop();
    expect(changed.count).toBe(0);
  });

  it('rejects with a plain string when the bridge rejects with an Error', async () => {
    installFakeShell({
      save_party: () => {
        throw new Error('طرفحساب پیدا نشد');
      },
    });
    await expect(invokeMutation('save_party', { input: {} })).rejects.toBe('طرفحساب پیدا نشد');
  });

  it('rejects outside the desktop shell without raising the event', async () => {
    uninstallShell();
    const changed = countDataChanged();
    await expect(shopCommands.deleteCheque(1)).rejects.toBeTypeOf('string');
    changed.stop();
    expect(changed.count).toBe(0);
  });
});

describe('holdDataChanged', () => {
  const flush = () => new Promise((next) => setTimeout(next, 0));

  it('raises the changes made during the hold once, when it ends; none when there were none', async () => {
    installFakeShell({ save_account: () => 41 });
    const changed = countDataChanged();
    let end!: () => void;
    holdDataChanged(new Promise<void>((done) => (end = done)));
    await shopCommands.saveAccount(account);
    await shopCommands.saveAccount(account);
    expect(changed.count, 'held back').toBe(0);
    end();
    await flush();
    expect(changed.count, 'raised once for both').toBe(1);
    holdDataChanged(Promise.reject(new Error('the viewer failed')));
    await flush();
    changed.stop();
    expect(changed.count, 'a hold without changes raises nothing').toBe(1);
  });

  it('ends by itself when what it waits on never settles', async () => {
    vi.useFakeTimers();
    try {
      const changed = countDataChanged();
      holdDataChanged(new Promise(() => {}));
      announceDataChanged();
      await vi.advanceTimersByTimeAsync(2000);
      expect(changed.count).toBe(0);
      await vi.advanceTimersByTimeAsync(1500);
      changed.stop();
      expect(changed.count).toBe(1);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('binary data', () => {
  const cases = [
    { name: 'raw bytes pass through', reply: Uint8Array.from([1, 2, 3]).buffer },
    { name: 'an array of byte values becomes raw bytes', reply: [1, 2, 3] },
    { name: 'a typed array becomes raw bytes', reply: Uint8Array.from([9, 1, 2, 3, 9]).subarray(1, 4) },
  ];
  it.each(cases)('get_product_image: $name', async ({ reply }) => {
    installFakeShell({ get_product_image: () => reply });
    const image = await shopCommands.getProductImage(3);
    expect(image).toBeInstanceOf(ArrayBuffer);
    expect([...new Uint8Array(image)]).toEqual([1, 2, 3]);
  });
});

describe('loadTarvoData', () => {
  it('coalesces concurrent readers onto one command', async () => {
    const reply = deferred<TarvoData>();
    const shell = installFakeShell({ get_tarvo_data: () => reply.promise });
    const first = loadTarvoData();
    const second = loadTarvoData();
    reply.resolve(tarvo);
    expect(await first).toEqual(tarvo);
    expect(await second).toEqual(tarvo);
    expect(await loadTarvoData()).toEqual(tarvo);
    expect(shell.calls.map((c) => c.name)).toEqual(['get_tarvo_data']);
  });

  it('asks again after a failure, and every waiting caller sees the failure', async () => {
    let fail = true;
    const shell = installFakeShell({
      get_tarvo_data: () => {
        if (fail) throw 'خواندن نام مجموعه ناموفق بود: locked';
        return tarvo;
      },
    });
    const first = loadTarvoData();
    const second = loadTarvoData();
    await expect(first).rejects.toBe('خواندن نام مجموعه ناموفق بود: locked');
    await expect(second).rejects.toBe('خواندن نام مجموعه ناموفق بود: locked');
    fail = false;
    expect(await loadTarvoData()).toEqual(tarvo);
    expect(shell.calls).toHaveLength(2);
  });

  it('starts a new request on refresh', async () => {
    const shell = installFakeShell({ get_tarvo_data: () => tarvo });
    await loadTarvoData();
    await loadTarvoData({ refresh: true });
    expect(shell.calls).toHaveLength(2);
  });

  it('is not dropped by the failure of a request that a refresh replaced', async () => {
    const stale = deferred<TarvoData>();
    let calls = 0;
    const shell = installFakeShell({
      get_tarvo_data: () => (++calls === 1 ? stale.promise : tarvo),
    });
    const old = loadTarvoData();
    await loadTarvoData({ refresh: true });
    stale.reject('late failure');
    await expect(old).rejects.toBe('late failure');
    await loadTarvoData();
    expect(shell.calls).toHaveLength(2);
  });

  const clearing: { name: string; call: () => Promise<unknown>; command: string }[] = [
    { name: 'set_tarvo_name', call: () => appCommands.setTarvoName('x'), command: 'set_tarvo_name' },
    {
      name: 'set_invoice_details',
      call: () => appCommands.setInvoiceDetails('', '', ''),
      command: 'set_invoice_details',
    },
    { name: 'finish_setup', call: () => appCommands.finishSetup(), command: 'finish_setup' },
    { name: 'set_currency_unit', call: () => appCommands.setCurrencyUnit('toman'), command: 'set_currency_unit' },
    { name: 'restore_backup', call: () => appCommands.restoreBackup('/b.db'), command: 'restore_backup' },
    { name: 'open_sample', call: () => appCommands.openSample(), command: 'open_sample' },
    { name: 'leave_sample', call: () => appCommands.leaveSample(), command: 'leave_sample' },
  ];

  it.each(clearing)('is dropped after $name succeeds, kept when it fails', async ({ call, command }) => {
    let fail = true;
    const shell = installFakeShell({
      get_tarvo_data: () => tarvo,
      [command]: () => {
        if (fail) throw 'refused';
        return null;
      },
    });
    await loadTarvoData();
    await expect(call()).rejects.toBe('refused');
    await loadTarvoData();
    expect(shell.calls.filter((c) => c.name === 'get_tarvo_data')).toHaveLength(1);

    fail = false;
    await call();
    await loadTarvoData();
    expect(shell.calls.filter((c) => c.name === 'get_tarvo_data')).toHaveLength(2);
  });

  it('is kept by commands that do not change the business data', async () => {
    const shell = installFakeShell({ get_tarvo_data: () => tarvo });
    await loadTarvoData();
    await appCommands.setBackupDestination('/b');
    await shopCommands.saveAccount(account);
    await loadTarvoData();
    expect(shell.calls.filter((c) => c.name === 'get_tarvo_data')).toHaveLength(1);
  });
});

describe('outside the desktop shell', () => {
  it('opens a web address in a new browser window instead', async () => {
    uninstallShell();
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await appCommands.openBrowserUrl('https://example.com/');
    expect(open).toHaveBeenCalledWith('https://example.com/', '_blank', 'noopener');
  });

  it('rejects a query', async () => {
    uninstallShell();
    await expect(shopCommands.listAccounts()).rejects.toBeTypeOf('string');
  });
});
