import type { Route } from '$lib/router';
import Home from './Home.svelte';

/** The application's route table (paths after "#"). */
export const routes: Route[] = [{ path: '/', component: Home }];
