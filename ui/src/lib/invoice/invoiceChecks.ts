// The invoice form's checks, in the order the user meets them; the first that
// fails is shown in the footer and keeps the save button disabled.
import type { InvoiceKind } from '$lib/api/types/invoices';
import type { Id } from '$lib/api/types/record';
import { AMOUNT_HINTS, MAX_AMOUNT, MAX_NEXT_KILOMETRE, MAX_ODOMETER } from '$lib/format/amountEntry';
import { invoiceTotal, lineGross, nextKilometre, type FormLine } from './invoiceLines';

export interface CheckedInvoice {
  kind: InvoiceKind;
  lines: readonly FormLine[];
  overStock: ReadonlySet<Id>;
  remaining: number;
  partyId: Id | null;
  vehicleChosen: boolean;
  odometer: number;
}

export function invoiceProblem(form: CheckedInvoice): string | null {
  const { kind, lines, odometer } = form;
  const next = lines.map((line) => nextKilometre(line, form.vehicleChosen, odometer));
  if (lines.length === 0) return 'دستکم یک قلم اضافه کنید';
  const pastLimit = figurePastLimit(lines, next, odometer) ?? totalPastLimit(invoiceTotal(lines));
  if (pastLimit) return pastLimit;
  if (lines.some((line) => line.quantity <= 0)) return 'تعداد یک قلم خالی است';
  if (lines.some((line) => line.title.trim() === '')) return 'شرح یک قلم خالی است';
  if (kind === 'sale' && lines.some((line) => line.productId !== null && form.overStock.has(line.productId))) {
    return 'موجودی یک کالا کافی نیست';
  }
  if (lines.some((line) => BigInt(line.deduction) > lineGross(line))) return 'کسر یک قلم بیشتر از مبلغ همان قلم است';
  if (form.remaining < 0) return 'مبلغ پرداختی بیشتر از مبلغ فاکتور است';
  if (form.remaining > 0 && form.partyId === null) {
    return kind === 'sale' ? 'برای فروش نسیه، مشتری را انتخاب کنید' : 'برای خرید نسیه، تأمینکننده را انتخاب کنید';
  }
  if (next.some((km) => km > 0) && odometer === 0) return 'کیلومتر فعلی خودرو را وارد کنید';
  if (next.some((km) => km > 0 && km <= odometer)) return 'کیلومتر بعدی باید بیشتر از کیلومتر فعلی باشد';
  return null;
}

/** A figure past what the core accepts, named with its line and its limit; its field is marked too. */
function figurePastLimit(lines: readonly FormLine[], next: readonly number[], odometer: number): string | null {
  if (odometer > MAX_ODOMETER) return `کیلومتر فعلی ${AMOUNT_HINTS.tooLarge(MAX_ODOMETER)}`;
  for (const [index, line] of lines.entries()) {
    const title = line.title.trim();
    if (line.unitPrice > MAX_AMOUNT) return `قیمت واحد «${title}» ${AMOUNT_HINTS.tooLarge(MAX_AMOUNT)}`;
    if (line.deduction > MAX_AMOUNT) return `کسر «${title}» ${AMOUNT_HINTS.tooLarge(MAX_AMOUNT)}`;
    if (next[index] > MAX_NEXT_KILOMETRE) return `کیلومتر بعدی «${title}» ${AMOUNT_HINTS.tooLarge(MAX_NEXT_KILOMETRE)}`;
  }
  return null;
}

/** What the core answers for an invoice whose total is past the largest amount; the form says it beside the total. */
export const TOTAL_PAST_LIMIT = 'جمع فاکتور بیش از اندازه بزرگ است';

/** The sentence for a total past the largest amount the core accepts, or null. */
export const totalPastLimit = (total: bigint): string | null => (total > BigInt(MAX_AMOUNT) ? TOTAL_PAST_LIMIT : null);
