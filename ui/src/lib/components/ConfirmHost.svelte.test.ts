// The confirmation dialog in a DOM: every way out answers the pending request.
import { afterEach, describe, expect, it } from 'vitest';
import ConfirmHost from './ConfirmHost.svelte';
import { answerConfirm, confirm } from './confirmDialog.svelte';
import { mountInBody, settleAfterTimer as settle, unmountAll } from '../../test/mounted';

afterEach(() => {
  unmountAll();
  answerConfirm(false);
});

const showHost = () => mountInBody(ConfirmHost);

const buttonByText = (text: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === text);

describe('ConfirmHost', () => {
  it.each([
    { name: 'confirm answers true', act: () => buttonByText('شروع کار واقعی')!.click(), want: true },
    { name: 'cancel answers false', act: () => buttonByText('انصراف')!.click(), want: false },
    {
      name: 'Escape answers false',
      act: () => document.activeElement?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })),
      want: false,
    },
  ])('$name', async ({ act, want }) => {
    showHost();
    const answer = confirm({ title: 'شروع کار واقعی', description: 'یک\nدو', confirmLabel: 'شروع کار واقعی', destructive: false });
    await settle();
    expect(document.querySelector('[role="alertdialog"]')).not.toBeNull();
    act();
    await settle();
    expect(await answer).toBe(want);
  });

  it('answers false when the host is removed', async () => {
    const host = showHost();
    const answer = confirm('حذف شود؟');
    await settle();
    host.remove();
    expect(await answer).toBe(false);
  });
});
