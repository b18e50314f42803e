#!/usr/bin/env bash
# `make install` into a temporary DESTDIR: the files a desktop needs are where
# it looks for them, the desktop entry and the AppStream metadata validate,
# the manual pages document every option, and the installed program opens a
# document named on its command line.
# Usage: install_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
id=example.quillet_software.Quillet

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr/local >/dev/null
cd "$tmp/root"
expected="./usr/local/bin/quillet
./usr/local/bin/quillet-convert
./usr/local/lib/quillet/modules/quillet-cover.so
./usr/local/share/applications/$id.desktop
./usr/local/share/doc/quillet/changelog.gz
./usr/local/share/doc/quillet/copyright
./usr/local/share/icons/hicolor/128x128/apps/$id.png
./usr/local/share/icons/hicolor/16x16/apps/$id.png
./usr/local/share/icons/hicolor/24x24/apps/$id.png
./usr/local/share/icons/hicolor/256x256/apps/$id.png
./usr/local/share/icons/hicolor/32x32/apps/$id.png
./usr/local/share/icons/hicolor/48x48/apps/$id.png
./usr/local/share/icons/hicolor/64x64/apps/$id.png
./usr/local/share/icons/hicolor/scalable/apps/$id.svg
./usr/local/share/man/man1/quillet-convert.1.gz
./usr/local/share/man/man1/quillet.1.gz
./usr/local/share/metainfo/$id.metainfo.xml
./usr/local/share/quillet/guide.html"
actual=$(find . -type f | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"
prefix=$tmp/root/usr/local

# What a desktop and a software centre read.
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
grep -qx 'Exec=quillet %f' "$prefix/share/applications/$id.desktop" || fail "Exec line"
grep -qx 'MimeType=text/rtf;application/rtf;text/plain;application/vnd.openxmlformats-officedocument.wordprocessingml.document;application/vnd.ms-word.document.macroEnabled.12;application/vnd.openxmlformats-officedocument.wordprocessingml.template;application/vnd.ms-word.template.macroEnabled.12;application/vnd.oasis.opendocument.text;application/vnd.oasis.opendocument.text-template;application/vnd.oasis.opendocument.text-flat-xml;text/html;application/xhtml+xml;' "$prefix/share/applications/$id.desktop" ||
  fail "MimeType line"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "Icon line"
grep -qx "StartupWMClass=$id" "$prefix/share/applications/$id.desktop" || fail "StartupWMClass line"
appstream-util validate-relax --nonet "$prefix/share/metainfo/$id.metainfo.xml" || fail "AppStream"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli"

# Every option the programs offer is in their manual page.
for program in quillet quillet-convert; do
  help=$("$prefix/bin/$program" --help)
  page=$(gzip -dc "$prefix/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  for option in $(grep -oE '(^|[ ,])--?[a-z][-a-z]*' <<<"$help" | tr -d ' ,' | sort -u); do
    grep -qF -- "$option" <<<"$page" || fail "$program.1 does not document $option"
  done
  "$prefix/bin/$program" --version | grep -qx "\(Quillet\|quillet-convert\) 1\.0" ||
    fail "$program --version"
done

# The installed program opens a document given on its command line, as a
# file manager starts it.
start_xvfb "$tmp"
printf '{\\rtf1\\ansi Hello from the file manager\\par}' >"$tmp/some.rtf"
mkdir -p "$tmp/home"
HOME=$tmp/home XDG_CONFIG_HOME= QUILLET_SETTINGS_FOLDER= "$prefix/bin/quillet" "$tmp/some.rtf" >"$tmp/app.log" 2>&1 &
app=$!
wait_for_window '^some\.rtf - Quillet$' >/dev/null || { cat "$tmp/app.log"; fail "no window 'some.rtf - Quillet'"; }
kill "$app"
app=

# A file that cannot be read: the error box, over an untitled document.
HOME=$tmp/home "$prefix/bin/quillet" "$tmp/missing.rtf" >"$tmp/app.log" 2>&1 &
app=$!
wait_for_window '^Quillet 1\.0$' >/dev/null || { cat "$tmp/app.log"; fail "no error box"; }
wait_for_window '^untitled\.rtf - Quillet$' >/dev/null || fail "no untitled window"
echo "PASS"
