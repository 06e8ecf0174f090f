// A test entry present only while WebDriver drives the program (navigator.webdriver is true only
// under --automation): it mounts the invoice viewer for an invoice id, so the tests reach the viewer
// without a page's way to it.
// In a normal run this module is never loaded.
import { mount, unmount } from 'svelte';
import InvoiceViewer from './InvoiceViewer.svelte';

declare global {
  interface Window {
    __kilomarkTest?: { openInvoiceViewer(id: number): void; closeInvoiceViewer(): void };
  }
}

export function installAutomationHook(): void {
  let shown: Record<string, unknown> | null = null;
  const closeInvoiceViewer = () => {
    if (shown) void unmount(shown);
    shown = null;
  };
  window.__kilomarkTest = {
    openInvoiceViewer(id: number) {
      closeInvoiceViewer();
      shown = mount(InvoiceViewer, { target: document.body, props: { id, onclose: closeInvoiceViewer } });
    },
    closeInvoiceViewer,
  };
}
