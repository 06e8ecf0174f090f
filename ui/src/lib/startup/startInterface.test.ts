import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TarvoData } from '$lib/api/types/settings';

// Each test takes fresh modules: "app-ready" is sent once per page load.
async function freshStart() {
  vi.resetModules();
  const fake = await import('../../test/fakeShell');
  const { startInterface } = await import('./startInterface');
  const { createSettingsStore } = await import('$lib/stores/settingsStore.svelte');
  return { fake, startInterface, createSettingsStore };
}

const tarvo: TarvoData = {
  tarvoName: 'اتوسرویس آوا',
  shopPhone: '',
  shopAddress: '',
  invoiceNote: '',
  currencyUnit: 'rial',
  setupDone: true,
};

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('startInterface', () => {
  it('emits app-ready once, at once, without waiting for a frame', async () => {
    const { fake, startInterface, createSettingsStore } = await freshStart();
    const shell = fake.installFakeShell({ get_tarvo_data: () => tarvo });
    const frame = vi.spyOn(window, 'requestAnimationFrame');
    const store = createSettingsStore();

    startInterface(store);
    expect(shell.emitted).toEqual([{ event: 'app-ready', payload: undefined }]);
    startInterface(store);
    expect(shell.emitted).toHaveLength(1);
    expect(frame).not.toHaveBeenCalled();
  });

  it('then takes the business data from the core', async () => {
    const { fake, startInterface, createSettingsStore } = await freshStart();
    fake.installFakeShell({ get_tarvo_data: () => tarvo });
    const store = createSettingsStore();

    startInterface(store);
    await vi.waitFor(() => expect(store.tarvoName.current).toBe('اتوسرویس آوا'));
    expect(store.currencyUnit.current).toBe('rial');
    expect(localStorage.getItem('kilomark-name')).toBe('اتوسرویس آوا');
  });

  it('keeps the stored values when the business data cannot be read', async () => {
    const { fake, startInterface, createSettingsStore } = await freshStart();
    localStorage.setItem('kilomark-name', 'نام قبلی');
    const shell = fake.installFakeShell({
      get_tarvo_data: () => {
        throw 'خواندن نام مجموعه ناموفق بود: busy';
      },
    });
    const store = createSettingsStore();

    startInterface(store);
    await vi.waitFor(() => expect(shell.calls.some((c) => c.name === 'get_tarvo_data')).toBe(true));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(store.tarvoName.current).toBe('نام قبلی');
    expect(shell.emitted).toHaveLength(1);
  });

  it('outside the desktop shell only sets the title', async () => {
    const { fake, startInterface, createSettingsStore } = await freshStart();
    fake.uninstallShell();
    localStorage.setItem('kilomark-name', ' آوا ');
    const store = createSettingsStore();
    document.title = '';

    startInterface(store);
    expect(document.title).toBe('آوا');
  });
});
