// How a number field puts its rewritten text on screen. A script's write into the focused field (`value`
// or `setRangeText`) costs the web view a frame four times dearer than a typed key's; the same change made
// as an edit (the editing commands over a selected range) costs what typing does. So the field's text is
// rewritten as an edit of the range that differs, and written directly only where the edit cannot be made.

/** The range of `shown` to replace, and what to put there, for the field to show `wanted`. */
export interface DifferingRange {
  start: number;
  end: number;
  inserted: string;
}

/** The smallest range that differs between `shown` and `wanted`: all but their common start and end. */
export function differingRange(shown: string, wanted: string): DifferingRange {
  const shorter = Math.min(shown.length, wanted.length);
  let start = 0;
  while (start < shorter && shown[start] === wanted[start]) start++;
  let common = 0;
  while (common < shorter - start && shown[shown.length - 1 - common] === wanted[wanted.length - 1 - common]) common++;
  return { start, end: shown.length - common, inserted: wanted.slice(start, wanted.length - common) };
}

// The rewrite's own beforeinput and input events stop at the field: its handlers would take them for the
// user's edit (a second step of its undo history, the hint changed), and a form listening on an ancestor
// would see two inputs for one key, the second with the text it already had from the first.
const stopAtField = (event: Event) => event.stopPropagation();

/** Makes the focused field show `text` by an edit of the range that differs; false when it does not. */
function editInto(field: HTMLInputElement, text: string): boolean {
  const document = field.ownerDocument;
  if (document.activeElement !== field || typeof document.execCommand !== 'function') return false;
  const { start, end, inserted } = differingRange(field.value, text);
  field.setSelectionRange(start, end);
  field.addEventListener('beforeinput', stopAtField);
  field.addEventListener('input', stopAtField);
  try {
    const done = inserted ? document.execCommand('insertText', false, inserted) : document.execCommand('delete');
    return done && field.value === text;
  } finally {
    field.removeEventListener('beforeinput', stopAtField);
    field.removeEventListener('input', stopAtField);
  }
}

/**
 * Puts a number field's rewritten text and caret into the field, each only where the field does not
 * already show it: many digits typed need no rewrite ("15" after "1", while "1,500" after "150" does).
 * The text goes in as an edit where the web view can make one, else it is written directly.
 */
export function showInField(field: HTMLInputElement, text: string, caret: number): void {
  if (field.value !== text && !editInto(field, text)) field.value = text;
  if (field.selectionStart !== caret || field.selectionEnd !== caret) field.setSelectionRange(caret, caret);
}
