// The eight main routes of the navigation rail, in order.
import type { Component } from 'svelte';
import Wallet from '@lucide/svelte/icons/wallet';
import Car from '@lucide/svelte/icons/car';
import ChartColumn from '@lucide/svelte/icons/chart-column';
import House from '@lucide/svelte/icons/house';
import Landmark from '@lucide/svelte/icons/landmark';
import Package from '@lucide/svelte/icons/package';
import Receipt from '@lucide/svelte/icons/receipt';
import Users from '@lucide/svelte/icons/users';

export type DueKind = 'services' | 'expenses' | 'cheques';

export interface NavEntry {
  path: string;
  label: string;
  icon: Component<{ size?: number }>;
  /** Which due list the entry's badge counts. */
  badge?: DueKind;
}

export const NAV_ENTRIES: NavEntry[] = [
  { path: '/', label: 'پذیرش', icon: House },
  { path: '/vehicles', label: 'خودروها', icon: Car, badge: 'services' },
  { path: '/sales', label: 'فاکتورها', icon: Receipt },
  { path: '/money', label: 'دخل و خرج', icon: Wallet, badge: 'expenses' },
  { path: '/parties', label: 'مشتریها', icon: Users },
  { path: '/products', label: 'کالا و خدمات', icon: Package },
  { path: '/cheques', label: 'چکها', icon: Landmark, badge: 'cheques' },
  { path: '/reports', label: 'گزارشها', icon: ChartColumn },
];
