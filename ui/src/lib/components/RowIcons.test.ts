// The static row icons must draw exactly what lucide's components draw at the same size.
import type { Component, Snippet } from 'svelte';
import { afterEach, expect, it } from 'vitest';
import Ban from '@lucide/svelte/icons/ban';
import Check from '@lucide/svelte/icons/check';
import FilePlus from '@lucide/svelte/icons/file-plus';
import FileText from '@lucide/svelte/icons/file-text';
import FolderOpen from '@lucide/svelte/icons/folder-open';
import Pencil from '@lucide/svelte/icons/pencil';
import Plus from '@lucide/svelte/icons/plus';
import Trash2 from '@lucide/svelte/icons/trash-2';
import Undo2 from '@lucide/svelte/icons/undo-2';
import SnippetHost from '../../test/SnippetHost.svelte';
import { ban, check, filePlus, fileText, folderOpen, pencil, plus, trash2, undo2 } from './RowIcons.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

afterEach(unmountAll);

function drawn<P extends Record<string, unknown>>(component: Component<P>, props: P): Element {
  return mountInBody(component, props).target.firstElementChild!;
}

/** An element as its tag, its attributes in name order and its children: what the page draws, whatever the order the attributes were set in. */
function shape(element: Element): unknown {
  const attributes = [...element.attributes].map((a) => `${a.name}=${a.value}`).sort();
  return [element.tagName, attributes, [...element.children].map(shape)];
}

const cases: { name: string; ours: Snippet<[number]>; lucide: Component<{ size?: number }>; size: number }[] = [
  { name: 'statement', ours: fileText, lucide: FileText, size: 15 },
  { name: 'edit', ours: pencil, lucide: Pencil, size: 15 },
  { name: 'edit, larger', ours: pencil, lucide: Pencil, size: 16 },
  { name: 'delete', ours: trash2, lucide: Trash2, size: 15 },
  { name: 'reopen', ours: undo2, lucide: Undo2, size: 15 },
  { name: 'cleared', ours: check, lucide: Check, size: 14 },
  { name: 'bounced', ours: ban, lucide: Ban, size: 14 },
  { name: 'new invoice', ours: filePlus, lucide: FilePlus, size: 14 },
  { name: 'vehicle file', ours: folderOpen, lucide: FolderOpen, size: 16 },
  { name: 'invoice', ours: plus, lucide: Plus, size: 16 },
];
for (const { name, ours, lucide, size } of cases) {
  it(`draws the ${name} icon as lucide does at ${size} px`, () => {
    expect(shape(drawn(SnippetHost, { snippet: ours, arg: size }))).toEqual(shape(drawn(lucide, { size })));
  });
}
