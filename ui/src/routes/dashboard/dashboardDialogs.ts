// The dashboard's dialogs. Their code (with the invoice renderer, the pickers and the forms they pull in)
// is not needed for the dashboard's first screen: it is read once the page has been painted, and on first
// use if that comes sooner.
import { lazyComponent } from '$lib/lazyComponent.svelte';

export const dashboardDialogs = {
  invoiceForm: lazyComponent(() => import('$lib/invoice/InvoiceForm.svelte')),
  vehicleForm: lazyComponent(() => import('$lib/workshop/VehicleForm.svelte')),
  vehicleFile: lazyComponent(() => import('$lib/workshop/VehicleFile.svelte')),
  invoiceViewer: lazyComponent(() => import('$lib/invoice/InvoiceViewer.svelte')),
  transactionForm: lazyComponent(() => import('$lib/books/TransactionForm.svelte')),
  settleDialog: lazyComponent(() => import('$lib/books/SettleDialog.svelte')),
};
