ALTER TABLE invoice_items ADD COLUMN reminder_closed_at INTEGER;
