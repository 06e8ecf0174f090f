// The Iranian number plate as the interface writes, reads and compares it:
// "12 ب 345 ایران 67". Vehicles entered by other means may hold any text, so
// every reader copes with a plate that does not parse.
import { latinDigits, normalizePersianText } from './text';

export interface PlateParts {
  /** The two digits at the left. */
  first: string;
  /** One to three letters, e.g. "الف". */
  letter: string;
  /** The three digits after the letter. */
  second: string;
  /** The two-digit province code under "ایران". */
  region: string;
}

export const PLATE_WORD = 'ایران';

/** The letters the plate entry offers, in this order (ک is U+06A9, ی is U+06CC). */
export const PLATE_LETTERS: readonly string[] = [
  'الف', 'ب', 'پ', 'ت', 'ث', 'ج', 'د', 'ز', 'ژ', 'س', 'ش', 'ص',
  'ط', 'ع', 'ف', 'ق', 'ک', 'گ', 'ل', 'م', 'ن', 'و', 'ه', 'ی',
];

/** The letter at each key's position on the Persian standard keyboard; پ and ژ have no key. */
export const PLATE_KEY_LETTERS: Readonly<Record<string, string>> = {
  KeyH: 'الف',
  KeyF: 'ب',
  KeyJ: 'ت',
  KeyE: 'ث',
  BracketLeft: 'ج',
  KeyN: 'د',
  KeyC: 'ز',
  KeyS: 'س',
  KeyA: 'ش',
  KeyW: 'ص',
  KeyX: 'ط',
  KeyU: 'ع',
  KeyT: 'ف',
  KeyR: 'ق',
  Semicolon: 'ک',
  Quote: 'گ',
  KeyG: 'ل',
  KeyL: 'م',
  KeyK: 'ن',
  Comma: 'و',
  KeyI: 'ه',
  KeyD: 'ی',
};

// Any script's letters are accepted: the letter is not checked against PLATE_LETTERS.
const PLATE_PATTERN = /^(\d{2})\s*(\p{L}{1,3})\s*(\d{3})\s*[-\u2013]?\s*(?:ایران)?\s*(\d{2})$/u;

function foldPlateText(text: string): string {
  return normalizePersianText(latinDigits(text));
}

/** The four parts of a plate text, or null when it is not a plate. */
export function parsePlate(text: string): PlateParts | null {
  const match = PLATE_PATTERN.exec(foldPlateText(text).trim());
  if (!match) return null;
  const [, first, letter, second, region] = match;
  return { first, letter, second, region };
}

/** "12 ب 345 ایران 67", or the empty text while any part is incomplete. */
export function formatPlate(parts: PlateParts): string {
  const complete =
    /^\d{2}$/.test(parts.first) &&
    parts.letter !== '' &&
    /^\d{3}$/.test(parts.second) &&
    /^\d{2}$/.test(parts.region);
  return complete ? [parts.first, parts.letter, parts.second, PLATE_WORD, parts.region].join(' ') : '';
}

/** The fold plates are compared by: no "ایران", only letters and digits, upper case. */
export function plateSearchKey(text: string): string {
  return foldPlateText(text)
    .replaceAll(PLATE_WORD, '')
    .replace(/[^\p{L}\p{N}]/gu, '')
    .toUpperCase();
}

const ENGLISH_LAYOUT_MARKS = new Set([';', "'", ',', '[']);

/**
 * The plate letter a key press chooses: the typed Persian letter (Arabic forms
 * folded, ا and آ meaning الف), or on an English layout the letter printed at
 * that key's position on the Persian layout. Null for anything else.
 */
export function plateLetterForKey(key: string, code: string): string | null {
  const folded = normalizePersianText(key);
  if (folded === 'ا' || folded === 'آ') return 'الف';
  if (PLATE_LETTERS.includes(folded)) return folded;
  if (/^[A-Za-z]$/.test(key) || ENGLISH_LAYOUT_MARKS.has(key)) return PLATE_KEY_LETTERS[code] ?? null;
  return null;
}
