#!/usr/bin/env bash
# Runs `npm ci` in the folder given only when its node_modules is missing or was installed from another
# package-lock.json: a clean install takes most of a minute even when nothing changed. The lockfile's
# hash is kept inside node_modules, which `npm ci` removes first, so a failed install leaves no stamp.
set -euo pipefail
cd "$1"
stamp=node_modules/.installed-lock.sha256
want="$(sha256sum package-lock.json | cut -d' ' -f1)"
if [ -d node_modules ] && [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then
  exit 0
fi
npm ci --no-audit --no-fund --loglevel=error
echo "$want" > "$stamp"
