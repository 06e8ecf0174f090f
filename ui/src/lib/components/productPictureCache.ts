// Product pictures for every screen, fetched once per product and picture version
// for as long as the application runs. One entry per product: a new version
// replaces the entry and releases the superseded local address once it is ready.
import { shopCommands } from '$lib/api';
import type { Id } from '$lib/api/types/record';

interface Entry {
  version: number;
  address: Promise<string>;
}

const entries = new Map<Id, Entry>();

/** A local address of the product's picture at `version`; rejects when it cannot be read. */
export function productPictureAddress(productId: Id, version: number): Promise<string> {
  const known = entries.get(productId);
  if (known && known.version === version) return known.address;
  if (known) known.address.then((old) => URL.revokeObjectURL(old), () => {});

  const address = shopCommands
    .getProductImage(productId)
    .then((bytes) => URL.createObjectURL(new Blob([bytes], { type: 'image/jpeg' })));
  const entry: Entry = { version, address };
  entries.set(productId, entry);
  address.catch(() => {
    // A later display asks again, unless a newer version has taken the place meanwhile.
    if (entries.get(productId) === entry) entries.delete(productId);
  });
  return address;
}

/** Empties the cache (tests). */
export function forgetProductPictures(): void {
  for (const entry of entries.values()) entry.address.then((old) => URL.revokeObjectURL(old), () => {});
  entries.clear();
}
