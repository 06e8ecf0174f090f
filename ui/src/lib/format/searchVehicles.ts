// The vehicle matcher of the dashboard, the vehicles page and the vehicle picker.
import type { Vehicle } from '$lib/api/types';
import { plateSearchKey } from './plate';
import { latinDigits, normalizePersianText } from './text';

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
