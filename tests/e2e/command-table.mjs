// The core's command table (src/dispatch/command_table.cpp), read as the interface's coverage test reads it: whether
// a command's success changes the shop's records, so a helper announces a change as the page would.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot } from './harness.mjs';

const table = readFileSync(join(repoRoot, 'src', 'dispatch', 'command_table.cpp'), 'utf8');
const changes = new Map([...table.matchAll(/\{"([a-z_:]+)", Runs::\w+, Changes::(\w+),/g)].map((m) => [m[1], m[2] === 'data']));

/** Whether the command `name` changes the shop's records; an unknown name throws. */
export function changesData(name) {
  if (!changes.has(name)) throw new Error(`${name} is no command of the table`);
  return changes.get(name);
}
