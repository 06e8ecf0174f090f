// Which vehicles a search finds, written plainly a vehicle at a time: the rule `vehicleIndex` keeps, and
// the reference its tests and the dashboard's match tests hold it to. The pages search through `vehicleIndex`.
import type { Vehicle } from '$lib/api/types/vehicles';
import { plateSearchKey } from '$lib/format/plate';
import { latinDigits, normalizePersianText } from '$lib/format/text';

type SearchableVehicle = Pick<Vehicle, 'plate' | 'model' | 'partyName' | 'partyPhone'>;

const foldName = (text: string | null | undefined) => normalizePersianText(text ?? '').toLowerCase();

/**
 * The vehicles whose plate, model, owner name or owner phone match the query,
 * in their given order. The plate is compared by its search key; the other
 * fields hold the query as one piece. An empty query matches every vehicle.
 */
export function searchVehicles<V extends SearchableVehicle>(vehicles: readonly V[], query: string): V[] {
  const folded = normalizePersianText(latinDigits(query)).trim().toLowerCase();
  if (folded === '') return vehicles.slice();
  const key = plateSearchKey(folded);
  return vehicles.filter(
    (vehicle) =>
      (key !== '' && plateSearchKey(vehicle.plate).includes(key)) ||
      foldName(vehicle.model).includes(folded) ||
      foldName(vehicle.partyName).includes(folded) ||
      (vehicle.partyPhone ?? '').includes(folded),
  );
}
