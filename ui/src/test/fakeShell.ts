// A stand-in for the desktop shell's bridge, for unit tests.
import { useShellBridge, type ShellBridge } from '$lib/api/bridge';

export interface Call {
  name: string;
  args: Record<string, unknown>;
}

/** Answers a command: return the reply, or throw to reject. */
export type Answer = (args: Record<string, unknown>) => unknown;

export function installFakeShell(answers: Record<string, Answer> = {}) {
  const calls: Call[] = [];
  const emitted: { event: string; payload: unknown }[] = [];
  const bridge: ShellBridge = {
    async invoke(name, args) {
      calls.push({ name, args: args as Record<string, unknown> });
      const answer = answers[name];
      return answer ? answer(args as Record<string, unknown>) : null;
    },
    emit(event, payload) {
      emitted.push({ event, payload });
    },
    async listen() {
      return () => {};
    },
  };
  useShellBridge(bridge);
  return { bridge, calls, emitted, answers };
}

/** A reply the test settles by hand. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** Answers held until the test gives them, in the order they were asked for. */
export function heldAnswers<T>() {
  const answers: ReturnType<typeof deferred<T>>[] = [];
  return {
    answers,
    ask: () => {
      const answer = deferred<T>();
      answers.push(answer);
      return answer.promise;
    },
  };
}

export function uninstallShell(): void {
  useShellBridge(null);
}
