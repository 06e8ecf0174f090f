export { routeHref, routePath } from './paths';
export { router, type Route } from './router.svelte';
export { default as Router } from './Router.svelte';
