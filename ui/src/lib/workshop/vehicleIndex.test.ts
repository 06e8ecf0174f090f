import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { searchVehicles } from '$lib/workshop/searchVehicles.reference';
import { vehicleIndex, type VehicleIndex } from './vehicleIndex';

const vehicles = [
  { id: 1, plate: '12 ب 345 ایران 67', model: 'پژو 405', partyName: 'علی رضایی', partyPhone: '09121234567' },
  { id: 2, plate: '22 ج 111 ایران 10', model: 'Pride', partyName: null, partyPhone: null },
  { id: 3, plate: 'ABC-9', model: 'کیا \u0633\u0631\u0627\u062a\u0648', partyName: '\u0639\u0644\u064a \u0643\u0631\u064a\u0645\u06cc', partyPhone: '09351112233' },
  { id: 4, plate: '45 الف 678 ایران 12', model: '', partyName: 'مریم', partyPhone: '02188776655' },
  // The same plate as 1, written with the Arabic forms and no spaces.
  { id: 5, plate: '12ب34567', model: 'سمند', partyName: 'علی', partyPhone: null },
];
const ids = (list: { id: number }[]) => list.map((v) => v.id);

describe('vehicleIndex', () => {
  const index = vehicleIndex(vehicles);
  const queries = ['', '  ', '12ب3', '12 ب 345 ایران 67', '۱۲ب۳۴۵', '۰۹۱۲', '12', 'abc', 'pride', 'سراتو', 'علی', '\u0643\u0631\u064a\u0645\u06cc', 'علی کیا', 'ایران', '8877'];

  it.each(queries)('finds what searchVehicles finds for %j', (query) =>
    expect(ids(index.search(query))).toEqual(ids(searchVehicles(vehicles, query))),
  );

  it.each(queries)('with a limit, stops at the first of them for %j', (query) =>
    expect(ids(index.search(query, 2))).toEqual(ids(searchVehicles(vehicles, query).slice(0, 2))),
  );

  it.each(queries)('counts what searchVehicles finds for %j and lists the first of them', (query) => {
    const all = searchVehicles(vehicles, query);
    const found = index.find(query, 2);
    expect(found.count).toBe(all.length);
    expect(ids(found.first)).toEqual(ids(all.slice(0, 2)));
  });

  // Each search looks only at what the one before found when it can; these go on, go back and change
  // what they look at (a plate key from none, none from a plate key, a text with no plate letter or digit).
  it.each([
    ['typing a plate on', ['1', '12', '12ب', '12ب3', '12ب34', '12ب345']],
    ['typing a name on and back', ['ع', 'عل', 'علی', 'عل', 'ع', 'علی ک']],
    ['from no plate key to one', ['-', '-1', '+', '+9']],
    ['from a plate key to none', ['09', '0912', 'ایران', 'ایران 6', 'ایران']],
    ['letters in plate and model', ['a', 'ab', 'abc', 'p', 'pr', 'pride']],
    ['a query that holds the joining character', ['1', '1\u00001', 'علی\u0000']],
  ])('%s finds what searchVehicles finds at every step', (_, typed) => {
    const fresh = vehicleIndex(vehicles.map((v) => ({ ...v })));
    for (const query of typed) {
      const want = searchVehicles(fresh.search('') as typeof vehicles, query);
      expect(ids(fresh.find(query, 100).first)).toEqual(ids(want));
      expect(fresh.find(query, 1).count).toBe(want.length);
      expect(ids(fresh.search(query, 1))).toEqual(ids(want.slice(0, 1)));
    }
  });

  it.each([
    ['12 ب 345 ایران 67', [1, 5]],
    ['45 الف 678 ایران 12', [4]],
    ['99 ب 999 ایران 99', []],
  ] as const)('the vehicles of plate %j', (plate, want) => expect(ids(index.samePlate(plate))).toEqual(want));

  it('is made once per list and again for a new list', () => {
    expect(vehicleIndex(vehicles)).toBe(index);
    const next = vehicles.slice(1);
    expect(vehicleIndex(next)).not.toBe(index);
    expect(ids(vehicleIndex(next).search('علی'))).toEqual([3, 5]);
  });

  it('a reloaded list (new objects, one vehicle edited) finds what searchVehicles finds in it', () => {
    vehicleIndex(vehicles).search('علی');
    const reloaded = vehicles.map((v) => (v.id === 5 ? { ...v, plate: '77 د 888 ایران 11', partyName: 'رضا' } : { ...v }));
    const again = vehicleIndex(reloaded);
    for (const query of [...queries, '77د888', 'رضا']) {
      expect(ids(again.search(query))).toEqual(ids(searchVehicles(reloaded, query)));
    }
    expect(ids(again.samePlate('12 ب 345 ایران 67'))).toEqual([1]);
  });
});

describe('vehicleIndex folded in steps', () => {
  const many = Array.from({ length: 9001 }, (_, i) => ({
    id: i + 1,
    plate: `${10 + (i % 90)} ب ${100 + (i % 900)} ایران ${10 + (i % 80)}`,
    model: i % 3 ? 'پژو' : 'Pride',
    partyName: i % 2 ? 'علی' : '\u0639\u0644\u064a',
    partyPhone: `0912${i}`,
  }));
  const queries = ['12ب1', 'علی', 'pride', '09121', '99 ب 999'];
  const findsAsSearchVehicles = (index: VehicleIndex<(typeof many)[number]>, list: typeof many) => {
    for (const query of queries) expect(ids(index.search(query)), query).toEqual(ids(searchVehicles(list, query)));
  };
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('folds a slice a task, then finds what searchVehicles finds', () => {
    const index = vehicleIndex(many);
    index.prepareInSteps();
    vi.advanceTimersToNextTimer();
    expect(vi.getTimerCount(), 'slices still to come').toBe(1);
    vi.runAllTimers();
    expect(vi.getTimerCount()).toBe(0);
    findsAsSearchVehicles(index, many);
  });

  it('a search between two slices finishes the folds at once, and the slices end', () => {
    const list = many.map((vehicle) => ({ ...vehicle }));
    const index = vehicleIndex(list);
    index.prepareInSteps();
    vi.advanceTimersToNextTimer();
    findsAsSearchVehicles(index, list);
    vi.advanceTimersToNextTimer();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('stops when told, and a search still finds everything', () => {
    const list = many.map((vehicle) => ({ ...vehicle, model: `${vehicle.model} ${vehicle.id}` }));
    const index = vehicleIndex(list);
    const stop = index.prepareInSteps();
    vi.advanceTimersToNextTimer();
    stop();
    expect(vi.getTimerCount()).toBe(0);
    findsAsSearchVehicles(index, list);
  });
});
