// The router in a DOM: the error page for an address outside the table and for a page whose code
// cannot be read, each also written to the console.
import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { lazyComponent } from '$lib/lazyComponent.svelte';
import Router from './Router.svelte';
import type { Route } from './router.svelte';

let cleanup: (() => void)[] = [];
afterEach(() => {
  for (const run of cleanup) run();
  cleanup = [];
  vi.restoreAllMocks();
  location.hash = '';
});

const settle = async () => {
  await new Promise((done) => setTimeout(done, 0));
  flushSync();
};

const routes: Route[] = [
  { path: '/broken', component: lazyComponent(() => Promise.reject(new Error('chunk missing'))) },
];

async function show(hash: string) {
  const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
  location.hash = hash;
  await settle();
  const target = document.createElement('div');
  document.body.append(target);
  const instance = mount(Router, { target, props: { routes } });
  await settle();
  cleanup.push(() => {
    unmount(instance);
    target.remove();
  });
  return { target, errors };
}

describe('Router', () => {
  it.each([
    { name: 'an address outside the table', hash: '#/nope', heading: '404', message: 'Not Found' },
    { name: 'a page whose code cannot be read', hash: '#/broken', heading: '500', message: 'chunk missing' },
  ])('shows the error page for $name and writes it to the console', async ({ hash, heading, message }) => {
    const { target, errors } = await show(hash);
    expect(target.querySelector('h1')?.textContent).toBe(heading);
    expect(target.querySelector('p')?.textContent).toBe(message);
    expect(errors).toHaveBeenCalled();
  });
});
