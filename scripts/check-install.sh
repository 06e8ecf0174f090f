#!/usr/bin/env bash
# Installs a built package on this machine with apt as an owner would, starts the installed program to its
# home page under Xvfb (tests/e2e/installed-program.mjs, which also saves pictures of its window and
# icon), removes the package with apt and checks that the owner's data folder is as the program left it.
# It changes the machine while it runs (as root), and removes the package however it ends; so it is not a
# step of ./scripts/test.sh. Usage: ./scripts/check-install.sh <package.deb> [picture folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deb="$(realpath "$1")"
pictures="$(realpath -m "${2:-$root/build/install-check}")"
if dpkg-query -W -f='${Status}' kilomark-app 2>/dev/null | grep -q "install ok installed"; then
  echo "check-install: kilomark-app is installed already; remove it first" >&2
  exit 1
fi
home="$(mktemp -d)"
cleanup() {
  dpkg-query -W kilomark-app >/dev/null 2>&1 && DEBIAN_FRONTEND=noninteractive apt-get remove -y kilomark-app >/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
data_files() { (cd "$home/data" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"
echo "on the PATH: $(command -v kilomark)"
"$root/scripts/npm-ci-if-changed.sh" "$root/tests/e2e" >/dev/null
(cd "$root/tests/e2e" &&
  xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node installed-program.mjs "$(command -v kilomark)" "$home" "$pictures")
before="$(data_files)"
echo "the owner's data folder:"
echo "$before"
DEBIAN_FRONTEND=noninteractive apt-get remove -y kilomark-app
if [ -e /usr/bin/kilomark ]; then echo "check-install: /usr/bin/kilomark is still there" >&2; exit 1; fi
if [ "$before" != "$(data_files)" ]; then echo "check-install: removing the package changed the data folder" >&2; exit 1; fi
echo "removed; the data folder is untouched"
