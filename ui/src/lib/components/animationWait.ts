// A dialog's entrance (its content, face and overlay fade and scale in) in this web view keeps, for as long
// as the page lives, part of what it gave the dialog's elements, with the whole tree they leave the page
// in, as the invoice form did each time it was opened and closed (bench/HISTORY.md, "Dialogs'
// entrances"). Two things keep it: the dialog kit asking the content and overlay for their animations
// (`getAnimations()`) to await each one's end, and an animation still set on an element as it leaves.
// So the kit is told there is none (the dialogs and select lists have no exit animation and nothing waits
// for their entrance: it then closes and settles at once, as with no animation at all), and each element's
// animation is taken off once it has run (it only sets where the element starts from, so nothing moves).

/** The attribute an element whose entrance has ended carries; app.css takes its animation off. */
export const ENTERED = 'data-entered';

function entered(event: Event) {
  const target = event.target;
  if (target instanceof Element && !target.hasAttribute(ENTERED)) target.setAttribute(ENTERED, '');
}

/** Answers no animation to whoever asks `element` (the kit), and takes off each entrance inside it once run. */
export function hideAnimationsFromKit(element: HTMLElement | null | undefined): void {
  if (!element) return;
  Object.defineProperty(element, 'getAnimations', { value: () => [], configurable: true });
  element.addEventListener('animationend', entered);
}
