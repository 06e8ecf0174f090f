// Where the caret goes when a number field rewrites its text. The field adds or drops commas and other
// characters as the user edits, so a character position before the edit means nothing after it; what the
// user placed the caret after is a count of digits, and the caret is put back after as many digits.

/** One input event of a field: its text before, the selection the edit replaced, and the text after. */
export interface FieldEdit {
  /** The text the field showed before the edit. */
  before: string;
  /** The selection (start, end) before the edit. */
  selection: readonly [number, number];
  /** The field's text once the web view applied the edit. */
  typed: string;
  /** The caret once the web view applied the edit. */
  caret: number;
  /** The input event's kind: "insertText", "insertFromPaste", "deleteContentBackward", … */
  inputType: string;
}

const DIGIT = /[0-9\u06f0-\u06f9\u0660-\u0669]/;

/** A grouping character as amounts are written: comma, Arabic comma or thousands separator, white space. */
export const GROUPING = /[,\u066c\u060c\s]/;

/**
 * Backspace or Delete that removed only a grouping comma would change nothing once the commas are put
 * back; it removes the digit beyond the comma instead, as the key's direction says.
 */
export function deleteAcrossGrouping(edit: FieldEdit): FieldEdit {
  const { before, typed, caret, inputType } = edit;
  if (typed.length !== before.length - 1 || !GROUPING.test(before[caret] ?? '')) return edit;
  if (before.slice(0, caret) + before.slice(caret + 1) !== typed) return edit;
  if (inputType === 'deleteContentBackward' && caret > 0 && DIGIT.test(typed[caret - 1])) {
    return { ...edit, typed: typed.slice(0, caret - 1) + typed.slice(caret), caret: caret - 1 };
  }
  if (inputType === 'deleteContentForward' && DIGIT.test(typed[caret] ?? '')) {
    return { ...edit, typed: typed.slice(0, caret) + typed.slice(caret + 1) };
  }
  return edit;
}

/** What the edit put into the field: the typed key or the pasted text, "" for a deletion. */
export function insertedText(edit: FieldEdit): string {
  return edit.typed.slice(Math.min(edit.selection[0], edit.caret), edit.caret);
}

/**
 * The caret in `shown` after as many significant digits as stand before `caret` in `typed` (leading zeros
 * that the amount drops do not count). At the start when none does; at the end past the last digit.
 */
export function caretAfterDigits(typed: string, caret: number, shown: string): number {
  const digitsTyped = [...typed].filter((c) => DIGIT.test(c)).join('');
  const leadingZeros = digitsTyped.length - digitsTyped.replace(/^[0\u06f0\u0660]+/, '').length;
  let count = [...typed.slice(0, caret)].filter((c) => DIGIT.test(c)).length - leadingZeros;
  if (count <= 0) return 0;
  for (let i = 0; i < shown.length; i++) {
    if (DIGIT.test(shown[i]) && --count === 0) return i + 1;
  }
  return shown.length;
}

/** The caret in `kept` once the characters of `typed` that `keep` rejects were removed. */
export function caretAfterRemoval(typed: string, caret: number, keep: (c: string) => boolean): number {
  return [...typed.slice(0, caret)].filter(keep).length;
}

/** A field's selection as (start, end), read before an edit replaces it. */
export function selectionOf(field: HTMLInputElement): readonly [number, number] {
  const end = field.selectionEnd ?? field.value.length;
  return [field.selectionStart ?? end, end];
}

/** The edit an input event made to a field that showed `before` with `selection`. */
export function editOf(event: Event, field: HTMLInputElement, before: string, selection: readonly [number, number]): FieldEdit {
  return {
    before,
    selection,
    typed: field.value,
    caret: field.selectionStart ?? field.value.length,
    inputType: event instanceof InputEvent ? event.inputType : '',
  };
}
