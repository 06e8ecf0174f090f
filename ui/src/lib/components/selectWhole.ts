// The one rule of every figure field (an amount, a quantity, a kilometre, a plate's cell, a year): however the
// focus arrives, the whole figure is selected, so the next digit typed replaces the figure rather than joining it.
// - The focus by keys, by a script (a form opening, a picker closing) or by a click selects the whole text. A
//   click's own mouseup would put a caret where the pointer stands, so that mouseup is held back.
// - The first click into a field that already has the focus selects the whole figure as well, as an address
//   bar does; the click after it places the caret, so a digit in the middle can still be mended (as can the
//   arrow keys, which end the first click's turn). A drag keeps the range it chose.
// - A figure written from outside while the field has the focus and nothing has been typed in it yet (a form
//   opening on kept values fills the field it focused a moment before) is selected whole.
// Each such field carries `data-figure-field`, so the tests find every one the forms show.
import type { Attachment } from 'svelte/attachments';

const valueProperty = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!;

export const selectWhole: Attachment<HTMLInputElement> = (field) => {
  // Until the first click or key in the field after the focus arrived, a click selects the whole figure.
  let clickSelects = false;
  // Until the first key or edit in the field, a figure written from outside is selected whole.
  let untouched = false;

  const selectAll = () => {
    clickSelects = untouched = true;
    field.select();
  };
  const touched = () => (clickSelects = untouched = false);
  const up = (event: MouseEvent) => {
    if (!clickSelects) return;
    clickSelects = false;
    const { selectionStart: start, selectionEnd: end } = field;
    const dragged = start !== end && !(start === 0 && end === field.value.length);
    if (dragged) return;
    event.preventDefault();
    field.select();
  };

  // The field's own listeners run before the component's handlers, which the page delegates to its root: an
  // edit is known as the user's before the component writes the edited text back.
  field.addEventListener('focus', selectAll);
  field.addEventListener('blur', touched);
  field.addEventListener('keydown', touched);
  field.addEventListener('input', touched);
  field.addEventListener('mouseup', up);
  // A figure written into the field: the page writes `value` itself, so the write is seen where it lands.
  Object.defineProperty(field, 'value', {
    configurable: true,
    get: () => valueProperty.get!.call(field),
    set: (text: string) => {
      valueProperty.set!.call(field, text);
      if (untouched && document.activeElement === field) selectAll();
    },
  });
  field.dataset.figureField = '';
  return () => {
    field.removeEventListener('focus', selectAll);
    field.removeEventListener('blur', touched);
    field.removeEventListener('keydown', touched);
    field.removeEventListener('input', touched);
    field.removeEventListener('mouseup', up);
    Reflect.deleteProperty(field, 'value');
    delete field.dataset.figureField;
  };
};
