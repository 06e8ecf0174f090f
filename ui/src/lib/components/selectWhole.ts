// A figure field selects its whole text as it takes the focus, so the next digit typed replaces the figure
// rather than joining it. The focus by keys keeps that selection; a click's own mouseup would put a caret
// where the pointer stands, so the mouseup of the click that brought the focus is held back.
import type { Attachment } from 'svelte/attachments';

export const selectWhole: Attachment<HTMLInputElement> = (field) => {
  let focusedByClick = false;
  const down = () => (focusedByClick = document.activeElement !== field);
  const focus = () => field.select();
  const up = (event: MouseEvent) => {
    if (!focusedByClick) return;
    focusedByClick = false;
    event.preventDefault();
    field.select();
  };
  field.addEventListener('mousedown', down);
  field.addEventListener('focus', focus);
  field.addEventListener('mouseup', up);
  return () => {
    field.removeEventListener('mousedown', down);
    field.removeEventListener('focus', focus);
    field.removeEventListener('mouseup', up);
  };
};
