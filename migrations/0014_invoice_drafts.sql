CREATE TABLE invoice_drafts (
    vehicle_id INTEGER PRIMARY KEY REFERENCES vehicles(id),
    party_id INTEGER REFERENCES parties(id),
    data TEXT NOT NULL,
    item_count INTEGER NOT NULL,
    total_amount INTEGER NOT NULL,
    summary TEXT NOT NULL DEFAULT '',
    updated_at INTEGER NOT NULL
);
