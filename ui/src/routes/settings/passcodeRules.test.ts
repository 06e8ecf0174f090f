import { describe, expect, it } from 'vitest';
import { currentPasscode, isSixDigits } from './passcodeRules';

describe('passcode rules', () => {
  it.each([
    ['123456', true],
    ['12345', false],
    ['1234567', false],
    ['12345a', false],
    ['۱۲۳۴۵۶', false],
    [' 12345', false],
  ])('%s is six ASCII digits: %s', (code, want) => {
    expect(isSixDigits(code)).toBe(want);
  });

  it.each([
    ['the unlocking code wins over what was typed', '111111', '222222', '111111'],
    ['without one, a typed six-digit code', null, '222222', '222222'],
    ['without either, none is known', null, '2222', null],
  ] as const)('%s', (_name, unlocked, typed, want) => {
    expect(currentPasscode(unlocked, typed)).toBe(want);
  });
});
