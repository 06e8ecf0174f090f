// The dashboard's vehicle matcher over the whole shop: the same rule as
// `searchVehicles`, but each vehicle's folded plate key, model, owner name and
// phone are worked out once per vehicle list, and the scan stops at the first
// `limit` matches, so a keystroke stays quick with tens of thousands of vehicles.
import type { Vehicle } from '$lib/api/types';
import { latinDigits, normalizePersianText, plateSearchKey } from '$lib/format';

type MatchableVehicle = Pick<Vehicle, 'plate' | 'model' | 'partyName' | 'partyPhone'>;

interface Entry<V> {
  vehicle: V;
  key: string;
  model: string;
  name: string;
  phone: string;
}

export interface VehicleIndex<V> {
  entries: Entry<V>[];
  /** Vehicles by their plate's search key. */
  byKey: Map<string, V[]>;
}

const fold = (text: string | null | undefined) => normalizePersianText(text ?? '').toLowerCase();

const built = new WeakMap<readonly object[], VehicleIndex<unknown>>();

/** The index of a vehicle list, built on first use and kept while the list lives. */
export function indexVehicles<V extends MatchableVehicle>(vehicles: readonly V[]): VehicleIndex<V> {
  const known = built.get(vehicles);
  if (known) return known as VehicleIndex<V>;
  const entries: Entry<V>[] = [];
  const byKey = new Map<string, V[]>();
  for (const vehicle of vehicles) {
    const key = plateSearchKey(vehicle.plate);
    entries.push({ vehicle, key, model: fold(vehicle.model), name: fold(vehicle.partyName), phone: vehicle.partyPhone ?? '' });
    const same = byKey.get(key);
    if (same) same.push(vehicle);
    else byKey.set(key, [vehicle]);
  }
  const index = { entries, byKey };
  built.set(vehicles, index);
  return index;
}

/** The first `limit` vehicles `searchVehicles` finds for the query, in list order. */
export function firstMatches<V extends MatchableVehicle>(index: VehicleIndex<V>, query: string, limit: number): V[] {
  const folded = normalizePersianText(latinDigits(query)).trim().toLowerCase();
  if (folded === '') return index.entries.slice(0, limit).map((entry) => entry.vehicle);
  const key = plateSearchKey(folded);
  const found: V[] = [];
  for (const entry of index.entries) {
    if (found.length >= limit) break;
    if (
      (key !== '' && entry.key.includes(key)) ||
      entry.model.includes(folded) ||
      entry.name.includes(folded) ||
      entry.phone.includes(folded)
    ) {
      found.push(entry.vehicle);
    }
  }
  return found;
}

/** Every vehicle whose plate has the given plate's search key, in list order. */
export function sameKeyVehicles<V extends MatchableVehicle>(index: VehicleIndex<V>, plate: string): V[] {
  return index.byKey.get(plateSearchKey(plate))?.slice() ?? [];
}
