// @vitest-environment happy-dom
// The interface's style sheet compiled as the build compiles it, and the winning declaration worked out
// the way the web view's cascade does: layer order first, then specificity, then source order. The page
// environment cannot do this itself (it ignores cascade layers), so the small resolver below does.
import { compile } from '@tailwindcss/node';
import postcss, { type AtRule, type Rule } from 'postcss';
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');

/** Utilities the shared controls put on the elements below. */
const CANDIDATES = ['text-mute', 'text-sm', 'h-10', 'h-11'];

interface Declared {
  selector: string;
  value: string;
  layerRank: number;
  specificity: [number, number, number];
  order: number;
}

let declared: Map<string, Declared[]>;

/** Specificity of one complex selector; :where() counts nothing, :is() and :not() their heaviest part. */
function specificity(selector: string): [number, number, number] {
  let rest = selector;
  const total: [number, number, number] = [0, 0, 0];
  const add = (s: [number, number, number]) => s.forEach((n, i) => (total[i] += n));
  rest = rest.replace(/:where\((?:[^()]|\([^()]*\))*\)/g, '');
  rest = rest.replace(/:(?:is|not)\(((?:[^()]|\([^()]*\))*)\)/g, (_, inner: string) => {
    const parts = inner.split(',').map((part) => specificity(part.trim()));
    add(parts.reduce((a, b) => (compareSpecificity(a, b) >= 0 ? a : b)));
    return '';
  });
  rest = rest.replace(/\[[^\]]*\]/g, () => (total[1]++, ''));
  total[0] += (rest.match(/#[\w-]+/g) ?? []).length;
  total[1] += (rest.match(/\.[\w-]+/g) ?? []).length;
  total[1] += (rest.match(/:(?!:)[\w-]+/g) ?? []).length;
  total[2] += (rest.replace(/[.#:][\w-]+/g, ' ').match(/(^|[\s>+~])[a-z][\w-]*/gi) ?? []).length;
  return total;
}

function compareSpecificity(a: number[], b: number[]): number {
  for (let i = 0; i < 3; i++) if (a[i] !== b[i]) return a[i] - b[i];
  return 0;
}

beforeAll(async () => {
  const css = readFileSync(resolve(sourceDir, 'app.css'), 'utf8');
  const compiler = await compile(css, { base: sourceDir, onDependency: () => {} });
  const root = postcss.parse(compiler.build(CANDIDATES));

  const layerOrder: string[] = [];
  root.walkAtRules('layer', (rule) => {
    for (const name of rule.params.split(',').map((n) => n.trim())) {
      if (name && !layerOrder.includes(name)) layerOrder.push(name);
    }
  });

  declared = new Map();
  let order = 0;
  root.walkRules((rule: Rule) => {
    let parent = rule.parent;
    while (parent && parent.type !== 'root' && !(parent.type === 'atrule' && (parent as AtRule).name === 'layer')) {
      if (parent.type === 'atrule') return; // media and supports blocks: not the plain look
      parent = parent.parent;
    }
    const layer = parent && parent.type === 'atrule' ? (parent as AtRule).params : null;
    const layerRank = layer === null ? layerOrder.length : layerOrder.indexOf(layer);
    rule.walkDecls((decl) => {
      if (decl.parent !== rule) return;
      for (const selector of rule.selectors) {
        const list = declared.get(decl.prop) ?? [];
        list.push({ selector, value: decl.value, layerRank, specificity: specificity(selector), order: order++ });
        declared.set(decl.prop, list);
      }
    });
  });
}, 60_000);

/** The value of `property` that the cascade gives the element marked `data-probe` in `html`. */
function winning(html: string, property: string): string | undefined {
  document.body.innerHTML = html;
  const element = document.querySelector('[data-probe]')!;
  const matching = (declared.get(property) ?? []).filter((d) => {
    try {
      return element.matches(d.selector);
    } catch {
      return false; // pseudo-elements and selectors the page environment does not know
    }
  });
  matching.sort(
    (a, b) => a.layerRank - b.layerRank || compareSpecificity(a.specificity, b.specificity) || a.order - b.order,
  );
  return matching.at(-1)?.value;
}

describe('the looks that must outrank an element’s own utilities', () => {
  const cases: { name: string; html: string; property: string; want: string | undefined }[] = [
    {
      name: 'a chosen segment shows the text colour, not its muted base',
      html: `<div><button data-probe class="seg text-mute text-sm" data-state="on">الف</button></div>`,
      property: 'color',
      want: 'hsl(var(--fg))',
    },
    {
      name: 'a pressed segment likewise',
      html: `<div><button data-probe class="seg text-mute" aria-pressed="true">الف</button></div>`,
      property: 'color',
      want: 'hsl(var(--fg))',
    },
    {
      name: 'a segment not chosen keeps its muted text',
      html: `<div><button data-probe class="seg text-mute" data-state="off">الف</button></div>`,
      property: 'color',
      want: 'hsl(var(--mute))',
    },
    {
      name: 'a text field of the settings pages is 2.75 rem high despite its own h-10',
      html: `<div class="settings-scope"><input data-probe type="text" class="h-10"></div>`,
      property: 'height',
      want: '2.75rem',
    },
    {
      name: 'a select trigger of the settings pages is 2.75 rem high',
      html: `<div class="settings-scope"><button data-probe data-select-trigger class="h-11"></button></div>`,
      property: 'height',
      want: '2.75rem',
    },
    {
      name: 'a text area of the settings pages keeps its own height',
      html: `<div class="settings-scope"><textarea data-probe rows="2"></textarea></div>`,
      property: 'height',
      want: undefined,
    },
    {
      name: 'a check box of the settings pages keeps its own height',
      html: `<div class="settings-scope"><input data-probe type="checkbox"></div>`,
      property: 'height',
      want: undefined,
    },
    {
      name: 'a text field elsewhere keeps its own height',
      html: `<div><input data-probe type="text" class="h-10"></div>`,
      property: 'height',
      want: 'calc(var(--spacing) * 10)',
    },
  ];

  it.each(cases.map((c) => [c.name, c] as const))('%s', (_, c) => {
    expect(winning(c.html, c.property)).toBe(c.want);
  });
});
