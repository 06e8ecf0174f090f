// Which vehicles the plate search card lists, and what Enter in the plate does.
import type { Vehicle } from '$lib/api/types/vehicles';
import { vehicleIndex } from '$lib/workshop/vehicleIndex';

export const OWNER_MATCH_LIMIT = 5;
export const PLATE_MATCH_LIMIT = 4;

type MatchableVehicle = Pick<Vehicle, 'plate' | 'model' | 'partyName' | 'partyPhone'>;

export interface PlateSearch {
  /** The written plate once all four parts are complete, else empty. */
  plateValue: string;
  /** The plate parts typed so far, run together. */
  plateQuery: string;
  ownerText: string;
}

/**
 * Blank plate: the first 5 owner matches (none for a blank owner text).
 * A complete plate: every vehicle with the same plate key, uncapped, when there is one.
 * Otherwise the first 4 plate-query matches.
 */
export function plateMatches<V extends MatchableVehicle>(vehicles: readonly V[], search: PlateSearch): V[] {
  const index = vehicleIndex(vehicles);
  if (search.plateQuery.trim() === '') {
    return search.ownerText.trim() === '' ? [] : index.search(search.ownerText, OWNER_MATCH_LIMIT);
  }
  if (search.plateValue !== '') {
    const same = index.samePlate(search.plateValue);
    if (same.length > 0) return same;
  }
  return index.search(search.plateQuery, PLATE_MATCH_LIMIT);
}

/** The owner field is shut while the plate field holds anything but white space. */
export const ownerFieldDisabled = (plateQuery: string) => plateQuery.trim() !== '';

export type EnterDecision<V> =
  | { action: 'invoice'; vehicle: V }
  | { action: 'register'; plate: string }
  | { action: 'none' };

/**
 * Exactly one match writes its invoice; no match on a complete plate registers it; else nothing. Until
 * the vehicle list has been read (`listKnown`), no match says nothing of a plate: nothing is registered.
 */
export function enterDecision<V>(matches: readonly V[], plateValue: string, listKnown: boolean): EnterDecision<V> {
  if (matches.length === 1) return { action: 'invoice', vehicle: matches[0] };
  if (matches.length === 0 && plateValue !== '' && listKnown) return { action: 'register', plate: plateValue };
  return { action: 'none' };
}

export type EmptyMatchNote = 'reading' | 'unregistered' | 'incomplete' | 'no-owner' | 'hint';

/** Which note the card shows when nothing matches, first case that applies. */
export function emptyMatchNote(search: PlateSearch, listKnown: boolean): EmptyMatchNote {
  const typed = search.plateQuery.trim() !== '' || search.ownerText.trim() !== '';
  if (typed && !listKnown) return 'reading';
  if (search.plateValue !== '') return 'unregistered';
  if (search.plateQuery.trim() !== '') return 'incomplete';
  if (search.ownerText.trim() !== '') return 'no-owner';
  return 'hint';
}
