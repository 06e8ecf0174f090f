#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine needs to build, run and test the program.
# Safe to run again: apt-get skips what is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev sqlite3 nlohmann-json3-dev libsodium-dev libicu-dev libasio-dev
  libglib2.0-dev libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth dbus-x11 dbus webkit2gtk-driver x11-utils xdotool imagemagick fonts-farsiweb fonts-dejavu-core
  brotli poppler-utils unzip
  libsoup-3.0-dev minisign libreoffice-calc-nogui python3 openssl
  clang libclang-rt-14-dev
  librsvg2-bin desktop-file-utils appstream lintian devscripts
)
# Node.js may come from elsewhere with its own npm; only take Debian's when there is none.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
