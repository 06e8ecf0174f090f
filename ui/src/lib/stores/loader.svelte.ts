// The one load helper of the pages and dialogs: runs a load, numbers its requests so only
// the newest answer is kept, and loads again on "kilomark-data-changed".
//
//   const invoices = createLoader(() => shopCommands.listInvoices('sale', from, to), []);
//   onMount(() => invoices.start());          // first load + reload on data changes; returns the stop
//   $effect(() => { void from; void to; invoices.reload(); });   // arguments changed: ask again
//   {#each invoices.value as row (row.id)} … {/each}    {#if invoices.loading} <Spinner /> {/if}
//
// A failed load keeps the previous value and puts its text in `error`
// (background loads fail silently: show `error` only where the user asked).
// A page that tells every failure passes `onFailure`: it is told each failed
// newest request, also one whose text repeats the last (`error` then stays as
// it was, so an effect watching it would not run again).
//   const report = createLoader(load, null, { onFailure: (text) => toast.error(text) });
import { DATA_CHANGED_EVENT, errorText } from '$lib/api';

export interface Loader<T> {
  /** The newest answer, or the initial value until one arrives. */
  readonly value: T;
  /** True while the newest request runs. */
  readonly loading: boolean;
  /** The failure text of the newest request, or null. */
  readonly error: string | null;
  /** Starts a request; resolves when it has settled (never rejects). */
  reload(): Promise<void>;
  /** Loads now and on every data change; answers the stop function. */
  start(): () => void;
  /** Drops the answers still on their way (a closed dialog): none of them is kept or told. */
  cancel(): void;
}

export interface LoaderOptions {
  /** Told the text of every failed newest request. */
  onFailure?: (text: string) => void;
}

export function createLoader<T>(load: () => Promise<T>, initial: T, options: LoaderOptions = {}): Loader<T> {
  let value = $state.raw(initial);
  let loading = $state(false);
  let error = $state<string | null>(null);
  let newest = 0;

  async function reload(): Promise<void> {
    const request = ++newest;
    loading = true;
    try {
      const reply = await load();
      if (request !== newest) return;
      value = reply;
      error = null;
    } catch (reason) {
      if (request !== newest) return;
      error = errorText(reason);
      options.onFailure?.(error);
    } finally {
      if (request === newest) loading = false;
    }
  }

  function cancel(): void {
    newest++;
    loading = false;
  }

  function start(): () => void {
    const onChange = () => void reload();
    window.addEventListener(DATA_CHANGED_EVENT, onChange);
    void reload();
    return () => {
      window.removeEventListener(DATA_CHANGED_EVENT, onChange);
      cancel();
    };
  }

  return {
    get value() {
      return value;
    },
    get loading() {
      return loading;
    },
    get error() {
      return error;
    },
    reload,
    start,
    cancel,
  };
}
