CREATE TABLE vehicles (
    id INTEGER PRIMARY KEY,
    party_id INTEGER REFERENCES parties(id),
    plate TEXT NOT NULL,
    plate_key TEXT NOT NULL,
    model TEXT NOT NULL DEFAULT '',
    color TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT '',
    active INTEGER NOT NULL DEFAULT 1,
    created_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX idx_vehicles_plate ON vehicles(plate_key) WHERE active = 1;
CREATE INDEX idx_vehicles_party ON vehicles(party_id);
ALTER TABLE invoices ADD COLUMN vehicle_id INTEGER REFERENCES vehicles(id);
ALTER TABLE invoices ADD COLUMN odometer INTEGER;
CREATE INDEX idx_invoices_vehicle ON invoices(vehicle_id, at);
ALTER TABLE invoice_items ADD COLUMN next_odometer INTEGER;
ALTER TABLE products ADD COLUMN service_interval_km INTEGER NOT NULL DEFAULT 0;
