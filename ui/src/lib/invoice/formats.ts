// The display formats the invoice drawing uses, in one seam.
export { formatAmount, formatDate, formatDateTime, formatQuantity, formatTime } from './formatsLocal';
