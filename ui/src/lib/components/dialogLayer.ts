// Where the dialogs are put, and how they hold the page while open.
//
// In this web view, a change of the document body's children, or of a style the whole page inherits from
// the body, makes the engine work out the style of every element again: on a page that shows hundreds of
// table rows, a long stall for each dialog added to or removed from the body, and another for the kit's
// `pointer-events: none` on the body, set on opening and cleared on closing (bench/HISTORY.md, "Why a
// dialog took seconds on a small shop"). A dialog put into a layer of its own inside the application's
// root costs only its own elements. The dialogs' overlay already covers the page, so the body needs no pointer block and no
// scroll lock (the body never scrolls: the main area does, and the overlay is not inside it).
export const DIALOG_LAYER_ID = 'dialog-layer';

/** The element dialogs are portalled into: the root layout's last element, else made on first use inside the application's root. */
export function dialogLayer(): Element {
  const known = document.getElementById(DIALOG_LAYER_ID);
  if (known) return known;
  const root = document.getElementById('app');
  if (!root) return document.body;
  const layer = document.createElement('div');
  layer.id = DIALOG_LAYER_ID;
  root.append(layer);
  return layer;
}

/** The content options every dialog takes with the layer: no body pointer block, no body scroll lock. */
export const LAYER_CONTENT = { preventBodyPointerEvents: false, preventScroll: false } as const;
