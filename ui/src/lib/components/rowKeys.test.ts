// The rows of a table that opens things: one Tab stop, the arrows and the page keys between rows, Enter opens.
import { afterEach, expect, it, vi } from 'vitest';
import { rowKeys } from './rowKeys';

afterEach(() => document.body.replaceChildren());

function table(count: number) {
  const body = document.createElement('tbody');
  const add = (n: number) => {
    for (let i = 0; i < n; i++) {
      const row = document.createElement('tr');
      row.textContent = `row ${body.children.length}`;
      body.append(row);
    }
  };
  add(count);
  const t = document.createElement('table');
  t.append(body);
  document.body.append(t);
  return { body, add, rows: () => [...body.children] as HTMLElement[] };
}

const key = async (name: string) => {
  document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true }));
  await new Promise((done) => setTimeout(done, 0));
};

it('keeps one Tab stop, walks the rows by key, and Enter clicks the focused row', async () => {
  const { body, rows } = table(25);
  const detach = rowKeys()(body);
  expect(rows().filter((r) => r.tabIndex === 0)).toEqual([rows()[0]]);
  rows()[0].focus();
  const steps: [string, number][] = [['ArrowDown', 1], ['PageDown', 11], ['PageDown', 21], ['PageDown', 24], ['ArrowDown', 24], ['ArrowUp', 23], ['PageUp', 13], ['Home', 0], ['ArrowUp', 0]];
  for (const [name, want] of steps) {
    await key(name);
    expect(document.activeElement).toBe(rows()[want]);
    expect(rows().filter((r) => r.tabIndex === 0)).toEqual([rows()[want]]);
  }
  const clicked = vi.fn();
  rows()[0].addEventListener('click', clicked);
  await key('Enter');
  expect(clicked).toHaveBeenCalledOnce();
  detach?.();
});

it('End draws every row first and lands on the true last one; rows drawn later take no Tab stop', async () => {
  const { body, add, rows } = table(12);
  const drawAll = vi.fn(() => add(48));
  rowKeys(drawAll)(body);
  rows()[3].focus();
  await key('ArrowDown');
  await key('End');
  expect(drawAll).toHaveBeenCalledOnce();
  expect(rows()).toHaveLength(60);
  expect(document.activeElement).toBe(rows()[59]);
  expect(rows().filter((r) => r.tabIndex === 0)).toEqual([rows()[59]]);
});
