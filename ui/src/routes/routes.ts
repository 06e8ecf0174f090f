// The application's route table (paths after "#"). Every page sits inside the
// root layout; AppLayout (rail, top bar, passcode gate) stays mounted between them.
import type { Route } from '$lib/router';
import AppLayout from '$lib/frame/AppLayout.svelte';
import AccountsPage from './accounts/AccountsPage.svelte';
import ChequesPage from './cheques/ChequesPage.svelte';
import Dashboard from './dashboard/Dashboard.svelte';
import MoneyPage from './money/MoneyPage.svelte';
import PartiesPage from './parties/PartiesPage.svelte';
import ProductsPage from './products/ProductsPage.svelte';
import ReportsPage from './reports/ReportsPage.svelte';
import SalesPage from './sales/SalesPage.svelte';
import SettingsLayout from './settings/SettingsLayout.svelte';
import SettingsPage from './settings/SettingsPage.svelte';
import VehiclesPage from './vehicles/VehiclesPage.svelte';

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
