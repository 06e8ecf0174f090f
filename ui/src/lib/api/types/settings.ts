// The shop's settings, the settings passcode and the sample shop.

export type CurrencyUnit = 'toman' | 'rial';

export interface TarvoData {
  tarvoName: string;
  shopPhone: string;
  shopAddress: string;
  invoiceNote: string;
  currencyUnit: CurrencyUnit;
  setupDone: boolean;
}

export interface SettingsPasswordStatus {
  hasPassword: boolean;
}

export interface SampleStatus {
  active: boolean;
  exists: boolean;
  welcomeDue: boolean;
}
