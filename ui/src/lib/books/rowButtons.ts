// The classes of the books tables' row buttons. A long table writes its rows' buttons as plain elements:
// a frame of rows made of Button and RowAction components (a bits-ui root, a lucide icon) cost the page
// several times the elements themselves. rowButtons.test.ts keeps them equal to the components'.

/** A round icon button at the end of a row (RowAction); `danger` turns the icon to the down colour on hover (delete). */
export const rowActionClass = {
  plain: 'grid size-8 place-items-center rounded-full text-mute hover:bg-s3 hover:text-fg',
  danger: 'grid size-8 place-items-center rounded-full text-mute hover:bg-s3 hover:text-down',
} as const;

/** What Button gives a small button of these looks (`size="sm"`), on a `<button data-button-root="true" tabindex="0">`. */
export const smallButtonClass = {
  soft: 'inline-flex items-center justify-center gap-2 rounded-control font-medium whitespace-nowrap transition-colors disabled:pointer-events-none disabled:opacity-50 bg-primary/10 text-fg hover:bg-primary/15 h-8 px-3 text-xs ',
  ghost:
    'inline-flex items-center justify-center gap-2 rounded-control font-medium whitespace-nowrap transition-colors disabled:pointer-events-none disabled:opacity-50 text-mute hover:bg-s3 hover:text-fg h-8 px-3 text-xs ',
} as const;
