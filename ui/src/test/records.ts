// Whole records for the interface's tests. Each base below is typed and names every key of its record,
// so a key added to the record's type fails the type check here, once, where a cast (`as Vehicle`) at
// each test would let the object go without it.
import type { ServiceDue, Vehicle } from '$lib/api';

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
