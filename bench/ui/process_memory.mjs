// The memory of the running program by process: the program itself, its web process and its network
// process, each as its proportional set size (shared pages divided among the processes that map them,
// so the three add up to what the program costs the machine).
import { readdirSync, readFileSync } from 'node:fs';

const descendants = (pid) => {
  const found = [];
  const parents = new Set([pid]);
  // A child's id is larger than its parent's in all but wrapped cases; two passes cover those.
  for (let pass = 0; pass < 2; pass++) {
    for (const entry of readdirSync('/proc')) {
      if (!/^\d+$/.test(entry) || parents.has(Number(entry))) continue;
      try {
        const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
        const [state, parent] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        if (state !== 'Z' && parents.has(Number(parent))) {
          parents.add(Number(entry));
          found.push(Number(entry));
        }
      } catch {
        // gone meanwhile
      }
    }
  }
  return found;
};

const commandLine = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ');
  } catch {
    return '';
  }
};

/** The proportional set size of `pid` in MB (0 once it is gone). */
export function pssMegabytes(pid) {
  try {
    const kb = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return kb ? Number(kb[1]) / 1024 : 0;
  } catch {
    return 0;
  }
}

/** The ids of the program started as `programPid` and of its web and network processes. */
export function programProcesses(programPid) {
  const below = descendants(programPid);
  const named = (name) => below.filter((pid) => commandLine(pid).includes(name));
  const web = named('WebKitWebProcess');
  const network = named('WebKitNetworkProcess');
  if (web.length !== 1 || network.length !== 1) {
    throw new Error(`expected one web and one network process under ${programPid}: ${web.length}, ${network.length}`);
  }
  return { program: programPid, web: web[0], network: network[0] };
}

/** Each process's PSS in MB, and their sum. */
export function memoryOf(processes) {
  const program = pssMegabytes(processes.program);
  const web = pssMegabytes(processes.web);
  const network = pssMegabytes(processes.network);
  return { program, web, network, total: program + web + network };
}

export const mb = (value) => value.toFixed(0);

/** The PSS of `pid` in MB by kind of mapping: malloc's main heap, other anonymous memory, shared memory, files. */
export function pssByMapping(pid) {
  const kinds = { heap: 0, anonymous: 0, shared: 0, files: 0 };
  let kind = 'anonymous';
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const mapping = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (mapping) {
      const path = mapping[1];
      kind = path === '[heap]' ? 'heap'
        : path.startsWith('/memfd:') || path.startsWith('/dev/shm') || path.startsWith('/SYSV') ? 'shared'
        : path.startsWith('/') ? 'files' : 'anonymous';
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss) kinds[kind] += Number(pss[1]) / 1024;
  }
  return kinds;
}

/** What `pid` allocated itself, in MB: malloc's main heap and its other anonymous memory (PSS). */
export function ownMegabytes(pid) {
  const { heap, anonymous } = pssByMapping(pid);
  return heap + anonymous;
}
