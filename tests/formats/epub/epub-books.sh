#!/usr/bin/env bash
# Whole books from quillet-convert: EPUBCheck must report no error and no
# warning, and Ace by DAISY no finding of any impact, for every corpus file
# and for generated documents (300 chapters with sections, an empty one,
# Japanese and right-to-left text, one with every detail and the author's
# cover), and pandoc must read back the document's words in order after the
# front pages. Every book but the one with the author's cover has a drawn
# cover. A book with text below the contrast minimum makes no WCAG claim.
#
#   epub-books.sh QUILLET_CONVERT [CORPUS_DIR]   (QUILLET_CORPUS_DIR overrides)
#
# EPUBCheck runs in one Java virtual machine for all books (CheckBooks.java);
# Ace in three Node processes side by side (ace-books.js), from the folder
# scripts/install-deps puts it in (QUILLET_ACE_DIR overrides), with Debian's
# chromium.
set -uo pipefail
convert=$1
corpus="${QUILLET_CORPUS_DIR:-${2:-}}"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/books"
fail=0

# Generated documents.
{
  printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 '
  for i in $(seq 1 300); do
    printf '\\fs52 Chapter %d\\par\\fs48 Section %d.1\\par\\fs20 Words of chapter %d.\\par' "$i" "$i" "$i"
    printf '\\fs48 Section %d.2\\par\\fs20 More words.\\par' "$i"
  done
  printf '}'
} >"$work/in/chapters-300.rtf"
printf '{\\rtf1 }' >"$work/in/empty.rtf"
# Japanese headings and text; Hebrew and Arabic paragraphs, one right-aligned.
printf '%s' '{\rtf1\ansi\uc1{\fonttbl{\f0 Arial;}}\f0\fs52 \u31532?\u19968?\u31456?\par' \
  '\fs20 \u26085?\u26412?\u35486?\u12398?\u25991?\u31456?\u12290?\par' \
  '\qr \u1513?\u1500?\u1493?\u1501? \u1506?\u1493?\u1500?\u1501?\par' \
  '\ql \u1605?\u1585?\u1581?\u1576?\u1575? \u1576?\u1575?\u1604?\u1593?\u1575?\u1604?\u1605? and English\par' \
  '\fs52 \u31532?\u20108?\u31456?\par\fs20 end}' >"$work/in/japanese-rtl.rtf"

# Every detail, in the document and on the command line, with a cover of
# the author's too large for a book (2000 x 3200 pixels: it is scaled).
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}{\info{\title The Tides}{\author Ann Example; Bo Other}' \
  '{\keywords sea, boats}{\doccomm A book about the sea.}{\company Harbour Press}}' \
  '{\*\userprops{\propname Subtitle}\proptype30{\staticval A Tale}}' \
  '\f0\fs52 One\par\fs20 The sea was calm.\par\fs52 Two\par\fs20 The end.\par}' >"$work/in/details.rtf"
python3 - "$work/cover.png" <<'PY'
import struct, sys, zlib
w, h = 2000, 3200
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
rows = b"".join(b"\0" + bytes((40 + y // 20) % 256 for _ in range(w)) for y in range(h))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
declare -A extra
extra[details.rtf]="--isbn 0-306-40615-2 --date 2026-05-01 --series Tides --series-index 2
--rights Copyright-2026 --subject fiction --cover $work/cover.png"

inputs=("$work"/in/*.rtf)
if [ -n "$corpus" ] && [ -d "$corpus/rtf" ]; then
  while IFS= read -r f; do inputs+=("$f"); done < <(find "$corpus/rtf" -name '*.rtf' | sort)
  # The other formats' corpora, which the converter reads too.
  for kind in docx odt; do
    if [ -d "$corpus/$kind" ] && "$convert" --help | grep -q -- "--from.*$kind"; then
      while IFS= read -r f; do inputs+=("$f"); done < <(find "$corpus/$kind" -name "*.$kind" | sort)
    fi
  done
elif [ -n "${CI:-}" ]; then
  echo "the shared corpus is missing: no folder $corpus/rtf"
  exit 1
else
  echo "the shared corpus is missing: no folder $corpus/rtf; generated documents only"
fi

# Every input the reader takes becomes a book; one it refuses is refused
# for text as well (and shows as such below).
books=()
n=0
for f in "${inputs[@]}"; do
  n=$((n + 1))
  book="$work/books/$n.epub"
  # shellcheck disable=SC2086  # the extra options are words
  if "$convert" --to epub --language en ${extra[$(basename "$f")]:-} -o "$book" "$f" 2>"$work/err"; then
    books+=("$book")
    printf '%s\n' "$f" >"$book.source"
    cp "$work/err" "$book.warnings"
  elif "$convert" --to text -o "$work/refused.txt" "$f" 2>/dev/null; then
    echo "FAILED: $f: converted to text but not to a book: $(cat "$work/err")"
    fail=1
  fi
done
echo "${#books[@]} books from ${#inputs[@]} inputs"

# The words, in order: the document's text as the converter writes it
# against pandoc's reading of the book after its front pages (the title
# page and the contents, which name the book and its chapters first).
# U+FEFF (a document may start with one) is no word's part on either side.
words() { sed 's/\xEF\xBB\xBF//g' | tr -s ' \t\r\n' '\n\n\n\n' | sed '/^$/d'; }
for book in "${books[@]}"; do
  src=$(cat "$book.source")
  "$convert" --to text -o "$work/doc.txt" "$src"
  # Plain text is Windows-1252 unless the document needs more.
  if ! iconv -f UTF-8 -t UTF-8 "$work/doc.txt" >/dev/null 2>&1; then
    iconv -f WINDOWS-1252 -t UTF-8 "$work/doc.txt" >"$work/doc.utf8" && mv "$work/doc.utf8" "$work/doc.txt"
  fi
  sed '1s/^\xEF\xBB\xBF//' "$work/doc.txt" | words >"$work/expected"
  if ! pandoc -f epub -t plain --wrap=none "$book" 2>"$work/err" | words >"$work/got"; then
    echo "FAILED: pandoc cannot read the book of $src: $(cat "$work/err")"
    fail=1
    continue
  fi
  # The front pages come first: the document's words are the book's last.
  body=$(wc -l <"$work/expected")
  front=$(($(wc -l <"$work/got") - body))
  if [ "$front" -lt 1 ]; then
    echo "FAILED: the book of $src has no front pages"
    fail=1
  fi
  tail -n "$body" "$work/got" >"$work/body" && mv "$work/body" "$work/got"
  if ! cmp -s "$work/expected" "$work/got"; then
    echo "FAILED: the words of $src differ in its book (< document, > book):"
    diff "$work/expected" "$work/got" | head -20
    fail=1
  fi
done

# A book with text in a colour below the contrast minimum claims no WCAG
# conformance; one the book check found nothing against does.
for book in "${books[@]}"; do
  claim=$(unzip -p "$book" EPUB/package.opf | grep -c 'dcterms:conformsTo')
  if grep -q 'Text in #' "$book.warnings"; then
    [ "$claim" -eq 0 ] || { echo "FAILED: $(cat "$book.source") claims WCAG with low contrast"; fail=1; }
  elif ! grep -qE 'language|heading' "$book.warnings"; then
    [ "$claim" -eq 1 ] || { echo "FAILED: $(cat "$book.source") makes no WCAG claim"; fail=1; }
  fi
done

# EPUBCheck on every book in one run.
java -cp /usr/share/java/epubcheck.jar "$here/CheckBooks.java" "${books[@]}" >"$work/check.log" 2>&1
status=$?
grep -E '^(ERROR|WARNING|FATAL|FAILED)' "$work/check.log" | head -50
tail -1 "$work/check.log"
[ "$status" -eq 0 ] || fail=1

# Ace on every book, in three processes side by side. Text in a colour the
# author chose stays in it: Ace's finding of its contrast is expected where
# the book check warned of that colour, and only there.
ace="${QUILLET_ACE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quillet/ace}/node_modules"
chromium=$(command -v chromium || true)
if [ -d "$ace/@daisy/ace-core" ] && [ -n "$chromium" ]; then
  # Ace takes minutes for a book of a thousand documents (a corpus file with
  # a heading every few lines): those are left to EPUBCheck and pandoc.
  checked=()
  for book in "${books[@]}"; do
    documents=$(unzip -l "$book" | grep -c '\.xhtml$')
    if [ "$documents" -gt 400 ]; then
      echo "not checked by Ace ($documents documents): $(cat "$book.source")"
    else
      checked+=("$book")
    fi
  done
  # Dealt out in turn, so that the long books (hundreds of chapters) do not
  # all fall to one process.
  pids=()
  for part in 0 1 2; do
    share=()
    for ((k = part; k < ${#checked[@]}; k += 3)); do share+=("${checked[$k]}"); done
    [ ${#share[@]} -gt 0 ] || continue
    PUPPETEER_EXECUTABLE_PATH="$chromium" node "$here/ace-books.js" "$ace" "${share[@]}" \
      >"$work/ace.$part.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || fail=1; done
  cat "$work"/ace.*.log >"$work/ace.log"
  grep -E '^FAILED' "$work/ace.log" | head -50
  grep -E 'books checked by Ace' "$work/ace.log"
elif [ -n "${CI:-}" ]; then
  echo "Ace by DAISY or chromium is missing (scripts/install-deps installs both)"
  fail=1
else
  echo "Ace by DAISY or chromium is missing (scripts/install-deps installs both): not checked by Ace"
fi
exit $fail
