"""Word and OpenDocument files: quillet-convert's words against LibreOffice's
text export of the same files."""
import os
import re
import unicodedata
import zipfile

# A list label at a line's start: a bullet (one character, or two that are
# no letter or digit), a number, or a number or letter of a few characters
# with its punctuation ("1.", "1.2.", "a)", "(iv)", "IV."), before white space.
LABEL = re.compile(r"^[ \t]*(?:\S|[^\w\s]{2}|\d{1,4}|\(?[0-9A-Za-z]{1,5}(?:[.)][0-9A-Za-z]{1,5})*[.)])(?=[\t ])")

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
        line = LABEL.sub("", line, count=1)
        out.extend(line.split())
    return out


def first_difference(a, b, context=4):
    n = 0
    while n < min(len(a), len(b)) and a[n] == b[n]:
        n += 1
    return "%s -> %s" % (" ".join(a[n:n + context]) or "(end)", " ".join(b[n:n + context]) or "(end)")
