// The interface's shared vocabulary: Jalali dates, amounts, quantities, labels,
// plates and the text folds behind every search.
export * from './jalali';
export * from './amount';
export * from './labels';
export * from './quantity';
export * from './plate';
export * from './text';
export * from './plateEntry';
