import { invokeCommand } from './invoke';
import type { TarvoData } from './types/settings';

// One shared request for the business data, pending or finished.
let cached: Promise<TarvoData> | null = null;

/**
 * The business data from one shared request. A new request is started when none
 * is cached or when `refresh` is set; a failed request is dropped before its
 * error reaches the callers, so the next call asks again.
 */
export function loadTarvoData(options: { refresh?: boolean } = {}): Promise<TarvoData> {
  if (cached && !options.refresh) return cached;
  const request: Promise<TarvoData> = invokeCommand<TarvoData>('get_tarvo_data').catch(
    (reason: unknown) => {
      if (cached === request) cached = null;
      throw reason;
    },
  );
  cached = request;
  return request;
}

/** Forgets the business data, so the next read asks the core again. */
export function clearTarvoDataCache(): void {
  cached = null;
}
