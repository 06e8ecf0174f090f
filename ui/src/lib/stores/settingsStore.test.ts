import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import { clearTarvoDataCache } from '$lib/api/tarvoData';
import type { TarvoData } from '$lib/api/types/settings';
import {
  createSettingsStore,
  readInterfaceScale,
  safeStorage,
  STORAGE_KEYS,
} from './settingsStore.svelte';

const root = () => document.documentElement;
const themeMeta = () => document.querySelector('meta[name="theme-color"]')!;

function tarvo(fields: Partial<TarvoData>): TarvoData {
  return {
    tarvoName: 'کیلومارک',
    shopPhone: '',
    shopAddress: '',
    invoiceNote: '',
    currencyUnit: 'toman',
    setupDone: false,
    ...fields,
  };
}

/** A local storage that throws on every use, as when storage is unavailable. */
const brokenStorage = safeStorage(() => {
  throw new Error('SecurityError');
});

beforeEach(() => {
  localStorage.clear();
  document.head.innerHTML = '<meta name="theme-color" content="#ebebee">';
  root().className = '';
  root().removeAttribute('style');
  root().style.background = '#ebebee';
  document.title = '';
  clearTarvoDataCache();
  uninstallShell();
});
afterEach(() => uninstallShell());

describe('values read from local storage at load', () => {
  const cases: { name: string; stored: Record<string, string>; want: Record<string, unknown> }[] = [
    {
      name: 'nothing stored gives the defaults',
      stored: {},
      want: { tarvoName: 'کیلومارک', themeMode: 'light', currencyUnit: 'toman', currencyLabel: 'تومان' },
    },
    {
      name: 'stored values',
      stored: { 'kilomark-name': '  اتوسرویس آوا ', 'kilomark-theme-v6': 'dark', 'kilomark-currency': 'rial' },
      want: { tarvoName: 'اتوسرویس آوا', themeMode: 'dark', currencyUnit: 'rial', currencyLabel: 'ریال' },
    },
    {
      name: 'a blank name gives the default name',
      stored: { 'kilomark-name': '   ' },
      want: { tarvoName: 'کیلومارک' },
    },
    {
      name: 'theme and currency are compared exactly',
      stored: { 'kilomark-theme-v6': 'Dark', 'kilomark-currency': 'RIAL' },
      want: { themeMode: 'light', currencyUnit: 'toman' },
    },
  ];

  it.each(cases)('$name', ({ stored, want }) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    const store = createSettingsStore();
    const got = {
      tarvoName: store.tarvoName.current,
      themeMode: store.themeMode.current,
      currencyUnit: store.currencyUnit.current,
      currencyLabel: store.currencyLabel.current,
    };
    expect(got).toMatchObject(want);
    expect(store.pinRequired.current).toBeNull();
    expect(store.settingsUnlocked.current).toBe(false);
  });

  it('falls back to the defaults when local storage throws', () => {
    const store = createSettingsStore(brokenStorage);
    expect(store.tarvoName.current).toBe('کیلومارک');
    expect(store.themeMode.current).toBe('light');
    expect(store.currencyUnit.current).toBe('toman');
    expect(() => store.themeMode.set('dark')).not.toThrow();
  });
});

describe('interface scale', () => {
  const large = { innerWidth: 1920, innerHeight: 1080 };
  const cases = [
    { name: 'a stored 85 is taken', stored: '85', viewport: large, want: 85 },
    { name: 'the lower bound is taken', stored: '80', viewport: large, want: 80 },
    { name: 'the upper bound is taken', stored: '120', viewport: large, want: 120 },
    { name: 'below the range gives 100', stored: '79', viewport: large, want: 100 },
    { name: 'above the range gives 100', stored: '121', viewport: large, want: 100 },
    { name: 'not a number gives 100', stored: 'big', viewport: large, want: 100 },
    { name: 'an empty text gives 100', stored: '', viewport: large, want: 100 },
    { name: 'infinity gives 100', stored: 'Infinity', viewport: large, want: 100 },
    { name: 'absent on 1366 x 768 gives 90', stored: null, viewport: { innerWidth: 1366, innerHeight: 768 }, want: 90 },
    { name: 'absent on 1920 x 800 gives 90', stored: null, viewport: { innerWidth: 1920, innerHeight: 800 }, want: 90 },
    { name: 'absent on 1367 x 801 gives 100', stored: null, viewport: { innerWidth: 1367, innerHeight: 801 }, want: 100 },
    { name: 'absent on 1920 x 1080 gives 100', stored: null, viewport: large, want: 100 },
  ];
  it.each(cases)('$name', ({ stored, viewport, want }) => {
    expect(readInterfaceScale(stored, viewport)).toBe(want);
  });

  it.each([
    [120, '19.2px'],
    [90, '14.4px'],
    [80, '12.8px'],
  ])('scale %i sets the root font to %s and is stored', (scale, size) => {
    const store = createSettingsStore();
    store.interfaceScale.set(scale);
    expect(root().style.fontSize).toBe(size);
    expect(localStorage.getItem(STORAGE_KEYS.scale)).toBe(String(scale));
  });

  it('applies the stored scale at load', () => {
    localStorage.setItem(STORAGE_KEYS.scale, '110');
    createSettingsStore();
    expect(root().style.fontSize).toBe('17.6px');
  });
});

describe('theme', () => {
  it('switching to dark and back updates the root, the theme colour and the storage', () => {
    const store = createSettingsStore();
    expect(root().style.background).toBe('');

    store.themeMode.set('dark');
    expect(root().classList.contains('dark')).toBe(true);
    expect(root().style.colorScheme).toBe('dark');
    expect(themeMeta().getAttribute('content')).toBe('#151516');
    expect(localStorage.getItem(STORAGE_KEYS.theme)).toBe('dark');

    store.themeMode.set('light');
    expect(root().classList.contains('dark')).toBe(false);
    expect(root().style.colorScheme).toBe('light');
    expect(themeMeta().getAttribute('content')).toBe('#ebebee');
    expect(localStorage.getItem(STORAGE_KEYS.theme)).toBe('light');
  });

  it('a subscriber gets the current value at once and every change', () => {
    const store = createSettingsStore();
    const seen: string[] = [];
    const stop = store.themeMode.subscribe((mode) => seen.push(mode));
    store.themeMode.set('dark');
    store.themeMode.set('dark');
    stop();
    store.themeMode.set('light');
    expect(seen).toEqual(['light', 'dark']);
  });
});

describe('currency', () => {
  it('the setter stores the unit and the label follows', () => {
    const store = createSettingsStore();
    store.currencyUnit.set('rial');
    expect(localStorage.getItem(STORAGE_KEYS.currency)).toBe('rial');
    expect(store.currencyLabel.current).toBe('ریال');
  });

  it('saveCurrencyUnit changes nothing when the core refuses', async () => {
    installFakeShell({
      set_currency_unit: () => {
        throw 'واحد پول نامعتبر است';
      },
    });
    const store = createSettingsStore();
    await expect(store.saveCurrencyUnit('rial')).rejects.toBe('واحد پول نامعتبر است');
    expect(store.currencyUnit.current).toBe('toman');
    expect(localStorage.getItem(STORAGE_KEYS.currency)).toBeNull();
  });

  it('saveCurrencyUnit stores the unit after the core has', async () => {
    const shell = installFakeShell();
    const store = createSettingsStore();
    await store.saveCurrencyUnit('rial');
    expect(shell.calls).toContainEqual({ name: 'set_currency_unit', args: { unit: 'rial' } });
    expect(store.currencyUnit.current).toBe('rial');
    expect(localStorage.getItem(STORAGE_KEYS.currency)).toBe('rial');
  });
});

describe('window title', () => {
  const cases = [
    { name: 'the trimmed name', stored: null, arg: '  آوا ', want: 'آوا' },
    { name: 'a blank name takes the stored name', stored: ' نام ذخیره ', arg: '  ', want: 'نام ذخیره' },
    { name: 'no name and nothing stored takes the default', stored: null, arg: undefined, want: 'کیلومارک' },
  ];
  it.each(cases)('$name', async ({ stored, arg, want }) => {
    const shell = installFakeShell();
    if (stored !== null) localStorage.setItem(STORAGE_KEYS.name, stored);
    const store = createSettingsStore();
    shell.calls.length = 0;
    await store.applyWindowTitle(arg);
    expect(document.title).toBe(want);
    expect(shell.calls).toEqual([{ name: 'set_window_title', args: { title: want } }]);
  });

  it('ignores a failing set_window_title and still sets the document title', async () => {
    installFakeShell({
      set_window_title: () => {
        throw 'no window';
      },
    });
    const store = createSettingsStore();
    await expect(store.applyWindowTitle('آوا')).resolves.toBeUndefined();
    expect(document.title).toBe('آوا');
  });

  it('outside the shell sets only the document title', async () => {
    const store = createSettingsStore();
    await store.applyWindowTitle('آوا');
    expect(document.title).toBe('آوا');
  });

  it('follows every change of the business name', async () => {
    const shell = installFakeShell();
    const store = createSettingsStore();
    store.tarvoName.set('نام تازه');
    expect(document.title).toBe('نام تازه');
    await Promise.resolve();
    expect(shell.calls.at(-1)).toEqual({ name: 'set_window_title', args: { title: 'نام تازه' } });
  });
});

describe('business data', () => {
  const cases = [
    {
      name: 'the trimmed name and rial',
      stored: null,
      data: tarvo({ tarvoName: ' آوا ', currencyUnit: 'rial' }),
      want: { name: 'آوا', unit: 'rial' },
    },
    {
      name: 'a blank name keeps the stored one',
      stored: 'نام ذخیره',
      data: tarvo({ tarvoName: ' ' }),
      want: { name: 'نام ذخیره', unit: 'toman' },
    },
    {
      name: 'a blank name with nothing stored gives the default',
      stored: null,
      data: tarvo({ tarvoName: '' }),
      want: { name: 'کیلومارک', unit: 'toman' },
    },
  ];
  it.each(cases)('applyTarvoData: $name', ({ stored, data, want }) => {
    if (stored !== null) localStorage.setItem(STORAGE_KEYS.name, stored);
    const store = createSettingsStore();
    store.applyTarvoData(data);
    expect(store.tarvoName.current).toBe(want.name);
    expect(localStorage.getItem(STORAGE_KEYS.name)).toBe(want.name);
    expect(store.currencyUnit.current).toBe(want.unit);
    expect(localStorage.getItem(STORAGE_KEYS.currency)).toBe(want.unit);
  });

  it('refreshTarvoData does nothing outside the shell', async () => {
    const store = createSettingsStore();
    await store.refreshTarvoData(tarvo({ tarvoName: 'آوا' }));
    expect(store.tarvoName.current).toBe('کیلومارک');
  });

  it('refreshTarvoData reads the core when no record is given, and passes a failure on', async () => {
    let fail = false;
    installFakeShell({
      get_tarvo_data: () => {
        if (fail) throw 'خواندن نام مجموعه ناموفق بود: busy';
        return tarvo({ tarvoName: 'آوا', currencyUnit: 'rial' });
      },
    });
    const store = createSettingsStore();
    await store.refreshTarvoData();
    expect(store.tarvoName.current).toBe('آوا');
    expect(store.currencyUnit.current).toBe('rial');

    fail = true;
    clearTarvoDataCache();
    await expect(store.refreshTarvoData()).rejects.toBe('خواندن نام مجموعه ناموفق بود: busy');
  });
});

describe('saveTarvoName', () => {
  it('sends the trimmed name and takes the stored one', async () => {
    const shell = installFakeShell({ set_tarvo_name: () => 'آوا' });
    const store = createSettingsStore();
    expect(await store.saveTarvoName('  آوا  ')).toBe('آوا');
    expect(shell.calls).toContainEqual({ name: 'set_tarvo_name', args: { name: 'آوا' } });
    expect(store.tarvoName.current).toBe('آوا');
    expect(localStorage.getItem(STORAGE_KEYS.name)).toBe('آوا');
    expect(document.title).toBe('آوا');
  });

  it('sends the default name for a blank one', async () => {
    const shell = installFakeShell({ set_tarvo_name: (args) => args.name });
    const store = createSettingsStore();
    expect(await store.saveTarvoName('   ')).toBe('کیلومارک');
    expect(shell.calls).toContainEqual({ name: 'set_tarvo_name', args: { name: 'کیلومارک' } });
  });

  it('keeps the sent name when the reply is empty', async () => {
    installFakeShell({ set_tarvo_name: () => '' });
    const store = createSettingsStore();
    expect(await store.saveTarvoName('آوا')).toBe('آوا');
    expect(store.tarvoName.current).toBe('آوا');
  });

  it('passes a failure on after writing the name locally', async () => {
    installFakeShell({
      set_tarvo_name: () => {
        throw 'ذخیره نام برنامه ناموفق بود: disk full';
      },
    });
    const store = createSettingsStore();
    await expect(store.saveTarvoName('آوا')).rejects.toBe('ذخیره نام برنامه ناموفق بود: disk full');
    expect(localStorage.getItem(STORAGE_KEYS.name)).toBe('آوا');
    expect(store.tarvoName.current).toBe('کیلومارک');
  });
});

it('brandColor is the light primary whatever the theme', () => {
  const store = createSettingsStore();
  store.themeMode.set('dark');
  expect(store.brandColor()).toBe('#7D611B');
});
