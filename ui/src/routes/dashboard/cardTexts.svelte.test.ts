// What the reception cards say of a vehicle or an invoice beyond what fits: a match card's whole model and
// owner as tooltips, and today's invoices with the plate and the number apart.
import { afterEach, describe, expect, it } from 'vitest';
import type { InvoiceListRow } from '$lib/api/types/invoices';
import MatchCard from './MatchCard.svelte';
import TodayInvoicesCard from './TodayInvoicesCard.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';
import { vehicleRow } from '../../test/records';
import WithTooltips from '../../test/WithTooltips.svelte';

afterEach(unmountAll);

const LONG_MODEL = 'پژو'.repeat(70);
const LONG_OWNER = 'محمدرضا'.repeat(30);

describe('a match card', () => {
  it('gives the whole model and owner as tooltips', () => {
    const vehicle = vehicleRow({ id: 1, plate: '12 ب 345 ایران 67', model: ` ${LONG_MODEL} `, partyName: LONG_OWNER });
    const { target } = mountInBody(MatchCard, { vehicle, hasOpenInvoice: false, onfile: () => {}, oninvoice: () => {} });
    expect(target.querySelector('[data-match-model]')?.getAttribute('title')).toBe(LONG_MODEL);
    expect(target.querySelector('[data-match-owner]')?.getAttribute('title')).toBe(LONG_OWNER);
  });
});

describe("today's invoices", () => {
  it('keep the title as plate, space and number, with each isolated and the number set apart', () => {
    const row = { id: 7, kind: 'sale', number: 154, vehiclePlate: '74 ت 907 ایران 33', partyName: null, status: 'final', summary: 'روغن', totalAmount: 5000 } as unknown as InvoiceListRow;
    const { target } = mountInBody(WithTooltips, { component: TodayInvoicesCard, props: { visible: true, invoices: [row], masked: false, onflipmask: () => {}, onview: () => {} } });
    const title = target.querySelector('[data-today-title]')!;
    expect(title.textContent).toBe('74 ت 907 ایران 33 154');
    expect([...title.children].map((part) => [part.tagName, part.textContent])).toEqual([
      ['BDI', '74 ت 907 ایران 33'],
      ['BDI', '154'],
    ]);
    expect(title.querySelector('[data-today-number]')?.className).toMatch(/\bms-/);
  });
});
