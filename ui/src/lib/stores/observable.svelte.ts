// A value that components read reactively (`.current`, runes) and that other
// code subscribes to with the store contract: a subscriber gets the current
// value at once and then every change.

export interface Observable<T> {
  readonly current: T;
  subscribe(run: (value: T) => void): () => void;
  set(value: T): void;
}

export function observable<T>(initial: T): Observable<T> {
  let value = $state.raw(initial);
  const subscribers = new Set<(value: T) => void>();
  return {
    get current() {
      return value;
    },
    subscribe(run) {
      subscribers.add(run);
      run(value);
      return () => subscribers.delete(run);
    },
    set(next) {
      if (Object.is(next, value)) return;
      value = next;
      for (const run of [...subscribers]) run(next);
    },
  };
}

/** An observable computed from another one. */
export function derivedObservable<S, T>(source: Observable<S>, map: (value: S) => T) {
  return {
    get current() {
      return map(source.current);
    },
    subscribe(run: (value: T) => void) {
      return source.subscribe((value) => run(map(value)));
    },
  };
}
