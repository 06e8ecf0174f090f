CREATE TABLE IF NOT EXISTS tarvo_settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS backup_history (
    id INTEGER PRIMARY KEY,
    destination TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    success INTEGER NOT NULL,
    message TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS backup_history_created_at_idx ON backup_history(created_at DESC);
