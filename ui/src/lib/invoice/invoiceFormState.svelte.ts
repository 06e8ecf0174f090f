// The invoice form's state: what is typed, the figures worked out from it, and where the form is in its
// life, as one status. The component renders it and keeps only what needs the document (the focus, the
// keys, a field's own refusal). Made while a component initialises (its effects live as long as the
// component), or inside `$effect.root` in a test:
//   const form = new InvoiceFormState('sale', { partyId, vehicleId, onclose });
//   await form.save();   // editing → saving → saved (a sale's viewer), closed (a purchase) or editing again
import { untrack } from 'svelte';
import { errorText, holdDataChanged, shopCommands } from '$lib/api';
import type { InvoiceKind } from '$lib/api/types/invoices';
import type { Product } from '$lib/api/types/products';
import type { Id } from '$lib/api/types/record';
import { confirmDialog } from '$lib/components/confirmDialog.svelte';
import { toast } from '$lib/components/toast';
import { noonOf, timestampForDay } from '$lib/format/jalali';
import { lookupCache } from '$lib/stores/lookupCache.svelte';
import { invoiceProblem, totalPastLimit } from './invoiceChecks';
import { draftInput, readDraft, saveInput } from './invoiceInput';
import { handLine, invoiceTotal, overStockProducts, toggleProduct, type FormLine } from './invoiceLines';
import { planClose, staleAfterSale } from './openInvoice';
import { followTotal, paidAmount, typedAmount, type DefaultAccount, type PaymentMap } from './payments';

/**
 * Where the form is. Only `editing` takes a save or a close; `saved` is a stored sale whose viewer shows
 * it; `closed` has told the page (its `onclose` ran, once).
 */
export type FormStatus =
  | { step: 'editing' }
  | { step: 'saving' }
  | { step: 'closing' }
  | { step: 'saved'; invoiceId: Id }
  | { step: 'closed' };

export interface InvoiceFormOptions {
  partyId?: Id | null;
  vehicleId?: Id | null;
  onclose: () => void;
}

const EDITING: FormStatus = { step: 'editing' };

export class InvoiceFormState {
  readonly kind: InvoiceKind;
  readonly sale: boolean;
  /** A sale started for a vehicle: the odometer takes the focus first. */
  readonly openedForVehicle: boolean;

  party = $state<Id | null>(null);
  vehicle = $state<Id | null>(null);
  odometer = $state(0);
  day = $state(noonOf(new Date()));
  note = $state('');
  lines = $state<FormLine[]>([]);
  /** The product picker is open, with its search. */
  picking = $state(false);
  pickerQuery = $state('');

  #status = $state.raw<FormStatus>(EDITING);
  #payments = $state.raw<PaymentMap>({});
  #defaultAccount = $state<DefaultAccount>('unset');
  /** The vehicle whose open invoice was read into the form. */
  #loadedFrom = $state<Id | null>(null);
  #onclose: () => void;
  #keys = 0;
  #linesBeforePicking = 0;
  // A sale's viewer opens before the lists and cards are read again: the data-changed event is held back
  // until the viewer has drawn its invoice (or the save failed, or the form went).
  #releaseDataChanged = () => {};

  constructor(kind: InvoiceKind, options: InvoiceFormOptions) {
    this.kind = kind;
    this.sale = kind === 'sale';
    this.openedForVehicle = this.sale && options.vehicleId != null;
    this.party = options.partyId ?? null;
    this.vehicle = this.sale ? (options.vehicleId ?? null) : null;
    this.#onclose = options.onclose;

    // The vehicle's owner becomes the party while none is chosen.
    $effect(() => {
      const owner = this.chosenVehicle?.partyId;
      if (owner != null && this.party == null) this.party = owner;
    });

    // The default account takes the whole total and follows it.
    $effect(() => {
      const next = followTotal(untrack(() => this.#payments), this.#defaultAccount, this.accounts, this.total);
      untrack(() => {
        if (next !== this.#payments) this.#payments = next;
      });
    });

    // The chosen vehicle's open invoice is read into an empty form.
    $effect(() => {
      const chosen = this.vehicle;
      if (this.sale && chosen != null) untrack(() => void this.#loadOpenInvoice(chosen));
    });

    $effect(() => () => this.#releaseDataChanged());
  }

  get status(): FormStatus {
    return this.#status;
  }
  get payments(): PaymentMap {
    return this.#payments;
  }

  readonly products = $derived(lookupCache.products.current);
  readonly accounts = $derived(lookupCache.accounts.current);
  readonly chosenVehicle = $derived(
    this.vehicle == null ? undefined : lookupCache.vehicles.current.find((v) => v.id === this.vehicle),
  );
  readonly partyName = $derived(
    this.party == null ? null : (lookupCache.parties.current.find((p) => p.id === this.party)?.name ?? null),
  );
  /** Exact, as the core works it out; the payments and what remains are whole amounts within the limit. */
  readonly exactTotal = $derived(invoiceTotal(this.lines));
  readonly total = $derived(Number(this.exactTotal));
  readonly totalRefused = $derived(totalPastLimit(this.exactTotal));
  readonly remaining = $derived(this.total - paidAmount(this.#payments, this.accounts));
  // The kind is set in the constructor, after the fields: read when first asked for, not here.
  readonly overStock = $derived.by(() => overStockProducts(this.kind, this.lines, this.products));
  /** The first check that fails, shown in the footer; null when the invoice may be saved. */
  readonly problem = $derived.by(() =>
    invoiceProblem({
      kind: this.kind,
      lines: this.lines,
      overStock: this.overStock,
      remaining: this.remaining,
      partyId: this.party,
      vehicleChosen: this.vehicle != null,
      odometer: this.odometer,
    }),
  );
  readonly lastOdometer = $derived(this.chosenVehicle?.lastOdometer ?? null);
  readonly canSave = $derived(this.#status.step === 'editing' && this.problem === null);

  // Closing throws typed work away unless a vehicle keeps it as its open invoice, which it does only for
  // lines (with the odometer and the note beside them): a vehicle's odometer or note typed before any line
  // would go too.
  readonly keptAsOpenInvoice = $derived.by(() => this.sale && this.vehicle != null && this.lines.length > 0);
  readonly unsaved = $derived(
    this.#status.step !== 'saved' &&
      !this.keptAsOpenInvoice &&
      (this.lines.length > 0 || this.note.trim() !== '' || (this.vehicle != null && this.odometer !== 0)),
  );

  async #loadOpenInvoice(chosen: Id) {
    let draft;
    try {
      draft = await shopCommands.getInvoiceDraft(chosen);
    } catch {
      return; // read as no open invoice
    }
    if (!draft || this.lines.length > 0 || this.vehicle !== chosen) return;
    const stored = readDraft(draft.data, this.products, this.#nextKey);
    if (!stored) return;
    this.lines = stored.lines;
    if (this.odometer === 0) this.odometer = stored.odometer;
    if (this.note === '') this.note = stored.note;
    if (draft.partyId != null) this.party = draft.partyId;
    this.#loadedFrom = chosen;
  }

  #nextKey = () => ++this.#keys;

  /** Adds a line typed by hand and answers it (its row takes the focus). */
  addHandLine(title = ''): FormLine {
    this.lines.push(handLine(this.#nextKey(), title));
    return this.lines[this.lines.length - 1];
  }

  /** Takes a line out and answers the line that took its place, or the one before it; null when none is left. */
  removeLine(index: number): FormLine | null {
    this.lines = this.lines.filter((_, at) => at !== index);
    return this.lines[Math.min(index, this.lines.length - 1)] ?? null;
  }

  // The lines already in the form are handed on as they are: copied, every line's row was drawn again on each pick.
  pickProduct(product: Product): void {
    this.lines = toggleProduct(this.lines, product, this.kind, this.#nextKey());
  }

  openPicker(): void {
    this.#linesBeforePicking = this.lines.length;
    this.pickerQuery = '';
    this.picking = true;
  }

  /** Closes the picker and answers the first line it added (it takes the focus), or null. */
  closePicker(): FormLine | null {
    this.picking = false;
    return this.lines[this.#linesBeforePicking] ?? null;
  }

  typePayment(accountId: Id, amount: number): void {
    const typed = typedAmount(this.#payments, accountId, amount);
    this.#defaultAccount = typed.choice;
    this.#payments = typed.map;
  }

  /** The account that takes the whole total, and follows it. */
  payAllFrom(accountId: Id): void {
    this.#defaultAccount = accountId;
  }

  allCredit(): void {
    this.#defaultAccount = null;
    this.#payments = {};
  }

  #fields() {
    const { kind, party: partyId, vehicle: vehicleId, odometer, note } = this;
    return { kind, partyId, vehicleId, odometer, note, lines: $state.snapshot(this.lines) };
  }

  /** Tells the page the form is done, once. */
  finish(): void {
    this.#releaseDataChanged();
    if (this.#status.step === 'closed') return;
    this.#status = { step: 'closed' };
    this.#onclose();
  }

  /** The sale's viewer has drawn its invoice: the lists may be read again. */
  invoiceDrawn(): void {
    this.#releaseDataChanged();
  }

  /** Stores the invoice. Only an editable form without a problem saves; a refusal is told and the form stays as it was. */
  async save(): Promise<void> {
    if (!this.canSave) return;
    this.#status = { step: 'saving' };
    if (this.sale) holdDataChanged(new Promise<void>((release) => (this.#releaseDataChanged = release)));
    try {
      const input = saveInput(this.#fields(), timestampForDay(this.day), this.#payments, this.accounts);
      const id = await shopCommands.saveInvoice(input);
      toast.success(this.sale ? 'فاکتور فروش ثبت شد' : 'فاکتور خرید ثبت شد');
      // Lines read from another vehicle's open invoice are billed now; that open invoice goes.
      const billed = this.sale ? staleAfterSale(this.vehicle, this.#loadedFrom) : null;
      if (billed !== null) {
        try {
          await shopCommands.deleteInvoiceDraft(billed);
        } catch (reason) {
          toast.error(errorText(reason));
        }
      }
      if (this.sale) this.#status = { step: 'saved', invoiceId: id };
      else this.finish();
    } catch (reason) {
      toast.error(errorText(reason));
      this.#status = EDITING;
    } finally {
      if (this.#status.step !== 'saved') this.#releaseDataChanged();
    }
  }

  /** Closing unsaved: keeps a vehicle's lines as its open invoice; stays open when that fails or is declined. */
  async close(): Promise<void> {
    if (this.#status.step !== 'editing') return;
    this.#status = { step: 'closing' };
    try {
      if (await this.#keepOpenInvoice()) this.finish();
    } finally {
      if (this.#status.step === 'closing') this.#status = EDITING;
    }
  }

  /** Writes the form's lines as the vehicle's open invoice where they belong; false when declined or refused. */
  async #keepOpenInvoice(): Promise<boolean> {
    const plan = planClose({ kind: this.kind, vehicleId: this.vehicle, lineCount: this.lines.length, loadedFrom: this.#loadedFrom });
    if (plan.save && this.vehicle != null) {
      const target = this.vehicle;
      if (plan.askBeforeReplacing) {
        const existing = await shopCommands.getInvoiceDraft(target).catch(() => null);
        if (existing && !(await confirmReplace(existing.summary))) return false;
      }
      try {
        await shopCommands.saveInvoiceDraft(draftInput({ ...this.#fields(), vehicleId: target }));
      } catch (reason) {
        toast.error(errorText(reason));
        return false;
      }
      toast.success('فاکتور باز این خودرو نگه داشته شد');
    }
    if (plan.remove !== null) {
      try {
        await shopCommands.deleteInvoiceDraft(plan.remove);
      } catch (reason) {
        toast.error(errorText(reason));
      }
    }
    return true;
  }
}

const confirmReplace = (summary: string) =>
  confirmDialog.confirm({
    title: 'این خودرو فاکتور باز دیگری دارد؛ جایگزین شود؟',
    description: `فاکتور باز قبلی${summary ? ` (${summary})` : ''} پاک میشود و این اقلام به جای آن نگه داشته میشود.`,
    confirmLabel: 'جایگزین شود',
    cancelLabel: 'برگشت به فاکتور',
  });
