// The application's route table (paths after "#"). Every page sits inside the
// root layout; AppLayout (rail, top bar, passcode gate) stays mounted between them.
// The home page comes with the start-up's code; the other pages' code is read on first use.
import { lazyComponent } from '$lib/lazyComponent.svelte';
import type { Route } from '$lib/router';
import AppLayout from '$lib/frame/AppLayout.svelte';
import Dashboard from './dashboard/Dashboard.svelte';
import SettingsLayout from './settings/SettingsLayout.svelte';

const AccountsPage = lazyComponent(() => import('./accounts/AccountsPage.svelte'));
const ChequesPage = lazyComponent(() => import('./cheques/ChequesPage.svelte'));
const MoneyPage = lazyComponent(() => import('./money/MoneyPage.svelte'));
const PartiesPage = lazyComponent(() => import('./parties/PartiesPage.svelte'));
const ProductsPage = lazyComponent(() => import('./products/ProductsPage.svelte'));
const ReportsPage = lazyComponent(() => import('./reports/ReportsPage.svelte'));
const SalesPage = lazyComponent(() => import('./sales/SalesPage.svelte'));
const SettingsPage = lazyComponent(() => import('./settings/SettingsPage.svelte'));
const VehiclesPage = lazyComponent(() => import('./vehicles/VehiclesPage.svelte'));

const app = [AppLayout];
const settings = [AppLayout, SettingsLayout];

export const routes: Route[] = [
  { path: '/', component: Dashboard, layouts: app },
  { path: '/vehicles', component: VehiclesPage, layouts: app },
  { path: '/sales', component: SalesPage, layouts: app },
  { path: '/money', component: MoneyPage, layouts: app },
  { path: '/parties', component: PartiesPage, layouts: app },
  { path: '/products', component: ProductsPage, layouts: app },
  { path: '/cheques', component: ChequesPage, layouts: app },
  { path: '/reports', component: ReportsPage, layouts: app },
  { path: '/settings', component: SettingsPage, layouts: settings },
  { path: '/settings/accounts', component: AccountsPage, layouts: settings },
];
