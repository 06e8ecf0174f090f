import { afterEach, describe, expect, it } from 'vitest';
import { deferred, installFakeShell, uninstallShell } from '../../test/fakeShell';
import { createPinGate, PIN_STATUS_UNREAD, WRONG_PIN } from './pinGate.svelte';
import { createSettingsStore } from './settingsStore.svelte';

afterEach(() => uninstallShell());

const settle = () => new Promise((done) => setTimeout(done, 0));

function gateWithPasscode(passcode: string | null, status: () => unknown = () => ({ hasPassword: passcode !== null })) {
  const shell = installFakeShell({
    get_settings_password_status: status,
    verify_settings_password: ({ password }) => password === passcode,
  });
  const store = createSettingsStore();
  return { shell, store, gate: createPinGate(store) };
}

describe('pinGate', () => {
  it('asks once per excursion from home', async () => {
    const { gate } = gateWithPasscode('123456');
    gate.navigated('/reports');
    await settle();
    expect(gate.viewFor('/reports')).toBe('locked');

    gate.code = '123456';
    await gate.submitPin();
    expect(gate.viewFor('/reports')).toBe('page');
    expect(gate.code).toBe('');

    gate.navigated('/money');
    expect(gate.viewFor('/money')).toBe('page');
    gate.navigated('/');
    expect(gate.viewFor('/')).toBe('page');
    gate.navigated('/money');
    await settle();
    expect(gate.viewFor('/money')).toBe('locked');
  });

  it('clears a wrong code and says so', async () => {
    const { gate } = gateWithPasscode('123456');
    gate.navigated('/reports');
    await settle();
    gate.code = '654321';
    await gate.submitPin();
    expect(gate.code).toBe('');
    expect(gate.error).toBe(WRONG_PIN);
    expect(gate.viewFor('/reports')).toBe('locked');
  });

  it('does not submit fewer than six digits', async () => {
    const { gate, shell } = gateWithPasscode('123456');
    gate.code = '12345';
    await gate.submitPin();
    expect(shell.calls.some((c) => c.name === 'verify_settings_password')).toBe(false);
  });

  it('opens every page when no passcode is stored', async () => {
    const { gate, store } = gateWithPasscode(null);
    gate.navigated('/money');
    await settle();
    expect(gate.viewFor('/money')).toBe('page');
    expect(store.settingsUnlocked.current).toBe(true);
  });

  it('fails closed while the status cannot be read, and opens after a good retry', async () => {
    let fail = true;
    const { gate } = gateWithPasscode(null, () => {
      if (fail) throw 'file is not a database';
      return { hasPassword: false };
    });
    gate.navigated('/settings');
    await settle();
    expect(gate.viewFor('/settings')).toBe('status-error');
    expect(gate.statusError).toBe(PIN_STATUS_UNREAD);

    fail = false;
    await gate.loadPinStatus();
    expect(gate.viewFor('/settings')).toBe('page');
  });

  it('shows the waiting panel only while the first status request runs', async () => {
    const answer = deferred<unknown>();
    const { gate } = gateWithPasscode('123456', () => answer.promise);
    gate.navigated('/cheques');
    expect(gate.viewFor('/cheques')).toBe('checking');
    answer.resolve({ hasPassword: true });
    await settle();
    expect(gate.viewFor('/cheques')).toBe('locked');
  });

  it('keeps only the newest status answer: an older one answering late never opens the gate', async () => {
    const answers = Array.from({ length: 4 }, () => deferred<unknown>());
    let asked = 0;
    const { gate } = gateWithPasscode('123456', () => answers[asked++].promise);
    gate.navigated('/reports');
    gate.navigated('/');
    gate.navigated('/reports');
    answers[1].resolve({ hasPassword: true });
    await settle();
    answers[0].resolve({ hasPassword: false });
    await settle();
    expect(gate.viewFor('/reports')).toBe('locked');

    gate.navigated('/');
    gate.navigated('/money');
    gate.navigated('/');
    gate.navigated('/money');
    answers[3].resolve({ hasPassword: true });
    await settle();
    answers[2].reject('پایگاه داده باز نشد');
    await settle();
    expect(gate.viewFor('/money')).toBe('locked');
    expect(gate.statusError).toBeNull();
  });

  it('holds the unlocking code in memory until the gate locks again', async () => {
    const { gate } = gateWithPasscode('123456');
    gate.navigated('/settings');
    await settle();
    gate.code = '123456';
    await gate.submitPin();
    expect(gate.unlockedCode).toBe('123456');
    gate.navigated('/');
    expect(gate.unlockedCode).toBeNull();
    expect(JSON.stringify({ ...localStorage })).not.toContain('123456');
  });
});
