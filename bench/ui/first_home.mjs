// The first home page of a start on a copy of the ten-year shop, this build against another program
// (an older build), started in turn so that both meet the same load: from the hand-over ("app-ready")
// to the dashboard's own mark (every card drawn with its data), and to the due items and the lookup
// lists loaded. Medians of KILOMARK_BENCH_STARTS (7) starts each.
//   bench/ui/first_home.sh /path/to/other/kilomark     (KILOMARK_BENCH_SCALE=0.01 for a quick pass)
import { loadavg } from 'node:os';
import { launch, programPath } from '../../tests/e2e/harness.mjs';
import { median, homeWithShop, pastFirstRun } from './common.mjs';

const [shopFile, other] = process.argv.slice(2);
const STARTS = Number(process.env.KILOMARK_BENCH_STARTS ?? 7);
const programs = [['this build', programPath], ...(other ? [['the other program', other]] : [])];

const homes = new Map();
for (const [name, binary] of programs) {
  const home = homeWithShop(shopFile);
  await pastFirstRun(home, binary);
  homes.set(name, home);
}

const MARKS = ['kilomark-dashboard-ready', 'kilomark-due-loaded', 'kilomark-lookup-loaded'];
const figures = new Map(programs.map(([name]) => [name, { marks: MARKS.map(() => []), loads: [] }]));
for (let start = 0; start < STARTS; start++) {
  for (const [name, binary] of programs) {
    const app = await launch({ home: homes.get(name), binary });
    try {
      const marks = await app.driver.executeAsyncScript(`const [names, done] = arguments;
        const mark = (n) => performance.getEntriesByName(n)[0]?.startTime;
        const look = () => names.every((n) => mark(n) !== undefined)
          ? done(names.map((n) => mark(n) - mark('kilomark-app-ready')))
          : setTimeout(look, 10);
        look();`, ['kilomark-app-ready', ...MARKS]);
      const own = figures.get(name);
      marks.slice(1).forEach((ms, i) => own.marks[i].push(ms));
      own.loads.push(loadavg()[0]);
      console.error(name, start, marks.slice(1).map((ms) => ms.toFixed(0)).join(' '));
    } finally {
      await app.stop();
    }
  }
}

const what = ['hand-over to the home page with every card\'s data painted', 'hand-over to the due items loaded',
  'hand-over to the five lookup lists loaded'];
console.log(`| first home page (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, median of ${STARTS} starts, in turn) | ${programs.map(([name]) => `${name} ms`).join(' | ')} | target ms |`);
console.log(`|---|${programs.map(() => '---|').join('')}---|`);
what.forEach((label, i) => {
  console.log(`| ${label} | ${programs.map(([name]) => median(figures.get(name).marks[i]).toFixed(0)).join(' | ')} | ${i === 0 ? 400 : '-'} |`);
});
console.log(`| load average | ${programs.map(([name]) => median(figures.get(name).loads).toFixed(1)).join(' | ')} | - |`);
