// Sheet names a spreadsheet program accepts: no [ ] : * ? / \, no apostrophe at either end, at most 31
// UTF-16 code units, and unique without regard to case.

const MAX_LENGTH = 31;
const NUMBERED_STEM = 27;

function cleanOne(name: string): string {
  const cleaned = name
    .replace(/[[\]:*?/\\]/g, ' ')
    .replace(/^'+|'+$/g, '')
    .trim()
    .slice(0, MAX_LENGTH);
  return cleaned === '' ? 'Sheet' : cleaned;
}

/** Cleans each name in turn against those already used; a duplicate gets " (2)", " (3)" and so on. */
export function cleanSheetNames(names: string[]): string[] {
  const used = new Set<string>();
  return names.map((name) => {
    const cleaned = cleanOne(name);
    let result = cleaned;
    for (let n = 2; used.has(result.toLowerCase()); n++) {
      result = `${cleaned.slice(0, NUMBERED_STEM)} (${n})`;
    }
    used.add(result.toLowerCase());
    return result;
  });
}
