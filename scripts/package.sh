#!/usr/bin/env bash
# Builds the Debian package build/package/kilomark-app_<version>_amd64.deb from the built tree (building
# what is missing first, as run.sh does): the program, its desktop entry, icons and AppStream metadata,
# with the dependencies read from the libraries the program links. Prints the package's path. Every date
# and file time in it is the last commit's (SOURCE_DATE_EPOCH), so two builds of one commit are byte for
# byte. Says so when the build has no update address or key (scripts/release.sh refuses such a build).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/package-settings.sh
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && [ -n "$(last_commit_time)" ]; then
  SOURCE_DATE_EPOCH="$(last_commit_time)"
  export SOURCE_DATE_EPOCH
fi
./scripts/install-deps.sh >&2
./scripts/build.sh kilomark kilomark_icons kilomark_package_texts >&2
while read -r missing; do
  [ -z "$missing" ] || echo "package: this build has no $missing; its program can never update" >&2
done <<<"$(missing_update_settings)"
rm -rf build/package
(cd build && cpack -G DEB >&2)
ls build/package/*.deb
