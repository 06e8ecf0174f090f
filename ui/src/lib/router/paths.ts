// Hash addresses: the interface is one document and moving between pages
// changes only the part after "#".

/** The route path of an address: the part after "#", cut at "?" or "#", without a trailing "/". */
export function routePath(address: string): string {
  const hash = address.indexOf('#');
  let path = hash < 0 ? '' : address.slice(hash + 1);
  const cut = path.search(/[?#]/);
  if (cut >= 0) path = path.slice(0, cut);
  if (path === '') return '/';
  if (path.endsWith('/')) path = path.slice(0, -1);
  return path === '' ? '/' : path;
}

/** The address part that leads to a route path. */
export function routeHref(path: string): string {
  return '#' + (path.startsWith('/') ? path : '/' + path);
}
