// What closing the invoice form does with the vehicles' open invoices. The
// new open invoice is written before the one read into the form is deleted,
// and another vehicle's open invoice that this form never read is replaced
// only after the user agrees.
import type { InvoiceKind } from '$lib/api/types/invoices';
import type { Id } from '$lib/api/types/record';

export interface CloseState {
  kind: InvoiceKind;
  vehicleId: Id | null;
  lineCount: number;
  /** The vehicle whose open invoice was read into the form, or null. */
  loadedFrom: Id | null;
}

export interface ClosePlan {
  /** Keep the form's lines as the chosen vehicle's open invoice. */
  save: boolean;
  /** Before saving, ask whether an open invoice of the chosen vehicle that this form did not read may be replaced. */
  askBeforeReplacing: boolean;
  /** The vehicle whose open invoice is deleted once the save (if any) succeeded. */
  remove: Id | null;
}

export function planClose(state: CloseState): ClosePlan {
  if (state.kind !== 'sale') return { save: false, askBeforeReplacing: false, remove: null };
  const { vehicleId, loadedFrom } = state;
  if (vehicleId !== null && state.lineCount > 0) {
    return {
      save: true,
      askBeforeReplacing: vehicleId !== loadedFrom,
      remove: loadedFrom !== null && loadedFrom !== vehicleId ? loadedFrom : null,
    };
  }
  // Nothing to keep. The open invoice that was read is deleted only when the
  // user emptied the lines; lines left without a vehicle keep it as it was.
  return { save: false, askBeforeReplacing: false, remove: state.lineCount === 0 ? loadedFrom : null };
}

/**
 * After a sale is stored: the core has deleted the open invoice of the sale's
 * vehicle; one read from another vehicle is now billed on this invoice too.
 */
export const staleAfterSale = (vehicleId: Id | null, loadedFrom: Id | null): Id | null =>
  loadedFrom !== null && loadedFrom !== vehicleId ? loadedFrom : null;
