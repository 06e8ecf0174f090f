// A kept list that takes change after change, with what the pages derive from it followed each time,
// lets go of the lists it replaced: memory stays that of the newest list (and the one it was made from),
// however long the program runs.
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import { describe, expect, it } from 'vitest';
import { applyListReply, type HeldList } from './keptLists';
import type { Vehicle } from './types/vehicles';
import { vehicleRow } from '../../test/records';
import { vehicleIndex } from '$lib/workshop/vehicleIndex';
import { vehiclesById } from '$lib/workshop/vehiclesById';

setFlagsFromString('--expose-gc');
const collectGarbage = runInNewContext('gc') as () => void;

const vehicle = (id: number, visit = 0): Vehicle =>
  vehicleRow({ id, plate: `${10 + (id % 80)} ب ${100 + id} ایران ${id % 90}`, model: 'پژو', partyName: `مالک ${id}`, partyPhone: `0912${id}`, lastVisitAt: visit });

const LENGTH = 2000;
const SALES = 40;

/** The page's use of each new list: the lookups by id, a plate search. */
function derive(rows: readonly Vehicle[]) {
  vehiclesById(rows);
  vehicleIndex(rows).search('12');
}

/** The kept vehicles after `SALES` sales, each visiting one vehicle (sent as a change), and each list made on the way. */
function sellInTurn() {
  let held: HeldList<Vehicle> = { version: '0', rows: Array.from({ length: LENGTH }, (_, i) => vehicle(i)) };
  derive(held.rows);
  const made: WeakRef<object>[] = [new WeakRef(held.rows)];
  for (let sale = 1; sale <= SALES; sale++) {
    // The vehicle just seen moves to the front, as the core orders its list.
    const seen = (sale * 37) % LENGTH;
    const steps = [-1, 1];
    if (seen > 0) steps.push(0, seen);
    if (seen + 1 < LENGTH) steps.push(seen + 1, LENGTH - seen - 1);
    held = applyListReply(held, { version: String(sale), steps, rows: [vehicle(seen, sale)] });
    derive(held.rows);
    made.push(new WeakRef(held.rows));
  }
  return { held, made };
}

describe('a kept list taking changes', () => {
  it('lets the garbage collector take every list it replaced but the last', async () => {
    const { held, made } = sellInTurn();
    // A weak reference holds its target until the task that made it ends.
    await new Promise((next) => setTimeout(next, 0));
    collectGarbage();
    const alive = made.filter((ref) => ref.deref() !== undefined).length;
    expect(held.rows.length).toBe(LENGTH);
    expect(alive).toBeLessThanOrEqual(2); // the newest list and the one it was made from
  });
});
