// Shared product helpers: picture shrinking and the stock rules.
export * from './pictureSize';
export * from './resizeProductPicture';
export * from './stockRules';
