#!/usr/bin/env bash
# Installs a built package with apt in a fresh Debian 12 system (a throw-away chroot made by mmdebstrap, as
# root, from Debian's package registry; none of the build's packages in it), starts the installed program
# under Xvfb there until its main window shows, saves a picture of the screen, removes the package with apt
# and checks that the owner's data folder is as the program left it. This machine is not changed (but for
# mmdebstrap itself). It reads Debian from the mirror this machine uses. Takes some minutes, mostly
# downloading. Not part of ./scripts/test.sh.
# Usage: ./scripts/check-install-fresh.sh <package.deb> [picture folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deb="$(realpath "$1")"
pictures="$(realpath -m "${2:-$root/build/install-check}")"
command -v mmdebstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends mmdebstrap
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$pictures"
cp "$deb" "$work/kilomark-app.deb"
cat >"$work/inside.sh" <<'INSIDE'
#!/bin/sh
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
echo "== development packages before: $(dpkg -l | awk '/^ii/ && $2 ~ /-dev(:|$)/' | wc -l)"
apt-get install -y /tmp/kilomark-app.deb
echo "== installed: $(dpkg -l kilomark-app | tail -1)"
echo "== development packages after: $(dpkg -l | awk '/^ii/ && $2 ~ /-dev(:|$)/' | wc -l)"
# Only to look at it: an X server, its window listing and a screen dump.
apt-get install -y --no-install-recommends xvfb x11-utils x11-apps >/dev/null
export HOME=/root XDG_DATA_HOME=/root/data DISPLAY=:7
mkdir -p /root/data
Xvfb :7 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
until xwininfo -root >/dev/null 2>&1; do sleep 0.1; done
kilomark >/tmp/kilomark.log 2>&1 &
program=$!
shown=""
for _ in $(seq 900); do
  for id in $(xwininfo -root -children | awk '/"Kilomark"/ {print $1}'); do
    # A window may close between the listing and the look (the splash): its error is no answer.
    if xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | grep -q '"main"' && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
      shown=$id
    fi
  done
  [ -n "$shown" ] && break
  sleep 0.1
done
[ -n "$shown" ] || { echo "== the main window never showed"; cat /tmp/kilomark.log; exit 1; }
echo "== main window shown: $(xprop -id "$shown" WM_CLASS _NET_WM_NAME | tr '\n' ' ')"
# The page draws its home page once the window shows.
sleep 3
xwd -root -silent >/tmp/screen.xwd
kill "$program"; wait "$program" || true
kill "$xserver"
before=$(cd /root/data && find . -type f | sort | xargs sha256sum)
echo "$before"
apt-get remove -y kilomark-app
test ! -e /usr/bin/kilomark
[ "$before" = "$(cd /root/data && find . -type f | sort | xargs sha256sum)" ]
echo "== removed; the data folder is untouched"
INSIDE
chmod +x "$work/inside.sh"
mmdebstrap --variant=apt --include=ca-certificates \
  --customize-hook="copy-in $work/kilomark-app.deb $work/inside.sh /tmp" \
  --customize-hook='chroot "$1" /tmp/inside.sh' \
  --customize-hook="copy-out /tmp/screen.xwd $work" \
  bookworm "$work/system.tar" /etc/apt/sources.list.d/debian.sources 2>&1 | grep -v '^\(Get\|Selecting\|Preparing\|Unpacking\|Setting up\|Processing\)'
convert "xwd:$work/screen.xwd" "$pictures/fresh-system-screen.png"
echo "fresh-system install check passed; screen: $pictures/fresh-system-screen.png"
