import { describe, expect, it, vi } from 'vitest';
import type { DownloadEvent } from '$lib/api/updater';
import { installUpdate } from './installUpdate';
import { progressLineParts, progressPercent, type UpdateProgress } from './updateProgress';

describe('progressPercent', () => {
  it.each([
    ['a known size is rounded', { stage: 'downloading', downloaded: 1, total: 3 }, 33],
    ['an unknown size is 0 until installing', { stage: 'downloading', downloaded: 5000, total: 0 }, 0],
    ['installing', { stage: 'installing', downloaded: 3, total: 3 }, 100],
    ['done', { stage: 'done', downloaded: 3, total: 3 }, 100],
  ] as const)('%s', (_name, progress, percent) => {
    expect(progressPercent(progress)).toBe(percent);
  });
});

describe('progressLineParts', () => {
  // Only the download figure is isolated left to right; Persian words in such a box would show their
  // closing dots at the wrong end.
  it.each([
    ['the percentage is the figure', { stage: 'downloading', downloaded: 1, total: 2 }, '50%', 'در حال دانلود'],
    ['dots stand for an unknown size', { stage: 'downloading', downloaded: 9, total: 0 }, '...', 'در حال دانلود'],
    ['installing has words only', { stage: 'installing', downloaded: 2, total: 2 }, null, 'در حال نصب...'],
    ['done has words only', { stage: 'done', downloaded: 2, total: 2 }, null, 'تمام شد — در حال راهاندازی مجدد...'],
  ] as const)('%s', (_name, progress, figure, words) => {
    expect(progressLineParts(progress)).toEqual({ figure, words });
  });
});

describe('installUpdate', () => {
  const update = { version: '1.2.0', currentVersion: '1.0.0', body: '', date: null };

  function fakeUpdater(events: DownloadEvent[], fail?: string, kept?: string) {
    return {
      downloadAndInstall: vi.fn(async (_update: unknown, onEvent: (event: DownloadEvent) => void) => {
        for (const event of events) onEvent(event);
        if (fail) throw fail;
        return kept ? { package: kept } : null;
      }),
      restartApp: vi.fn(async () => null),
    };
  }

  it('reports each download event, then done, then restarts', async () => {
    const updater = fakeUpdater([
      { event: 'Started', data: { contentLength: 10 } },
      { event: 'Progress', data: { chunkLength: 4 } },
      { event: 'Progress', data: { chunkLength: 6 } },
      { event: 'Finished' },
    ]);
    const seen: UpdateProgress[] = [];
    await installUpdate(update, (progress) => seen.push(progress), updater);
    expect(seen.map((p) => [p.stage, p.downloaded, p.total])).toEqual([
      ['downloading', 0, 10],
      ['downloading', 4, 10],
      ['downloading', 10, 10],
      ['installing', 10, 10],
      ['done', 10, 10],
    ]);
    expect(updater.restartApp).toHaveBeenCalledOnce();
  });

  it('answers a kept package for the package manager to install, and neither says done nor restarts', async () => {
    const updater = fakeUpdater([{ event: 'Finished' }], undefined, '/home/owner/Downloads/kilomark-app_1.2.0.deb');
    const seen: UpdateProgress[] = [];
    expect(await installUpdate(update, (progress) => seen.push(progress), updater)).toEqual({
      package: '/home/owner/Downloads/kilomark-app_1.2.0.deb',
    });
    expect(seen.map((p) => p.stage)).toEqual(['installing']);
    expect(updater.restartApp).not.toHaveBeenCalled();
  });

  it('takes no announced length as 0', async () => {
    const updater = fakeUpdater([{ event: 'Started', data: { contentLength: null } }]);
    const seen: UpdateProgress[] = [];
    await installUpdate(update, (progress) => seen.push(progress), updater);
    expect(seen[0]).toEqual({ stage: 'downloading', downloaded: 0, total: 0 });
  });

  it('passes a failure on and restarts nothing; no update does nothing', async () => {
    const updater = fakeUpdater([], 'the update was signed with another key than this build trusts');
    await expect(installUpdate(update, () => {}, updater)).rejects.toBe(
      'the update was signed with another key than this build trusts',
    );
    expect(updater.restartApp).not.toHaveBeenCalled();
    await installUpdate(null, () => {}, updater);
    expect(updater.downloadAndInstall).toHaveBeenCalledOnce();
  });
});
