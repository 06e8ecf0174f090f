import { describe, expect, it } from 'vitest';
import { routeHref, routePath } from './paths';

describe('routePath', () => {
  const cases = [
    { name: 'no hash is home', address: 'app://localhost/index.html', want: '/' },
    { name: 'a bare hash is home', address: 'app://localhost/index.html#', want: '/' },
    { name: 'hash slash is home', address: '#/', want: '/' },
    { name: 'a page', address: 'app://localhost/#/vehicles', want: '/vehicles' },
    { name: 'one trailing slash is dropped', address: '#/settings/', want: '/settings' },
    { name: 'a nested page', address: '#/settings/accounts', want: '/settings/accounts' },
    { name: 'the query is cut', address: '#/sales?kind=sale', want: '/sales' },
    { name: 'a second hash is cut', address: '#/money#top', want: '/money' },
    { name: 'a query alone is home', address: '#?x=1', want: '/' },
  ];
  it.each(cases)('$name', ({ address, want }) => {
    expect(routePath(address)).toBe(want);
  });
});

describe('routeHref', () => {
  it.each([
    ['/vehicles', '#/vehicles'],
    ['vehicles', '#/vehicles'],
    ['/', '#/'],
  ])('%s gives %s', (path, want) => {
    expect(routeHref(path)).toBe(want);
  });
});
