// What every record exchanged with the core shares. Keys are in the core's order. Integers are JSON
// numbers (signed 64-bit in the core), times are Unix seconds, money is whole currency units and
// quantities are thousandths of a unit. Keys marked optional may be left out when a record is sent;
// replies always carry every key. So each record has two types: `XInput`, what a page sends (optional
// keys may be left out), and `X`, what the core answers (every key present, the id set). The records
// themselves are in the files beside this one, one file per domain.

export type Id = number;
export type UnixSeconds = number;

/** A reply row: every key of the record present (absent values are null, never missing). */
export type ReplyOf<T> = { [K in keyof T]-?: Exclude<T[K], undefined> };
/** A stored record as the core answers it: every key present and its id set. */
export type Stored<T extends { id?: Id | null }> = Omit<ReplyOf<T>, 'id'> & { id: Id };
