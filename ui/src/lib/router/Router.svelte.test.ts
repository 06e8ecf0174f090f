// The router in a DOM: the error page for an address outside the table and for a page whose code
// cannot be read, each also written to the console.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { lazyComponent } from '$lib/lazyComponent.svelte';
import Router from './Router.svelte';
import type { Route } from './router.svelte';
import { mountInBody, settleAfterTimer as settle, unmountAll } from '../../test/mounted';

afterEach(() => {
  unmountAll();
  vi.restoreAllMocks();
  location.hash = '';
});

const routes: Route[] = [
  { path: '/broken', component: lazyComponent(() => Promise.reject(new Error('chunk missing'))) },
];

async function show(hash: string) {
  const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
  location.hash = hash;
  await settle();
  const { target } = mountInBody(Router, { routes });
  await settle();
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
