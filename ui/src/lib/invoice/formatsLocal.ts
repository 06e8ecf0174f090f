// Display formats: amounts with a comma every three digits, quantities in
// thousandths, Jalali dates with Latin digits and a 24-hour clock.

export function formatAmount(amount: number): string {
  const sign = amount < 0 ? '-' : '';
  return sign + String(Math.abs(Math.trunc(amount))).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

export function formatQuantity(thousandths: number): string {
  const sign = thousandths < 0 ? '-' : '';
  const abs = Math.abs(thousandths);
  const whole = formatAmount(Math.floor(abs / 1000));
  const fraction = String(abs % 1000).padStart(3, '0').replace(/0+$/, '');
  return sign + (fraction ? `${whole}.${fraction}` : whole);
}

const dateFormat = new Intl.DateTimeFormat('fa-IR-u-ca-persian-nu-latn', {
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
});

export function formatDate(at: number): string {
  const parts = dateFormat.formatToParts(new Date(at * 1000));
  const part = (type: string) => parts.find((p) => p.type === type)?.value ?? '';
  return `${part('year')}/${part('month')}/${part('day')}`;
}

export function formatTime(at: number): string {
  const d = new Date(at * 1000);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

export function formatDateTime(at: number): string {
  return `${formatDate(at)} ${formatTime(at)}`;
}
