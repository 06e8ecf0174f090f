#!/usr/bin/env bash
# The longest allowed texts on paper and on the invoices page (see bench/ui/long-texts.mjs); no shop file needed.
set -euo pipefail
cd "$(dirname "$0")/../.."
(cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ui/long-texts.mjs
