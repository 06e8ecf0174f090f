// What one reminder tile of the dashboard reads: kilometres left or past,
// whether it is due, and its progress bar.
import type { UnixSeconds } from '$lib/api/types/record';
import type { ServiceDue } from '$lib/api/types/vehicles';
import { formatAmount } from '$lib/format';

export const DANGER_FRACTION = 0.9;

export interface ReminderReading {
  /** |next − estimated| through formatAmount. */
  km: string;
  kmUnit: 'کیلومتر مانده' | 'کیلومتر گذشته';
  /** Due before tomorrow's midnight. */
  due: boolean;
  /** Bar width in percent, 2..100, so a started reminder always shows a sliver. */
  barPercent: number;
  danger: boolean;
}

type ReminderFacts = Pick<ServiceDue, 'odometer' | 'lastOdometer' | 'nextOdometer' | 'estimatedOdometer' | 'dueAt'>;

export function reminderReading(due: ReminderFacts, todayStart: UnixSeconds): ReminderReading {
  const left = due.nextOdometer - due.estimatedOdometer;
  const base = due.odometer ?? due.lastOdometer;
  const fraction = due.nextOdometer > base ? (due.estimatedOdometer - base) / (due.nextOdometer - base) : 1;
  return {
    km: formatAmount(Math.abs(left)),
    kmUnit: left >= 0 ? 'کیلومتر مانده' : 'کیلومتر گذشته',
    due: due.dueAt < todayStart + 86400,
    barPercent: Math.min(100, Math.max(2, fraction * 100)),
    danger: fraction >= DANGER_FRACTION,
  };
}

/** The model and owner name, those present, joined by " · ", or "خودرو". */
export function reminderSubtitle(due: Pick<ServiceDue, 'model' | 'partyName'>): string {
  const parts = [due.model?.trim(), due.partyName?.trim()].filter((part): part is string => !!part);
  return parts.length > 0 ? parts.join(' · ') : 'خودرو';
}
