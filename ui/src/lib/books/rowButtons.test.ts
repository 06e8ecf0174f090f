// The plain small buttons of the long books tables must carry what Button gives its small buttons.
import { createRawSnippet, flushSync, mount, unmount } from 'svelte';
import { afterEach, expect, it } from 'vitest';
import Button from '$lib/components/Button.svelte';
import { smallButtonClass } from './rowButtons';

let cleanup: (() => void)[] = [];
afterEach(() => {
  for (const run of cleanup) run();
  cleanup = [];
});

const text = createRawSnippet(() => ({ render: () => '<span>دریافت</span>' }));
for (const variant of ['soft', 'ghost'] as const) {
  it(`matches Button's small ${variant} button`, () => {
    const target = document.createElement('div');
    document.body.append(target);
    const instance = mount(Button, { target, props: { size: 'sm', variant, children: text } });
    flushSync();
    cleanup.push(() => {
      unmount(instance);
      target.remove();
    });
    const button = target.querySelector('button')!;
    expect(button.getAttribute('class')).toBe(smallButtonClass[variant]);
    expect(button.getAttribute('data-button-root')).toBe('true');
    expect(button.getAttribute('tabindex')).toBe('0');
    expect(button.getAttribute('type')).toBe('button');
  });
}
