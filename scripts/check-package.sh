#!/usr/bin/env bash
# Checks a built Debian package as the desktop and Debian's tools read it: what it holds, its fields and
# dependencies, its desktop entry (desktop-file-validate), its AppStream metadata (appstreamcli), its
# copyright file (the one of packaging/, which the copyright test holds to what is bundled), the program's
# hardening and its --version without a display, and the package as a whole (lintian).
# Usage: ./scripts/check-package.sh build/package/kilomark-app_<version>_amd64.deb
set -euo pipefail
deb="$1"
source_root="$(cd "$(dirname "$0")/.." && pwd)"
id=com.kilomark.app
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kilomark-app ] || fail "the package is named $(field Package)"
[ "$(basename "$deb")" = "kilomark-app_$(field Version)_amd64.deb" ] || fail "the file name does not name version $(field Version)"
[ "$(field Description | head -1)" = "نرمافزار حسابداری ساده برای فروشگاهها و کسبوکارها" ] ||
  fail "the description is: $(field Description | head -1)"
# The dependencies come from the libraries the program links; these are the ones it cannot start without.
for library in libgtk-3-0 libwebkit2gtk-4.1-0 libsoup-3.0-0 libsqlite3-0 libsodium23 libicu72 libbrotli1 libc6; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done
# The program opens folders and web addresses with xdg-open.
grep -Eq "(^|, )xdg-utils( |,|$)" <<<"$(field Recommends)" || fail "Recommends lacks xdg-utils: $(field Recommends)"

listing=$(dpkg-deb -c "$deb")
for file in usr/bin/kilomark "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
            usr/share/doc/kilomark-app/copyright usr/share/doc/kilomark-app/changelog.gz \
            "usr/share/icons/hicolor/32x32/apps/$id.png" "usr/share/icons/hicolor/128x128/apps/$id.png" \
            "usr/share/icons/hicolor/128x128@2/apps/$id.png" "usr/share/icons/hicolor/256x256/apps/$id.png"; do
  grep -Eq " \./$file$" <<<"$listing" || fail "the package does not hold /$file"
done
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/kilomark$' <<<"$listing" || fail "the program is not an executable of root's"

dpkg-deb -x "$deb" "$work"
# Each icon is a PNG of its folder's pixels (the @2 folder holds twice as many).
python3 - "$work/usr/share/icons/hicolor" "$id" <<'PY'
import struct, sys
root, icon = sys.argv[1:]
for folder, pixels in (("32x32", 32), ("128x128", 128), ("128x128@2", 256), ("256x256", 256)):
    with open(f"{root}/{folder}/apps/{icon}.png", "rb") as f:
        head = f.read(24)
    size = struct.unpack(">II", head[16:24])
    if head[:8] != b"\x89PNG\r\n\x1a\n" or size != (pixels, pixels):
        sys.exit(f"package check: {folder} icon is {size}, not {pixels} pixels")
PY
entry="$work/usr/share/applications/$id.desktop"
for line in "Name=کیلومارک" "Comment=نرمافزار حسابداری ساده برای فروشگاهها و کسبوکارها" "Exec=kilomark" "Icon=$id" \
            "Categories=Office;Finance;" "StartupWMClass=Kilomark" "GenericName=حسابداری تعمیرگاه خودرو"; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
done
# A search of the desktop's menu in Persian or English finds the program.
for keyword in حسابداری تعمیرگاه invoice accounting; do
  grep -Eq "^Keywords=(.*;)?$keyword;" "$entry" || fail "the desktop entry's Keywords lack $keyword"
done

cmp "$work/usr/share/doc/kilomark-app/copyright" "$source_root/packaging/copyright" ||
  fail "the package's copyright file is not packaging/copyright"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/usr/bin/kilomark" --version) || fail "kilomark --version failed"
[ "$version" = "kilomark $(field Version)" ] || fail "kilomark --version printed: $version"
# Debian's hardening, as hardening-check reads it from the program: a position-independent executable,
# the stack protector, fortified functions, full RELRO with immediate binding. Control-flow protection is
# not among the flags dpkg-buildflags gives on Debian 12, so it is not asked for.
echo "hardening-check:"
hardening-check --nocfprotection "$work/usr/bin/kilomark" || fail "the program lacks Debian's hardening"

echo "desktop-file-validate:"
desktop-file-validate "$entry"
echo "appstreamcli validate:"
appstreamcli validate --no-net "$work/usr/share/metainfo/$id.metainfo.xml"
echo "lintian:"
lintian --fail-on error "$deb"
echo "package check passed: $deb"
