import { afterEach, describe, expect, it } from 'vitest';
import { answerConfirm, confirm, confirmDialog } from './confirmDialog.svelte';

afterEach(() => answerConfirm(false));

describe('confirmDialog', () => {
  const cases = [
    {
      name: 'a text is the title, with the default labels and a destructive button',
      request: 'حذف شود؟',
      want: { title: 'حذف شود؟', description: null, confirmLabel: 'تأیید', cancelLabel: 'انصراف', destructive: true },
    },
    {
      name: 'destructive stays on unless exactly false',
      request: { title: 't', description: 'a\nb', destructive: undefined },
      want: { title: 't', description: 'a\nb', confirmLabel: 'تأیید', cancelLabel: 'انصراف', destructive: true },
    },
    {
      name: 'own labels and a plain button',
      request: { title: 't', confirmLabel: 'باطل شود', cancelLabel: 'نه', destructive: false },
      want: { title: 't', description: null, confirmLabel: 'باطل شود', cancelLabel: 'نه', destructive: false },
    },
  ];

  it.each(cases)('$name', ({ request, want }) => {
    void confirm(request);
    expect(confirmDialog.pending).toEqual(want);
  });

  it('answers the pending request and clears it', async () => {
    const answer = confirm('t');
    answerConfirm(true);
    expect(await answer).toBe(true);
    expect(confirmDialog.pending).toBeNull();
  });

  it('answers the pending request with false when a second one comes', async () => {
    const first = confirm('first');
    const second = confirm('second');
    expect(await first).toBe(false);
    expect(confirmDialog.pending?.title).toBe('second');
    answerConfirm(true);
    expect(await second).toBe(true);
  });

  it('ignores an answer when nothing is pending', () => {
    expect(() => answerConfirm(true)).not.toThrow();
    expect(confirmDialog.pending).toBeNull();
  });
});
