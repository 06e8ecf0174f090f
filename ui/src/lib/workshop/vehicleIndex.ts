// `searchVehicles` over a shop's whole vehicle list, for every screen that searches vehicles as the user
// types: the dashboard's plate and owner fields, the vehicles page and the vehicle picker. Each vehicle's
// folds (plate key, model, owner name, phone) are made once per list, not on every keystroke, and a search
// may stop at the first matches it needs. Matches exactly what `searchVehicles` matches, in list order.
import type { Vehicle } from '$lib/api/types/vehicles';
import { plateSearchKey } from '$lib/format/plate';
import { latinDigits, normalizePersianText } from '$lib/format/text';
import { listChangeOf } from '$lib/api/listChanges';

type Indexed = Pick<Vehicle, 'plate' | 'model' | 'partyName' | 'partyPhone'>;

interface Folds {
  plateKey: string[];
  model: string[];
  party: string[];
  phone: string[];
  /** Model, owner name and phone joined by SEPARATOR: one `includes` instead of three. */
  texts: string[];
}

/** Joins a vehicle's texts; no folded query holds it, so a match never spans two texts (else: one by one). */
const SEPARATOR = '\u0000';

export interface Found<V> {
  /** How many vehicles `searchVehicles` finds for the query. */
  count: number;
  /** The first `limit` of them, in list order. */
  first: V[];
}

export interface VehicleIndex<V> {
  /** The vehicles `searchVehicles` finds for the query, in list order; at most `limit` of them. */
  search(query: string, limit?: number): V[];
  /** How many vehicles `searchVehicles` finds for the query, and the first `limit` of them. */
  find(query: string, limit: number): Found<V>;
  /** Every vehicle whose plate has the same search key as `plate`, in list order. */
  samePlate(plate: string): V[];
  /** Makes the folds now (between tasks), so the first keystroke does not pay for them. */
  prepare(): void;
  /**
   * Makes the folds a slice at a time, each in a task of its own, so a click meanwhile waits for one slice
   * at most; a search in between finishes them at once. Answers the function that stops the slices.
   */
  prepareInSteps(): () => void;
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

const foldVehicle = (vehicle: Indexed): VehicleFolds => ({
  source: vehicle,
  plateKey: plateSearchKey(vehicle.plate),
  model: foldName(vehicle.model),
  party: foldName(vehicle.partyName),
});

const emptyFolds = (n: number): Folds => ({
  plateKey: new Array(n),
  model: new Array(n),
  party: new Array(n),
  phone: new Array(n),
  texts: new Array(n),
});

/** Writes one vehicle's folds at position `i`. */
function placeFolds(folds: Folds, i: number, own: VehicleFolds): void {
  folds.plateKey[i] = own.plateKey;
  folds.model[i] = own.model;
  folds.party[i] = own.party;
  folds.phone[i] = own.source.partyPhone ?? '';
  folds.texts[i] = own.model + SEPARATOR + own.party + SEPARATOR + folds.phone[i];
}

/** The complete folds of each list folded, while the list lives. */
const completeFolds = new WeakMap<readonly object[], Folds>();

/**
 * The folds of a kept list that came as changes, from the folds of the list before it: the held
 * vehicles' folds are copied by the list's steps, and only the vehicles sent are folded. Null when the
 * list came whole or the list before was not folded.
 */
function followedFolds(vehicles: readonly Indexed[]): Folds | null {
  const change = listChangeOf(vehicles);
  const before = change && completeFolds.get(change.before);
  if (!change || !before) return null;
  const folds = emptyFolds(vehicles.length);
  const { steps, sent } = change;
  let at = 0;
  let next = 0;
  for (let s = 0; s + 1 < steps.length; s += 2) {
    const [start, count] = [steps[s], steps[s + 1]];
    for (let k = 0; k < count; k++, at++) {
      if (start < 0) {
        placeFolds(folds, at, foldVehicle(sent[next++]));
        continue;
      }
      const from = start + k;
      folds.plateKey[at] = before.plateKey[from];
      folds.model[at] = before.model[from];
      folds.party[at] = before.party[from];
      folds.phone[at] = before.phone[from];
      folds.texts[at] = before.texts[from];
    }
  }
  return folds;
}

/** Folds a list a slice at a time, in list order; the folds stand complete once `step` answers true. */
class Folding {
  readonly folds: Folds;
  #vehicles: readonly Indexed[];
  #next = 0;
  #known = lastFolds;
  #kept = new Map<unknown, VehicleFolds>();

  constructor(vehicles: readonly Indexed[]) {
    this.#vehicles = vehicles;
    this.folds = emptyFolds(vehicles.length);
  }

  /** Folds up to `count` more vehicles; true once every vehicle is folded. */
  step(count: number): boolean {
    const { folds } = this;
    const vehicles = this.#vehicles;
    const end = Math.min(vehicles.length, this.#next + count);
    for (let i = this.#next; i < end; i++) {
      const vehicle = vehicles[i];
      const id = (vehicle as { id?: unknown }).id;
      let own = id == null ? undefined : this.#known.get(id);
      if (!own || !sameTexts(own.source, vehicle)) {
        own = foldVehicle(vehicle);
      } else {
        own.source = vehicle; // the old list's objects are let go
      }
      if (id != null) this.#kept.set(id, own);
      placeFolds(folds, i, own);
    }
    this.#next = end;
    if (end < vehicles.length) return false;
    lastFolds = this.#kept;
    return true;
  }
}

/** Vehicles folded in one slice of `prepareInSteps`: a click waits for one slice at most (bench/ui/counter.sh). */
const FOLD_STEP = 4000;

const indexes = new WeakMap<readonly object[], VehicleIndex<unknown>>();

/** A folded query: the text the names and phone are searched for, and the plate key the plates are. */
interface Query {
  folded: string;
  key: string;
}

const foldQuery = (query: string): Query => {
  const folded = normalizePersianText(latinDigits(query)).trim().toLowerCase();
  return { folded, key: folded === '' ? '' : plateSearchKey(folded) };
};

/**
 * Whether every vehicle `next` finds is also found by `before`: its text holds the earlier text, and its
 * plate key holds the earlier one (or it looks at no plate). Typing on at the end of a search is the common case.
 */
const narrows = (next: Query, before: Query) =>
  next.folded.includes(before.folded) && (next.key === '' || (before.key !== '' && next.key.includes(before.key)));

/** The index of a vehicle list: one per list, kept while the list lives; its folds are made on first use. */
export function vehicleIndex<V extends Indexed>(vehicles: readonly V[]): VehicleIndex<V> {
  const known = indexes.get(vehicles);
  if (known) return known as VehicleIndex<V>;

  let folds: Folds | null = null;
  let folding: Folding | null = null;
  /** Folds `count` more vehicles (all that are left by default); the folds once complete, else null. */
  const foldMore = (count = Infinity): Folds | null => {
    if (folds) return folds;
    const followed = folding ? null : followedFolds(vehicles);
    if (!followed) {
      folding ??= new Folding(vehicles);
      if (!folding.step(count)) return null;
    }
    folds = followed ?? folding!.folds;
    folding = null;
    completeFolds.set(vehicles, folds);
    return folds;
  };
  const prepare = () => foldMore()!;
  /** The last search that went through the whole list, and every vehicle it found: the next one typed on looks only at those. */
  let last: { query: Query; hits: Int32Array } | null = null;

  /** The positions of the vehicles the query finds, in list order; at most `limit`, and all of them when `limit` is Infinity. */
  function scan(query: Query, limit: number): Int32Array {
    const { plateKey, model, party, phone, texts } = prepare();
    const { folded, key } = query;
    const joined = !folded.includes(SEPARATOR);
    const matches = (i: number) =>
      (key !== '' && plateKey[i].includes(key)) ||
      (joined ? texts[i].includes(folded) : model[i].includes(folded) || party[i].includes(folded) || phone[i].includes(folded));
    const from = last && narrows(query, last.query) ? last.hits : null;
    const size = from ? from.length : vehicles.length;
    const hits = new Int32Array(Math.min(size, limit));
    let count = 0;
    for (let j = 0; j < size && count < limit; j++) {
      const i = from ? from[j] : j;
      if (matches(i)) hits[count++] = i;
    }
    const found = hits.subarray(0, count);
    if (limit === Infinity) last = { query, hits: found };
    return found;
  }

  const pick = (hits: Int32Array, limit: number) => {
    const n = Math.min(hits.length, limit);
    const picked: V[] = new Array(n);
    for (let j = 0; j < n; j++) picked[j] = vehicles[hits[j]];
    return picked;
  };

  const index: VehicleIndex<V> = {
    search(query, limit = Infinity) {
      const folded = foldQuery(query);
      if (folded.folded === '') return vehicles.slice(0, limit);
      return pick(scan(folded, limit), limit);
    },
    find(query, limit) {
      const folded = foldQuery(query);
      if (folded.folded === '') return { count: vehicles.length, first: vehicles.slice(0, limit) };
      const hits = scan(folded, Infinity);
      return { count: hits.length, first: pick(hits, limit) };
    },
    samePlate(plate) {
      // A pass over the folded keys, not a map of them: the home page looks up the plate typed once per
      // list, and every sale brings a new list, for which a map of every key was made again on the
      // page's thread while the viewer of the sale was on screen.
      const { plateKey } = prepare();
      const key = plateSearchKey(plate);
      const same: V[] = [];
      for (let i = 0; i < plateKey.length; i++) if (plateKey[i] === key) same.push(vehicles[i]);
      return same;
    },
    prepare() {
      prepare();
    },
    prepareInSteps() {
      let timer: ReturnType<typeof setTimeout> | undefined;
      const slice = () => {
        if (!foldMore(FOLD_STEP)) timer = setTimeout(slice, 0);
      };
      timer = setTimeout(slice, 0);
      return () => clearTimeout(timer);
    },
  };
  indexes.set(vehicles, index);
  return index;
}
