import type { Component } from 'svelte';
import type { LazyComponent } from '$lib/lazyComponent.svelte';
import { routeHref, routePath } from './paths';

export interface Route {
  path: string;
  /** The page, or a page whose code is read on first use. */
  component: Component | LazyComponent;
  /** Layouts around the page, outermost first. A layout shared by two routes stays mounted between them. */
  layouts?: Component<{ children: import('svelte').Snippet }>[];
}

let current = $state(routePath(typeof location === 'undefined' ? '' : location.href));

/** Answers whether the page shown may be left (it may ask first); one at a time, set by the page that holds typed work. */
type LeaveCheck = () => Promise<boolean>;
let leaveCheck: LeaveCheck | null = null;
let asking = false;

async function follow(address: string) {
  const target = routePath(address);
  if (target === current) return;
  if (leaveCheck) {
    // The address goes back to the page shown while the question is open; a move asked meanwhile is dropped.
    history.replaceState(history.state, '', routeHref(current));
    if (asking) return;
    asking = true;
    const leave = await leaveCheck().finally(() => (asking = false));
    if (!leave) return;
    history.replaceState(history.state, '', routeHref(target));
  }
  current = target;
}

if (typeof window !== 'undefined') {
  window.addEventListener('hashchange', () => void follow(location.href));
}

export const router = {
  /** The route path now shown. */
  get path(): string {
    return current;
  },
  /** Moves to a route path. */
  goto(path: string): void {
    location.hash = routeHref(path);
  },
  /**
   * Makes every move away from the page shown wait for `check`, which answers whether to leave (a page
   * with typed work asks first). Answers the function that ends it; a page calls it as it goes.
   */
  /** Whether a page holds typed work that leaving it would ask about. */
  get guarded(): boolean {
    return leaveCheck !== null;
  },
  /** Asks the page shown whether it may be left, as a move away does; true at once when nothing asks. */
  mayLeave(): Promise<boolean> {
    return leaveCheck ? leaveCheck() : Promise.resolve(true);
  },
  guardLeaving(check: LeaveCheck): () => void {
    leaveCheck = check;
    return () => {
      if (leaveCheck === check) leaveCheck = null;
    };
  },
};
