// The plain row buttons of the long books tables must look exactly like the components they stand in for:
// the static icons like lucide's at the same size, the small buttons' classes like Button's.
import { createRawSnippet, flushSync, mount, unmount, type Component, type Snippet } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import Ban from '@lucide/svelte/icons/ban';
import Check from '@lucide/svelte/icons/check';
import FileText from '@lucide/svelte/icons/file-text';
import Pencil from '@lucide/svelte/icons/pencil';
import Trash2 from '@lucide/svelte/icons/trash-2';
import Undo2 from '@lucide/svelte/icons/undo-2';
import Button from '$lib/components/Button.svelte';
import SnippetHost from '../../test/SnippetHost.svelte';
import { ban, check, fileText, pencil, trash2, undo2 } from './RowIcons.svelte';
import { smallButtonClass } from './rowButtons';

let cleanup: (() => void)[] = [];
afterEach(() => {
  for (const run of cleanup) run();
  cleanup = [];
});

function drawn<P extends Record<string, unknown>>(component: Component<P>, props: P): Element {
  const target = document.createElement('div');
  document.body.append(target);
  const instance = mount(component, { target, props });
  flushSync();
  cleanup.push(() => {
    unmount(instance);
    target.remove();
  });
  return target.firstElementChild!;
}

/** An element's markup without the framework's comment anchors. */
const markup = (element: Element) => element.outerHTML.replace(/<!---->/g, '');

describe('RowIcons', () => {
  const cases: { name: string; ours: Snippet; lucide: Component<{ size?: number }>; size: number }[] = [
    { name: 'statement', ours: fileText, lucide: FileText, size: 15 },
    { name: 'edit', ours: pencil, lucide: Pencil, size: 15 },
    { name: 'delete', ours: trash2, lucide: Trash2, size: 15 },
    { name: 'reopen', ours: undo2, lucide: Undo2, size: 15 },
    { name: 'cleared', ours: check, lucide: Check, size: 14 },
    { name: 'bounced', ours: ban, lucide: Ban, size: 14 },
  ];
  for (const { name, ours, lucide, size } of cases) {
    it(`draws the ${name} icon as lucide does at ${size} px`, () => {
      expect(markup(drawn(SnippetHost, { snippet: ours }))).toBe(markup(drawn(lucide, { size })));
    });
  }
});

describe('smallButtonClass', () => {
  const text = createRawSnippet(() => ({ render: () => '<span>دریافت</span>' }));
  for (const variant of ['soft', 'ghost'] as const) {
    it(`is what Button gives a small ${variant} button`, () => {
      const button = drawn(Button, { size: 'sm' as const, variant, children: text });
      expect(button.getAttribute('class')).toBe(smallButtonClass[variant]);
      expect(button.getAttribute('data-button-root')).toBe('true');
      expect(button.getAttribute('tabindex')).toBe('0');
      expect(button.getAttribute('type')).toBe('button');
    });
  }
});
