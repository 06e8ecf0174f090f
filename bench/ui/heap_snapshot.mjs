// Where the web process's growth from page changes lives: the script engine's heap or WebKit's own memory.
// One start through the remote inspector (bench/ui/inspector.mjs); every page of the loop drawn once, then
// a reading, a batch of rounds of one kind of page change (bench/ui/page_changes.mjs), a reading, a second
// batch, a reading. Before each reading the page's garbage is collected as in memory_route_changes.mjs and
// the page rests 20 s. A reading: the web process's PSS and its split by kind of mapping (malloc's main
// heap, other anonymous memory, shared memory, files), WebKit's own split of the page's memory (the script
// engine's heap and "other", WebKit's native memory), and a heap snapshot (its total and its objects by
// class), written to a folder for the Web Inspector's own views.
// Then, for the second batch: the classes that grew most, and for each class that grew by a round's worth
// or more, the path from the roots to one of its new objects.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildDir, programPath, sleep } from '../../tests/e2e/harness.mjs';
import { HOME_DRAWN, homeWithShop, pastFirstRun } from './common.mjs';
import { launchInspected } from './inspector.mjs';
import { COLLECT, HOME, KINDS, STEP, WARM_UP } from './page_changes.mjs';
import { memoryOf, programProcesses, pssByMapping } from './process_memory.mjs';
import { COUNTER } from './sales_round.mjs';

const [shopFile, kind = 'nowhere-home', binary = programPath] = process.argv.slice(2);
const ROUNDS = Number(process.env.KILOMARK_BENCH_ROUNDS ?? 40);
const REST_MS = 20000;
const SNAPSHOTS = join(buildDir, 'heap-snapshots');
const MB = 1024 * 1024;

// A snapshot's nodes are [id, size, class, flags]; its edges [from, to, type, name or index].
function readSnapshot(text) {
  const snapshot = JSON.parse(text);
  const nodes = new Map();
  for (let i = 0; i < snapshot.nodes.length; i += 4) {
    nodes.set(snapshot.nodes[i], { size: snapshot.nodes[i + 1], className: snapshot.nodeClassNames[snapshot.nodes[i + 2]] });
  }
  return { snapshot, nodes };
}

function byClass(nodes) {
  const classes = new Map();
  for (const { size, className } of nodes.values()) {
    const entry = classes.get(className) ?? { count: 0, size: 0 };
    entry.count++;
    entry.size += size;
    classes.set(className, entry);
  }
  return classes;
}

// The shortest path from the root (node 0) to `targetId`, as "Class.edge" steps.
function pathFromRoot({ snapshot, nodes }, targetId) {
  const outgoing = new Map();
  const { edges, edgeTypes, edgeNames } = snapshot;
  for (let i = 0; i < edges.length; i += 4) {
    const list = outgoing.get(edges[i]) ?? [];
    list.push(i);
    outgoing.set(edges[i], list);
  }
  const cameBy = new Map([[0, null]]);
  const queue = [0];
  for (let head = 0; head < queue.length && !cameBy.has(targetId); head++) {
    for (const edge of outgoing.get(queue[head]) ?? []) {
      const to = edges[edge + 1];
      if (cameBy.has(to)) continue;
      cameBy.set(to, edge);
      queue.push(to);
    }
  }
  if (!cameBy.has(targetId)) return '(not reachable from the roots)';
  const steps = [];
  for (let at = targetId; cameBy.get(at) !== null; at = edges[cameBy.get(at)]) {
    const edge = cameBy.get(at);
    const type = edgeTypes[edges[edge + 2]];
    const name = type === 'Index' ? `[${edges[edge + 3]}]` : type === 'Internal' ? '(internal)' : `.${edgeNames[edges[edge + 3]]}`;
    steps.unshift(`${nodes.get(edges[edge]).className}${name}`);
  }
  return `${steps.join(' → ')} → ${nodes.get(targetId).className}`;
}

const home = homeWithShop(shopFile);
await pastFirstRun(home, binary);
const app = await launchInspected({ home, binary });
const readings = [];
try {
  await app.asyncScript(HOME_DRAWN);
  const processes = programProcesses(app.programPid);
  let split;
  app.on('Memory.trackingUpdate', ({ event }) => {
    split = Object.fromEntries(event.categories.map(({ type, size }) => [type, size / MB]));
  });
  await app.call('Memory.startTracking');
  mkdirSync(SNAPSHOTS, { recursive: true });
  const reading = async (name) => {
    for (let i = 0; i < 10; i++) await app.asyncScript(COLLECT);
    await app.call('Heap.gc');
    await sleep(REST_MS); // the reading is "at rest", not a wait for a state
    const { snapshotData } = await app.call('Heap.snapshot');
    const file = join(SNAPSHOTS, `${kind}-${name}.json`);
    writeFileSync(file, snapshotData);
    const heap = readSnapshot(snapshotData);
    const total = [...heap.nodes.values()].reduce((sum, { size }) => sum + size, 0) / MB;
    readings.push({ name, web: memoryOf(processes).web, mappings: pssByMapping(processes.web), split: { ...split }, total, heap, file });
  };
  // The counter's kinds (`counter-form`, `counter-picker`): the invoice form of a vehicle found by its
  // owner's phone on the home page, as bench/ui/sales_round.mjs's counter step opens it, stopped short.
  const counterStage = kind.startsWith('counter-') ? kind.slice('counter-'.length) : null;
  const phone = counterStage && (await app.asyncScript(`const done = arguments[0];
    window.__kilomarkShell.invoke('list_vehicles', {}).then((vehicles) => {
      const counts = new Map();
      for (const v of vehicles) if (v.partyPhone) counts.set(v.partyPhone, (counts.get(v.partyPhone) ?? 0) + 1);
      done([...counts].find(([, n]) => n === 1)?.[0] ?? null);
    });`));
  const round = async () => {
    if (!counterStage) {
      for (const step of KINDS[kind]) await app.asyncScript(STEP, ...step);
      return;
    }
    const failed = await app.asyncScript(COUNTER, phone, 0, counterStage);
    if (failed) throw new Error(failed);
  };
  const batch = async () => {
    for (let i = 0; i < ROUNDS; i++) await round();
    await app.asyncScript(STEP, ...HOME);
  };
  for (const step of WARM_UP) await app.asyncScript(STEP, ...step);
  await reading('start');
  await batch();
  await reading('batch-1');
  await batch();
  await reading('batch-2');
} finally {
  await app.stop();
}

console.log(`| ${kind} (${ROUNDS} rounds a batch, scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}) | web process PSS MB | of it: malloc's heap / anonymous / shared / files MB | script engine's heap MB | WebKit's other memory MB | heap snapshot MB | snapshot objects |`);
console.log('|---|---|---|---|---|---|---|');
for (const { name, web, mappings, split, total, heap } of readings) {
  console.log(`| ${name} | ${web.toFixed(1)} | ${Object.values(mappings).map((value) => value.toFixed(1)).join(' / ')} | ${split.javascript.toFixed(1)} | ${split.other.toFixed(1)} | ${total.toFixed(2)} | ${heap.nodes.size} |`);
}
console.log(`\nThe snapshots: ${readings.map(({ file }) => file).join(', ')}`);

const [, before, after] = readings;
const classesBefore = byClass(before.heap.nodes);
const grown = [...byClass(after.heap.nodes)]
  .map(([className, { count, size }]) => ({
    className,
    count: count - (classesBefore.get(className)?.count ?? 0),
    size: size - (classesBefore.get(className)?.size ?? 0),
  }))
  .filter(({ count, size }) => count > 0 || size > 0)
  .sort((a, b) => b.size - a.size)
  .slice(0, 15);
console.log('\n| grown in batch 2: class | objects | bytes |\n|---|---|---|');
for (const { className, count, size } of grown) console.log(`| ${className} | ${count} | ${size} |`);
for (const { className, count } of grown.filter(({ count }) => count >= ROUNDS)) {
  const newId = [...after.heap.nodes].find(([id, node]) => node.className === className && !before.heap.nodes.has(id))?.[0];
  if (newId !== undefined) console.log(`\n${className} (+${count}), one new object: ${pathFromRoot(after.heap, newId)}`);
}
