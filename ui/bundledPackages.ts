// A build's list of the npm packages whose files end up in its output (code, styles, fonts): each
// package's name, version and declared licence, written to bundled-packages/<build>.json. The copyright
// test (scripts/check-copyright.py) holds the package's copyright file to these lists.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

const root = fileURLToPath(new URL('.', import.meta.url));

// The package a module's path lies in: the last node_modules folder of the path names it.
function packageOf(path: string): string | null {
  const found = [...path.replaceAll('\\', '/').matchAll(/node_modules\/((?:@[^/]+\/)?[^/]+)\//g)].at(-1);
  return found ? found[1] : null;
}

export function bundledPackages(build: string): Plugin {
  return {
    name: 'kilomark-bundled-packages',
    apply: 'build',
    generateBundle(_options, bundle) {
      const names = new Set<string>();
      for (const item of Object.values(bundle)) {
        const paths = item.type === 'chunk' ? item.moduleIds : (item.originalFileNames ?? []);
        for (const path of paths) {
          const name = packageOf(path);
          if (name) names.add(name);
        }
      }
      const packages = [...names].sort().map((name) => {
        const manifest = JSON.parse(readFileSync(`${root}node_modules/${name}/package.json`, 'utf8'));
        return { name, version: manifest.version, license: manifest.license ?? null };
      });
      mkdirSync(`${root}bundled-packages`, { recursive: true });
      writeFileSync(`${root}bundled-packages/${build}.json`, JSON.stringify(packages, null, 2) + '\n');
    },
  };
}
