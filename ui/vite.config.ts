import { fileURLToPath } from 'node:url';
import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import tailwindcss from '@tailwindcss/vite';
import { bundledPackages } from './bundledPackages.ts';

const page = (name: string) => fileURLToPath(new URL(name, import.meta.url));

export default defineConfig({
  // Relative asset URLs: the shell serves dist/ from app://localhost/, and the
  // pages also open from a plain folder when checked in a browser.
  base: './',
  plugins: [tailwindcss(), svelte(), bundledPackages('pages')],
  resolve: {
    alias: { $lib: page('./src/lib') },
    // Tests run the browser build of Svelte so runes behave as in the web view.
    conditions: process.env.VITEST ? ['browser'] : undefined,
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The web view is WebKitGTK 2.50 (Safari 18 level).
    target: 'safari16',
    rollupOptions: {
      input: {
        index: page('./index.html'),
        splashscreen: page('./splashscreen.html'),
      },
      // Stable names: the shell embeds these files.
      output: {
        entryFileNames: 'assets/[name].js',
        chunkFileNames: 'assets/[name].js',
        assetFileNames: 'assets/[name][extname]',
      },
    },
  },
  test: {
    environment: 'happy-dom',
    include: ['src/**/*.test.ts'],
    restoreMocks: true,
    // A test that imports fresh modules transforms the page's module graph
    // first; on a busy machine that alone can pass Vitest's 5 s default.
    testTimeout: 30000,
    // Vitest's own default leaves one core to its main process, which mostly waits: on two cores that is
    // one worker. Two keep both cores busy.
    maxWorkers: Math.max(2, availableParallelism() - 1),
  },
});
