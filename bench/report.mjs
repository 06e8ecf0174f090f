// Prints the benchmark table: command, median, target, floor, ratio. Reads Google Benchmark's JSON
// (medians of repetitions), the export memory line and the spreadsheet export's line.
import { readFileSync } from 'node:fs';

const [benchJson, memoryJson, workbookJson] = process.argv.slice(2);
const runs = JSON.parse(readFileSync(benchJson, 'utf8'));
const memory = memoryJson ? JSON.parse(readFileSync(memoryJson, 'utf8')) : null;
const workbook = workbookJson ? JSON.parse(readFileSync(workbookJson, 'utf8')) : null;

const medians = new Map();
for (const b of runs.benchmarks) {
  if (b.aggregate_name && b.aggregate_name !== 'median') continue;
  medians.set(b.run_name, b);
}

const targets = [
  ['list_service_dues', 50], ['list_service_dues (unchanged)', 20], ['get_service_due_summary', 50],
  ['get_service_due_summary (unchanged)', 5], ['get_vehicle_file', 5], ['get_vehicle_counts (today)', 5], ['list_due_expenses', 20], ['list_vehicles', 150], ['list_parties', 150],
  ['list_products', 20], ['list_products (unchanged)', 5], ['list_invoices (month)', 15], ['get_report_rows (month)', 20],
  ['get_report_rows (year)', 150], ['list_transactions (month)', 10], ['get_party_statement', 10],
  ['save_invoice (5 lines)', 3], ['export_records', 5000],
];

const ms = (b) => (b ? b.real_time * ({ ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit] ?? 1) : NaN);
const fmt = (v) => (Number.isFinite(v) ? (v < 10 ? v.toFixed(2) : v.toFixed(1)) : '-');
const rows = [['command', 'median ms', 'target ms', 'floor ms', 'ratio', 'met']];
for (const [name, target] of targets) {
  const command = ms(medians.get(`command/${name}`));
  const floor = ms(medians.get(`floor/${name}`));
  const ratio = command / floor;
  const met = command <= target && (!Number.isFinite(ratio) || ratio <= 1.5);
  rows.push([name, fmt(command), String(target), fmt(floor), Number.isFinite(ratio) ? ratio.toFixed(2) : '-', met ? 'yes' : 'no']);
}
const backup = medians.get('command/run_backup_now/iterations:3/real_time') ?? medians.get('command/run_backup_now/iterations:3');
if (backup) {
  const mbps = backup.bytes_per_second / 1e6;
  rows.push(['run_backup_now', fmt(ms(backup)), '>= 150 MB/s', '-', `${mbps.toFixed(0)} MB/s`, mbps >= 150 ? 'yes' : 'no']);
}
if (memory) {
  rows.push(['export_records peak memory', `${(memory.peak_bytes / 1e6).toFixed(0)} MB`, '<= 4x reply',
    `${(memory.reply_bytes / 1e6).toFixed(0)} MB reply`, `${memory.ratio.toFixed(2)}x`, memory.ratio <= 4 ? 'yes' : 'no']);
}
if (workbook) {
  // One run of the whole export to a file; "met" also needs the file read back with every sheet's rows.
  const whole = workbook.check?.match === true;
  const mb = (bytes) => `${(bytes / 1e6).toFixed(0)} MB`;
  rows.push(['export_workbook (to a file)', fmt(workbook.seconds * 1000), '20000', '-',
    whole ? 'rows match' : 'rows differ', workbook.seconds <= 20 && whole ? 'yes' : 'no']);
  rows.push(['export_workbook memory added', `${mb(workbook.anon_peak_bytes)} own`, '-',
    `${mb(workbook.peak_bytes)} resident`, '-', 'yes']);
  rows.push(['export_workbook memory after', `${mb(workbook.anon_after_bytes)} own`, '<= 50 MB',
    `${mb(workbook.after_bytes)} resident`, '-', Math.max(workbook.anon_after_bytes, workbook.after_bytes) <= 50e6 ? 'yes' : 'no']);
}
const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
for (const [i, r] of rows.entries()) {
  console.log(`| ${r.map((c, j) => c.padEnd(widths[j])).join(' | ')} |`);
  if (i === 0) console.log(`|${widths.map((w) => '-'.repeat(w + 2)).join('|')}|`);
}
