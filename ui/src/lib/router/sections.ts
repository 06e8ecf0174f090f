// Section titles by path prefix: the top bar's title and the lock card's name.
const SECTIONS: [prefix: string, title: string][] = [
  ['/vehicles', 'خودروها'],
  ['/sales', 'فاکتورها'],
  ['/money', 'دخل و خرج'],
  ['/parties', 'مشتریها'],
  ['/products', 'کالا و خدمات'],
  ['/cheques', 'چکها'],
  ['/reports', 'گزارشها'],
  ['/settings', 'تنظیمات'],
];

/** The title of the first section whose prefix the path begins with; "" for home and unknown paths. */
export function sectionTitleFor(path: string): string {
  return SECTIONS.find(([prefix]) => path.startsWith(prefix))?.[1] ?? '';
}

/** True on "/settings" and the pages under it. */
export const isSettingsPath = (path: string) => path.startsWith('/settings');
