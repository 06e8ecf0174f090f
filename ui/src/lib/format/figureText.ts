// Whether a typed figure (a phone number, a code, a cheque number) stays on one line: a figure never breaks,
// while a field that holds far more than any figure wraps as words do, so it cannot push its column wide.

/** The most characters a typed figure holds: a mobile number written with spaces, or a code. */
export const FIGURE_MOST = 24;

export const keepsWhole = (text: string): boolean => [...text].length <= FIGURE_MOST;
