// The page's side of the bridge as one classic script, dist/bridge.js, which the shell embeds with the
// pages and places in each page before its own scripts (src/shell/bridge_script.cpp).
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { bundledPackages } from './bundledPackages.ts';

export default defineConfig({
  plugins: [bundledPackages('bridge')],
  build: {
    outDir: 'dist',
    emptyOutDir: false,
    target: 'safari16',
    lib: {
      entry: fileURLToPath(new URL('./src/lib/api/pageBridge/entry.ts', import.meta.url)),
      formats: ['iife'],
      name: 'kilomarkBridge',
      fileName: () => 'bridge.js',
    },
  },
});
