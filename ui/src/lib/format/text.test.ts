import { describe, expect, it } from 'vitest';
import { latinDigits, normalizePersianText } from './text';

describe('latinDigits', () => {
  it.each([
    { name: 'Persian digits', text: '۰۱۲۳۴۵۶۷۸۹', want: '0123456789' },
    { name: 'Arabic-Indic digits', text: '٠١٢٣٤٥٦٧٨٩', want: '0123456789' },
    { name: 'mixed with text, the rest kept', text: 'پلاک ۱۲ ب ٣٤٥', want: 'پلاک 12 ب 345' },
    { name: 'ASCII unchanged', text: 'abc 123', want: 'abc 123' },
    { name: 'Arabic decimal separator is not a digit', text: '۲٫۵', want: '2٫5' },
  ])('$name', ({ text, want }) => {
    expect(latinDigits(text)).toBe(want);
  });
});

describe('normalizePersianText', () => {
  it.each([
    { name: 'Arabic yeh', text: '\u0639\u0644\u064a', want: '\u0639\u0644\u06cc' },
    { name: 'alef maksura', text: '\u0645\u0648\u0633\u0649', want: '\u0645\u0648\u0633\u06cc' },
    { name: 'Arabic kaf', text: '\u0643\u0631\u062c', want: '\u06a9\u0631\u062c' },
    { name: 'teh marbuta', text: '\u0641\u0627\u0637\u0645\u0629', want: '\u0641\u0627\u0637\u0645\u0647' },
    { name: 'no digit folding, case or trimming', text: ' Ab ۱۲ ', want: ' Ab ۱۲ ' },
  ])('$name', ({ text, want }) => {
    expect(normalizePersianText(text)).toBe(want);
  });
});
