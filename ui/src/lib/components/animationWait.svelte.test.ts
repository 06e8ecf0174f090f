// The kit is never handed the animation objects of a dialog or a select list (this web view keeps their
// elements for good once script holds a running animation of them), and they still open and close.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import DialogHost from '../../test/DialogHost.svelte';
import ConfirmHost from './ConfirmHost.svelte';
import SelectField from './SelectField.svelte';
import { answerConfirm, confirm } from './confirmDialog.svelte';
import { mountInBody, settle, unmountAll } from '../../test/mounted';

/** Every element asked for its animations, through the prototype (what the kit reaches unless told otherwise). */
let asked: Element[] = [];
const original = Object.getOwnPropertyDescriptor(Element.prototype, 'getAnimations');

beforeEach(() => {
  asked = [];
  // A running animation, as this web view hands one to script while a dialog's entrance runs.
  Object.defineProperty(Element.prototype, 'getAnimations', {
    configurable: true,
    value(this: Element) {
      asked.push(this);
      return [{ finished: Promise.resolve(), pending: false, playState: 'running' }];
    },
  });
});

afterEach(() => {
  unmountAll();
  answerConfirm(false);
  if (original) Object.defineProperty(Element.prototype, 'getAnimations', original);
  else delete (Element.prototype as { getAnimations?: unknown }).getAnimations;
});

const frames = async (n: number) => {
  for (let i = 0; i < n; i++) await new Promise((done) => requestAnimationFrame(done));
  await settle();
};

const escape = () =>
  document.activeElement?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));

describe('dialogs, select lists and the kit’s wait for their animations', () => {
  it.each([
    {
      name: 'the shared dialog',
      open: () => mountInBody(DialogHost),
      shown: '[role="dialog"]',
    },
    {
      name: 'the confirmation',
      open: () => {
        mountInBody(ConfirmHost);
        void confirm({ title: 'پاک شود؟', confirmLabel: 'پاک کردن' });
      },
      shown: '[role="alertdialog"]',
    },
    {
      name: 'a select list',
      open: () => {
        const { target } = mountInBody(SelectField<number>, { options: [{ value: 1, label: 'یک' }], ariaLabel: 'آزمون' });
        const trigger = target.querySelector<HTMLElement>('[aria-label="آزمون"]')!;
        trigger.focus();
        trigger.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      },
      shown: '[data-select-content]',
    },
  ])('$name opens and closes without any element of it asked for its animations', async ({ open, shown }) => {
    open();
    await frames(3);
    expect(document.querySelector(shown)).not.toBeNull();
    escape();
    await frames(3);
    expect(document.querySelector(shown)).toBeNull();
    expect(asked.map((element) => element.outerHTML.slice(0, 80))).toEqual([]);
  });
});
