#!/usr/bin/env bash
# Builds the Debian package build/package/kilomark-app_<version>_amd64.deb from the built tree (building
# what is missing first, as run.sh does): the program, its desktop entry, icons and AppStream metadata,
# with the dependencies read from the libraries the program links. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh >&2
./scripts/build.sh kilomark kilomark_icons kilomark_package_texts >&2
rm -rf build/package
(cd build && cpack -G DEB >&2)
ls build/package/*.deb
