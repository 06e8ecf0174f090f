import { afterEach, describe, expect, it } from 'vitest';
import { refuseStrayDrops } from './strayDrops';

describe('refuseStrayDrops', () => {
  let stop = () => {};
  afterEach(() => {
    stop();
    document.body.innerHTML = '';
  });

  // A drop the page leaves alone (default not prevented) is one the web view would act on.
  function dropOn(element: Element, type: 'dragover' | 'drop') {
    const event = new Event(type, { bubbles: true, cancelable: true });
    element.dispatchEvent(event);
    return event.defaultPrevented;
  }

  it.each([
    ['the page', '<main><p>ورود</p></main>', 'p'],
    ['a text field', '<input type="text" />', 'input'],
    ['a link', '<a href="#/settings">تنظیمات</a>', 'a'],
    ['a disabled file field', '<input type="file" disabled />', 'input'],
  ])('refuses a drop on %s', (_name, html, selector) => {
    stop = refuseStrayDrops();
    document.body.innerHTML = html;
    const target = document.querySelector(selector)!;
    expect(dropOn(target, 'dragover')).toBe(true);
    expect(dropOn(target, 'drop')).toBe(true);
  });

  it('leaves a drop on a file field to the field', () => {
    stop = refuseStrayDrops();
    document.body.innerHTML = '<input type="file" accept=".db" />';
    const field = document.querySelector('input')!;
    expect(dropOn(field, 'dragover')).toBe(false);
    expect(dropOn(field, 'drop')).toBe(false);
  });
});
