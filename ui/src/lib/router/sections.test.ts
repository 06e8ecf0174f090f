import { describe, expect, it } from 'vitest';
import { sectionTitleFor } from './sections';

describe('sectionTitleFor', () => {
  it.each([
    ['/', ''],
    ['/vehicles', 'خودروها'],
    ['/sales', 'فاکتورها'],
    ['/money', 'دخل و خرج'],
    ['/parties', 'مشتریها'],
    ['/products', 'کالا و خدمات'],
    ['/cheques', 'چکها'],
    ['/reports', 'گزارشها'],
    ['/settings', 'تنظیمات'],
    ['/settings/accounts', 'تنظیمات'], // by prefix
    ['/vehicles-old', 'خودروها'], // a prefix, not a path segment
    ['/nope', ''],
  ])('%s gives "%s"', (path, want) => {
    expect(sectionTitleFor(path)).toBe(want);
  });
});
