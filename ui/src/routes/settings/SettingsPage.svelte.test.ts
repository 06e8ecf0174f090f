// The settings page is drawn in steps after its first screen: every section and the passcode's fields
// stand once its heading does, and not before.
import { afterEach, describe, expect, it } from 'vitest';
import { flushSync } from 'svelte';
import SettingsPage from './SettingsPage.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';
import WithTooltips from '../../test/WithTooltips.svelte';

afterEach(() => unmountAll());

const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
const SECTIONS = ['settings-general', 'settings-appearance', 'settings-backup', 'settings-excel', 'settings-sample'];

describe('SettingsPage', () => {
  it('draws the first screen at once and every section and field once its heading stands', async () => {
    const { target } = mountInBody(WithTooltips, { component: SettingsPage, props: {} });
    const shown = () => SECTIONS.filter((id) => target.querySelector(`#${id}`));
    const heading = () => target.querySelector('h1')?.textContent;
    expect(shown()).toEqual(['settings-general']);
    expect(heading()).toBeUndefined();

    for (let i = 0; i < 20 && heading() === undefined; i++) {
      await frame();
      flushSync();
    }
    expect(heading()).toBe('تنظیمات');
    expect(shown()).toEqual(SECTIONS);
    expect(target.querySelector('#settings-password-pin')).not.toBeNull();
    expect(target.querySelector('[data-scale-slider]')).not.toBeNull();
  });
});
