// The invoice form's status: one save at a time, no close during a save nor a save during a close, a
// refusal that gives the form back as it was, and the page told once that the form is done.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flushSync } from 'svelte';
import { deferred } from '../../test/fakeShell';
import { core, resetInvoiceCore, toasts } from '../../test/invoiceCore';

vi.mock('$lib/api/shopCommands', () => import('../../test/invoiceCore').then((fake) => fake.invoiceCommands));
vi.mock('$lib/components/toast', () => import('../../test/invoiceCore').then((fake) => fake.toastModule));

const { InvoiceFormState } = await import('./invoiceFormState.svelte');
const { lookupCache } = await import('$lib/stores/lookupCache.svelte');
type Form = InstanceType<typeof InvoiceFormState>;

let cleanups: (() => void)[] = [];
beforeEach(() => {
  resetInvoiceCore();
  lookupCache.accounts.set([{ id: 1, name: 'صندوق', kind: 'cash', openingBalance: 0, note: '', balance: 0 }]);
  lookupCache.vehicles.set([
    { id: 1, plate: '12ب345-67', model: 'پژو', year: null, color: '', note: '', partyId: null, partyName: null, partyPhone: null,
      lastVisitAt: null, lastOdometer: null, visits: 0 },
  ]);
});
afterEach(() => {
  for (const cleanup of cleanups) cleanup();
  cleanups = [];
});

/** A form as a mounted component holds it, with one line ready to save (paid in full from the till). */
async function readyForm(kind: 'sale' | 'purchase', vehicleId: number | null = null) {
  const onclose = vi.fn();
  let form!: Form;
  cleanups.push($effect.root(() => void (form = new InvoiceFormState(kind, { vehicleId, onclose }))));
  const line = form.addHandLine('اجرت');
  line.unitPrice = 250000;
  form.note = 'صدای ترمز';
  flushSync();
  await vi.waitFor(() => expect(form.canSave).toBe(true));
  return { form, onclose };
}

/** What the clerk typed, which a refused save or a declined close must leave as it was. */
const typed = (form: Form) => ({
  lines: $state.snapshot(form.lines),
  note: form.note,
  payments: form.payments,
  party: form.party,
  vehicle: form.vehicle,
});

describe('the invoice form state', () => {
  it('takes one save at a time, and no close while the save runs', async () => {
    const { form, onclose } = await readyForm('sale', 1);
    const answer = deferred<number>();
    core.saveInvoice.mockReturnValue(answer.promise);

    const first = form.save();
    expect(form.status).toEqual({ step: 'saving' });
    const second = form.save();
    await form.close();
    expect(core.saveInvoice).toHaveBeenCalledTimes(1);
    expect(core.saveInvoiceDraft, 'closing kept no open invoice beside the sale').not.toHaveBeenCalled();
    expect(form.status).toEqual({ step: 'saving' });

    answer.resolve(41);
    await Promise.all([first, second]);
    expect(form.status).toEqual({ step: 'saved', invoiceId: 41 });
    expect(onclose, "the sale's viewer shows it first").not.toHaveBeenCalled();
    await form.save();
    expect(core.saveInvoice).toHaveBeenCalledTimes(1);
  });

  it('takes no save while closing keeps the lines as the open invoice', async () => {
    const { form, onclose } = await readyForm('sale', 1);
    const kept = deferred<null>();
    core.saveInvoiceDraft.mockReturnValueOnce(kept.promise);

    const closing = form.close();
    await vi.waitFor(() => expect(core.saveInvoiceDraft).toHaveBeenCalledTimes(1));
    expect(form.status).toEqual({ step: 'closing' });
    expect(form.canSave).toBe(false);
    await form.save();
    await form.close();
    expect(core.saveInvoice).not.toHaveBeenCalled();
    expect(core.saveInvoiceDraft).toHaveBeenCalledTimes(1);

    kept.resolve(null);
    await closing;
    expect(form.status).toEqual({ step: 'closed' });
    expect(onclose).toHaveBeenCalledTimes(1);
  });

  // Each refusal, then the same step again with the core agreeing.
  const refusals = [
    { name: 'the save of a sale', kind: 'sale', vehicleId: 1, step: 'save', refuses: core.saveInvoice, after: { step: 'saved', invoiceId: 7 } },
    { name: 'the save of a purchase', kind: 'purchase', vehicleId: null, step: 'save', refuses: core.saveInvoice, after: { step: 'closed' } },
    { name: "the close keeping a sale's open invoice", kind: 'sale', vehicleId: 1, step: 'close', refuses: core.saveInvoiceDraft, after: { step: 'closed' } },
  ] as const;

  it.each(refusals)('$name refused returns to editing with everything typed kept, and may be tried again', async (row) => {
    const { form, onclose } = await readyForm(row.kind, row.vehicleId);
    const before = typed(form);
    const act = () => (row.step === 'save' ? form.save() : form.close());
    row.refuses.mockRejectedValueOnce('دیسک پر است');

    await act();
    expect(toasts.error).toHaveBeenCalledWith('دیسک پر است');
    expect(form.status).toEqual({ step: 'editing' });
    expect(typed(form)).toEqual(before);
    expect(onclose).not.toHaveBeenCalled();
    expect(form.canSave).toBe(true);

    (row.refuses as typeof core.saveInvoice).mockResolvedValueOnce(7);
    await act();
    expect(row.refuses).toHaveBeenCalledTimes(2);
    expect(row.refuses.mock.calls[1]).toEqual(row.refuses.mock.calls[0]);
    expect(form.status).toEqual(row.after);
    expect(onclose).toHaveBeenCalledTimes(row.after.step === 'closed' ? 1 : 0);
  });

  it('tells the page once that it is done, however often its viewer closes', async () => {
    const { form, onclose } = await readyForm('sale');
    core.saveInvoice.mockResolvedValueOnce(3);
    await form.save();
    form.finish();
    form.finish();
    await form.close();
    expect(form.status).toEqual({ step: 'closed' });
    expect(onclose).toHaveBeenCalledTimes(1);
  });
});
