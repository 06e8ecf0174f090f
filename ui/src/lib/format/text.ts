// The two text folds every search and input relies on: digits to ASCII, and the
// Arabic letter forms that Persian keyboards and old data produce to their
// Persian forms.

const PERSIAN_ZERO = 0x06f0;
const ARABIC_INDIC_ZERO = 0x0660;

// Each fold looks for its characters before it replaces: most texts hold none, and in this web view a
// replace that calls back costs several times a plain test even when it finds nothing (a home page
// folds every vehicle's plate, model and owner).
const NON_LATIN_DIGIT = /[\u06f0-\u06f9\u0660-\u0669]/;
const NON_LATIN_DIGITS = new RegExp(NON_LATIN_DIGIT.source, 'g');
const ARABIC_LETTER_FORM = /[\u064a\u0649\u0643\u0629]/;
const ARABIC_LETTER_FORMS = new RegExp(ARABIC_LETTER_FORM.source, 'g');

/** Extended Arabic-Indic (۰-۹) and Arabic-Indic (٠-٩) digits become ASCII digits. */
export function latinDigits(text: string): string {
  if (!NON_LATIN_DIGIT.test(text)) return text;
  return text.replace(NON_LATIN_DIGITS, (digit) => {
    const code = digit.charCodeAt(0);
    const zero = code >= PERSIAN_ZERO ? PERSIAN_ZERO : ARABIC_INDIC_ZERO;
    return String(code - zero);
  });
}

const PERSIAN_LETTER_FORMS: Record<string, string> = {
  '\u064a': '\u06cc', // Arabic yeh -> Persian yeh
  '\u0649': '\u06cc', // alef maksura -> Persian yeh
  '\u0643': '\u06a9', // Arabic kaf -> keheh
  '\u0629': '\u0647', // teh marbuta -> heh
};

/** Arabic letter forms become their Persian forms; nothing else changes. */
export function normalizePersianText(text: string): string {
  if (!ARABIC_LETTER_FORM.test(text)) return text;
  return text.replace(ARABIC_LETTER_FORMS, (letter) => PERSIAN_LETTER_FORMS[letter]);
}
