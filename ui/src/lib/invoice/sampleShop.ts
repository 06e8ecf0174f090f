// Whether the sample shop is open, for the drawing's watermark; false while unknown.
import { appCommands } from '$lib/api';

export async function sampleShopOpen(): Promise<boolean> {
  try {
    return (await appCommands.getSampleStatus()).active === true;
  } catch {
    return false;
  }
}
