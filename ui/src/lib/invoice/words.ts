// A whole amount written in Persian words, for the "amount in words" line of a printed invoice.

const ONES_AND_TEENS = [
  '', 'یک', 'دو', 'سه', 'چهار', 'پنج', 'شش', 'هفت', 'هشت', 'نه', 'ده',
  'یازده', 'دوازده', 'سیزده', 'چهارده', 'پانزده', 'شانزده', 'هفده', 'هجده', 'نوزده',
];
const TENS = ['', '', 'بیست', 'سی', 'چهل', 'پنجاه', 'شصت', 'هفتاد', 'هشتاد', 'نود'];
const HUNDREDS = ['', 'صد', 'دویست', 'سیصد', 'چهارصد', 'پانصد', 'ششصد', 'هفتصد', 'هشتصد', 'نهصد'];
/** The scale word of each group of three digits, from the units upwards. */
const SCALES = ['', 'هزار', 'میلیون', 'میلیارد', 'تریلیون', 'کوادریلیون'];

const JOIN = ' و ';

/** One group of three digits, 1 to 999. */
function groupInWords(group: number): string {
  const parts: string[] = [];
  if (group >= 100) parts.push(HUNDREDS[Math.floor(group / 100)]);
  const lastTwo = group % 100;
  if (lastTwo >= 20) {
    parts.push(TENS[Math.floor(lastTwo / 10)]);
    if (lastTwo % 10 !== 0) parts.push(ONES_AND_TEENS[lastTwo % 10]);
  } else if (lastTwo >= 1) {
    parts.push(ONES_AND_TEENS[lastTwo]);
  }
  return parts.join(JOIN);
}

/**
 * The amount in Persian words: "یک میلیون و دویست و پنجاه هزار". An amount
 * beyond what a double holds exactly (2^53 − 1) gives "", since its digits
 * would no longer be the amount's own.
 */
export function amountInWords(amount: number): string {
  const whole = Math.round(Math.abs(amount));
  if (!Number.isSafeInteger(whole)) return '';
  if (whole === 0) return 'صفر';
  const written: string[] = [];
  let rest = whole;
  for (let scale = 0; rest > 0; scale += 1) {
    const group = rest % 1000;
    rest = Math.floor(rest / 1000);
    if (group === 0) continue;
    const words = groupInWords(group);
    written.unshift(scale === 0 ? words : `${words} ${SCALES[scale]}`);
  }
  const text = written.join(JOIN);
  return amount < 0 ? `منفی ${text}` : text;
}
