import { describe, expect, it } from 'vitest';
import { colorFromChoice, colorOptions, dueState, parseYearText, searchDues, yearInvalid } from './vehicleRules';

describe('model year field', () => {
  it.each([
    ['1399', 1399, false],
    ['2017', 2017, false],
    ['۱۳۹۸', 1398, false],
    ['139', 139, true],
    ['2200', 2200, true],
    ['13a99x', 1399, false],
    ['139912', 1399, false],
    ['', null, false],
    ['0', null, false],
    ['0000', null, false],
    ['abc', null, false],
  ])('%j gives %j (invalid: %s)', (text, year, invalid) => {
    expect(parseYearText(text)).toBe(year);
    expect(yearInvalid(parseYearText(text))).toBe(invalid);
  });
});

describe('colours', () => {
  it('offers unknown first, the eighteen, then a foreign current colour', () => {
    expect(colorOptions('')).toHaveLength(19);
    expect(colorOptions('سفید')).toHaveLength(19);
    const extra = colorOptions('صورتی');
    expect(extra.at(-1)).toEqual({ value: 'صورتی', label: 'صورتی' });
    expect(extra[0].label).toBe('نامشخص');
    expect(colorFromChoice('-')).toBe('');
    expect(colorFromChoice('قرمز')).toBe('قرمز');
  });
});

describe('due state on the vehicles page', () => {
  const today = new Date(2024, 2, 10).getTime() / 1000;
  it.each([
    ['yesterday', today - 3600, 'late'],
    ['just before tomorrow', today + 86399, 'late'],
    ['tomorrow', today + 86400, 'soon'],
    ['in three days', today + 3 * 86400 + 100, 'soon'],
    ['eighth day', today + 8 * 86400, 'later'],
    ['in ten days', today + 10 * 86400, 'later'],
  ])('%s', (_name, dueAt, state) => expect(dueState(dueAt, today)).toBe(state));
});

describe('searchDues', () => {
  const dues = [
    { plate: '12ب345-67', model: 'پژو 206', title: 'تعویض روغن', partyName: 'علی رضایی', partyPhone: '09121234567' },
    { plate: '55د555-11', model: 'پراید', title: 'فیلتر هوا', partyName: null, partyPhone: null },
  ];
  it.each([
    ['', 2],
    ['۳۴۵', 1],
    ['روغن', 1],
    ['پراید فیلتر', 1],
    ['0912', 1],
    ['رضایي', 1],
    ['nothing', 0],
  ])('%j finds %i', (query, count) => expect(searchDues(dues, query)).toHaveLength(count));
});
