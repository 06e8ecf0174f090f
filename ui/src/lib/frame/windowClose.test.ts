import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const confirmDiscard = vi.fn<() => Promise<boolean>>();
vi.mock('$lib/components/unsavedWork', () => ({ confirmDiscard: () => confirmDiscard() }));

const { answerWindowClose, holdOnWindowClose } = await import('./windowClose');
const { router } = await import('$lib/router/router.svelte');

describe("the window's close", () => {
  let ends: (() => void)[] = [];
  const hold = (unsaved: boolean, keep?: () => Promise<boolean>) => ends.push(holdOnWindowClose({ unsaved: () => unsaved, keep: () => keep }));
  const answer = async () => {
    const first = answerWindowClose();
    return first === 'close' ? 'close' : (await window.kilomarkCloseAnswer) ? 'leave' : 'stay';
  };

  beforeEach(() => confirmDiscard.mockReset());
  afterEach(() => {
    for (const end of ends) end();
    ends = [];
  });

  it('closes at once with no form open, or forms without typed work', async () => {
    expect(await answer()).toBe('close');
    hold(false);
    expect(await answer()).toBe('close');
    expect(confirmDiscard).not.toHaveBeenCalled();
  });

  it.each([
    { clerk: 'goes on writing', chooses: false, want: 'stay' },
    { clerk: 'leaves', chooses: true, want: 'leave' },
  ])('asks once for all the forms with typed work, and the window stays when the clerk $clerk', async ({ chooses, want }) => {
    confirmDiscard.mockResolvedValue(chooses);
    hold(true);
    hold(true);
    expect(await answer()).toBe(want);
    expect(confirmDiscard).toHaveBeenCalledTimes(1);
  });

  it('keeps what a form keeps before closing, and stays when keeping fails or is declined', async () => {
    const keep = vi.fn<() => Promise<boolean>>().mockResolvedValue(true);
    hold(false, keep);
    expect(await answer()).toBe('leave');
    expect(keep).toHaveBeenCalledTimes(1);
    keep.mockResolvedValue(false);
    expect(await answer()).toBe('stay');
  });

  it("keeps nothing when the clerk goes on writing in another form", async () => {
    confirmDiscard.mockResolvedValue(false);
    const keep = vi.fn<() => Promise<boolean>>().mockResolvedValue(true);
    hold(false, keep);
    hold(true);
    expect(await answer()).toBe('stay');
    expect(keep).not.toHaveBeenCalled();
  });

  it("asks the page's own leave check, as a move away does", async () => {
    const check = vi.fn<() => Promise<boolean>>().mockResolvedValue(false);
    const stop = router.guardLeaving(check);
    try {
      expect(await answer()).toBe('stay');
      expect(check).toHaveBeenCalledTimes(1);
    } finally {
      stop();
    }
    expect(await answer()).toBe('close');
  });

  it('a form closed is no longer counted', async () => {
    hold(true);
    ends.pop()?.();
    expect(await answer()).toBe('close');
  });
});
