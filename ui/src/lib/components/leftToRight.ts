// A field's left-to-right direction, set once when it is drawn. Written as a `dir` attribute in the markup,
// Svelte assigns the element's `dir` again each time any other attribute of it changes (a figure field's
// text does on every key), and the web view takes each such write as a change of direction, which costs
// that key's frame several times a plain key's. Fields whose attributes follow their text take it from here.
import type { Attachment } from 'svelte/attachments';

export const leftToRight: Attachment<HTMLElement> = (element) => {
  element.dir = 'ltr';
};
