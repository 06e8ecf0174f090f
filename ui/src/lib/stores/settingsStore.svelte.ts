// Display preferences of the interface: business name, theme, scale, currency
// unit and the passcode state. They are mirrored in the web view's local
// storage, which the splash page and the main page's pre-paint script also read.
import { appCommands, isDesktopShell, loadTarvoData } from '$lib/api';
import type { CurrencyUnit, TarvoData } from '$lib/api/types/settings';
import { derivedObservable, observable } from './observable.svelte';

export type ThemeMode = 'light' | 'dark';

export const STORAGE_KEYS = {
  theme: 'kilomark-theme-v6',
  scale: 'kilomark-scale',
  name: 'kilomark-name',
  currency: 'kilomark-currency',
  hideToday: 'kilomark-hide-today',
  hideTodayInvoices: 'kilomark-hide-today-invoices',
} as const;

export const DEFAULT_TARVO_NAME = 'کیلومارک';
export const CURRENCY_LABELS: Record<CurrencyUnit, string> = { toman: 'تومان', rial: 'ریال' };
/** The light theme's primary colour, whatever the theme; the invoice drawing uses it. */
export const BRAND_COLOR = '#7D611B';
export const THEME_COLORS: Record<ThemeMode, string> = { light: '#ebebee', dark: '#151516' };
export const MIN_SCALE = 80;
export const MAX_SCALE = 120;

/** Storage that never throws: an unavailable storage reads as empty and drops writes. */
export interface SafeStorage {
  read(key: string): string | null;
  write(key: string, value: string): void;
}

export function safeStorage(storage: () => Storage = () => window.localStorage): SafeStorage {
  return {
    read(key) {
      try {
        return storage().getItem(key);
      } catch {
        return null;
      }
    },
    write(key, value) {
      try {
        storage().setItem(key, value);
      } catch {
        // Preferences are a convenience; losing one must not break the page.
      }
    },
  };
}

export function readThemeMode(stored: string | null): ThemeMode {
  return stored === 'dark' ? 'dark' : 'light';
}

export function readCurrencyUnit(stored: string | null): CurrencyUnit {
  return stored === 'rial' ? 'rial' : 'toman';
}

/** The stored scale when it is a number from 80 to 120; a small window defaults to 90. */
export function readInterfaceScale(
  stored: string | null,
  viewport: { innerWidth: number; innerHeight: number },
): number {
  if (stored === null) {
    return viewport.innerHeight <= 800 || viewport.innerWidth <= 1366 ? 90 : 100;
  }
  const scale = stored.trim() === '' ? NaN : Number(stored);
  return Number.isFinite(scale) && scale >= MIN_SCALE && scale <= MAX_SCALE ? scale : 100;
}

/** The root font size in px for a scale in percent. */
export function rootFontSize(scale: number): string {
  return `${(scale * 16) / 100}px`;
}

export function createSettingsStore(storage: SafeStorage = safeStorage()) {
  const storedName = () => storage.read(STORAGE_KEYS.name)?.trim() ?? '';

  const tarvoName = observable(storedName() || DEFAULT_TARVO_NAME);
  const themeMode = observable(readThemeMode(storage.read(STORAGE_KEYS.theme)));
  const interfaceScale = observable(readInterfaceScale(storage.read(STORAGE_KEYS.scale), window));
  const currency = observable(readCurrencyUnit(storage.read(STORAGE_KEYS.currency)));
  const pinRequired = observable<boolean | null>(null);
  const settingsUnlocked = observable(false);

  /** The currency unit; setting it also stores it. */
  const currencyUnit = {
    get current() {
      return currency.current;
    },
    subscribe: currency.subscribe,
    set(unit: CurrencyUnit) {
      currency.set(unit);
      storage.write(STORAGE_KEYS.currency, unit);
    },
  };
  const currencyLabel = derivedObservable(currency, (unit) => CURRENCY_LABELS[unit]);

  /** Sets the document title and, inside the shell, the window title; a failure is ignored. */
  async function applyWindowTitle(name?: string): Promise<void> {
    const title = name?.trim() || storedName() || DEFAULT_TARVO_NAME;
    document.title = title;
    if (!isDesktopShell()) return;
    try {
      await appCommands.setWindowTitle(title);
    } catch {
      // The document title is set; the window keeps its title.
    }
  }

  function applyTarvoData(data: TarvoData): void {
    const name = data.tarvoName?.trim() || storedName() || DEFAULT_TARVO_NAME;
    tarvoName.set(name);
    storage.write(STORAGE_KEYS.name, name);
    currencyUnit.set(readCurrencyUnit(data.currencyUnit));
  }

  /** Inside the shell, applies the given business data or the data read from the core. */
  async function refreshTarvoData(data?: TarvoData): Promise<void> {
    if (!isDesktopShell()) return;
    applyTarvoData(data ?? (await loadTarvoData()));
  }

  async function saveTarvoName(name: string): Promise<string> {
    const sent = name.trim() || DEFAULT_TARVO_NAME;
    storage.write(STORAGE_KEYS.name, sent);
    const reply = await appCommands.setTarvoName(sent);
    const stored = typeof reply === 'string' && reply !== '' ? reply : sent;
    tarvoName.set(stored);
    storage.write(STORAGE_KEYS.name, stored);
    await applyWindowTitle(stored);
    return stored;
  }

  /** Changes the unit only after the core has stored it. */
  async function saveCurrencyUnit(unit: CurrencyUnit): Promise<void> {
    await appCommands.setCurrencyUnit(unit);
    currencyUnit.set(unit);
  }

  // Every change, the first notification at load included, reaches the page.
  tarvoName.subscribe((name) => void applyWindowTitle(name));
  themeMode.subscribe((mode) => {
    const root = document.documentElement;
    root.classList.toggle('dark', mode === 'dark');
    root.style.colorScheme = mode;
    root.style.removeProperty('background');
    root.style.removeProperty('background-color');
    document.querySelector('meta[name="theme-color"]')?.setAttribute('content', THEME_COLORS[mode]);
    storage.write(STORAGE_KEYS.theme, mode);
  });
  interfaceScale.subscribe((scale) => {
    document.documentElement.style.fontSize = rootFontSize(scale);
    storage.write(STORAGE_KEYS.scale, String(scale));
  });

  return {
    tarvoName,
    themeMode,
    interfaceScale,
    currencyUnit,
    currencyLabel,
    pinRequired,
    settingsUnlocked,
    applyWindowTitle,
    applyTarvoData,
    refreshTarvoData,
    saveTarvoName,
    saveCurrencyUnit,
    brandColor: () => BRAND_COLOR,
  };
}

export type SettingsStore = ReturnType<typeof createSettingsStore>;

export const settingsStore = createSettingsStore();
