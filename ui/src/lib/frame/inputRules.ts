// Rules of the whole page: developer-tool keys swallowed, the web view's own
// context menu suppressed, Persian and Arabic-Indic digits rewritten to
// ASCII in every text field before any field handler sees the input, and
// Ctrl+Z / Ctrl+Shift+Z (or Ctrl+Y) undoing and redoing typing in a field.
import { latinDigits } from '$lib/format/text';

const TEXT_INPUT_TYPES = new Set(['text', 'search', 'tel', 'url', 'email', 'password', '']);

function isTextField(target: EventTarget | null): target is HTMLInputElement | HTMLTextAreaElement {
  if (target instanceof HTMLTextAreaElement) return true;
  return target instanceof HTMLInputElement && TEXT_INPUT_TYPES.has(target.type);
}

/** Rewrites the field's digits in place; the caret stays (each digit is one code unit either way). */
export function rewriteDigits(field: HTMLInputElement | HTMLTextAreaElement): void {
  const latin = latinDigits(field.value);
  if (latin === field.value) return;
  const { selectionStart, selectionEnd, selectionDirection } = field;
  field.value = latin;
  if (selectionStart !== null && selectionEnd !== null) {
    field.setSelectionRange(selectionStart, selectionEnd, selectionDirection ?? undefined);
  }
}

// By key and by physical key: with the Persian layout active, Control+Shift+I reports a Persian letter
// as its key, yet the web view still opens its tools on it.
const DEV_TOOLS_LETTERS = ['I', 'J', 'C'];
const DEV_TOOLS_CODES = ['KeyI', 'KeyJ', 'KeyC'];

function isDevToolsKey(event: KeyboardEvent): boolean {
  if (event.key === 'F12') return true;
  if (!event.ctrlKey || !event.shiftKey) return false;
  return DEV_TOOLS_LETTERS.includes(event.key.toUpperCase()) || DEV_TOOLS_CODES.includes(event.code);
}

/**
 * The editing command an undo or redo chord asks for, or null. The web view keeps each field's typing on
 * its undo stack but binds no key to it (the program embedding it must), so the page gives the keys their
 * meaning. By physical key too, as the Persian layout reports a Persian letter for Z and Y.
 */
export function undoCommand(event: KeyboardEvent): 'undo' | 'redo' | null {
  if (!event.ctrlKey || event.altKey || event.metaKey) return null;
  const key = event.key.toLowerCase();
  if (key === 'z' || event.code === 'KeyZ') return event.shiftKey ? 'redo' : 'undo';
  if ((key === 'y' || event.code === 'KeyY') && !event.shiftKey) return 'redo';
  return null;
}

/**
 * A key that types a Persian or Arabic-Indic digit (the Persian keyboard layout's digits) types the Latin
 * one instead, as an edit of the web view: rewriting the field after the key, as `rewriteDigits` does,
 * costs the web view a frame four times dearer than the key's own, on every digit. Answers whether it did;
 * where the web view cannot make the edit, the digit goes in and is rewritten after.
 */
export function typeLatinDigits(event: InputEvent): boolean {
  const { data, target } = event;
  if (event.inputType !== 'insertText' || !data || event.isComposing || !isTextField(target)) return false;
  const latin = latinDigits(data);
  const document = target.ownerDocument;
  if (latin === data || typeof document.queryCommandEnabled !== 'function' || !document.queryCommandEnabled('insertText')) return false;
  // The key's own edit goes no further: the Latin edit below brings its own beforeinput and input.
  event.preventDefault();
  event.stopPropagation();
  return document.execCommand('insertText', false, latin);
}

/** Installs the rules on a window; answers the function that removes them. */
export function installInputRules(target: Window): () => void {
  const onBeforeInput = (event: InputEvent) => void typeLatinDigits(event);
  const onInput = (event: Event) => {
    if (isTextField(event.target)) rewriteDigits(event.target);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isDevToolsKey(event)) return;
    event.preventDefault();
    event.stopPropagation();
  };
  // In the bubbling phase, after a field that keeps its own history (an amount field) has answered.
  const onUndoKey = (event: KeyboardEvent) => {
    const command = undoCommand(event);
    if (!command || event.defaultPrevented || !isTextField(event.target)) return;
    event.preventDefault();
    target.document.execCommand(command);
  };
  const onContextMenu = (event: MouseEvent) => {
    const inside = event.target instanceof Element && event.target.closest('[data-context-menu-trigger]');
    if (!inside) event.preventDefault();
  };
  target.addEventListener('beforeinput', onBeforeInput, { capture: true });
  target.addEventListener('input', onInput, { capture: true });
  target.addEventListener('keydown', onKeyDown, { capture: true });
  target.addEventListener('keydown', onUndoKey);
  target.addEventListener('contextmenu', onContextMenu);
  return () => {
    target.removeEventListener('keydown', onUndoKey);
    target.removeEventListener('beforeinput', onBeforeInput, { capture: true });
    target.removeEventListener('input', onInput, { capture: true });
    target.removeEventListener('keydown', onKeyDown, { capture: true });
    target.removeEventListener('contextmenu', onContextMenu);
  };
}
