// `searchVehicles` over a shop's whole vehicle list, for every screen that searches vehicles as the user
// types: the dashboard's plate and owner fields, the vehicles page and the vehicle picker. Each vehicle's
// folds (plate key, model, owner name, phone) are made once per list, not on every keystroke, and a search
// may stop at the first matches it needs. Matches exactly what `searchVehicles` matches, in list order.
import type { Vehicle } from '$lib/api/types';
import { plateSearchKey } from '$lib/format/plate';
import { latinDigits, normalizePersianText } from '$lib/format/text';

type Indexed = Pick<Vehicle, 'plate' | 'model' | 'partyName' | 'partyPhone'>;

interface Folds {
  plateKey: string[];
  model: string[];
  party: string[];
  phone: string[];
  /** Vehicles by their plate's search key, in list order. */
  byPlateKey: Map<string, number[]>;
}

export interface VehicleIndex<V> {
  /** The vehicles `searchVehicles` finds for the query, in list order; at most `limit` of them. */
  search(query: string, limit?: number): V[];
  /** Every vehicle whose plate has the same search key as `plate`, in list order. */
  samePlate(plate: string): V[];
  /** Makes the folds now (between tasks), so the first keystroke does not pay for them. */
  prepare(): void;
}

const foldName = (text: string | null | undefined) => normalizePersianText(text ?? '').toLowerCase();

/** One vehicle's folds, with the texts they were made from. */
interface VehicleFolds {
  source: Indexed;
  plateKey: string;
  model: string;
  party: string;
}

/**
 * The folds of the last list folded, by vehicle id. The lookup cache reloads the whole list after every
 * change, as new objects: a vehicle whose texts are unchanged keeps its folds instead of being folded again.
 */
let lastFolds = new Map<unknown, VehicleFolds>();

const sameTexts = (a: Indexed, b: Indexed) =>
  a.plate === b.plate && a.model === b.model && a.partyName === b.partyName && a.partyPhone === b.partyPhone;

function fold(vehicles: readonly Indexed[]): Folds {
  const n = vehicles.length;
  const folds: Folds = { plateKey: new Array(n), model: new Array(n), party: new Array(n), phone: new Array(n), byPlateKey: new Map() };
  const known = lastFolds;
  const kept = new Map<unknown, VehicleFolds>();
  for (let i = 0; i < n; i++) {
    const vehicle = vehicles[i];
    const id = (vehicle as { id?: unknown }).id;
    let own = id == null ? undefined : known.get(id);
    if (!own || !sameTexts(own.source, vehicle)) {
      own = { source: vehicle, plateKey: plateSearchKey(vehicle.plate), model: foldName(vehicle.model), party: foldName(vehicle.partyName) };
    } else {
      own.source = vehicle; // the old list's objects are let go
    }
    if (id != null) kept.set(id, own);
    const key = own.plateKey;
    folds.plateKey[i] = key;
    folds.model[i] = own.model;
    folds.party[i] = own.party;
    folds.phone[i] = vehicle.partyPhone ?? '';
    const same = folds.byPlateKey.get(key);
    if (same) same.push(i);
    else folds.byPlateKey.set(key, [i]);
  }
  lastFolds = kept;
  return folds;
}

const indexes = new WeakMap<readonly object[], VehicleIndex<unknown>>();

/** The index of a vehicle list: one per list, kept while the list lives; its folds are made on first use. */
export function vehicleIndex<V extends Indexed>(vehicles: readonly V[]): VehicleIndex<V> {
  const known = indexes.get(vehicles);
  if (known) return known as VehicleIndex<V>;

  let folds: Folds | null = null;
  const prepare = () => (folds ??= fold(vehicles));

  const index: VehicleIndex<V> = {
    search(query, limit = Infinity) {
      const folded = normalizePersianText(latinDigits(query)).trim().toLowerCase();
      if (folded === '') return vehicles.slice(0, limit);
      const key = plateSearchKey(folded);
      const { plateKey, model, party, phone } = prepare();
      const found: V[] = [];
      for (let i = 0; i < vehicles.length && found.length < limit; i++) {
        if (
          (key !== '' && plateKey[i].includes(key)) ||
          model[i].includes(folded) ||
          party[i].includes(folded) ||
          phone[i].includes(folded)
        ) {
          found.push(vehicles[i]);
        }
      }
      return found;
    },
    samePlate(plate) {
      return (prepare().byPlateKey.get(plateSearchKey(plate)) ?? []).map((i) => vehicles[i]);
    },
    prepare() {
      prepare();
    },
  };
  indexes.set(vehicles, index);
  return index;
}
