// Types of workbook-read-back.mjs for the TypeScript tests that import it.
export function parseCsv(text: string): string[][];
export function workbookSheets(file: string, scratch: string): { folder: string; sheet: (name: string) => string[][] };
export function workbookSheetDirections(file: string, scratch: string): { name: string; rightToLeft: boolean }[];
