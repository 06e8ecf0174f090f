// A page whose code is loaded on first use: the start-up reads only the code of the frame and the home
// page, and the other pages' code is read once the home page has been painted (`preloadPages`), so a
// route change rarely waits for it.
import type { Component } from 'svelte';

export class LazyPage {
  /** The page once its code has been read; null until then. */
  component = $state<Component | null>(null);
  #read: () => Promise<{ default: Component }>;
  #reading: Promise<Component> | null = null;

  constructor(read: () => Promise<{ default: Component }>) {
    this.#read = read;
  }

  /** Reads the page's code once; a failed read is tried again on the next call. */
  load(): Promise<Component> {
    this.#reading ??= this.#read().then(
      (module) => (this.component = module.default),
      (reason) => {
        this.#reading = null;
        throw reason;
      },
    );
    return this.#reading;
  }
}

export const lazyPage = (read: () => Promise<{ default: Component }>) => new LazyPage(read);

/** Reads the code of every page not read yet; failures are left for the route change to report. */
export function preloadPages(pages: readonly (Component | LazyPage)[]): void {
  for (const page of pages) if (page instanceof LazyPage) page.load().catch(() => {});
}
