// Rules of the whole page: developer-tool keys swallowed, the web view's own
// context menu suppressed, and Persian and Arabic-Indic digits rewritten to
// ASCII in every text field before any field handler sees the input.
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

/** Installs the rules on a window; answers the function that removes them. */
export function installInputRules(target: Window): () => void {
  const onInput = (event: Event) => {
    if (isTextField(event.target)) rewriteDigits(event.target);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isDevToolsKey(event)) return;
    event.preventDefault();
    event.stopPropagation();
  };
  const onContextMenu = (event: MouseEvent) => {
    const inside = event.target instanceof Element && event.target.closest('[data-context-menu-trigger]');
    if (!inside) event.preventDefault();
  };
  target.addEventListener('input', onInput, { capture: true });
  target.addEventListener('keydown', onKeyDown, { capture: true });
  target.addEventListener('contextmenu', onContextMenu);
  return () => {
    target.removeEventListener('input', onInput, { capture: true });
    target.removeEventListener('keydown', onKeyDown, { capture: true });
    target.removeEventListener('contextmenu', onContextMenu);
  };
}
