#!/usr/bin/env bash
# The book's details as Quillet writes them in RTF, read by LibreOffice:
# its document properties (the OpenDocument meta.xml of the file converted
# by soffice) show the title, author, subject, keywords and comment, and
# the user properties as its custom properties. Skipped (77) without
# LibreOffice.
#
#   details-in-libreoffice.sh QUILLET_CONVERT
set -euo pipefail
convert=$1
command -v soffice >/dev/null || { echo "no LibreOffice (soffice): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}{\info{\title The Tides}{\subject Sea stories}' \
  '{\author Ann Example; Bo Other}{\keywords sea, boats}{\doccomm A book about the sea and its tides.}' \
  '{\company Harbour Press}}{\*\userprops{\propname Subtitle}\proptype30{\staticval A Tale}}\f0 Text\par}' \
  >"$work/in.rtf"
# Written by Quillet's writer, from what its reader took in.
"$convert" --to rtf -o "$work/book.rtf" "$work/in.rtf"
HOME="$work" timeout 180 soffice --headless --convert-to odt --outdir "$work" "$work/book.rtf" >/dev/null 2>&1
meta=$(unzip -p "$work/book.odt" meta.xml)
fail=0
for want in '<dc:title>The Tides</dc:title>' '<dc:subject>Sea stories</dc:subject>' \
  'creator>Ann Example; Bo Other</meta:' '<meta:keyword>sea</meta:keyword>' \
  '<meta:keyword>boats</meta:keyword>' '<dc:description>A book about the sea and its tides.</dc:description>' \
  '<meta:user-defined meta:name="Subtitle">A Tale</meta:user-defined>'; do
  if ! grep -qF -- "$want" <<<"$meta"; then
    echo "FAILED: LibreOffice's properties lack $want"
    fail=1
  fi
done
[ "$fail" -eq 0 ] && echo "LibreOffice shows every detail"
exit $fail
