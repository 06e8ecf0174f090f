// A contract across the two languages: every record the core describes with `describe_record` (its
// reply keys in order, the struct member each fills, and whether a save must carry it) is read from the
// C++ sources and held against the page's `<Name>Input` interface in the types' files (types/, every
// file read): the same keys in the same order, the same required keys, the same nullable keys and the
// same kind of value. A key added on one side only fails here.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const here = dirname(fileURLToPath(import.meta.url));
const srcRoot = resolve(here, '../../../../src');
const typesDir = join(here, 'types');
const typesText = readdirSync(typesDir)
  .filter((name) => name.endsWith('.ts'))
  .map((name) => readFileSync(join(typesDir, name), 'utf8'))
  .join('\n');

type Kind = 'integer' | 'text' | 'flag';
interface Member {
  key: string;
  required: boolean;
  nullable: boolean;
  kind: Kind;
}

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.(h|cpp)$/.test(entry.name) ? [path] : [];
  });
}

// The C++ type of every member of `struct Name { ... };` in `text`.
function structMembers(text: string, name: string): Map<string, string> {
  const body = text.match(new RegExp(`struct ${name} \\{([\\s\\S]*?)\\n\\};`))?.[1];
  if (!body) throw new Error(`struct ${name} not found beside its description`);
  const members = new Map<string, string>();
  for (const m of body.matchAll(/^\s*([\w:<>]+)\s+(\w+)(?:\s*=[^;]*)?;/gm)) members.set(m[2], m[1]);
  return members;
}

function cppKind(type: string): { kind: Kind; nullable: boolean } {
  const inner = type.match(/^std::optional<(.+)>$/)?.[1];
  const base = inner ?? type;
  const kind: Kind = base === 'bool' ? 'flag' : base === 'std::int64_t' ? 'integer' : 'text';
  if (kind === 'text' && base !== 'std::string') throw new Error(`unexpected member type ${type}`);
  return { kind, nullable: inner !== undefined };
}

// Every described record of the core: name → members in the description's order.
const rows = new Set<string>();
function coreRecords(): Map<string, Member[]> {
  const records = new Map<string, Member[]>();
  for (const file of sourceFiles(srcRoot)) {
    const text = readFileSync(file, 'utf8');
    for (const d of text.matchAll(/describe_record<(\w+)>\(\s*"(\w+)",[\s\S]*?\}\)\);/g)) {
      const [whole, struct, name] = d;
      const types = structMembers(text, struct);
      const fields = /\{"(\w+)",[^{}]*?&\w+::(\w+)(?:, Sent::(\w+))?(?:, Saved::\w+)?\}/g;
      const members = [...whole.matchAll(fields)].map((f) => {
        const type = types.get(f[2]);
        if (!type) throw new Error(`${struct}::${f[2]} has no declaration`);
        return { key: f[1], required: f[3] === 'required', ...cppKind(type) };
      });
      // Every field of the description is read: as many members as fields it opens.
      if (members.length !== (whole.match(/\{"/g)?.length ?? 0)) throw new Error(`a field of ${name} was not read`);
      records.set(name, members);
    }
    // Reply-only rows: every member is in every reply, so only keys, order, nulls and kinds are compared.
    for (const d of text.matchAll(/describe_row\("(\w+)",[\s\S]*?\}\)\);/g)) {
      const [whole, name] = d;
      const members = [...whole.matchAll(/\{"(\w+)",[\s\S]*?ColumnKind::(\w+)\}/g)].map((f) => ({
        key: f[1],
        required: true,
        nullable: f[2].endsWith('_or_null'),
        kind: (f[2].startsWith('integer') ? 'integer' : f[2] === 'flag' ? 'flag' : 'text') as Kind,
      }));
      if (members.length !== (whole.match(/\{"/g)?.length ?? 0)) throw new Error(`a field of ${name} was not read`);
      rows.add(name);
      records.set(name, members);
    }
  }
  return records;
}

// The members of `interface <Name>Input` in the types' files, where a page sends the record, else of `<Name>`; a
// reply-only row looks for `<Name>` first.
function pageRecord(name: string, replyOnly: boolean): Member[] {
  const find = (type: string) =>
    typesText.match(new RegExp(`export interface ${type} \\{([\\s\\S]*?)\\n\\}`))?.[1];
  const body = replyOnly ? (find(name) ?? find(`${name}Input`)) : (find(`${name}Input`) ?? find(name));
  if (!body) throw new Error(`the types' files have no interface ${name}Input or ${name}`);
  return [...body.matchAll(/^\s*(\w+)(\?)?: ([^;]+);/gm)].map((m) => {
    const types = m[3].split('|').map((t) => t.trim());
    const nonNull = types.filter((t) => t !== 'null');
    const kind: Kind = nonNull.every((t) => t === 'boolean')
      ? 'flag'
      : nonNull.every((t) => ['number', 'Id', 'UnixSeconds'].includes(t))
        ? 'integer'
        : 'text';
    return { key: m[1], required: m[2] === undefined, nullable: types.includes('null'), kind };
  });
}

const records = coreRecords();

describe('records described in the core', () => {
  it('are found', () => {
    // One per `describe_record` call in the sources: none is skipped by the reading above.
    const calls = sourceFiles(srcRoot)
      .filter((f) => f !== join(srcRoot, 'records/record.h') && f !== join(srcRoot, 'records/row_text.h'))
      .reduce((n, f) => n + (readFileSync(f, 'utf8').match(/describe_(record<|row\()/g)?.length ?? 0), 0);
    expect(records.size).toBe(calls);
    expect(records.size).toBeGreaterThan(0);
  });

  it.each([...records.keys()])('%s has the same keys, kinds and required keys as the page', (name) => {
    // A reply-only row, or a record the page never sends (no `<Name>Input`), is answered whole: every key
    // in every reply, so only keys, order, nulls and kinds are compared.
    const replyOnly = rows.has(name) || !new RegExp(`export interface ${name}Input \\{`).test(typesText);
    const answered = (members: Member[]) => (replyOnly ? members.map((m) => ({ ...m, required: true })) : members);
    expect(answered(pageRecord(name, replyOnly))).toEqual(answered(records.get(name) ?? []));
  });
});
