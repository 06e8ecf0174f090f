// Whether the sample shop is open, for the drawing's watermark; false while unknown.
import { loadSampleStatus, sampleStatus } from '$lib/stores/sampleStatus.svelte';

export async function sampleShopOpen(): Promise<boolean> {
  await loadSampleStatus();
  return sampleStatus.current?.active === true;
}
