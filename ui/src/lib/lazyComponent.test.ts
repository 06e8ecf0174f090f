import { describe, expect, it, vi } from 'vitest';
import type { Component } from 'svelte';
import { LazyComponent, preloadComponents } from './lazyComponent.svelte';

const Page = (() => {}) as unknown as Component;

describe('LazyComponent', () => {
  it('reads the code once however often it is asked, and holds the page once read', async () => {
    const read = vi.fn(async () => ({ default: Page }));
    const page = new LazyComponent(read);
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
    const page = new LazyComponent(read);
    await expect(page.load()).rejects.toThrow('chunk missing');
    expect(page.component).toBeNull();
    expect(await page.load()).toBe(Page);
    expect(read).toHaveBeenCalledTimes(2);
  });

  it('preloads only the pages not read yet and keeps their failures for the route change', async () => {
    const good = vi.fn(async () => ({ default: Page }));
    const bad = vi.fn(async () => Promise.reject(new Error('gone')));
    const pages = [Page, new LazyComponent(good), new LazyComponent(bad)];
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    preloadComponents(pages);
    await settle();
    preloadComponents(pages);
    await settle();
    expect(good).toHaveBeenCalledTimes(1);
    expect(bad).toHaveBeenCalledTimes(2);
    expect((pages[1] as LazyComponent).component).toBe(Page);
  });
});
