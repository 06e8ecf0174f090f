// The display formats the invoice drawing and viewer use, in one seam.
export { formatAmount, formatDate, formatDateTime, formatQuantity, formatTime } from '$lib/format';
