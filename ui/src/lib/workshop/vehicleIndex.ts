// searchVehicles over a shop's whole vehicle list on every keystroke: the folds
// of each vehicle are made once per list, so a keystroke only compares texts.
// Matches exactly what searchVehicles matches, in the same order.
import type { Vehicle } from '$lib/api/types';
import { plateSearchKey } from '$lib/format/plate';
import { latinDigits, normalizePersianText } from '$lib/format/text';

type Indexed = Pick<Vehicle, 'plate' | 'model' | 'partyName' | 'partyPhone'>;

interface Entry<V> {
  vehicle: V;
  plateKey: string;
  model: string;
  party: string;
  phone: string;
}

const foldName = (text: string | null | undefined) => normalizePersianText(text ?? '').toLowerCase();

/** The search of a list; the folds are made on the first search that needs them, or by `prepare`. */
export function vehicleIndex<V extends Indexed>(vehicles: readonly V[]) {
  let entries: Entry<V>[] | null = null;
  const prepare = () =>
    (entries ??= vehicles.map((vehicle) => ({
      vehicle,
      plateKey: plateSearchKey(vehicle.plate),
      model: foldName(vehicle.model),
      party: foldName(vehicle.partyName),
      phone: vehicle.partyPhone ?? '',
    })));
  const search = (query: string): V[] => {
    const folded = normalizePersianText(latinDigits(query)).trim().toLowerCase();
    if (folded === '') return vehicles.slice();
    const key = plateSearchKey(folded);
    const found: V[] = [];
    for (const entry of prepare()) {
      if (
        (key !== '' && entry.plateKey.includes(key)) ||
        entry.model.includes(folded) ||
        entry.party.includes(folded) ||
        entry.phone.includes(folded)
      ) {
        found.push(entry.vehicle);
      }
    }
    return found;
  };
  return { search, prepare };
}
