// Vehicles, their visits and the services that come due again.
import type { InvoiceStatus } from './invoices';
import type { Id, Stored, UnixSeconds } from './record';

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

/** How many vehicles are active, and how many of them were last seen at or after the time asked. */
export interface VehicleCounts {
  count: number;
  visitedSince: number;
}

/** How many reminders are open and how many fall due before a time, with the first of those. */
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

export interface VehicleVisitRow {
  invoiceId: Id;
  number: number;
  at: UnixSeconds;
  odometer: number | null;
  totalAmount: number;
  status: InvoiceStatus;
  note: string;
}

export interface VehicleVisit extends VehicleVisitRow {
  items: VisitItem[];
}

export interface VehicleFileReply {
  vehicle: Vehicle;
  visits: VehicleVisit[];
  dues: ServiceDue[];
}
