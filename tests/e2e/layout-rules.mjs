// What every page and dialog must keep on screen, at any window size and interface scale: read by the
// tests that fill the shop with long or realistic texts.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { frameShown } from './frame-helpers.mjs';
import { repoRoot, waitFor } from './harness.mjs';

// What breaks the rule on screen now: an element that sticks out of its parent's box (beyond the margins it
// takes on purpose, as a footer that reaches the dialog's edges does), text spilling out of its element, a box
// scrolling sideways, a figure broken across lines, a short word (a unit, a status, a label) broken across
// lines, a list's column of no width or cut to less than two letters, and a button that is not wholly inside
// the window. Text cut with an ellipsis is meant, and so are
// popovers, tooltips and badges placed over an edge.
// A word this short fits any column it stands in: it is never broken (only a word that cannot fit is).
export const SHORT = 12;
// The most characters of a typed figure (ui/src/lib/format/figureText.ts): a longer text in a figure's face wraps as words do.
// Where the page keeps the interface scale (the settings store's key).
export const SCALE_KEY = /scale: '([^']+)'/.exec(readFileSync(join(repoRoot, 'ui/src/lib/stores/settingsStore.svelte.ts'), 'utf8'))[1];
export const FIGURE_MOST = Number(/FIGURE_MOST = (\d+)/.exec(readFileSync(join(repoRoot, 'ui/src/lib/format/figureText.ts'), 'utf8'))[1]);
export const PROBLEMS = `
  const width = window.innerWidth;
  const SPILL = 2;
  const SHORT = ${SHORT};
  const FIGURE_MOST = ${FIGURE_MOST};
  const name = (el) => el.tagName.toLowerCase() + (el.id ? '#' + el.id : '') + ' "' + (el.getAttribute('aria-label') ?? el.textContent).trim().slice(0, 30) + '"';
  const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const placed = (el) => ['absolute', 'fixed'].includes(getComputedStyle(el).position);
  // Whether an ancestor cuts what it holds (an ellipsis) or places it over the page (a popover), each
  // ancestor looked at once.
  const cutting = new Map();
  const cutAbove = (a) => {
    if (!a || a.id === 'app') return false;
    if (!cutting.has(a)) {
      const style = getComputedStyle(a);
      const cuts = style.textOverflow === 'ellipsis' || ['absolute', 'fixed'].includes(style.position) && !a.matches('[role="dialog"], [role="alertdialog"]');
      cutting.set(a, cuts || cutAbove(a.parentElement));
    }
    return cutting.get(a);
  };
  const cut = (el) => el.closest('input, textarea, select, svg, [data-sonner-toaster], .sr-only') || cutAbove(el.parentElement);
  // How many lines a range is drawn on: boxes whose tops lie within half a line of each other share one.
  const linesOf = (range) => {
    const rects = [...range.getClientRects()].filter((r) => r.width > 0).sort((a, b) => a.top - b.top);
    return rects.filter((r, i) => i === 0 || r.top >= rects[i - 1].top + r.height / 2).length;
  };
  // A figure written out (an amount, a mobile number, a date, a count in brackets): one piece, however long.
  const FIGURE = /^[(+-]?[0-9\\u06f0-\\u06f9][0-9\\u06f0-\\u06f9,.\\/:\\u066b\\u066c-]*[)%]?$/;
  const problems = [];
  const scope = arguments[0] ?? document.getElementById('app');
  // A text field is its own layout boundary (its size does not follow its text, so a key lays out the field
  // alone): it keeps the box it would have without that, as the style sheet's rules for it promise.
  const boundaries = [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules]).flatMap(function rules(rule) {
    const own = rule instanceof CSSStyleRule && rule.style.contain && /\\binput\\b/.test(rule.selectorText) ? [rule] : [];
    return [own, ...[...(rule.cssRules ?? [])].map(rules)].flat();
  });
  const fields = [...scope.querySelectorAll('input, textarea')].filter(shown);
  // Where it stands too: a layout boundary has no baseline, so a field set on a line of text would move.
  const boxes = () => fields.map((field) => { const box = field.getBoundingClientRect(); return [box.left, box.top, box.width, box.height].map(Math.round); });
  const bounded = boxes();
  const contain = boundaries.map((rule) => rule.style.contain);
  for (const rule of boundaries) rule.style.contain = 'none';
  const unbounded = boxes();
  boundaries.forEach((rule, at) => (rule.style.contain = contain[at]));
  fields.forEach((field, at) => {
    if (bounded[at].join() !== unbounded[at].join())
      problems.push(name(field) + ' stands at ' + bounded[at].join(', ') + ' (left, top, width, height) as its own layout boundary, at ' + unbounded[at].join(', ') + ' without it');
  });
  // Within the element given (an open dialog), else the whole interface.
  for (const el of scope.querySelectorAll('*')) {
    if (!shown(el) || cut(el)) continue;
    const style = getComputedStyle(el);
    const box = el.getBoundingClientRect();
    let parent = el.parentElement;
    while (parent && getComputedStyle(parent).display === 'contents') parent = parent.parentElement; // it draws no box
    if (parent && !placed(el) && parent.id !== 'app') {
      const outer = parent.getBoundingClientRect();
      const bleedLeft = Math.max(0, -parseFloat(style.marginLeft));
      const bleedRight = Math.max(0, -parseFloat(style.marginRight));
      if (box.width > 0 && (box.left < outer.left - bleedLeft - SPILL || box.right > outer.right + bleedRight + SPILL))
        problems.push(name(el) + ' sticks out of its parent: ' + Math.round(box.left) + '..' + Math.round(box.right) + ' in ' + Math.round(outer.left) + '..' + Math.round(outer.right));
    }
    // A list's column keeps a width, and a text cut with an ellipsis in it keeps some of itself in view:
    // two letters' width, or all of it when it is shorter.
    if (el.matches('td, th') && el.textContent.trim() !== '' && box.width < 1) problems.push(name(el) + ' is a column of no width');
    if (el.closest('td') && style.textOverflow === 'ellipsis' && el.textContent.trim() !== '' && el.clientWidth < Math.min(el.scrollWidth, 2 * parseFloat(style.fontSize)))
      problems.push(name(el) + ' is cut to ' + el.clientWidth + ' px of its ' + el.scrollWidth);
    const text = [...el.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.data.trim() !== '');
    if ((text || ['auto', 'scroll'].includes(style.overflowX)) && el.clientWidth > 0 && el.scrollWidth > el.clientWidth + SPILL && style.textOverflow !== 'ellipsis')
      problems.push(name(el) + ' holds ' + el.scrollWidth + ' px in ' + el.clientWidth);
    // A figure's element: an amount, and a typed figure (a code, a mobile number) short enough to be one. An
    // element of figures (a date and its time) may part between them; each is kept whole (below).
    if (el.matches('.num') && !/\\s/.test(el.textContent.trim()) || el.matches('.font-data') && [...el.textContent.trim()].length <= FIGURE_MOST) {
      const range = document.createRange();
      range.selectNodeContents(el);
      const lines = linesOf(range);
      if (lines > 1) problems.push(name(el) + ' breaks across ' + lines + ' lines');
      // A sign or a bracket written against the figure ("(3)", "12%") stays on the figure's line.
      for (const [node, before] of [[el.previousSibling, true], [el.nextSibling, false]]) {
        if (node?.nodeType !== Node.TEXT_NODE || node.data === '') continue;
        const edge = before ? node.data.length - 1 : 0;
        if (/\\s/.test(node.data[edge])) continue;
        const both = document.createRange();
        if (before) {
          both.setStart(node, edge);
          both.setEndAfter(el);
        } else {
          both.setStartBefore(el);
          both.setEnd(node, 1);
        }
        if (linesOf(both) > 1) problems.push(name(el) + ' stands on another line than the "' + node.data[edge] + '" written against it');
      }
    }
    for (const node of el.childNodes) {
      if (node.nodeType !== Node.TEXT_NODE || node.data.trim() === '') continue;
      // A text drawn on one line breaks none of its words.
      const whole = document.createRange();
      whole.selectNodeContents(node);
      if (linesOf(whole) < 2) continue;
      for (const match of node.data.matchAll(/\\S+/g)) {
        const figure = FIGURE.test(match[0]);
        if (!figure && [...match[0]].length > SHORT) continue;
        const range = document.createRange();
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        const lines = linesOf(range);
        if (lines > 1) problems.push(name(el) + ' breaks the ' + (figure ? 'figure' : 'short word') + ' "' + match[0] + '" across ' + lines + ' lines');
      }
    }
    if (el.matches('button, [role="button"], a[href]') && box.width > 0 && (box.left < -1 || box.right > width + 1))
      problems.push(name(el) + ' lies at ' + Math.round(box.left) + '..' + Math.round(box.right) + ' of ' + width);
  }
  return problems;`;

/** Sets the window's inner size and waits until the page has it. */
export async function windowSize(driver, width, height) {
  await driver.manage().window().setRect({ width, height });
  await waitFor(`a ${width} × ${height} window`, async () => (await driver.executeScript('return [innerWidth, innerHeight]')).join() === [width, height].join());
}

/** Loads the page again where it is and waits for its frame. */
export async function reload(driver) {
  await driver.executeScript('window.__beforeReload = true; location.reload()');
  await waitFor('the reload', async () => driver.executeScript('return !window.__beforeReload').catch(() => false));
  await frameShown(driver);
}

