ALTER TABLE products ADD COLUMN code TEXT NOT NULL DEFAULT '';
UPDATE products SET code = CAST(1000 + id AS TEXT);
CREATE UNIQUE INDEX products_code_idx ON products(code) WHERE active=1;
ALTER TABLE invoice_items ADD COLUMN code TEXT NOT NULL DEFAULT '';
UPDATE invoice_items SET code = COALESCE((SELECT pr.code FROM products pr WHERE pr.id=invoice_items.product_id), '');
