ALTER TABLE products ADD COLUMN leftover_product_id INTEGER REFERENCES products(id);
ALTER TABLE invoice_items ADD COLUMN leftover_product_id INTEGER REFERENCES products(id);
CREATE TABLE stock_movements_new (
    id INTEGER PRIMARY KEY,
    product_id INTEGER NOT NULL REFERENCES products(id),
    quantity INTEGER NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('sale', 'purchase', 'adjust', 'leftover')),
    invoice_id INTEGER REFERENCES invoices(id),
    note TEXT NOT NULL DEFAULT '',
    at INTEGER NOT NULL
);
INSERT INTO stock_movements_new(id, product_id, quantity, kind, invoice_id, note, at)
    SELECT id, product_id, quantity, kind, invoice_id, note, at FROM stock_movements;
DROP TABLE stock_movements;
ALTER TABLE stock_movements_new RENAME TO stock_movements;
CREATE INDEX stock_movements_product_idx ON stock_movements(product_id);
CREATE INDEX stock_movements_invoice_idx ON stock_movements(invoice_id);
