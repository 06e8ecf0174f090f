// What the products page offers ready-made: the unit suggestions of the form and the list of common
// service items a new shop can add with one button (prices left for the owner to fill in).
import type { ProductInput } from '$lib/api/types/products';

/** Suggestions of the form's unit field, in the order shown. */
export const PRODUCT_UNITS: readonly string[] = [
  'عدد',
  'لیتر',
  'گالن',
  'قوطی',
  'دست',
  'جفت',
  'بسته',
  'کارتن',
  'کیلوگرم',
  'گرم',
  'متر',
  'ساعت',
  'مورد',
];

interface ReadyMadeItem {
  name: string;
  unit: string;
  serviceIntervalKm: number;
  serviceName: string;
}

const READY_MADE_ITEMS: readonly ReadyMadeItem[] = [
  { name: 'روغن موتور فله (لیتری)', unit: 'لیتر', serviceIntervalKm: 5000, serviceName: 'تعویض روغن موتور' },
  { name: 'روغن موتور گالن 4 لیتری', unit: 'گالن', serviceIntervalKm: 5000, serviceName: 'تعویض روغن موتور' },
  { name: 'روغن موتور گالن 3.5 لیتری', unit: 'گالن', serviceIntervalKm: 5000, serviceName: 'تعویض روغن موتور' },
  { name: 'فیلتر روغن', unit: 'عدد', serviceIntervalKm: 5000, serviceName: '' },
  { name: 'فیلتر هوا', unit: 'عدد', serviceIntervalKm: 10000, serviceName: '' },
  { name: 'فیلتر بنزین', unit: 'عدد', serviceIntervalKm: 20000, serviceName: '' },
  { name: 'فیلتر کابین', unit: 'عدد', serviceIntervalKm: 15000, serviceName: '' },
  { name: 'روغن گیربکس', unit: 'لیتر', serviceIntervalKm: 40000, serviceName: 'تعویض روغن گیربکس' },
  { name: 'روغن ترمز', unit: 'عدد', serviceIntervalKm: 40000, serviceName: '' },
  { name: 'ضدیخ و آب رادیاتور', unit: 'لیتر', serviceIntervalKm: 40000, serviceName: '' },
  { name: 'شمع موتور', unit: 'دست', serviceIntervalKm: 20000, serviceName: '' },
  { name: 'لنت ترمز جلو', unit: 'دست', serviceIntervalKm: 30000, serviceName: '' },
  { name: 'لنت ترمز عقب', unit: 'دست', serviceIntervalKm: 50000, serviceName: '' },
  { name: 'تسمه تایم', unit: 'عدد', serviceIntervalKm: 60000, serviceName: '' },
  { name: 'اجرت تعویض روغن', unit: 'مورد', serviceIntervalKm: 0, serviceName: '' },
  { name: 'اجرت تعویض فیلتر', unit: 'مورد', serviceIntervalKm: 0, serviceName: '' },
  { name: 'اجرت تعمیر', unit: 'مورد', serviceIntervalKm: 0, serviceName: '' },
];

/** The ready-made items as records to save, in table order: no code, no prices, stock not tracked. */
export const READY_MADE_PRODUCTS: readonly ProductInput[] = READY_MADE_ITEMS.map((item) => ({
  id: null,
  code: '',
  name: item.name,
  unit: item.unit,
  salePrice: 0,
  buyPrice: 0,
  trackStock: false,
  lowStock: 0,
  serviceIntervalKm: item.serviceIntervalKm,
  serviceName: item.serviceName,
  stock: 0,
  imageVersion: null,
}));
