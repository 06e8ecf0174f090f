// A component whose code is read on first use: the start-up reads only the code of the frame and the
// home page; the other pages' code and the home page's dialogs are read once the home page has been
// painted (`preloadComponents`), so a route change or a dialog rarely waits for it.
import type { Component } from 'svelte';

// Any component: its props are the caller's to give.
type AnyComponent = Component<any>;

export class LazyComponent<C extends AnyComponent = Component> {
  /** The component once its code has been read; null until then. */
  component = $state<C | null>(null);
  #read: () => Promise<{ default: C }>;
  #reading: Promise<C> | null = null;

  constructor(read: () => Promise<{ default: C }>) {
    this.#read = read;
  }

  /** Reads the code once; a failed read is tried again on the next call. */
  load(): Promise<C> {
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

export const lazyComponent = <C extends AnyComponent>(read: () => Promise<{ default: C }>) => new LazyComponent<C>(read);

/** Reads the code of every component not read yet; a failure is left for its first use to report. */
export function preloadComponents(components: readonly unknown[]): void {
  for (const component of components) if (component instanceof LazyComponent) component.load().catch(() => {});
}
