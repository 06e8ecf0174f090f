import { describe, expect, it, vi } from 'vitest';
import type { Component } from 'svelte';
import { LazyPage, preloadPages } from './lazyPage.svelte';

const Page = (() => {}) as unknown as Component;

describe('LazyPage', () => {
  it('reads the code once however often it is asked, and holds the page once read', async () => {
    const read = vi.fn(async () => ({ default: Page }));
    const page = new LazyPage(read);
    expect(page.component).toBeNull();
    const [first, second] = await Promise.all([page.load(), page.load()]);
    expect(first).toBe(Page);
    expect(second).toBe(Page);
    expect(await page.load()).toBe(Page);
    expect(read).toHaveBeenCalledTimes(1);
    expect(page.component).toBe(Page);
  });

  it('reports a failed read and reads again on the next call', async () => {
    const read = vi.fn().mockRejectedValueOnce(new Error('chunk missing')).mockResolvedValueOnce({ default: Page });
    const page = new LazyPage(read);
    await expect(page.load()).rejects.toThrow('chunk missing');
    expect(page.component).toBeNull();
    expect(await page.load()).toBe(Page);
    expect(read).toHaveBeenCalledTimes(2);
  });

  it('preloads only the pages not read yet and keeps their failures for the route change', async () => {
    const good = vi.fn(async () => ({ default: Page }));
    const bad = vi.fn(async () => Promise.reject(new Error('gone')));
    const pages = [Page, new LazyPage(good), new LazyPage(bad)];
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    preloadPages(pages);
    await settle();
    preloadPages(pages);
    await settle();
    expect(good).toHaveBeenCalledTimes(1);
    expect(bad).toHaveBeenCalledTimes(2);
    expect((pages[1] as LazyPage).component).toBe(Page);
  });
});
