// The confirmation dialog in a DOM: every way out answers the pending request.
import { afterEach, describe, expect, it, vi } from 'vitest';
import ConfirmHost from './ConfirmHost.svelte';
import { answerConfirm, confirm } from './confirmDialog.svelte';
import { deferred } from '../../test/fakeShell';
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

  it('holds the dialog with both buttons disabled while the confirmed command runs, then closes', async () => {
    showHost();
    const command = deferred<void>();
    let runs = 0;
    const answer = confirm({
      title: 'فاکتور باز پاک شود؟',
      confirmLabel: 'پاک کردن',
      run: () => {
        runs++;
        return command.promise;
      },
    });
    await settle();
    buttonByText('پاک کردن')!.click();
    await settle();
    buttonByText('پاک کردن')!.click();
    document.activeElement?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    await settle();
    expect(runs).toBe(1);
    expect(document.querySelector('[role="alertdialog"]')).not.toBeNull();
    expect([buttonByText('پاک کردن')!.disabled, buttonByText('انصراف')!.disabled]).toEqual([true, true]);
    expect(await confirm('دوباره؟')).toBe(false);

    command.resolve();
    expect(await answer).toBe(true);
    // The dialog leaves through its closing animation, whose end comes later on a loaded machine.
    await vi.waitFor(() => expect(document.querySelector('[role="alertdialog"]')).toBeNull());
  });

  it('closes after a failed command too; the caller has shown its failure', async () => {
    showHost();
    const answer = confirm({ title: 'حذف شود؟', confirmLabel: 'حذف', run: () => Promise.reject(new Error('x')) });
    await settle();
    buttonByText('حذف')!.click();
    expect(await answer).toBe(true);
    await vi.waitFor(() => expect(document.querySelector('[role="alertdialog"]')).toBeNull());
  });
});
