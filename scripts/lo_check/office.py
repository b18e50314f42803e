"""Word and OpenDocument files: quillet-convert's words against LibreOffice's
text export of the same files."""
import os
import re
import unicodedata
import zipfile

# A list label is the first token of a line when it has a label's shape: one
# character (a bullet, a letter), two that are no letter or digit, or
# numbering: parts joined by "." or ")" with an optional "(" before, each part
# a number of any length, an ordinal ("1st", "22nd"), a letter repeated (as
# letters go on past z: "aa", "KKKK") or up to five letters and digits (of
# any alphabet: "α."). A
# label of one part ends in "." or ")" unless it is a number of up to four
# digits, an ordinal or a repeated letter ("1.", "iv)", "(a)", "12", "1st", "AA"; "1.2.1", "2.b.III").
# Every other word of the line is compared.
FIRST_TOKEN = re.compile(r"^([ \t]*)(\S+)(?=[\t ])")
LABEL_PART = re.compile(r"\d+(?:st|nd|rd|th)?|([^\W\d_])\1+|[^\W_]{1,5}")
BARE_PART = re.compile(r"\d{1,4}(?:st|nd|rd|th)?|([^\W\d_])\1+")


def is_label(token):
    if len(token) == 1 or (len(token) == 2 and not re.search(r"\w", token)):
        return True
    body = token[1:] if token.startswith("(") else token
    closed = body[-1:] in (".", ")")
    parts = re.split(r"[.)]+", body.rstrip(".)")) if body.rstrip(".)") else []
    if not parts or not all(LABEL_PART.fullmatch(p) for p in parts):
        return False
    return closed or len(parts) > 1 or bool(BARE_PART.fullmatch(parts[0]))


def without_label(line):
    m = FIRST_TOKEN.match(line)
    return line[m.end():] if m and is_label(m.group(2)) else line


DOCUMENTS = (".docx", ".docm", ".dotx", ".dotm", ".odt", ".ott", ".fodt")


def has_notes(path):
    """Whether the file's text refers to footnotes or endnotes (ours then
    ends with them after a paragraph "Notes"; LibreOffice's text leaves them out)."""
    try:
        z = zipfile.ZipFile(path)
        names = z.namelist()
        if "word/document.xml" in names:
            xml = z.read("word/document.xml")
            return b"footnoteReference" in xml or b"endnoteReference" in xml
        if "content.xml" in names:
            return b"<text:note " in z.read("content.xml")
    except (zipfile.BadZipFile, OSError, KeyError):
        pass
    try:
        return b"<text:note " in open(path, "rb").read()
    except OSError:
        return False


def has_changes(path):
    """Whether the file holds tracked insertions, deletions or moves (the
    words a change alters; changes of format alone alter none)."""
    marks = (b"<w:ins ", b"<w:del ", b"<w:moveFrom ", b"<w:moveTo ", b"<text:tracked-changes")
    try:
        z = zipfile.ZipFile(path)
        names = z.namelist()
        part = "word/document.xml" if "word/document.xml" in names else "content.xml"
        data = z.read(part) if part in names else b""
    except (zipfile.BadZipFile, OSError, KeyError):
        try:
            data = open(path, "rb").read()
        except OSError:
            return False
    return any(m in data for m in marks)


def without_notes(text):
    """Our text without the notes at its end: from the last line "Notes" on."""
    lines = text.split("\n")
    for i in range(len(lines) - 1, -1, -1):
        if lines[i].strip() == "Notes":
            return "\n".join(lines[:i])
    return text


def bare_words(text):
    """The words of a text with each line's list label left out, in NFC.
    Soft hyphens are left out too: the readers drop them, as the RTF reader
    drops RTF's optional hyphens."""
    out = []
    text = text.replace("\u00ad", "")
    for line in unicodedata.normalize("NFC", text).replace("\r\n", "\n").split("\n"):
        line = without_label(line)
        out.extend(line.split())
    return out


def first_difference(a, b, context=4):
    n = 0
    while n < min(len(a), len(b)) and a[n] == b[n]:
        n += 1
    return "%s -> %s" % (" ".join(a[n:n + context]) or "(end)", " ".join(b[n:n + context]) or "(end)")
