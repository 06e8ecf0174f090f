// Key and paste handling of the plate entry, mounted in a DOM.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import PlateInput from './PlateInput.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

afterEach(unmountAll);

function mountPlate(initial = '', autofocus = false) {
  const bound = $state({ value: initial, query: '' });
  const onenter = vi.fn();
  const { target } = mountInBody(PlateInput, {
    get value() { return bound.value; },
    set value(v: string) { bound.value = v; },
    get query() { return bound.query; },
    set query(v: string) { bound.query = v; },
    onenter,
    autofocus,
  });
  const byLabel = <E extends HTMLElement>(label: string) => target.querySelector<E>(`[aria-label="${label}"]`)!;
  return {
    bound,
    onenter,
    first: byLabel<HTMLInputElement>('دو رقم اول پلاک'),
    letter: byLabel<HTMLButtonElement>('حرف پلاک'),
    second: byLabel<HTMLInputElement>('سه رقم پلاک'),
    region: byLabel<HTMLInputElement>('کد استان پلاک'),
  };
}

function type(input: HTMLInputElement, text: string) {
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
  flushSync();
}

function press(element: HTMLElement, key: string, code = '') {
  const event = new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true });
  element.dispatchEvent(event);
  flushSync();
  return event.defaultPrevented;
}

describe('PlateInput', () => {
  it('is a labelled group with its four labelled parts', () => {
    const plate = mountPlate();
    expect(plate.first.closest('[role="group"]')!.getAttribute('aria-label')).toBe('پلاک خودرو');
    expect([plate.first, plate.letter, plate.second, plate.region].every(Boolean)).toBe(true);
    expect(plate.letter.textContent!.trim()).toBe('حرف');
  });

  it('types a plate part by part, choosing the letter by its key on an English layout', () => {
    const plate = mountPlate();
    plate.first.focus();
    type(plate.first, '123');
    expect(plate.first.value).toBe('12');
    expect(plate.second.value).toBe('');
    expect(document.activeElement).toBe(plate.letter);

    expect(press(plate.letter, 'h', 'KeyH')).toBe(true);
    expect(plate.letter.textContent!.trim()).toBe('الف');
    expect(document.activeElement).toBe(plate.second);
    expect(plate.bound.query).toBe('12الف');
    expect(plate.bound.value).toBe('');

    type(plate.second, '34567');
    expect([plate.second.value, plate.region.value]).toEqual(['345', '67']);
    expect(document.activeElement).toBe(plate.region);
    expect(plate.bound.value).toBe('12 الف 345 ایران 67');
    expect(plate.bound.query).toBe('12الف34567');
  });

  it('with a letter chosen, a third digit in the first field goes to the second group', () => {
    const plate = mountPlate();
    plate.letter.focus();
    press(plate.letter, 'ب', 'KeyF');
    type(plate.first, '123');
    expect([plate.first.value, plate.second.value]).toEqual(['12', '3']);
  });

  it('takes a whole plate pasted into one field and focuses the region', () => {
    const plate = mountPlate();
    type(plate.second, '12ب34567');
    expect([plate.first.value, plate.letter.textContent!.trim(), plate.second.value, plate.region.value]).toEqual([
      '12', 'ب', '345', '67',
    ]);
    expect(document.activeElement).toBe(plate.region);
    expect(plate.bound.value).toBe('12 ب 345 ایران 67');
  });

  it('steps back with Backspace in empty fields and calls onenter on Enter', () => {
    const plate = mountPlate('12 ب 345 ایران 67');
    type(plate.region, '');
    expect(press(plate.region, 'Backspace')).toBe(true);
    expect(document.activeElement).toBe(plate.second);
    type(plate.second, '');
    press(plate.second, 'Backspace');
    expect(document.activeElement).toBe(plate.letter);
    expect(press(plate.letter, 'Backspace')).toBe(true);
    expect(plate.letter.textContent!.trim()).toBe('حرف');
    press(plate.letter, 'Backspace');
    expect(document.activeElement).toBe(plate.first);
    expect(press(plate.first, 'Backspace')).toBe(false);
    expect(press(plate.first, 'Enter')).toBe(true);
    expect(plate.onenter).toHaveBeenCalledOnce();
  });

  it('leaves the letter button alone with a modifier held or a key without a letter', () => {
    const plate = mountPlate();
    expect(press(plate.letter, 'Backspace', 'Backspace')).toBe(true);
    const withCtrl = new KeyboardEvent('keydown', { key: 'h', code: 'KeyH', ctrlKey: true, bubbles: true, cancelable: true });
    plate.letter.dispatchEvent(withCtrl);
    flushSync();
    expect(plate.letter.textContent!.trim()).toBe('حرف');
    press(plate.letter, '5', 'Digit5');
    expect(plate.letter.textContent!.trim()).toBe('حرف');
  });

  it('an outside value that is not a plate clears the parts but stays the value', () => {
    const plate = mountPlate('12 ب 345 ایران 67');
    expect(plate.first.value).toBe('12');
    plate.bound.value = 'ABC';
    flushSync();
    expect([plate.first.value, plate.second.value, plate.region.value]).toEqual(['', '', '']);
    expect(plate.bound.value).toBe('ABC');
    expect(plate.bound.query).toBe('');
    type(plate.first, '4');
    expect(plate.bound.value).toBe('');
    expect(plate.bound.query).toBe('4');
  });

  describe('its autofocus', () => {
    // Where the caret stands when the autofocus falls due: `focused` names the element, built outside the
    // plate or one of the plate's own parts.
    const cases: { where: string; focused: (plate: ReturnType<typeof mountPlate>) => HTMLElement | null; keeps: boolean }[] = [
      { where: 'nowhere', focused: () => null, keeps: false },
      { where: 'a button outside', focused: () => outside('button'), keeps: false },
      { where: 'a text field outside', focused: () => outside('input'), keeps: true },
      { where: 'a text area outside', focused: () => outside('textarea'), keeps: true },
      { where: "the plate's letter", focused: (plate) => plate.letter, keeps: true },
      { where: "the plate's region", focused: (plate) => plate.region, keeps: true },
    ];

    function outside(tag: string) {
      const element = document.createElement(tag);
      document.body.append(element);
      return element;
    }

    it.each(cases)('with the caret in $where: the caret stays there, $keeps', ({ focused, keeps }) => {
      vi.useFakeTimers();
      try {
        const plate = mountPlate('', true);
        const element = focused(plate);
        element?.focus();
        vi.runAllTimers();
        expect(document.activeElement).toBe(keeps ? element : plate.first);
        if (element?.parentElement === document.body) element.remove();
      } finally {
        vi.useRealTimers();
      }
    });
  });
});
