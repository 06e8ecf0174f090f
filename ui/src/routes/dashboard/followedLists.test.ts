// What the page derives from the kept vehicle list, followed through the list's changes, equals
// what it would derive from the same list taken whole.
import { describe, expect, it } from 'vitest';
import type { ListReply } from '$lib/api/bridge';
import { applyListReply, type HeldList } from '$lib/api/keptLists';
import type { Vehicle } from '$lib/api/types/vehicles';
import { vehicleRow } from '../../test/records';
import { vehicleIndex } from '$lib/workshop/vehicleIndex';
import { vehiclesById } from '$lib/workshop/vehiclesById';

const TODAY = 1_800_000_000;
const vehicle = (id: number, over: Partial<Vehicle> = {}): Vehicle =>
  vehicleRow({
    id,
    plate: `${10 + id} ب ${100 + id} ایران ${id % 90}`,
    model: id % 2 ? 'پژو' : 'سمند',
    partyName: `مالک ${id}`,
    partyPhone: `0912${id}`,
    lastVisitAt: id % 3 ? TODAY - 100 : TODAY + id,
    ...over,
  });
const start = [6, 5, 4, 3, 2, 1].map((id) => vehicle(id));

// Each change as the core sends it; applied one after another, each to the list the one before left.
const changes: { name: string; reply: Omit<ListReply, 'version'> }[] = [
  { name: 'a vehicle added in front, visited today', reply: { steps: [-1, 1, 0, 6], rows: [vehicle(7, { lastVisitAt: TODAY })] } },
  { name: 'one sold to: seen today, in its place', reply: { steps: [0, 2, -1, 1, 3, 4], rows: [vehicle(5, { lastVisitAt: TODAY + 9 })] } },
  { name: 'one given the plate of another', reply: { steps: [0, 3, -1, 1, 4, 3], rows: [vehicle(4, { plate: vehicle(1).plate })] } },
  { name: 'two removed, one of them seen today', reply: { steps: [0, 1, 3, 4], rows: [] } },
  { name: 'one moved to the end and one edited', reply: { steps: [1, 3, -1, 1, 0, 1], rows: [vehicle(2, { partyName: 'تازه', lastVisitAt: null })] } },
  { name: 'emptied', reply: { steps: [], rows: [] } },
  { name: 'filled again', reply: { steps: [-1, 2], rows: [vehicle(8), vehicle(9, { lastVisitAt: TODAY })] } },
];

const queries = ['ب', '12', 'پژو', 'سمند', 'مالک 4', 'تازه', '0912', 'ایران'];

/** What each structure holds, made from `rows` (a new array: nothing is followed). */
function derived(rows: readonly Vehicle[]) {
  const index = vehicleIndex(rows);
  return {
    byId: [...vehiclesById(rows).entries()].sort((a, b) => a[0] - b[0]),
    found: queries.map((q) => index.search(q).map((v) => v.id)),
    samePlate: rows.map((v) => index.samePlate(v.plate).map((s) => s.id)),
  };
}

describe('what the home page derives from the kept vehicles', () => {
  it('follows every change to what it would be made from the whole list', () => {
    let held: HeldList<Vehicle> = { version: '1', rows: start };
    derived(held.rows);
    changes.forEach(({ name, reply }, i) => {
      held = applyListReply(held, { version: String(i + 2), ...reply });
      const followed = derived(held.rows);
      expect(followed, name).toEqual(derived(held.rows.map((v) => ({ ...v }))));
    });
  });
});
