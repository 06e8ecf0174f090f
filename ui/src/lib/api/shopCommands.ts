// Wrappers of the commands on the shop's records. Queries invoke plainly;
// changes go through invokeMutation so open screens reload.
import { toArrayBuffer, toBytes, type Bytes } from './bytes';
import { invokeCommand as query, invokeMutation as change } from './invoke';
import { queryKeptList as keptList } from './keptLists';
import type {
  Account,
  AccountInput,
  Category,
  CategoryInput,
  Cheque,
  ChequeInput,
  Transaction,
  TransactionInput,
} from './types/books';
import type {
  InvoiceDetail,
  InvoiceDraft,
  InvoiceDraftInput,
  InvoiceInput,
  InvoiceKind,
  InvoiceListRow,
} from './types/invoices';
import type { Party, PartyInput, StatementRow } from './types/parties';
import type { Product, ProductInput, StockMovementRow } from './types/products';
import type { Id, UnixSeconds } from './types/record';
import type { ReportRows } from './types/reports';
import type {
  ServiceDue,
  ServiceDueSummary,
  Vehicle,
  VehicleCounts,
  VehicleFileReply,
  VehicleInput,
} from './types/vehicles';

// Accounts, categories, parties
export const listAccounts = () => keptList<Account>('list_accounts');
export const saveAccount = (input: AccountInput) => change<Id>('save_account', { input });
export const deleteAccount = (id: Id) => change<null>('delete_account', { id });

export const listCategories = () => keptList<Category>('list_categories');
export const saveCategory = (input: CategoryInput) => change<Id>('save_category', { input });
export const deleteCategory = (id: Id) => change<null>('delete_category', { id });

export const listParties = () => keptList<Party>('list_parties');
export const saveParty = (input: PartyInput) => change<Id>('save_party', { input });
export const deleteParty = (id: Id) => change<null>('delete_party', { id });
export const getPartyStatement = (partyId: Id) =>
  query<StatementRow[]>('get_party_statement', { partyId });

// Money rows and monthly expenses
export const listTransactions = (from: UnixSeconds, to: UnixSeconds) =>
  query<Transaction[]>('list_transactions', { from, to });
export const listDueExpenses = (until: UnixSeconds) =>
  keptList<Transaction>('list_due_expenses', { until });
export const saveTransaction = (input: TransactionInput) => change<Id>('save_transaction', { input });
export const addMonthlyExpenses = (input: TransactionInput, dates: UnixSeconds[]) =>
  change<number>('add_monthly_expenses', { input, dates });
export const payExpense = (id: Id, accountId: Id, at: UnixSeconds) =>
  change<null>('pay_expense', { id, accountId, at });
export const deleteTransaction = (id: Id, following = false) =>
  change<null>('delete_transaction', { id, following });

// Cheques
export const listCheques = () => query<Cheque[]>('list_cheques');
export const listDueCheques = (until: UnixSeconds) => keptList<Cheque>('list_due_cheques', { until });
export const saveCheque = (input: ChequeInput) => change<Id>('save_cheque', { input });
export const clearCheque = (id: Id, accountId: Id, at: UnixSeconds) =>
  change<null>('clear_cheque', { id, accountId, at });
export const bounceCheque = (id: Id) => change<null>('bounce_cheque', { id });
export const reopenCheque = (id: Id) => change<null>('reopen_cheque', { id });
export const deleteCheque = (id: Id) => change<null>('delete_cheque', { id });

// Vehicles and service reminders
export const listVehicles = () => keptList<Vehicle>('list_vehicles');
export const saveVehicle = (input: VehicleInput) => change<Id>('save_vehicle', { input });
export const deleteVehicle = (id: Id) => change<null>('delete_vehicle', { id });
export const getVehicleFile = (id: Id) => query<VehicleFileReply>('get_vehicle_file', { id });
export const getVehicleCounts = (since: UnixSeconds) => query<VehicleCounts>('get_vehicle_counts', { since });
export const listServiceDues = () => keptList<ServiceDue>('list_service_dues');
/** `first` (at most 100) of the reminders due before `until`, and the counts. */
export const getServiceDueSummary = (until: UnixSeconds, first: number) =>
  query<ServiceDueSummary>('get_service_due_summary', { until, first });
export const closeServiceReminder = (itemId: Id) =>
  change<null>('close_service_reminder', { itemId });

// Open invoices, one per vehicle
export const listInvoiceDrafts = () => query<InvoiceDraft[]>('list_invoice_drafts');
export const getInvoiceDraft = (vehicleId: Id) =>
  query<InvoiceDraft | null>('get_invoice_draft', { vehicleId });
export const saveInvoiceDraft = (input: InvoiceDraftInput) => change<null>('save_invoice_draft', { input });
export const deleteInvoiceDraft = (vehicleId: Id) =>
  change<null>('delete_invoice_draft', { vehicleId });

// Products, stock and pictures
export const listProducts = () => keptList<Product>('list_products');
export const saveProduct = (input: ProductInput) => change<Id>('save_product', { input });
export const deleteProduct = (id: Id) => change<null>('delete_product', { id });
export const getProductImage = async (productId: Id): Promise<ArrayBuffer> =>
  toArrayBuffer(await query<unknown>('get_product_image', { productId }));
export const setProductImage = (productId: Id, image: Bytes) =>
  change<number>('set_product_image', { productId, image: toBytes(image) });
export const deleteProductImage = (productId: Id) =>
  change<null>('delete_product_image', { productId });
/** `stock` is the counted quantity in thousandths. */
export const adjustProductStock = (productId: Id, stock: number, note = '') =>
  change<null>('adjust_product_stock', { productId, stock, note });
export const listStockMovements = (productId: Id) =>
  query<StockMovementRow[]>('list_stock_movements', { productId });

// Invoices
/** `kind` null lists both kinds; `partyId` null lists every party. */
export const listInvoices = (
  kind: InvoiceKind | null,
  from: UnixSeconds,
  to: UnixSeconds,
  partyId: Id | null = null,
) => query<InvoiceListRow[]>('list_invoices', { kind, partyId, from, to });
export const getInvoice = (id: Id) => query<InvoiceDetail>('get_invoice', { id });
export const saveInvoice = (input: InvoiceInput) => change<Id>('save_invoice', { input });
export const cancelInvoice = (id: Id) => change<null>('cancel_invoice', { id });

// Reports
export const getReportRows = (from: UnixSeconds, to: UnixSeconds) =>
  query<ReportRows>('get_report_rows', { from, to });
