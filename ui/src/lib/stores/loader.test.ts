import { describe, expect, it } from 'vitest';
import { DATA_CHANGED_EVENT } from '$lib/api';
import { deferred } from '../../test/fakeShell';
import { createLoader } from './loader.svelte';

describe('createLoader', () => {
  it('keeps the newest answer when an older one arrives last', async () => {
    const replies = [deferred<string>(), deferred<string>()];
    let call = 0;
    const loader = createLoader(() => replies[call++].promise, 'initial');
    const older = loader.reload();
    const newer = loader.reload();
    replies[1].resolve('newer');
    await newer;
    replies[0].resolve('older');
    await older;
    expect(loader.value).toBe('newer');
    expect(loader.loading).toBe(false);
  });

  it('keeps the previous value on failure and reports the text', async () => {
    let fail = false;
    const loader = createLoader(async () => {
      if (fail) throw 'بارگیری نشد';
      return [1];
    }, [] as number[]);
    await loader.reload();
    fail = true;
    await loader.reload();
    expect(loader.value).toEqual([1]);
    expect(loader.error).toBe('بارگیری نشد');
  });

  it('tells every failed newest request, also one with the same text, and none that a newer one replaced', async () => {
    const told: string[] = [];
    const replies = [deferred<number>(), deferred<number>(), deferred<number>(), deferred<number>()];
    let call = 0;
    const loader = createLoader(() => replies[call++].promise, 0, { onFailure: (text) => told.push(text) });
    const first = loader.reload();
    replies[0].reject('خواندن ناموفق بود');
    await first;
    const second = loader.reload();
    replies[1].reject('خواندن ناموفق بود');
    await second;
    const replaced = loader.reload();
    const newest = loader.reload();
    replies[3].resolve(3);
    await newest;
    replies[2].reject('دیرتر');
    await replaced;
    expect(told).toEqual(['خواندن ناموفق بود', 'خواندن ناموفق بود']);
    expect(loader.value).toBe(3);
  });

  it('keeps and tells no answer that was on its way when cancelled', async () => {
    const replies = [deferred<string>(), deferred<string>()];
    let call = 0;
    const failures: string[] = [];
    const loader = createLoader(() => replies[call++].promise, 'initial', { onFailure: (text) => failures.push(text) });
    const answered = loader.reload();
    const failed = loader.reload();
    loader.cancel();
    expect(loader.loading).toBe(false);
    replies[0].resolve('late');
    replies[1].reject('بارگیری نشد');
    await Promise.all([answered, failed]);
    expect(loader.value).toBe('initial');
    expect(failures).toEqual([]);
  });

  it('reloads on every data change until stopped', async () => {
    let loads = 0;
    const loader = createLoader(async () => ++loads, 0);
    const stop = loader.start();
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    stop();
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await new Promise((done) => setTimeout(done, 0));
    expect(loads).toBe(2);
  });
});
