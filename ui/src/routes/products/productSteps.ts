// The products page's multi-command steps: saving the form with its picture, and adding the
// ready-made list. Each step waits for the previous answer.
import { shopCommands } from '$lib/api';
import type { ProductInput } from '$lib/api/types/products';
import { READY_MADE_PRODUCTS } from './readyMade';

/** What the form does with the picture on saving. */
export type PictureChoice =
  | { kind: 'keep' }
  | { kind: 'remove' }
  | { kind: 'new'; bytes: Uint8Array<ArrayBuffer>; preview: string };

/** A new product as the form starts it: the search text as its name, one "عدد", tracked stock. */
export function newProductRecord(searchText: string): ProductInput {
  return {
    id: null,
    code: '',
    name: searchText.trim(),
    unit: 'عدد',
    salePrice: 0,
    buyPrice: 0,
    trackStock: true,
    lowStock: 0,
    stock: 0,
    imageVersion: null,
    serviceIntervalKm: 0,
    serviceName: '',
  };
}

/**
 * Saves the product, then its picture. The id the core answers is kept in `record` at once, so when
 * the picture step fails, saving again edits the stored product instead of adding a second one.
 */
export async function storeProduct(record: ProductInput, picture: PictureChoice): Promise<void> {
  record.id = await shopCommands.saveProduct(record);
  if (picture.kind === 'remove') await shopCommands.deleteProductImage(record.id);
  else if (picture.kind === 'new') await shopCommands.setProductImage(record.id, picture.bytes);
}

/** Saves the ready-made items one after another; the first refusal stops the run (stored items stay). */
export async function addReadyMadeProducts(): Promise<void> {
  for (const item of READY_MADE_PRODUCTS) await shopCommands.saveProduct({ ...item });
}
