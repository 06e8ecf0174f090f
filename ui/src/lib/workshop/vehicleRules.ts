// Rules of the vehicle screens: the model-year field, the colour choices, the
// due state of a reminder on the vehicles page, the reminder search and the
// picker's cursor.
import type { ServiceDue } from '$lib/api/types/vehicles';
import { plateSearchKey } from '$lib/format/plate';
import { latinDigits, normalizePersianText } from '$lib/format/text';

export const YEAR_MIN = 1300;
export const YEAR_MAX = 2100;
export const YEAR_MESSAGE = 'سال ساخت را چهار رقمی بنویسید، مثل 1398 یا 2017.';

/** The year from the field's text: its first four digits; empty or 0 is no year. */
export function parseYearText(text: string): number | null {
  const digits = latinDigits(text).replace(/\D/g, '').slice(0, 4);
  const year = digits === '' ? 0 : Number(digits);
  return year === 0 ? null : year;
}

/** What the year field shows: the year, or nothing. */
export const yearFieldText = (year: number | null | undefined) => (year == null ? '' : String(year));

export const yearInvalid = (year: number | null) => year !== null && (year < YEAR_MIN || year > YEAR_MAX);

export const VEHICLE_COLORS = [
  'سفید', 'مشکی', 'نقرهای', 'خاکستری', 'نوکمدادی', 'بژ', 'قرمز', 'آلبالویی', 'زرشکی',
  'آبی', 'سرمهای', 'سبز', 'یشمی', 'زرد', 'نارنجی', 'قهوهای', 'طلایی', 'بادمجانی',
] as const;

export const UNKNOWN_COLOR = '-';

/** "نامشخص", the eighteen colours, then the record's own colour when it is another. */
export function colorOptions(current: string): { value: string; label: string }[] {
  const options = [{ value: UNKNOWN_COLOR, label: 'نامشخص' }, ...VEHICLE_COLORS.map((c) => ({ value: c, label: c }))];
  if (current !== '' && !(VEHICLE_COLORS as readonly string[]).includes(current)) {
    options.push({ value: current, label: current });
  }
  return options;
}

/** The stored colour for a chosen option: "نامشخص" stores nothing. */
export const colorFromChoice = (choice: string) => (choice === UNKNOWN_COLOR ? '' : choice);

export type DueState = 'late' | 'soon' | 'later';

/** Late before tomorrow's midnight, soon within eight days of today's midnight. */
export function dueState(dueAt: number, todayStart: number): DueState {
  if (dueAt < todayStart + 86400) return 'late';
  if (dueAt < todayStart + 8 * 86400) return 'soon';
  return 'later';
}

const fold = (text: string) => normalizePersianText(latinDigits(text)).trim().toLowerCase();

/** The reminders matching the search by plate, model, title, owner name or phone, in their order. */
export function searchDues<D extends Pick<ServiceDue, 'plate' | 'model' | 'title' | 'partyName' | 'partyPhone'>>(
  dues: readonly D[],
  query: string,
): D[] {
  const folded = fold(query);
  if (folded === '') return dues.slice();
  const key = plateSearchKey(folded);
  return dues.filter(
    (due) =>
      (key !== '' && plateSearchKey(due.plate).includes(key)) ||
      normalizePersianText(`${due.model} ${due.title} ${due.partyName ?? ''}`).toLowerCase().includes(folded) ||
      (due.partyPhone ?? '').includes(folded),
  );
}
