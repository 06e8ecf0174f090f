// Records exchanged with the core, keys in the core's order. Integers are
// JSON numbers (signed 64-bit in the core), times are Unix seconds, money is
// whole currency units and quantities are thousandths of a unit. Keys marked
// optional may be left out when a record is sent; replies always carry every key.
// So each record has two types: `XInput`, what a page sends (optional keys may
// be left out), and `X`, what the core answers (every key present, the id set).

export type Id = number;
export type UnixSeconds = number;

/** A reply row: every key of the record present (absent values are null, never missing). */
type ReplyOf<T> = { [K in keyof T]-?: Exclude<T[K], undefined> };
/** A stored record as the core answers it: every key present and its id set. */
type Stored<T extends { id?: Id | null }> = Omit<ReplyOf<T>, 'id'> & { id: Id };

// ---- Books ----

export type AccountKind = 'cash' | 'bank';

export interface AccountInput {
  id?: Id | null;
  name: string;
  kind: AccountKind;
  openingBalance?: number;
  note?: string;
  /** Filled by list_accounts; ignored on save. */
  balance?: number;
}

export type Account = Stored<AccountInput>;

export type CategoryKind = 'income' | 'expense';

export interface CategoryInput {
  id?: Id | null;
  name: string;
  kind: CategoryKind;
}

export type Category = Stored<CategoryInput>;

export type PartyKind = 'customer' | 'supplier';

export interface PartyInput {
  id?: Id | null;
  name: string;
  phone?: string;
  address?: string;
  note?: string;
  kind: PartyKind;
  /** Positive: the party owed the shop when entered. */
  openingBalance?: number;
  /** Positive: the party owes the shop. Filled by list_parties; ignored on save. */
  balance?: number;
}

export type Party = Stored<PartyInput>;

export type StatementKind =
  | 'opening'
  | 'sale'
  | 'purchase'
  | 'receipt'
  | 'payment'
  | 'cheque_received'
  | 'cheque_issued';

export interface StatementRow {
  at: UnixSeconds;
  kind: StatementKind;
  /** The invoice, money row or cheque; null for the opening row. */
  refId: Id | null;
  number: string;
  title: string;
  /** Positive raises what the party owes the shop. */
  amount: number;
  balance: number;
}

export type ChequeKind = 'received' | 'issued';
export type ChequeStatus = 'pending' | 'cleared' | 'bounced';

export interface ChequeInput {
  id?: Id | null;
  kind: ChequeKind;
  partyId?: Id | null;
  categoryId?: Id | null;
  amount: number;
  dueAt: UnixSeconds;
  number?: string;
  bank?: string;
  note?: string;
  status?: ChequeStatus | '';
  settledAt?: UnixSeconds | null;
  partyName?: string | null;
  categoryName?: string | null;
  accountName?: string | null;
}

export type Cheque = Stored<ChequeInput>;

export type TransactionKind = 'income' | 'expense' | 'transfer' | 'receipt' | 'payment';

export interface TransactionInput {
  id?: Id | null;
  kind: TransactionKind;
  at: UnixSeconds;
  amount: number;
  accountId?: Id | null;
  toAccountId?: Id | null;
  categoryId?: Id | null;
  partyId?: Id | null;
  title?: string;
  note?: string;
  paid?: boolean;
  // Filled on lists; read and ignored on save.
  seriesId?: Id | null;
  invoiceId?: Id | null;
  invoiceNumber?: number | null;
  invoiceKind?: InvoiceKind | null;
  chequeId?: Id | null;
  accountName?: string | null;
  toAccountName?: string | null;
  categoryName?: string | null;
  partyName?: string | null;
}

export type Transaction = Stored<TransactionInput>;

// ---- Sales and workshop ----

export type InvoiceKind = 'sale' | 'purchase';
export type InvoiceStatus = 'active' | 'cancelled';

export interface InvoiceItemInput {
  /** Null for a line typed by hand. */
  productId: Id | null;
  title?: string;
  quantity: number;
  unitPrice: number;
  nextOdometer?: number | null;
  deduction?: number;
}

export interface InvoicePaymentInput {
  accountId: Id;
  amount: number;
}

export interface InvoiceInput {
  kind: InvoiceKind;
  partyId?: Id | null;
  at: UnixSeconds;
  items: InvoiceItemInput[];
  discountAmount?: number;
  payments?: InvoicePaymentInput[];
  note?: string;
  vehicleId?: Id | null;
  odometer?: number | null;
}

export interface InvoiceListRow {
  id: Id;
  kind: InvoiceKind;
  number: number;
  at: UnixSeconds;
  partyId: Id | null;
  partyName: string | null;
  itemsAmount: number;
  discountAmount: number;
  totalAmount: number;
  paidAmount: number;
  status: InvoiceStatus;
  note: string;
  itemCount: number;
  summary: string;
  searchText: string;
  vehicleId: Id | null;
  vehiclePlate: string | null;
  vehicleModel: string | null;
  odometer: number | null;
}

export interface InvoiceLine {
  id: Id;
  productId: Id | null;
  code: string;
  title: string;
  unit: string;
  quantity: number;
  unitPrice: number;
  /** Net of the deduction. */
  totalAmount: number;
  nextOdometer: number | null;
  deduction: number;
}

export interface InvoicePayment {
  id: Id;
  accountId: Id;
  accountName: string;
  amount: number;
}

export interface InvoiceDetail extends InvoiceListRow {
  partyPhone: string;
  partyAddress: string;
  items: InvoiceLine[];
  payments: InvoicePayment[];
}

export interface InvoiceDraftInput {
  vehicleId: Id;
  partyId?: Id | null;
  /** The invoice form's own JSON text. */
  data: string;
  itemCount: number;
  totalAmount: number;
  summary?: string;
  // Filled in replies only; ignored on save.
  updatedAt?: UnixSeconds;
  plate?: string;
  model?: string;
  partyName?: string | null;
}

export type InvoiceDraft = ReplyOf<InvoiceDraftInput>;

export interface ProductInput {
  id?: Id | null;
  code?: string;
  name: string;
  unit?: string;
  salePrice?: number;
  buyPrice?: number;
  trackStock?: boolean;
  lowStock?: number;
  serviceIntervalKm?: number;
  serviceName?: string;
  /** In lists the current stock; on saving a new product its opening stock. */
  stock?: number;
  /** Lists only; null without a picture. */
  imageVersion?: number | null;
}

export type Product = Stored<ProductInput>;

export type StockMovementKind = 'sale' | 'purchase' | 'adjust' | 'leftover';

export interface StockMovementRow {
  id: Id;
  quantity: number;
  kind: StockMovementKind;
  invoiceNumber: number | null;
  note: string;
  at: UnixSeconds;
}

export interface VehicleInput {
  id?: Id | null;
  plate: string;
  model?: string;
  year?: number | null;
  color?: string;
  note?: string;
  partyId?: Id | null;
  // Filled in replies; ignored on save.
  partyName?: string | null;
  partyPhone?: string | null;
  lastVisitAt?: UnixSeconds | null;
  lastOdometer?: number | null;
  visits?: number;
}

export type Vehicle = Stored<VehicleInput>;

export interface ServiceDue {
  vehicleId: Id;
  plate: string;
  model: string;
  partyId: Id | null;
  partyName: string | null;
  partyPhone: string | null;
  title: string;
  invoiceId: Id;
  itemId: Id;
  doneAt: UnixSeconds;
  odometer: number | null;
  nextOdometer: number;
  lastOdometer: number;
  estimatedOdometer: number;
  dailyKm: number;
  dueAt: UnixSeconds;
}

/** How many reminders are open and how many fall due before a time, with the first of those. */
/** How many vehicles are active, and how many of them were last seen at or after the time asked. */
export interface VehicleCounts {
  count: number;
  visitedSince: number;
}

export interface ServiceDueSummary {
  count: number;
  dueCount: number;
  first: ServiceDue[];
}

export interface VisitItem {
  code: string;
  title: string;
  unit: string;
  quantity: number;
  totalAmount: number;
  nextOdometer: number | null;
}

export interface VehicleVisit {
  invoiceId: Id;
  number: number;
  at: UnixSeconds;
  odometer: number | null;
  totalAmount: number;
  status: InvoiceStatus;
  note: string;
  items: VisitItem[];
}

export interface VehicleFileReply {
  vehicle: Vehicle;
  visits: VehicleVisit[];
  dues: ServiceDue[];
}

// ---- Reports and export ----

export interface ReportInvoiceRow {
  kind: InvoiceKind;
  at: UnixSeconds;
  itemsAmount: number;
  discountAmount: number;
  totalAmount: number;
  costAmount: number;
  paidAmount: number;
}

export interface ReportMoneyRow {
  kind: TransactionKind;
  at: UnixSeconds;
  amount: number;
  categoryName: string | null;
  accountId: Id | null;
  toAccountId: Id | null;
}

export interface ReportProductRow {
  productId: Id | null;
  title: string;
  unit: string;
  quantity: number;
  amount: number;
  cost: number;
}

export interface ReportRows {
  invoices: ReportInvoiceRow[];
  money: ReportMoneyRow[];
  productSales: ReportProductRow[];
}

export interface ExportAccountRow {
  name: string;
  kind: AccountKind;
  openingBalance: number;
  balance: number;
  note: string;
  active: boolean;
}

export interface ExportPartyRow {
  name: string;
  kind: PartyKind;
  phone: string;
  address: string;
  openingBalance: number;
  balance: number;
  note: string;
  active: boolean;
}

export interface ExportProductRow {
  code: string;
  name: string;
  unit: string;
  salePrice: number;
  buyPrice: number;
  trackStock: boolean;
  stock: number;
  lowStock: number;
  active: boolean;
}

export interface ExportInvoiceRow {
  kind: InvoiceKind;
  number: number;
  at: UnixSeconds;
  party: string | null;
  itemsAmount: number;
  discountAmount: number;
  totalAmount: number;
  paidAmount: number;
  status: InvoiceStatus;
  cancelledAt: UnixSeconds | null;
  note: string;
}

export interface ExportInvoiceLineRow {
  kind: InvoiceKind;
  number: number;
  at: UnixSeconds;
  status: InvoiceStatus;
  party: string | null;
  code: string;
  title: string;
  quantity: number;
  unit: string;
  unitPrice: number;
  totalAmount: number;
  unitCost: number;
}

export interface ExportMoneyRow {
  kind: TransactionKind;
  at: UnixSeconds;
  amount: number;
  paid: boolean;
  title: string;
  category: string | null;
  account: string | null;
  toAccount: string | null;
  party: string | null;
  invoiceKind: InvoiceKind | null;
  invoiceNumber: number | null;
  chequeNumber: string | null;
  note: string;
}

export interface ExportChequeRow {
  kind: ChequeKind;
  number: string;
  bank: string;
  party: string | null;
  category: string | null;
  amount: number;
  dueAt: UnixSeconds;
  status: ChequeStatus;
  settledAt: UnixSeconds | null;
  account: string | null;
  note: string;
}

export interface ExportStockRow {
  at: UnixSeconds;
  code: string;
  product: string;
  unit: string;
  kind: StockMovementKind;
  quantity: number;
  invoiceNumber: number | null;
  note: string;
}

export interface ExportDocument {
  accounts: ExportAccountRow[];
  parties: ExportPartyRow[];
  products: ExportProductRow[];
  invoices: ExportInvoiceRow[];
  invoiceLines: ExportInvoiceLineRow[];
  money: ExportMoneyRow[];
  cheques: ExportChequeRow[];
  stock: ExportStockRow[];
}

export type ExportFormat = 'xlsx' | 'pdf' | 'jpg';

/** The spreadsheet export while it runs: the sheet being written (null before the first) and its rows. */
export interface ExportProgress {
  running: boolean;
  sheet: string | null;
  done: number;
  total: number;
}

// ---- Settings, backups and the sample shop ----

/** The running restore's stage and the pages its current copy has done (0 of 0 while not known). */
export interface RestoreProgress {
  running: boolean;
  stage: 'checking' | 'staging' | 'safetyCopy' | 'copying' | null;
  done: number;
  total: number;
}

export type CurrencyUnit = 'toman' | 'rial';

export interface TarvoData {
  tarvoName: string;
  shopPhone: string;
  shopAddress: string;
  invoiceNote: string;
  currencyUnit: CurrencyUnit;
  setupDone: boolean;
}

export interface SettingsPasswordStatus {
  hasPassword: boolean;
}

export interface BackupSetting {
  destination: string;
  /** What the home page must say that only the core knows (a failure the history could not take, a shop changed over several starts without a backup), whatever the clock says. */
  alert: string | null;
}

export interface BackupHistoryEntry {
  id: Id;
  destination: string;
  createdAt: UnixSeconds;
  success: boolean;
  message: string;
}

export interface BackupResult {
  success: boolean;
  message: string;
  destination: string;
}

export interface SampleStatus {
  active: boolean;
  exists: boolean;
  welcomeDue: boolean;
}

/** Bytes as the page holds them; sent to the core as an array of byte values. */
export type Bytes = Uint8Array | ArrayBuffer | readonly number[];
