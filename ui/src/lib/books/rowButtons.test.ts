// The plain small buttons of the long books tables must carry what Button gives its small buttons.
import { createRawSnippet } from 'svelte';
import { afterEach, expect, it } from 'vitest';
import Button from '$lib/components/Button.svelte';
import { smallButtonClass } from './rowButtons';
import { mountInBody, unmountAll } from '../../test/mounted';

afterEach(unmountAll);

const text = createRawSnippet(() => ({ render: () => '<span>دریافت</span>' }));
for (const variant of ['soft', 'ghost'] as const) {
  it(`matches Button's small ${variant} button`, () => {
    const { target } = mountInBody(Button, { size: 'sm', variant, children: text });
    const button = target.querySelector('button')!;
    expect(button.getAttribute('class')).toBe(smallButtonClass[variant]);
    expect(button.getAttribute('data-button-root')).toBe('true');
    expect(button.getAttribute('tabindex')).toBe('0');
    expect(button.getAttribute('type')).toBe('button');
  });
}
