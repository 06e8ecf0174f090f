// The plate look's own rules against the field reset inside the plate: the
// letter chooser's placeholder must stay in the hint colour, not the ink.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it } from 'vitest';
import PlateInput from './PlateInput.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

// Read from disk: the test run leaves style sheets out of imports.
const PLATE_CSS = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'plate.css'), 'utf8');

const INK = '#14161a';
const HINT = '#b9bdc6';

// The plate's style sheet goes with the plate.
const styles: HTMLStyleElement[] = [];
afterEach(() => {
  unmountAll();
  for (const style of styles.splice(0)) style.remove();
});

function mountStyled(value: string) {
  const style = document.createElement('style');
  style.textContent = PLATE_CSS;
  document.head.append(style);
  styles.push(style);
  const { target } = mountInBody(PlateInput, { value });
  return target.querySelector<HTMLButtonElement>('[aria-label="حرف پلاک"]')!;
}

describe('the plate letter chooser look', () => {
  it.each([
    { name: 'no letter: the placeholder in the hint colour', value: '', text: 'حرف', color: HINT },
    { name: 'a chosen letter in the plate ink', value: '12 ب 345 ایران 67', text: 'ب', color: INK },
  ])('$name', ({ value, text, color }) => {
    const button = mountStyled(value);
    expect(button.textContent!.trim()).toBe(text);
    expect(getComputedStyle(button).color).toBe(color);
  });
});
