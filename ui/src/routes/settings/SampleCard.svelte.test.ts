// The sample workshop card: which buttons the status offers, the confirmation before rebuilding, and a
// refused choice that can be made again.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { sampleStatus } from '$lib/stores/sampleStatus.svelte';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import SampleCard from './SampleCard.svelte';
import { mountInBody, settleAfterTimer as settle, unmountAll } from '../../test/mounted';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('$lib/components/toast', () => ({ toast: toasts }));
const confirmed = vi.hoisted(() => ({ answer: vi.fn(async () => true) }));
vi.mock('$lib/components/confirmDialog.svelte', () => ({ confirm: confirmed.answer }));
const moves = vi.hoisted(() => ({ open: vi.fn(async (_fresh: boolean) => {}), leave: vi.fn(async () => {}) }));
vi.mock('$lib/stores/sampleStatus.svelte', async (original) => ({
  ...(await original<typeof import('$lib/stores/sampleStatus.svelte')>()),
  openSampleShop: moves.open,
  leaveSampleShop: moves.leave,
}));

afterEach(() => {
  unmountAll();
  uninstallShell();
  sampleStatus.set(null);
  vi.clearAllMocks();
  confirmed.answer.mockImplementation(async () => true);
  moves.open.mockImplementation(async () => {});
  moves.leave.mockImplementation(async () => {});
});

function showCard(active: boolean, exists: boolean) {
  sampleStatus.set({ active, exists, welcomeDue: false });
  const { target } = mountInBody(SampleCard);
  const buttons = () => [...target.querySelectorAll('button')];
  const labels = () => buttons().map((button) => button.textContent?.trim());
  const button = (label: string) => buttons().find((b) => b.textContent?.trim() === label)!;
  return { labels, button, buttons };
}

const OPEN = 'باز کردن اتوسرویس نمونه';
const FRESH = 'ساختن از نو';
const REAL = 'شروع کار واقعی';

describe('SampleCard', () => {
  it.each([
    ['no sample file yet', false, false, [OPEN]],
    ['a sample file left from before', false, true, [FRESH, OPEN]],
    ['the sample is open', true, true, [FRESH, REAL]],
  ])('%s: offers %j', (_name, active, exists, want) => {
    installFakeShell();
    expect(showCard(active, exists).labels()).toEqual(want);
  });

  it.each([
    { name: 'opening asks nothing', active: false, click: OPEN, confirm: true, open: [[false]], leave: 0, asked: 0 },
    { name: 'rebuilding asks first', active: true, click: FRESH, confirm: true, open: [[true]], leave: 0, asked: 1 },
    { name: 'a declined rebuild does nothing', active: true, click: FRESH, confirm: false, open: [], leave: 0, asked: 1 },
    { name: 'real work asks nothing', active: true, click: REAL, confirm: true, open: [], leave: 1, asked: 0 },
  ])('$name', async (row) => {
    installFakeShell();
    confirmed.answer.mockImplementation(async () => row.confirm);
    const card = showCard(row.active, true);
    card.button(row.click).click();
    await settle();
    expect(moves.open.mock.calls).toEqual(row.open);
    expect(moves.leave).toHaveBeenCalledTimes(row.leave);
    expect(confirmed.answer).toHaveBeenCalledTimes(row.asked);
    if (row.asked) {
      expect(confirmed.answer).toHaveBeenCalledWith({
        title: 'ساختن اتوسرویس نمونه از نو',
        description:
          'هر چه در اتوسرویس نمونه ثبت یا تغییر دادهاید پاک میشود و نمونه با تاریخهای امروز از نو ساخته میشود. اطلاعات واقعی شما دست نمیخورد.',
        confirmLabel: 'ساختن از نو',
      });
    }
  });

  it('disables every button while a choice runs, and a refusal shows its text and enables them again', async () => {
    installFakeShell();
    let refuse!: (reason: unknown) => void;
    moves.open.mockImplementation(() => new Promise<void>((_done, fail) => (refuse = fail)));
    const card = showCard(false, true);
    card.button(OPEN).click();
    await settle();
    expect(card.buttons().map((b) => [b.disabled, b.getAttribute('aria-busy')])).toEqual([
      [true, null],
      [true, 'true'],
    ]);
    refuse('ساختن اتوسرویس نمونه انجام نشد');
    await settle();
    expect(toasts.error).toHaveBeenCalledWith('ساختن اتوسرویس نمونه انجام نشد');
    expect(card.buttons().map((b) => b.disabled)).toEqual([false, false]);
  });

  it('outside the desktop shell only explains', async () => {
    const card = showCard(false, false);
    card.button(OPEN).click();
    await settle();
    expect(toasts.error).toHaveBeenCalledWith('اتوسرویس نمونه فقط در نسخه دسکتاپ باز میشود');
    expect(moves.open).not.toHaveBeenCalled();
  });
});
