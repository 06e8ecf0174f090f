// Whole records for the interface's tests. Each base below is typed and names every key of its record,
// so a key added to the record's type fails the type check here, once, where a cast (`as Vehicle`) at
// each test would let the object go without it.
import type { Transaction } from '$lib/api/types/books';
import type { Product } from '$lib/api/types/products';
import type { ServiceDue, Vehicle } from '$lib/api/types/vehicles';

const VEHICLE: Vehicle = {
  id: 1,
  plate: '',
  model: '',
  year: null,
  color: '',
  note: '',
  partyId: null,
  partyName: null,
  partyPhone: null,
  lastVisitAt: null,
  lastOdometer: null,
  visits: 0,
};

/** A vehicle as list_vehicles answers it: `fields` over empty values. */
export const vehicleRow = (fields: Partial<Vehicle> & Pick<Vehicle, 'id' | 'plate'>): Vehicle => ({ ...VEHICLE, ...fields });

const SERVICE_DUE: ServiceDue = {
  vehicleId: 1,
  plate: '',
  model: '',
  partyId: null,
  partyName: null,
  partyPhone: null,
  title: '',
  invoiceId: 1,
  itemId: 1,
  doneAt: 0,
  odometer: null,
  nextOdometer: 0,
  lastOdometer: 0,
  estimatedOdometer: 0,
  dailyKm: 0,
  dueAt: 0,
};

/** A reminder as list_service_dues answers it: `fields` over empty values. */
export const serviceDueRow = (fields: Partial<ServiceDue>): ServiceDue => ({ ...SERVICE_DUE, ...fields });

const PRODUCT: Product = {
  id: 1,
  code: '',
  name: '',
  unit: '',
  salePrice: 0,
  buyPrice: 0,
  trackStock: false,
  lowStock: 0,
  serviceIntervalKm: 0,
  serviceName: '',
  stock: 0,
  imageVersion: null,
};

/** A product as list_products answers it: `fields` over empty values. */
export const productRow = (fields: Partial<Product> & Pick<Product, 'id'>): Product => ({ ...PRODUCT, ...fields });

const TRANSACTION: Transaction = {
  id: 1,
  kind: 'expense',
  at: 0,
  amount: 1,
  accountId: null,
  toAccountId: null,
  categoryId: null,
  partyId: null,
  title: '',
  note: '',
  paid: true,
  seriesId: null,
  invoiceId: null,
  invoiceNumber: null,
  invoiceKind: null,
  chequeId: null,
  accountName: null,
  toAccountName: null,
  categoryName: null,
  partyName: null,
};

/** A money row as list_transactions answers it: `fields` over empty values. */
export const transactionRow = (fields: Partial<Transaction>): Transaction => ({ ...TRANSACTION, ...fields });
