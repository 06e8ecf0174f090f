import { afterEach, describe, expect, it } from 'vitest';
import { differingRange, showInField } from './fieldRewrite';

describe('differingRange', () => {
  // Each row: the field's text, the wanted text, and the range replaced, marked "[…]" in the field's text,
  // with what goes there.
  it.each([
    ['a comma appears', '1500', '1,500', '1[]500', ','],
    ['two commas apart are one range', '150000', '1,500,000', '1[50]000', ',500,'],
    ['a digit typed in the middle', '1,5900,000', '15,900,000', '1[,5]900,000', '5,'],
    ['a refused letter goes', '12a5', '125', '12[a]5', ''],
    ['a run of one digit grows', '111', '1111', '111[]', '1'],
    ['a run shrinks', '1,000', '100', '1[,0]00', ''],
    ['from empty', '', '5', '[]', '5'],
    ['to empty', '12', '', '[12]', ''],
    ['nothing differs', '1,234', '1,234', '1,234[]', ''],
  ])('%s', (_name, shown, wanted, marked, inserted) => {
    const range = differingRange(shown, wanted);
    expect(range).toEqual({ start: marked.indexOf('['), end: marked.indexOf(']') - 1, inserted });
    expect(shown.slice(0, range.start) + range.inserted + shown.slice(range.end)).toBe(wanted);
  });
});

describe('showInField', () => {
  const valueProperty = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!;

  /** The editing commands as the web view runs them: the selection replaced, with the events of an edit. */
  function asTheWebView(this: Document, command: string, _ui?: boolean, text = ''): boolean {
    const field = this.activeElement as HTMLInputElement;
    const inserted = command === 'insertText' ? text : '';
    const inputType = command === 'insertText' ? 'insertText' : 'deleteContentBackward';
    field.dispatchEvent(new InputEvent('beforeinput', { inputType, data: inserted, bubbles: true, cancelable: true }));
    const { value, selectionStart: start, selectionEnd: end } = field;
    valueProperty.set!.call(field, value.slice(0, start!) + inserted + value.slice(end!));
    field.setSelectionRange(start! + inserted.length, start! + inserted.length);
    field.dispatchEvent(new InputEvent('input', { inputType, data: inserted, bubbles: true }));
    return true;
  }

  afterEach(() => {
    Reflect.deleteProperty(document, 'execCommand');
    document.body.replaceChildren();
  });

  // Each row: whether the field has the focus, the editing commands the document offers, and whether the
  // text must then be written directly.
  it.each([
    ['a focused field is edited', true, asTheWebView, false],
    ['a field without the focus is written', false, asTheWebView, true],
    ['without editing commands it is written', true, undefined, true],
    ['a refused command leaves it to be written', true, () => false, true],
    ['a command that changed nothing leaves it to be written', true, () => true, true],
  ])('%s', (_name, focused, execCommand, written) => {
    const form = document.createElement('form');
    const field = document.createElement('input');
    form.append(field);
    document.body.append(form);
    field.value = '1500';
    if (focused) field.focus();
    if (execCommand) Object.defineProperty(document, 'execCommand', { configurable: true, value: execCommand });
    const writes: string[] = [];
    Object.defineProperty(field, 'value', {
      configurable: true,
      get: () => valueProperty.get!.call(field),
      set: (text: string) => (writes.push(text), valueProperty.set!.call(field, text)),
    });
    const seenByForm: string[] = [];
    form.addEventListener('beforeinput', (event) => seenByForm.push(event.type));
    form.addEventListener('input', (event) => seenByForm.push(event.type));

    showInField(field, '1,500', 5);

    expect([field.value, field.selectionStart, field.selectionEnd]).toEqual(['1,500', 5, 5]);
    expect(writes).toEqual(written ? ['1,500'] : []);
    expect(seenByForm).toEqual([]);
  });
});
