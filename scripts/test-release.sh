#!/usr/bin/env bash
# The release script's test: a throw-away key signs a release that scripts/release.sh builds into a folder
# served on the loopback address; minisign verifies both files with their trusted comment, the updater's
# own code (build/tests/updater/kilomark_release_reader) reads the description, installs the program
# file and keeps the Debian package, and the package passes scripts/check-package.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(kilomark VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

minisign -G -W -p "$work/test.pub" -s "$work/test.key" >/dev/null
mkdir "$work/site"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "test-release: the local server did not start" >&2; exit 1; }

./scripts/release.sh "$version" --key "$work/test.key" --url "http://127.0.0.1:$port" --out "$work/site" \
  --notes "فهرستها سریعتر"
program="$work/site/kilomark-$version"
deb="$work/site/kilomark-app_${version}_amd64.deb"
for file in "$program" "$deb"; do
  verified=$(minisign -V -p "$work/test.pub" -m "$file")
  echo "$verified"
  grep -qxF "Trusted comment: kilomark $version" <<<"$verified" || { echo "test-release: $file is not signed for $version" >&2; exit 1; }
done
build/tests/updater/kilomark_release_reader "http://127.0.0.1:$port/latest.json" "$(base64 -w0 "$work/test.pub")" "$program" "$deb"
./scripts/check-package.sh "$deb"
echo "release test passed"
