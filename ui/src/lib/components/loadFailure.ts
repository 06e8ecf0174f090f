/** The core's sentence for a shop file it cannot read because the file is damaged. */
export const DAMAGED_FILE_SENTENCE = 'فایل پایگاه داده آسیب دیده است';

export const isDamagedFile = (text: string) => text.includes(DAMAGED_FILE_SENTENCE);
