// The passcode row's rules.

export const PASSCODE_FORMAT_ERROR = 'کد عبور باید دقیقاً یک عدد 6 رقمی باشد';

export const isSixDigits = (code: string) => /^[0-9]{6}$/.test(code);

/**
 * The current passcode to send when changing or removing one: the code that unlocked the pages in this
 * visit, else the one the user typed; null when none is known yet (the page asks for it first).
 */
export function currentPasscode(unlockedCode: string | null, typed: string): string | null {
  if (unlockedCode !== null) return unlockedCode;
  return isSixDigits(typed) ? typed : null;
}
