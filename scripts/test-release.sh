#!/usr/bin/env bash
# The release script's test: it refuses a build without an update address and key, naming both; a
# throw-away key then signs a release that scripts/release.sh builds (with the local server's address and
# that key built in) into a folder served on the loopback address; minisign verifies both files with
# their trusted comment, the updater's own code (build/tests/updater/kilomark_release_reader) reads the
# description, installs the program file and keeps the Debian package, the package built again from the
# same build is byte for byte the same, and the package passes scripts/check-package.sh. The build's own
# update settings are put back (and the program built with them) however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/package-settings.sh
version=$(sed -n 's/^project(kilomark VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
server=""
cached() { sed -n "s/^$1:[A-Z]*=//p" build/CMakeCache.txt 2>/dev/null; }
configure_updates() {
  cmake -S . -B build -DKILOMARK_UPDATE_ENDPOINT="$1" -DKILOMARK_UPDATE_PUBKEY="$2" >/dev/null
}
own_endpoint=$(cached KILOMARK_UPDATE_ENDPOINT)
own_key=$(cached KILOMARK_UPDATE_PUBKEY)
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
  if [ "$(cached KILOMARK_UPDATE_ENDPOINT)|$(cached KILOMARK_UPDATE_PUBKEY)" != "$own_endpoint|$own_key" ]; then
    configure_updates "$own_endpoint" "$own_key" && cmake --build build --target kilomark >/dev/null
  fi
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

# A build without an update address and key is refused before anything is built, with both named.
[ -z "$own_endpoint$own_key" ] || configure_updates "" ""
if refusal=$(./scripts/release.sh "$version" --key "$work/test.key" --url "http://127.0.0.1:$port" --out "$work/refused" 2>&1); then
  echo "test-release: a build without an update address and key was released" >&2
  exit 1
fi
echo "$refusal"
for setting in KILOMARK_UPDATE_ENDPOINT KILOMARK_UPDATE_PUBKEY; do
  grep -q "$setting" <<<"$refusal" || { echo "test-release: the refusal does not name $setting" >&2; exit 1; }
done
[ ! -e "$work/refused" ] || { echo "test-release: the refused release wrote files" >&2; exit 1; }

configure_updates "http://127.0.0.1:$port/latest.json" "$(base64 -w0 "$work/test.pub")"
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
# The package builder run again on the same build's files, at the last commit's moment as package.sh
# gives it: byte for byte the package released.
mkdir "$work/again"
(cd build && SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(last_commit_time)}" cpack -G DEB -B "$work/again" >/dev/null)
cmp "$deb" "$work/again/$(basename "$deb")"
echo "the package built again is byte for byte the same: $(sha256sum <"$deb" | cut -c1-16)"
./scripts/check-package.sh "$deb"
echo "release test passed"
