export { routeHref, routePath } from './paths';
export { router, type Route } from './router.svelte';
export { isSettingsPath, sectionTitleFor } from './sections';
export { default as Router } from './Router.svelte';
