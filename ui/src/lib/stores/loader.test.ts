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
