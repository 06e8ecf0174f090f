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

if (typeof window !== 'undefined') {
  window.addEventListener('hashchange', () => {
    current = routePath(location.href);
  });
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
};
