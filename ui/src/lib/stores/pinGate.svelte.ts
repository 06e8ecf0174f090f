// The passcode gate's state. Everything but the home page asks for the
// settings passcode once per excursion from "/": arriving at "/" locks, and
// leaving "/" reads again whether a passcode exists. The gate fails closed:
// while the status cannot be read the page stays shut behind a retry.
//
// The code that unlocked the gate is held in memory only (never stored) while
// the pages stay unlocked, so the settings page can send it as
// `currentPassword`; it is dropped whenever the gate locks.
import { appCommands, errorText, isDesktopShell } from '$lib/api';
import { settingsStore, type SettingsStore } from './settingsStore.svelte';

export const PIN_LENGTH = 6;
export const WRONG_PIN = 'کد عبور 6 رقمی وارد شده نادرست است';
/** The core answers a failed read with the database's own (English) text; the clerk is told this. */
export const PIN_STATUS_UNREAD = 'وضعیت رمز ورود خوانده نشد؛ دوباره تلاش کنید.';

export type GateView = 'page' | 'checking' | 'locked' | 'status-error';

export function createPinGate(store: SettingsStore = settingsStore) {
  let code = $state('');
  let error = $state('');
  let verifying = $state(false);
  let checking = $state(false);
  let statusError = $state<string | null>(null);
  let unlockedCode: string | null = null;
  let previousPath: string | null = null;
  let newestStatusRequest = 0;

  // Locking starts the prompt afresh: no digits or refusal of an earlier visit show on another page's gate.
  function lock(): void {
    store.settingsUnlocked.set(false);
    unlockedCode = null;
    code = '';
    error = '';
  }

  function unlock(verifiedCode: string | null): void {
    unlockedCode = verifiedCode;
    store.settingsUnlocked.set(true);
  }

  /** Reads whether a passcode is stored. A failure leaves the gate shut behind a retry. */
  async function loadPinStatus(): Promise<void> {
    if (!isDesktopShell()) {
      store.pinRequired.set(false);
      unlock(null);
      return;
    }
    if (store.pinRequired.current === null) checking = true;
    // Only the newest request's answer counts: an older one that answers late (from before a passcode
    // was set, say) must not open the gate.
    const request = ++newestStatusRequest;
    try {
      const status = await appCommands.getSettingsPasswordStatus();
      if (request !== newestStatusRequest) return;
      statusError = null;
      const required = status?.hasPassword === true;
      store.pinRequired.set(required);
      if (!required) unlock(null);
    } catch {
      if (request !== newestStatusRequest) return;
      store.pinRequired.set(null);
      statusError = PIN_STATUS_UNREAD;
    } finally {
      if (request === newestStatusRequest) checking = false;
    }
  }

  /** Called on every navigation, the first display included. */
  function navigated(path: string): void {
    const previous = previousPath;
    previousPath = path;
    if (path === '/') {
      lock();
    } else if (previous === null || previous === '/') {
      lock();
      void loadPinStatus();
    }
  }

  async function submitPin(): Promise<void> {
    if (verifying || code.length !== PIN_LENGTH) return;
    verifying = true;
    error = '';
    const typed = code;
    try {
      if (await appCommands.verifySettingsPassword(typed)) {
        unlock(typed);
        code = '';
      } else {
        error = WRONG_PIN;
        code = '';
      }
    } catch (reason) {
      error = errorText(reason);
      code = '';
    } finally {
      verifying = false;
    }
  }

  /** What the gate shows on a path. */
  function viewFor(path: string): GateView {
    if (path === '/') return 'page';
    if (checking) return 'checking';
    if (statusError !== null) return 'status-error';
    if (store.pinRequired.current === false || store.settingsUnlocked.current) return 'page';
    if (store.pinRequired.current === true) return 'locked';
    return 'checking';
  }

  return {
    get code() {
      return code;
    },
    set code(value: string) {
      code = value;
    },
    get error() {
      return error;
    },
    get verifying() {
      return verifying;
    },
    get statusError() {
      return statusError;
    },
    /** The code that unlocked the pages, or null (no passcode, or locked). Memory only. */
    get unlockedCode() {
      return unlockedCode;
    },
    /** The settings page set or removed the passcode: the new one keeps the pages open. */
    passcodeChanged(newCode: string | null): void {
      store.pinRequired.set(newCode !== null);
      unlock(newCode);
    },
    loadPinStatus,
    navigated,
    submitPin,
    viewFor,
  };
}

export type PinGateStore = ReturnType<typeof createPinGate>;

export const pinGate = createPinGate();
