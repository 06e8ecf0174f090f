// Products and services, and their stock movements.
import type { Id, Stored, UnixSeconds } from './record';

export interface ProductInput {
  id?: Id | null;
  code?: string;
  name: string;
  unit?: string;
  salePrice?: number;
  buyPrice?: number;
  trackStock?: boolean;
  lowStock?: number;
  serviceIntervalKm?: number;
  serviceName?: string;
  /** In lists the current stock; on saving a new product its opening stock. */
  stock?: number;
  /** Lists only; null without a picture. */
  imageVersion?: number | null;
}

export type Product = Stored<ProductInput>;

export type StockMovementKind = 'sale' | 'purchase' | 'adjust' | 'leftover';

export interface StockMovementRow {
  id: Id;
  quantity: number;
  kind: StockMovementKind;
  invoiceNumber: number | null;
  note: string;
  at: UnixSeconds;
}
