ALTER TABLE invoice_items ADD COLUMN previous_buy_price INTEGER;
