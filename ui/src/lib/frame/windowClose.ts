// The window's own close (its close button, Alt+F4) settles typed work as Escape would: the shell asks
// `kilomarkCloseAsked` before it closes, which answers 'close' when nothing would be lost, or 'asking' and
// leaves the decision in `kilomarkCloseAnswer` (true: close). A form with typed work asks the Escape
// question once for all; a form that keeps its work (a vehicle's sale as its open invoice) keeps it first.
// The first answer is synchronous so the shell can tell a hung page from a question on screen.
import { confirmDiscard } from '$lib/components/unsavedWork';
import { router } from '$lib/router/router.svelte';

export interface OpenForm {
  /** Whether closing now would throw typed work away. */
  unsaved: () => boolean;
  /** Keeps the form's work elsewhere as closing it does, or waits for work under way (a restore); true when
   *  the window may close. Absent: nothing to keep or wait for. */
  keep: () => (() => Promise<boolean>) | undefined;
}

const openForms = new Set<OpenForm>();

/** Counts an open form in the window's close until the answered function is called. */
export function holdOnWindowClose(form: OpenForm): () => void {
  openForms.add(form);
  return () => openForms.delete(form);
}

/** Settles the open forms' work; true when the window may close. */
export async function settleForWindowClose(): Promise<boolean> {
  const forms = [...openForms];
  if (forms.some((form) => form.unsaved()) && !(await confirmDiscard())) return false;
  for (const form of forms) {
    const keep = form.keep();
    if (keep && !(await keep())) return false;
  }
  return router.mayLeave();
}

/** 'close' when the window may close at once; 'asking' while the page settles, its answer then kept. */
export function answerWindowClose(): 'close' | 'asking' {
  if (![...openForms].some((form) => form.unsaved() || form.keep()) && !router.guarded) return 'close';
  window.kilomarkCloseAnswer = settleForWindowClose().catch(() => true);
  return 'asking';
}

declare global {
  interface Window {
    kilomarkCloseAsked?: () => 'close' | 'asking';
    kilomarkCloseAnswer?: Promise<boolean>;
  }
}

/** Lets the shell ask the page before the window closes. */
export function answerTheShellsClose(): void {
  window.kilomarkCloseAsked = answerWindowClose;
}
