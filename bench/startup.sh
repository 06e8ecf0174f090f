#!/usr/bin/env bash
# Start-up and bridge figures of build/kilomark (or $KILOMARK_BUILD_DIR/kilomark); see bench/startup.mjs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$root/tests/e2e" && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node "$root/bench/startup.mjs"
