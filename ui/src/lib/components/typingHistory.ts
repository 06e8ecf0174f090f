// The undo history of a field that rewrites its own text (an amount field): the texts it showed before
// each edit. A run of typed characters is one step, as the web view's own history makes it; a deletion, a
// paste or a pause (leaving the field) starts another.

export interface TypingHistory {
  /** The field showed `before` until an edit of this kind (an input event's inputType) changed it. */
  edited(before: string, inputType: string): void;
  /** The text to show instead of `now`, or null when there is nothing to undo. */
  undo(now: string): string | null;
  /** The text an undo took away, or null. */
  redo(now: string): string | null;
  /** The next typed character starts a step of its own. */
  pause(): void;
}

export function typingHistory(): TypingHistory {
  const past: string[] = [];
  let future: string[] = [];
  let lastKind = '';
  // Takes the newest text from one stack and keeps `now` on the other, so the step can be taken back.
  const step = (from: string[], to: string[], now: string): string | null => {
    const text = from.pop();
    if (text === undefined) return null;
    to.push(now);
    lastKind = '';
    return text;
  };
  return {
    edited(before, inputType) {
      if (!(inputType === 'insertText' && lastKind === 'insertText')) past.push(before);
      lastKind = inputType;
      future = [];
    },
    undo: (now) => step(past, future, now),
    redo: (now) => step(future, past, now),
    pause() {
      lastKind = '';
    },
  };
}
