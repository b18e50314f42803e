"""Comparing the two sides: words, with the differences the reader makes on
purpose allowed, and attributes character by character."""
import collections
import difflib
import re
import unicodedata
import xml.etree.ElementTree as ET

from .libreoffice import char_attrs, para_attrs, q, read_fodt, script_of
from .ours import read_dump

def words(s):
    return unicodedata.normalize("NFC", s).split()


# A list label: a bullet or a short number or letter with "." or ")", before
# a tab or space.
LABEL = re.compile(r"^[ \t]*(\S{1,2}|\(?\w{1,4}[.)])[\t ]")


def without_labels(s, listed):
    """Our text with the label left out of each paragraph whose text after it
    is that of one of LibreOffice's list paragraphs."""
    lines = []
    for line in s.split("\n"):
        m = LABEL.match(line)
        if m and " ".join(words(line[m.end():])) in listed:
            line = line[m.end():]
        lines.append(line)
    return "\n".join(lines)


def visible(word):
    """A word with invisible and private-use characters as \\uXXXX."""
    return "".join(c if c.isprintable() and not 0xE000 <= ord(c) <= 0xF8FF else "\\u%04x" % ord(c)
                   for c in word)


def first_difference(theirs, ours, context=1, most=6):
    """The first place two word lists differ, as "a b c -> a x c"."""
    sm = difflib.SequenceMatcher(None, theirs, ours, autojunk=False)
    for tag, i1, i2, j1, j2 in sm.get_opcodes():
        if tag != "equal":
            a = max(i1 - context, 0)
            b = max(j1 - context, 0)
            show = lambda ws: " ".join(visible(w) for w in ws) or "(nothing)"
            return "%s -> %s" % (show(theirs[a:min(i2, i1 + most) + context]),
                                 show(ours[b:min(j2, j1 + most) + context]))
    return "(same words)"


SYMBOL_FACES = {"symbol", "wingdings", "webdings"}

# The double-byte code pages: Shift-JIS, GBK, Korean, Big5, Johab.
DOUBLE_BYTE_CODEPAGES = {932, 936, 949, 950, 1361}


def is_pua_glyph(ch):
    return 0xF020 <= ord(ch) <= 0xF0FF


class CharMap:
    """How one file's characters in LibreOffice's reading are compared.
    Always: a symbol font's glyph that LibreOffice keeps in its private-use
    form U+F020..U+F0FF becomes the character quillet-convert reads for it.
    With `required`, also the differences the reader makes on purpose, each
    noted in `reasons` when it changes a character:
    - "symbol font": a character LibreOffice shows in a symbol font (a
      SYMBOL field's code, a byte of a face named Symbol but declared with
      another character set) is a glyph of the font and becomes the
      character the font's table gives it;
    - "undefined double-byte pair": a private-use character in a face of a
      double-byte character set, LibreOffice's reading of a pair the code
      page leaves to the user-defined area, is the replacement character the
      reader gives for a pair the code page does not define."""

    def __init__(self, symbols, fonts, required=False):
        """`fonts`: face name -> FontInfo, as the converter read the file's
        font table."""
        self.symbols, self.fonts, self.required = symbols, fonts, required
        self.reasons = set()

    def declared_symbol(self, face):
        info = self.fonts.get(face)
        return bool(info and info.symbol)

    def keys(self, face, ch):
        """The probes this character needs, for symbol_map."""
        sym = self.declared_symbol(face)
        if is_pua_glyph(ch):
            return [(face, ch, sym)]
        if 0x20 < ord(ch) <= 0xFF and (sym or face.lower() in SYMBOL_FACES):
            return [(face, ch, True)]
        return []

    def __call__(self, face, ch):
        sym = self.declared_symbol(face)
        if is_pua_glyph(ch) and self.symbols.get((face, ch, sym), ch) != ch:
            return self.symbols[(face, ch, sym)]
        if not self.required:
            return ch
        if (0x20 < ord(ch) <= 0xFF and (sym or face.lower() in SYMBOL_FACES)
                and self.symbols.get((face, ch, True), ch) != ch):
            self.reasons.add("symbol font")
            return self.symbols[(face, ch, True)]
        info = self.fonts.get(face)
        if 0xE000 <= ord(ch) <= 0xF8FF and info and info.codepage in DOUBLE_BYTE_CODEPAGES:
            self.reasons.add("undefined double-byte pair")
            return "\ufffd"
        return ch


def lo_text(paras, symbols=None, txt_lines=(), labels=True):
    """The text of the paragraphs, characters passed through `symbols` (a
    CharMap) where it is given; a list paragraph gets its label from the
    line of LibreOffice's text export that ends with the paragraph's text
    (or none, without `labels`). Also the texts of the list paragraphs."""
    parts, listed = [], set()
    at = 0
    for chars, _, _, styles, in_list in paras:
        line = []
        for ch, tp in chars:
            if symbols is not None and tp is not None:
                ch = symbols(styles.faces.get(tp.get(q("style", "font-name")), ""), ch)
            line.append(ch)
        text = "".join(line)
        if in_list:
            mine = "".join(c for c, _ in chars).strip()
            listed.add(" ".join(words(text)))
            for k in range(at, min(at + 50, len(txt_lines))):
                if mine and txt_lines[k].rstrip().endswith(mine):
                    if labels:
                        text = txt_lines[k].rstrip()[: -len(mine)] + " " + text
                    at = k + 1
                    break
        parts.append(text)
    return "\n".join(parts), listed


# LibreOffice reads the faces Windows names after a character set ("Times New
# Roman CE") as the face itself.
CHARSET_SUFFIXES = (" CE", " Cyr", " Greek", " Tur", " Baltic", " (Hebrew)", " (Arabic)",
                    " (Vietnamese)")


def same_face(theirs, ours):
    return theirs == ours or any(ours == theirs + sfx for sfx in CHARSET_SUFFIXES)


def compare_attributes(pairs):
    """Compares LibreOffice's flat ODF with our reading, file by file (name,
    flat ODF, our dump): the files whose words differ, the characters and
    paragraphs compared, and the attributes that differ with the files they
    differ in."""
    lost = collections.Counter()
    lost_files = collections.defaultdict(set)
    differ = []
    compared_chars = compared_paras = 0
    for name, fodt, dump in pairs:
        try:
            theirs = read_fodt(fodt)
        except (OSError, ET.ParseError, AttributeError):
            differ.append(name + " (not opened)")
            continue
        _, ours = read_dump(dump)
        t_text = "\n".join("".join(c for c, _ in chars) for chars, _, _, _, _ in theirs)
        o_text = "\n".join("".join(c for c, _ in chars) for chars, _ in ours)
        if words(t_text) != words(o_text):
            differ.append(name)
        if len(theirs) != len(ours):
            continue
        for (tchars, pp, _, styles, _), (ochars, opa) in zip(theirs, ours):
            if [c for c, _ in tchars] != [c for c, _ in ochars]:
                continue
            compared_paras += 1
            tpa = para_attrs(pp)
            for k, v in opa.items():
                if (tpa[k] != v if k == "alignment" else abs(tpa[k] - v) > 2) and tchars:
                    lost[k] += 1
                    lost_files[k].add(name)
            script = "latin"
            for (ch, tp), (_, oa) in zip(tchars, ochars):
                script = script_of(ch, script)
                if tp is None or ch.isspace():
                    continue
                compared_chars += 1
                ta = char_attrs(tp, styles, script)
                for k, v in oa.items():
                    if ta[k] != v and not (k == "face" and same_face(ta[k], v)):
                        lost[k] += 1
                        lost_files[k].add(name)
    return differ, compared_chars, compared_paras, lost, lost_files
