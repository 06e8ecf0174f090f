import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { TEXT_LIMITS } from './textLimits';

const headerPath = resolve(dirname(fileURLToPath(import.meta.url)), '../../../../src/ledger/text_limits.h');

/** Every row `TextLimit name{"record.key", "label", most};` of the core's table. */
function coreLimits(): Record<string, number> {
  const rows = readFileSync(headerPath, 'utf8').matchAll(/TextLimit \w+\{"([\w.]+)", "[^"]*", (\d+)\};/g);
  return Object.fromEntries(Array.from(rows, ([, field, most]) => [field, Number(most)]));
}

describe('text limits', () => {
  it('are the core table, field by field', () => {
    const core = coreLimits();
    expect(Object.keys(core).length).toBeGreaterThan(20);
    expect(TEXT_LIMITS).toEqual(core);
  });
});
