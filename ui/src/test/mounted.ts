// Components mounted into the test document, and taken down again after each test.
import { flushSync, mount, tick, unmount, type Component } from 'svelte';

export interface Mounted {
  /** The fresh element in the body that holds the component. */
  target: HTMLDivElement;
  /** Unmounts the component and drops its element; a second call does nothing. */
  remove: () => void;
}

const mounted: Mounted[] = [];

/** Mounts a component into a fresh element at the end of the body and runs its first effects. */
export function mountInBody<Props extends Record<string, any>>(component: Component<Props>, props?: Props): Mounted {
  const target = document.createElement('div');
  document.body.append(target);
  const instance = mount(component, { target, props: props ?? ({} as Props) });
  flushSync();
  let live = true;
  const remove = () => {
    if (!live) return;
    live = false;
    unmount(instance);
    target.remove();
  };
  const entry = { target, remove };
  mounted.push(entry);
  return entry;
}

/** For each test file's afterEach: unmounts everything mountInBody mounted, then empties the body. */
export function unmountAll(): void {
  for (const entry of mounted.splice(0)) entry.remove();
  document.body.innerHTML = '';
}

/** Lets answers already on their way arrive and the page redraw: `turns` ticks, each followed by a microtask. */
export async function settle(turns = 5): Promise<void> {
  for (let i = 0; i < turns; i++) {
    await tick();
    await Promise.resolve();
  }
  flushSync();
}

/**
 * For a stand-in shell that answers after a timer: a few microtasks so the answer's own timer is queued
 * first, then `timers` timer turns, then the redraw.
 */
export async function settleAfterTimer(timers = 1): Promise<void> {
  for (let i = 0; i < 5; i++) await Promise.resolve();
  for (let i = 0; i < timers; i++) await new Promise((done) => setTimeout(done, 0));
  flushSync();
  await tick();
}

/**
 * For a page that takes in an answer once the frame drawn beside it has been painted (`afterFrame`): the
 * settling above (`timers` timer turns when given, else microtask turns), then a frame and a timer turn,
 * then the redraw.
 */
export async function settleAfterFrame(timers?: number): Promise<void> {
  await (timers === undefined ? settle() : settleAfterTimer(timers));
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  flushSync();
  await tick();
}

/** Clicks an element and redraws at once. */
export function click(element: Element | null | undefined): void {
  (element as HTMLElement).click();
  flushSync();
}

/** The body's text with its white space folded, to look for a sentence wherever it is drawn. */
export const bodyText = () => document.body.textContent!.replace(/\s+/g, ' ');
