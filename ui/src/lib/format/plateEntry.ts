// What the four-part plate entry does with the text of one of its digit
// fields: a whole plate fills every part; otherwise the field keeps its own
// digits and passes the overflow on to the next group.
import { PLATE_LETTERS, parsePlate, type PlateParts } from './plate';
import { latinDigits } from './text';

export type PlateDigitField = 'first' | 'second' | 'region';
/** Where focus goes after an edit; null keeps it where it is. */
export type PlateFocusTarget = 'letter' | 'region' | null;

export const EMPTY_PLATE_PARTS: PlateParts = { first: '', letter: '', second: '', region: '' };

const FIELD_LENGTH: Record<PlateDigitField, number> = { first: 2, second: 3, region: 2 };

export interface PlateDigitEdit {
  parts: PlateParts;
  focus: PlateFocusTarget;
}

/** The parts after a digit field's text became `text` (typed or pasted). */
export function enterPlateDigits(parts: PlateParts, field: PlateDigitField, text: string): PlateDigitEdit {
  const plate = parsePlate(text);
  if (plate) return { parts: plate, focus: 'region' };

  const length = FIELD_LENGTH[field];
  const digits = latinDigits(text).replace(/[^0-9]/g, '');
  const part = digits.slice(0, length);
  const overflow = digits.slice(length);
  const next: PlateParts = { ...parts, [field]: part };
  if (overflow && field === 'first' && parts.letter) next.second = (parts.second + overflow).slice(0, 3);
  if (overflow && field === 'second') next.region = (parts.region + overflow).slice(0, 2);

  const full = part.length === length;
  const focus: PlateFocusTarget = !full ? null : field === 'first' ? 'letter' : field === 'second' ? 'region' : null;
  return { parts: next, focus };
}

/** The parts as typed, run together: what the plate search looks for. */
export function plateQuery(parts: PlateParts): string {
  return parts.first + parts.letter + parts.second + parts.region;
}

/** The letters the chooser offers: the plate letters, and a letter outside them when it is the current one. */
export function plateLetterChoices(current: string): string[] {
  return current === '' || PLATE_LETTERS.includes(current) ? [...PLATE_LETTERS] : [...PLATE_LETTERS, current];
}
