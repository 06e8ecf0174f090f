// The undo history of a field that rewrites its own text (an amount or a quantity field): the texts it
// showed before each edit. A run of typed characters is one step, as the web view's own history makes it; a
// deletion, a paste or a pause (leaving the field) starts another. The web view's own history cannot serve:
// it holds each rewrite as an edit of its own, so its undo would take back the rewrite, not the user's edit.
import { undoCommand } from '$lib/frame/inputRules';

export interface TypingHistory {
  /** The field showed `before` until an edit of this kind (an input event's inputType) changed it. */
  edited(before: string, inputType: string): void;
  /** The text to show instead of `now`, or null when there is nothing to undo. */
  undo(now: string): string | null;
  /** The text an undo took away, or null. */
  redo(now: string): string | null;
  /** The next typed character starts a step of its own. */
  pause(): void;
  /**
   * The text an undo or redo chord brings back instead of `now`, or null. The chord is kept from the web
   * view's own undo (it is the field's either way), even when there is nothing to restore.
   */
  byKey(event: KeyboardEvent, now: string): string | null;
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
  const undo = (now: string) => step(past, future, now);
  const redo = (now: string) => step(future, past, now);
  return {
    edited(before, inputType) {
      if (!(inputType === 'insertText' && lastKind === 'insertText')) past.push(before);
      lastKind = inputType;
      future = [];
    },
    undo,
    redo,
    pause() {
      lastKind = '';
    },
    byKey(event, now) {
      const command = undoCommand(event);
      if (!command) return null;
      event.preventDefault();
      return command === 'undo' ? undo(now) : redo(now);
    },
  };
}
