#!/usr/bin/env bash
# `make package`: CPack builds quillet_<version>_<arch>.deb; its file list and
# its dependencies (found by dpkg-shlibdeps) are what an installed program
# needs, and the program starts from the package's files, unpacked with
# dpkg-deb -x into a temporary folder. Nothing is installed into the machine.
# Usage: deb_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
id=example.quillet_software.Quillet

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb=$tmp/pkg/quillet_1.0_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$tmp/pkg")"

# Everything under /usr, and the files a desktop looks for.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | LC_ALL=C sort)
for f in ./usr/bin/quillet ./usr/bin/quillet-convert \
  "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
  "./usr/share/icons/hicolor/scalable/apps/$id.svg" "./usr/share/icons/hicolor/48x48/apps/$id.png" \
  ./usr/share/man/man1/quillet.1.gz ./usr/share/man/man1/quillet-convert.1.gz \
  ./usr/share/doc/quillet/copyright ./usr/share/doc/quillet/changelog.gz; do
  grep -qxF "$f" <<<"$files" || fail "$f missing from the package"
done
outside=$(grep -v '^\./usr/' <<<"$files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

# The libraries the program links, as dpkg-shlibdeps found them, and Qt's
# X11 platform plugin, which no library links.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo libx11-6 \
  qt6-qpa-plugins; do
  grep -qxF "$p" <<<"$names" || fail "Depends lacks $p: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = quillet ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "architecture"

# Debian's own checker: no error and no warning (hardening flags, manual
# pages, copyright and changelog among them).
lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 ||
  { cat "$tmp/lintian.log"; fail "lintian"; }
grep -E '^[EW]: ' "$tmp/lintian.log" && fail "lintian reports errors or warnings"

# The program runs from the unpacked files.
dpkg-deb -x "$deb" "$tmp/x"
"$tmp/x/usr/bin/quillet" --version | grep -qx 'Quillet 1\.0' || fail "quillet --version"
printf 'plain words\n' >"$tmp/notes.txt"
"$tmp/x/usr/bin/quillet-convert" --to html -o "$tmp/notes.htm" "$tmp/notes.txt" || fail "quillet-convert"
grep -q 'plain words' "$tmp/notes.htm" || fail "converted HTML"
start_xvfb "$tmp"
mkdir -p "$tmp/home"
HOME=$tmp/home "$tmp/x/usr/bin/quillet" "$tmp/notes.txt" >"$tmp/app.log" 2>&1 &
app=$!
win=$(wait_for_window '^notes\.txt - Quillet$') || { cat "$tmp/app.log"; fail "no window 'notes.txt - Quillet'"; }
[ -n "$win" ] || fail "no window 'notes.txt - Quillet'"
# The window belongs to the desktop entry: its class is the entry's id.
class=$(xprop -id "$win" WM_CLASS)
[ "$class" = "WM_CLASS(STRING) = \"quillet\", \"$id\"" ] || fail "window class: $class"
echo "PASS"
