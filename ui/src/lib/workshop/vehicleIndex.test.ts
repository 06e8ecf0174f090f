import { describe, expect, it } from 'vitest';
import { searchVehicles } from '$lib/format/searchVehicles';
import { vehicleIndex } from './vehicleIndex';

const vehicles = [
  { id: 1, plate: '12 ب 345 ایران 67', model: 'پژو 405', partyName: 'علی رضایی', partyPhone: '09121234567' },
  { id: 2, plate: '22 ج 111 ایران 10', model: 'Pride', partyName: null, partyPhone: null },
  { id: 3, plate: 'ABC-9', model: 'کیا \u0633\u0631\u0627\u062a\u0648', partyName: '\u0639\u0644\u064a \u0643\u0631\u064a\u0645\u06cc', partyPhone: '09351112233' },
  { id: 4, plate: '45 الف 678 ایران 12', model: '', partyName: 'مریم', partyPhone: '02188776655' },
];

describe('vehicleIndex', () => {
  const { search } = vehicleIndex(vehicles);
  it.each(['', '  ', '12ب3', '12 ب 345 ایران 67', '۱۲ب۳۴۵', '۰۹۱۲', '12', 'abc', 'pride', 'سراتو', 'علی', '\u0643\u0631\u064a\u0645\u06cc', 'علی کیا', 'ایران', '8877'])(
    'finds what searchVehicles finds for %j',
    (query) => expect(search(query).map((v) => v.id)).toEqual(searchVehicles(vehicles, query).map((v) => v.id)),
  );
});
