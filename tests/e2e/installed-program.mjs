// Starts an installed copy of the program (scripts/check-install.sh runs it under Xvfb) to its home page
// in the data folders of `home`, checks that it answers a command, and saves a picture of its main window
// and of the icon the window gives the desktop (_NET_WM_ICON).
//   node installed-program.mjs <program> <home folder> <picture folder>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { captureMainWindow, invoke, launch, programWindows, waitFor } from './harness.mjs';
import { pastFirstRun } from './frame-helpers.mjs';

const [binary, root, pictures] = process.argv.slice(2);
const home = { data: join(root, 'data'), cache: join(root, 'cache'), config: join(root, 'config') };
for (const folder of Object.values(home)) mkdirSync(folder, { recursive: true });
mkdirSync(pictures, { recursive: true });

const app = await launch({ home, binary });
try {
  const { driver } = app;
  await pastFirstRun(driver);
  await waitFor('the home page drawn', () =>
    driver.executeScript(`return document.querySelector('[data-page="dashboard"]')?.dataset.ready === 'true'`));
  const version = await invoke(driver, 'shell:app_version', {});
  assert.equal(version.ok, true, version.error);
  console.log(`${binary} answers: version ${version.value}`);

  const { main } = await waitFor('the main window shown', async () => {
    const windows = await programWindows();
    return windows.main?.mapped ? windows : null;
  });
  const props = execFileSync('xprop', ['-id', main.id, 'WM_CLASS', '_GTK_APPLICATION_ID', '_NET_WM_NAME']).toString();
  console.log(props.trim());
  await captureMainWindow(join(pictures, 'installed-main-window.png'));

  // The window's icon as the desktop reads it: width, height, then one ARGB pixel per number.
  const icon = execFileSync('xprop', ['-id', main.id, '-notype', '32c', '_NET_WM_ICON']).toString();
  const numbers = icon.slice(icon.indexOf('=') + 1).split(',').map((n) => Number(n.trim()) >>> 0);
  const [width, height] = numbers;
  console.log(`_NET_WM_ICON: ${width} x ${height}`);
  const rgba = Buffer.alloc(width * height * 4);
  numbers.slice(2, 2 + width * height).forEach((argb, i) => {
    rgba.writeUInt32BE(((argb << 8) | (argb >>> 24)) >>> 0, i * 4);
  });
  execFileSync('convert', ['-size', `${width}x${height}`, '-depth', '8', 'rgba:-', '-filter', 'point', '-resize', '800%',
    join(pictures, 'installed-window-icon.png')], { input: rgba });
} finally {
  await app.stop();
}
