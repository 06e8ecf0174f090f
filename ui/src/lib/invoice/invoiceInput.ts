// What the invoice form sends: the stored invoice, and the open invoice kept
// for a vehicle (its own JSON text) with the way back into form lines.
import type { InvoiceDraftInput, InvoiceInput, InvoiceKind } from '$lib/api/types/invoices';
import type { Id } from '$lib/api/types/record';
import { handLine, invoiceTotal, nextKilometre, productLine, type FormLine, type PickableProduct } from './invoiceLines';
import { paymentInputs, type PaymentMap } from './payments';

export interface FormFields {
  kind: InvoiceKind;
  partyId: Id | null;
  vehicleId: Id | null;
  odometer: number;
  note: string;
  lines: readonly FormLine[];
}

export function saveInput(
  form: FormFields,
  at: number,
  payments: PaymentMap,
  accounts: readonly { id: Id }[],
): InvoiceInput {
  const vehicleChosen = form.vehicleId !== null;
  return {
    kind: form.kind,
    partyId: form.partyId,
    at,
    items: form.lines.map((line) => {
      const next = nextKilometre(line, vehicleChosen, form.odometer);
      return {
        productId: line.productId,
        title: line.title.trim(),
        quantity: line.quantity,
        unitPrice: line.unitPrice,
        nextOdometer: next === 0 ? null : next,
        deduction: line.deduction,
      };
    }),
    discountAmount: 0,
    payments: paymentInputs(payments, accounts),
    note: form.note,
    vehicleId: form.vehicleId,
    odometer: vehicleChosen && form.odometer !== 0 ? form.odometer : null,
  };
}

/** The open invoice kept for the vehicle; keys in the order the stored text has them. */
export function draftInput(form: FormFields & { vehicleId: Id }): InvoiceDraftInput {
  const data = {
    odometer: form.odometer,
    note: form.note,
    lines: form.lines.map((line) => ({
      productId: line.productId,
      title: line.title,
      quantity: line.quantity,
      unitPrice: line.unitPrice,
      deduction: line.deduction,
      nextTyped: line.nextTyped,
    })),
  };
  const total = invoiceTotal(form.lines);
  return {
    vehicleId: form.vehicleId,
    partyId: form.partyId,
    data: JSON.stringify(data),
    itemCount: form.lines.length,
    totalAmount: Math.max(0, Number(total)),
    summary: form.lines
      .map((line) => line.title.trim())
      .filter((title) => title !== '')
      .join('، '),
    updatedAt: 0,
    plate: '',
    model: '',
    partyName: null,
  };
}

export interface LoadedDraft {
  lines: FormLine[];
  odometer: number;
  note: string;
}

const num = (value: unknown, fallback = 0) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

/**
 * The open invoice's text read back into lines. Product lines take the
 * product's current data and keep the stored quantity; lines of products that
 * are gone are dropped. Null when the text does not parse.
 */
export function readDraft(data: string, products: readonly PickableProduct[], nextKey: () => number): LoadedDraft | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(data);
  } catch {
    return null;
  }
  if (parsed === null || typeof parsed !== 'object') return null;
  const stored = parsed as { odometer?: unknown; note?: unknown; lines?: unknown };
  const byId = new Map(products.map((product) => [product.id, product]));
  const lines: FormLine[] = [];
  for (const element of Array.isArray(stored.lines) ? stored.lines : []) {
    if (element === null || typeof element !== 'object') continue;
    const entry = element as Record<string, unknown>;
    const deduction = num(entry.deduction);
    let line: FormLine;
    if (entry.productId != null) {
      const product = byId.get(entry.productId as Id);
      if (!product) continue;
      line = productLine(nextKey(), product, 'sale', num(entry.quantity));
    } else {
      line = {
        ...handLine(nextKey(), typeof entry.title === 'string' ? entry.title : ''),
        quantity: num(entry.quantity),
        unitPrice: num(entry.unitPrice),
        nextTyped: typeof entry.nextTyped === 'number' ? entry.nextTyped : null,
      };
    }
    lines.push({ ...line, deduction, deducting: deduction > 0 });
  }
  return { lines, odometer: num(stored.odometer), note: typeof stored.note === 'string' ? stored.note : '' };
}
