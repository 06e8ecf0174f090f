CREATE TABLE product_images (
    product_id INTEGER PRIMARY KEY REFERENCES products(id) ON DELETE CASCADE,
    image BLOB NOT NULL,
    version INTEGER NOT NULL
);
