// A file or link dropped on the window would have the web view open it in the interface's place. The
// shell refuses that navigation; the page does not start it either, and shows the drop as refused,
// except over a file field, which takes dropped files as its own.

function takesFiles(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement && target.type === 'file' && !target.disabled;
}

function refuse(event: DragEvent) {
  if (takesFiles(event.target)) return;
  event.preventDefault();
  if (event.dataTransfer) event.dataTransfer.dropEffect = 'none';
}

/** Refuses every drop on the page outside a file field; answers the function that stops refusing. */
export function refuseStrayDrops(target: Window = window): () => void {
  target.addEventListener('dragover', refuse);
  target.addEventListener('drop', refuse);
  return () => {
    target.removeEventListener('dragover', refuse);
    target.removeEventListener('drop', refuse);
  };
}
