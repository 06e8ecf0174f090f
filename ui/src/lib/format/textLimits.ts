/**
 * The longest text each stored field takes, in characters, as the core checks it
 * (src/ledger/text_limits.h; textLimits.test.ts keeps the two equal). A field's
 * maxlength counts UTF-16 units, so it never lets through more than the core takes.
 */
export const TEXT_LIMITS = {
  'account.name': 200,
  'account.note': 4000,
  'category.name': 200,
  'party.name': 200,
  'party.phone': 60,
  'party.address': 4000,
  'party.note': 4000,
  'cheque.number': 200,
  'cheque.bank': 200,
  'cheque.note': 4000,
  'transaction.title': 200,
  'transaction.note': 4000,
  'product.name': 200,
  'product.code': 20,
  'product.unit': 200,
  'product.serviceName': 200,
  'stockCount.note': 4000,
  'invoiceItem.title': 200,
  'invoice.note': 4000,
  'vehicle.plate': 30,
  'vehicle.model': 200,
  'vehicle.color': 200,
  'vehicle.note': 4000,
  'shop.name': 60,
  'shop.phone': 60,
  'shop.address': 200,
  'shop.invoiceNote': 400,
  'window.title': 200,
  'backup.destination': 4000,
} as const;

export type TextField = keyof typeof TEXT_LIMITS;
