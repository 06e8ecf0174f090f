// A stand-in for the desktop shell's bridge, for unit tests.
import { useShellBridge, type ListReply, type ShellBridge } from '$lib/api/bridge';

export interface Call {
  name: string;
  args: Record<string, unknown>;
}

/** Answers a command: return the reply, or throw to reject. */
export type Answer = (args: Record<string, unknown>) => unknown;

/** Answers a list command asked with the version the page holds (a shell with versions). */
export type ListAnswer = (version: string, args: Record<string, unknown>) => ListReply | Promise<ListReply>;

export function installFakeShell(answers: Record<string, Answer> = {}, listAnswers?: Record<string, ListAnswer>) {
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
  if (listAnswers) {
    bridge.invokeList = async (name, args, version) => {
      calls.push({ name, args: { ...(args as Record<string, unknown>), version } });
      const answer = listAnswers[name];
      return answer ? answer(version, args as Record<string, unknown>) : { version: '1', rows: [] };
    };
  }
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
