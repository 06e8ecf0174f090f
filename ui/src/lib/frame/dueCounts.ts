// What the rail's badges and the top bar's bell read from the due-item poller.
import type { DuePoller } from '$lib/stores/duePoller.svelte';
import type { DueKind } from './navigation';

export function dueCount(poller: DuePoller, kind: DueKind): number {
  if (kind === 'services') return poller.dueServiceCount.current;
  if (kind === 'expenses') return poller.dueExpenses.current.length;
  return poller.dueCheques.current.length;
}

/** The bell's total, tooltip and target. */
export function bellState(poller: DuePoller) {
  const services = poller.dueServiceCount.current;
  const cheques = poller.dueCheques.current.length;
  const total = services + poller.dueExpenses.current.length + cheques;
  return {
    total,
    tooltip: total === 0 ? 'چیزی سررسید ندارد' : `${total} مورد سررسید دارد`,
    target: services > 0 ? '/vehicles' : cheques > 0 ? '/cheques' : '/money',
  };
}
