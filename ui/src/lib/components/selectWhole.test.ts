// The figure field's rule, step by step on a bare field: what leaves the whole figure selected and what leaves
// the caret where the clerk put it. The mouse's own caret placement is the web view's; here a click is its
// mousedown's caret, then its mouseup.
import { afterEach, describe, expect, it } from 'vitest';
import { selectWhole } from './selectWhole';

let field: HTMLInputElement;
let detach: () => void;

function figureField(text: string) {
  field = document.createElement('input');
  field.value = text;
  document.body.append(field);
  detach = selectWhole(field) as () => void;
}

afterEach(() => {
  detach?.();
  document.body.innerHTML = '';
});

const selection = () => [field.selectionStart, field.selectionEnd];
const whole = () => [0, field.value.length];

/** A click whose mousedown left the caret (or a dragged range) at [start, end]; answers whether the mouseup was held back. */
function click(start: number, end = start) {
  field.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
  field.setSelectionRange(start, end);
  const up = new MouseEvent('mouseup', { bubbles: true, cancelable: true });
  field.dispatchEvent(up);
  return up.defaultPrevented;
}

const key = (name: string) => field.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true }));

describe('a figure field', () => {
  it('is marked as one, and the mark and the rule go with the attachment', () => {
    figureField('137,580');
    expect(field.matches('[data-figure-field]')).toBe(true);
    detach();
    expect(field.matches('[data-figure-field]')).toBe(false);
    field.focus();
    field.setSelectionRange(3, 3);
    field.value = '139,200';
    expect(selection()).toEqual([7, 7]);
  });

  it('selects its whole figure when the focus arrives, and on the first click after it', () => {
    figureField('950,000');
    field.focus();
    expect(selection()).toEqual(whole());
    expect(click(3)).toBe(true);
    expect(selection()).toEqual(whole());
  });

  it('leaves the caret to the second click, to the arrow keys and to a drag', () => {
    figureField('950,000');
    field.focus();
    click(3);
    expect(click(2)).toBe(false);
    expect(selection()).toEqual([2, 2]);
    field.blur();
    field.focus();
    key('ArrowLeft');
    expect(click(4)).toBe(false);
    field.blur();
    field.focus();
    expect(click(1, 4)).toBe(false);
    expect(selection()).toEqual([1, 4]);
  });

  it('selects a figure written from outside while nothing is typed yet: a form opening on kept values', () => {
    figureField('');
    field.focus();
    field.value = '137,580';
    expect(selection()).toEqual(whole());
    // The click after it selects the whole figure again.
    expect(click(7)).toBe(true);
    expect(selection()).toEqual(whole());
  });

  it('never takes the caret from under the keys: once a key is pressed, a written figure keeps the caret', () => {
    figureField('137,580');
    field.focus();
    key('5');
    field.dispatchEvent(new InputEvent('input', { bubbles: true }));
    field.value = '5';
    field.setSelectionRange(1, 1);
    field.value = '5,1';
    expect(field.selectionStart).toBe(field.selectionEnd);
  });

  it('does not select a figure written while another field has the focus', () => {
    figureField('');
    const other = document.createElement('input');
    document.body.append(other);
    other.focus();
    field.value = '137,580';
    expect(field.selectionStart).toBe(field.selectionEnd);
  });
});
