// The lock card in a DOM: the sixth digit submits the code, a wrong code stays with its message.
import { afterEach, describe, expect, it } from 'vitest';
import { createPinGate } from '$lib/stores/pinGate.svelte';
import { createSettingsStore } from '$lib/stores/settingsStore.svelte';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import LockCard from './LockCard.svelte';
import { mountInBody, settleAfterTimer as settle, unmountAll } from '../../test/mounted';

afterEach(() => {
  unmountAll();
  uninstallShell();
});

async function lockedCard(path: string) {
  const shell = installFakeShell({
    get_settings_password_status: () => ({ hasPassword: true }),
    verify_settings_password: ({ password }) => password === '123456',
  });
  const store = createSettingsStore();
  const gate = createPinGate(store);
  gate.navigated(path);
  await settle();
  const { target } = mountInBody(LockCard, { gate, path });
  const field = target.querySelector<HTMLInputElement>('#app-pin-input')!;
  const type = async (text: string) => {
    field.focus();
    field.value = text;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    await settle();
  };
  const verifyCalls = () => shell.calls.filter((c) => c.name === 'verify_settings_password');
  return { target, gate, store, field, type, verifyCalls };
}

describe('LockCard', () => {
  it.each([
    { path: '/reports', heading: 'گزارشها قفل است', submit: 'ورود به گزارشها' },
    { path: '/settings/accounts', heading: 'تنظیمات قفل است', submit: 'ورود به تنظیمات' },
    { path: '/elsewhere', heading: 'این بخش قفل است', submit: 'ورود به این بخش' },
  ])('names the section of $path', async ({ path, heading, submit }) => {
    const card = await lockedCard(path);
    expect(card.target.querySelector('h2')?.textContent).toBe(heading);
    expect(card.target.querySelector('button[type="submit"]')?.textContent?.trim()).toBe(submit);
  });

  it('waits for six digits, then submits on the sixth without a click', async () => {
    const card = await lockedCard('/reports');
    await card.type('12345');
    expect(card.verifyCalls()).toHaveLength(0);
    expect(card.target.querySelector<HTMLButtonElement>('button[type="submit"]')?.disabled).toBe(true);
    await card.type('123456');
    expect(card.verifyCalls()).toEqual([{ name: 'verify_settings_password', args: { password: '123456' } }]);
    expect(card.store.settingsUnlocked.current).toBe(true);
  });

  it('takes the keys as soon as it shows', async () => {
    const card = await lockedCard('/money');
    expect(document.activeElement).toBe(card.field);
  });

  it('clears a wrong code, shows why and keeps the keys in the field', async () => {
    const card = await lockedCard('/money');
    await card.type('654321');
    expect(card.gate.code).toBe('');
    expect(card.target.querySelector('[data-gate-error]')?.textContent).toBe('کد عبور 6 رقمی وارد شده نادرست است');
    expect(card.store.settingsUnlocked.current).toBe(false);
    expect(document.activeElement).toBe(card.field);
  });

  it('shows another visit without the refused code or its message', async () => {
    const card = await lockedCard('/money');
    await card.type('654321');
    await card.type('65');
    card.gate.navigated('/');
    card.gate.navigated('/reports');
    await settle();
    expect([card.gate.code, card.gate.error]).toEqual(['', '']);
  });
});
