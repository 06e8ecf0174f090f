import { describe, expect, it } from 'vitest';
import { typingHistory } from './typingHistory';

/** Replays edits ([text before, inputType] or 'pause') and then the undo/redo keys; answers each key's text. */
function replay(edits: ([string, string] | 'pause')[], now: string, keys: ('undo' | 'redo')[]) {
  const history = typingHistory();
  for (const edit of edits) {
    if (edit === 'pause') history.pause();
    else history.edited(...edit);
  }
  return keys.map((key) => {
    const text = key === 'undo' ? history.undo(now) : history.redo(now);
    if (text !== null) now = text;
    return text;
  });
}

describe('typingHistory', () => {
  it.each([
    { name: 'a run of typing is one step', edits: [['', 'insertText'], ['1', 'insertText'], ['12', 'insertText']], now: '123', keys: ['undo', 'undo'], want: ['', null] },
    { name: 'a deletion starts a step', edits: [['', 'insertText'], ['12', 'deleteContentBackward']], now: '1', keys: ['undo', 'undo'], want: ['12', ''] },
    { name: 'leaving the field starts a step', edits: [['', 'insertText'], 'pause', ['5', 'insertText']], now: '56', keys: ['undo', 'undo'], want: ['5', ''] },
    { name: 'redo gives back what undo took', edits: [['1,000', 'insertFromPaste']], now: '25', keys: ['undo', 'redo', 'redo'], want: ['1,000', '25', null] },
    { name: 'nothing typed, nothing to undo', edits: [], now: '7', keys: ['undo', 'redo'], want: [null, null] },
  ] as const)('$name', ({ edits, now, keys, want }) => {
    expect(replay(edits as never, now, [...keys])).toEqual(want);
  });

  it('a new edit after an undo drops what could be redone', () => {
    const history = typingHistory();
    history.edited('1', 'insertText');
    expect(history.undo('12')).toBe('1');
    history.edited('1', 'insertText');
    expect(history.redo('13')).toBeNull();
  });
});
