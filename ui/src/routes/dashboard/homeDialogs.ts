// The home page's dialogs. Their code (with the invoice renderer, the pickers and the forms they pull in)
// is not needed for the home page's first screen: it is read once the page has been painted, and on first
// use if that comes sooner.
export const homeDialogs = {
  invoiceForm: () => import('$lib/workshop/InvoiceForm.svelte'),
  vehicleForm: () => import('$lib/workshop/VehicleForm.svelte'),
  vehicleFile: () => import('$lib/workshop/VehicleFile.svelte'),
  invoiceViewer: () => import('$lib/invoice/InvoiceViewer.svelte'),
  transactionForm: () => import('$lib/books/TransactionForm.svelte'),
  settleDialog: () => import('$lib/books/SettleDialog.svelte'),
};

/** Reads the code of every home dialog; a failed read is tried again when the dialog is opened. */
export function preloadHomeDialogs(): void {
  for (const read of Object.values(homeDialogs)) read().catch(() => {});
}
