// Short notifications; the frame places the toast area at the top centre.
import { toast as sonner } from 'svelte-sonner';

export const TOAST_DURATION = {
  success: 4000,
  error: 6000,
  warning: 5000,
  action: 8000,
} as const;

export const toast = {
  success(message: string) {
    sonner.success(message, { duration: TOAST_DURATION.success });
  },
  error(message: string) {
    sonner.error(message, { duration: TOAST_DURATION.error });
  },
  warning(message: string) {
    sonner.warning(message, { duration: TOAST_DURATION.warning });
  },
  /** A success notification with one button. */
  action(message: string, label: string, onAction: () => void) {
    sonner.success(message, {
      duration: TOAST_DURATION.action,
      action: { label, onClick: () => onAction() },
    });
  },
};
