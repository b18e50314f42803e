"""Our side of the check: what quillet-convert makes of the files, read from
its own outputs (text, and the dump of the document as read) so that the
check never reads RTF itself."""
import collections
import os
import re
import subprocess

# A face as the font table declares it: the code page its text is read in
# and whether it is declared with the symbol character set.
FontInfo = collections.namedtuple("FontInfo", "codepage symbol")

DUMP_FONT = re.compile(r'font (-?\d+) ("(?:[^"\\]|\\.)*") codepage=(\d+) symbol=(yes|no)$')
DUMP_PARAGRAPH = re.compile(r"paragraph align=(\S+) first=(-?\d+) offset=(-?\d+) right=(-?\d+)$")
DUMP_RUN = re.compile(r'  (run ("(?:[^"\\]|\\.)*")|break|end) font=("(?:[^"\\]|\\.)*") '
                      r"half-points=(\d+) color=(\S+) style=(\S+)$")
DUMP_ESCAPE = re.compile(r"\\u\{([0-9A-F]+)\}|\\x([0-9A-F]{2})|\\(.)")


def run(cmd, timeout=None):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)


def run_converter(convert, to, src, out):
    run([convert, "--to", to, "-o", out, src])


def read_text(path):
    """A text file quillet-convert wrote: UTF-8."""
    return open(path, "rb").read().decode("utf-8", errors="replace")


def unquote(quoted):
    """A dump's quoted text; a byte that was no UTF-8 becomes U+FFFD."""
    def one(m):
        if m.group(1):
            return chr(int(m.group(1), 16))
        if m.group(2):
            return "\ufffd"
        return m.group(3)
    return DUMP_ESCAPE.sub(one, quoted[1:-1])


def attributes(m):
    """The attributes of a run or break line, as the check names them."""
    style = m.group(6).split(",")
    color = m.group(5)
    return {
        "bold": "bold" in style, "italic": "italic" in style,
        "underline": "underline" in style, "strike": "strikeout" in style,
        "colour": color.lower() if color.startswith("#") or color == "auto" else color,
        "face": unquote(m.group(3)), "size": int(m.group(4)),
    }


def read_dump(path):
    """The font table (face name -> FontInfo, the last declaration of a name
    winning) and the paragraphs of a dump: each a list of (character,
    attributes) and the paragraph's attributes (indents in twips, as RTF's
    \\li, \\ri and \\fi give them). The last paragraph is one too: the
    RTF writer ends it with \\par like the others."""
    fonts, paras = {}, []
    chars, pattrs = None, None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        m = DUMP_FONT.match(line)
        if m:
            fonts[unquote(m.group(2))] = FontInfo(int(m.group(3)), m.group(4) == "yes")
            continue
        m = DUMP_PARAGRAPH.match(line)
        if m:
            first, offset = int(m.group(2)), int(m.group(3))
            chars, pattrs = [], {"alignment": m.group(1), "left indent": first + offset,
                                 "right indent": int(m.group(4)), "first-line indent": -offset}
            continue
        m = DUMP_RUN.match(line)
        if not m or chars is None:
            raise ValueError("%s: not a dump line: %r" % (path, line))
        if m.group(2):
            a = attributes(m)
            chars.extend((ch, a) for ch in unquote(m.group(2)))
        else:
            paras.append((chars, pattrs))
    return fonts, paras


def symbol_map(convert, work, keys):
    """What quillet-convert reads for each (face, character, symbol charset):
    a private-use character U+F020..U+F0FF as itself, any other character
    as the byte of its code, in the face declared with the symbol character
    set or without it, as the original declares it."""
    keys = sorted(keys)
    if not keys:
        return {}
    fonts = sorted({(f, sym) for f, _, sym in keys})
    idx = {k: i for i, k in enumerate(fonts)}

    def escaped(name):
        return "".join(c if 0x20 <= ord(c) < 0x80 and c not in "\\{};" else "\\u%d?" % (
            ord(c) - 65536 if ord(c) > 32767 else ord(c)) for c in name)

    rtf = ["{\\rtf1\\ansi{\\fonttbl"]
    rtf += ["{\\f%d%s %s;}" % (i, "\\fcharset2" if sym else "", escaped(f))
            for (f, sym), i in idx.items()]
    rtf.append("}")
    for f, ch, sym in keys:
        o = ord(ch)
        text = "\\'%02x" % o if o <= 0xFF else "\\u%d?" % (o - 65536 if o > 32767 else o)
        rtf.append("\\f%d %s\\par\n" % (idx[(f, sym)], text))
    rtf.append("}")
    src = os.path.join(work, "symbols.rtf")
    open(src, "w").write("".join(rtf))
    out = os.path.join(work, "symbols.txt")
    run_converter(convert, "text", src, out)
    lines = read_text(out).replace("\r\n", "\n").split("\n")
    return {k: (lines[n] if n < len(lines) else k[1]) for n, k in enumerate(keys)}
