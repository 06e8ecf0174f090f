// The classes of the books tables' row buttons. A long table writes its rows' buttons as plain elements:
// a frame of rows made of Button and RowAction components (a bits-ui root, a lucide icon) cost the page
// several times the elements themselves. rowButtons.test.ts keeps them equal to the components'.
import { buttonClass } from '$lib/components/buttonClass';

/** A round icon button at the end of a row (RowAction); `danger` turns the icon to the down colour on hover (delete). */
export const rowActionClass = {
  plain: 'icon-label grid size-8 place-items-center rounded-full text-mute hover:bg-s3 hover:text-fg',
  danger: 'icon-label grid size-8 place-items-center rounded-full text-mute hover:bg-s3 hover:text-down',
} as const;

/** What Button gives a small button of these looks (`size="sm"`), on a `<button data-button-root="true" tabindex="0">`. */
export const smallButtonClass = {
  soft: buttonClass('soft', 'sm'),
  ghost: buttonClass('ghost', 'sm'),
} as const;
