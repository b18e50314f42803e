"""LibreOffice's side of the check: converting the files with soffice and
reading its flat ODF into paragraphs of characters with their attributes."""
import collections
import os
import re
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


# Elements whose content is not part of the body text the converter reads.
SKIPPED = {
    q("text", "note"), q("office", "annotation"), q("office", "annotation-end"),
    q("text", "tracked-changes"), q("text", "hidden-text"), q("text", "hidden-paragraph"),
    q("text", "sequence-decls"), q("text", "variable-decls"), q("text", "user-field-decls"),
    q("draw", "frame"), q("draw", "custom-shape"), q("draw", "rect"), q("draw", "g"),
    q("draw", "line"), q("draw", "ellipse"), q("draw", "polygon"), q("draw", "path"),
    q("text", "list-header"), q("text", "number"),
}
PARAGRAPHS = {q("text", "p"), q("text", "h")}

# ----------------------------------------------------------------------------
# Flat ODF: styles and text with attributes


def twips(length):
    m = re.fullmatch(r"(-?[0-9.]+)(in|cm|mm|pt|pc|px)?", length or "")
    if not m:
        return 0
    v = float(m.group(1))
    per = {"in": 1440, "cm": 1440 / 2.54, "mm": 144 / 2.54, "pt": 20, "pc": 240, "px": 15}
    return round(v * per.get(m.group(2) or "pt", 20))


class Styles:
    def __init__(self, root):
        self.faces = {}
        for ff in root.iter(q("style", "font-face")):
            fam = ff.get(q("svg", "font-family")) or ff.get(q("style", "name"))
            self.faces[ff.get(q("style", "name"))] = fam.strip("'\"")
        self.styles = {}  # (family, name) -> (parent, text props, paragraph props)
        self.defaults = {}
        for el in root.iter():
            if el.tag == q("style", "style"):
                key = (el.get(q("style", "family")), el.get(q("style", "name")))
                self.styles[key] = (el.get(q("style", "parent-style-name")), *self.props(el))
            elif el.tag == q("style", "default-style"):
                self.defaults[el.get(q("style", "family"))] = self.props(el)

    @staticmethod
    def props(el):
        t, p = {}, {}
        for c in el:
            if c.tag == q("style", "text-properties"):
                t.update(c.attrib)
            elif c.tag == q("style", "paragraph-properties"):
                p.update(c.attrib)
        return t, p

    def chain(self, family, name):
        out, seen = [], set()
        while name and (family, name) not in seen and (family, name) in self.styles:
            seen.add((family, name))
            parent, t, p = self.styles[(family, name)]
            out.append((t, p))
            name = parent
        return out

    def resolved(self, span_styles, para_style):
        """Text properties of a span inside a paragraph, and the paragraph's."""
        layers = []
        for s in span_styles:
            layers += [t for t, _ in self.chain("text", s)]
        para = self.chain("paragraph", para_style)
        layers += [t for t, _ in para]
        layers.append(self.defaults.get("paragraph", ({}, {}))[0])
        text = {}
        for layer in reversed(layers):
            text.update(layer)
        pp = {}
        for layer in [p for _, p in para][::-1]:
            pp.update(layer)
        return text, pp


def script_of(ch, previous):
    """LibreOffice's script class of a character: latin, asian or complex;
    weak characters (digits, punctuation, spaces) take the one before."""
    o = ord(ch)
    if (0x1100 <= o <= 0x11FF or 0x2E80 <= o <= 0x9FFF or 0xA960 <= o <= 0xA97F
            or 0xAC00 <= o <= 0xD7FF or 0xF900 <= o <= 0xFAFF or 0xFE30 <= o <= 0xFE4F
            or 0xFF00 <= o <= 0xFFEF or 0x20000 <= o <= 0x3FFFF):
        return "asian"
    if (0x0590 <= o <= 0x08FF or 0x0900 <= o <= 0x0DFF or 0x0E00 <= o <= 0x0EFF
            or 0x0F00 <= o <= 0x0FFF or 0x1780 <= o <= 0x17FF or 0xFB1D <= o <= 0xFDFF
            or 0xFE70 <= o <= 0xFEFF):
        return "complex"
    if unicodedata.category(ch)[0] == "L":
        return "latin"
    return previous


def char_attrs(tp, styles, script):
    sfx = {"latin": "", "asian": "-asian", "complex": "-complex"}[script]
    pre = "fo:" if script == "latin" else "style:"
    face = tp.get(q("style", "font-name" + sfx))
    weight = tp.get(q("fo", "font-weight") if script == "latin" else q("style", "font-weight" + sfx))
    posture = tp.get(q("fo", "font-style") if script == "latin" else q("style", "font-style" + sfx))
    size = tp.get(q("fo", "font-size") if script == "latin" else q("style", "font-size" + sfx))
    del pre
    ul = tp.get(q("style", "text-underline-style"), "none")
    st = tp.get(q("style", "text-line-through-style"), "none")
    if tp.get(q("style", "use-window-font-color")) == "true" and q("fo", "color") not in tp:
        color = "auto"
    else:
        color = (tp.get(q("fo", "color")) or "auto").lower()
    return {
        "bold": weight in ("bold", "700", "800", "900"),
        "italic": posture in ("italic", "oblique"),
        "underline": ul != "none",
        "strike": st != "none",
        "colour": color,
        "face": styles.faces.get(face, face),
        "size": round(float(size[:-2]) * 2) if size and size.endswith("pt") else None,
    }


def hidden(tp):
    return tp.get(q("text", "display")) == "none"


def read_fodt(path):
    """Paragraphs of (characters, paragraph attributes); characters are
    (char, attributes) pairs, attributes None for those not compared."""
    root = ET.parse(path).getroot()
    styles = Styles(root)
    body = root.find(q("office", "body")).find(q("office", "text"))
    paras = []

    def walk_para(el, span_styles, para_style, chars):
        for child in el:
            if child.tag in SKIPPED:
                pass
            elif child.tag == q("text", "s"):
                chars.append((" ", None))
            elif child.tag == q("text", "tab"):
                chars.append(("\t", None))
            elif child.tag == q("text", "line-break"):
                chars.append(("\n", None))
            else:
                st = child.get(q("text", "style-name"))
                inner = span_styles + [st] if child.tag == q("text", "span") and st else span_styles
                add_text(child.text, inner, para_style, chars)
                walk_para(child, inner, para_style, chars)
            add_text(child.tail, span_styles, para_style, chars)

    def add_text(s, span_styles, para_style, chars):
        if not s:
            return
        tp, _ = styles.resolved(list(reversed(span_styles)), para_style)
        if hidden(tp):
            return
        for ch in s:
            chars.append((ch, tp))

    def walk(el, in_list=False):
        for child in el:
            if child.tag in SKIPPED:
                continue
            if child.tag in PARAGRAPHS:
                ps = child.get(q("text", "style-name"))
                tp, pp = styles.resolved([], ps)
                chars = []
                add_text(child.text, [], ps, chars)
                walk_para(child, [], ps, chars)
                paras.append((chars, pp, tp, styles, in_list))
            else:
                walk(child, in_list or child.tag == q("text", "list-item"))

    walk(body)
    return paras


def para_attrs(pp):
    align = pp.get(q("fo", "text-align"), "start")
    align = {"start": "left", "left": "left", "end": "right", "right": "right",
             "center": "center", "justify": "justify"}.get(align, align)
    return {
        "alignment": align,
        "left indent": twips(pp.get(q("fo", "margin-left"))),
        "right indent": twips(pp.get(q("fo", "margin-right"))),
        "first-line indent": twips(pp.get(q("fo", "text-indent"))),
    }


def run(cmd, timeout=None):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)


def kept(out, source):
    """A conversion kept from an earlier run (with --keep) that is still
    newer than its source: our RTF is written again on every run."""
    return os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(source)


def soffice_convert(files, outdir, profile, to="fodt"):
    """Converts files to flat ODF, a directory of inputs at a time (same base
    names may live in different directories)."""
    by_dir = collections.defaultdict(list)
    for f in files:
        by_dir[os.path.dirname(f)].append(f)
    for d, fs in sorted(by_dir.items()):
        ext = "." + to.split(":")[0]
        fs = [f for f in fs if not kept(fodt_of(outdir, f)[:-5] + ext, f)]
        if not fs:
            continue
        od = os.path.join(outdir, os.path.basename(d))
        os.makedirs(od, exist_ok=True)
        cmd = ["soffice", "-env:UserInstallation=file://" + profile, "--headless",
               "--convert-to", to, "--outdir", od]
        try:
            run(cmd + fs, timeout=60 + 30 * len(fs))
        except subprocess.TimeoutExpired:
            # One file hangs LibreOffice: the others one at a time.
            for f in fs:
                if kept(fodt_of(outdir, f)[:-5] + ext, f):
                    continue
                try:
                    run(cmd + [f], timeout=120)
                except subprocess.TimeoutExpired:
                    print("  LibreOffice timed out on", f, file=sys.stderr)


# Debian's python3, whose uno module (python3-uno) drives LibreOffice.
UNO_PYTHON = os.environ.get("QUILLET_UNO_PYTHON", "/usr/bin/python3")


def soffice_accept_changes(files, outdir, profile):
    """LibreOffice's text of files with tracked changes, after accepting them
    all (scripts/lo_check/accept_changes.py), where txt_of() looks for it."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accept_changes.py")
    # A file at a time: one that brings LibreOffice down leaves the others.
    for f in files:
        if kept(txt_of(outdir, f), f):
            continue
        try:
            r = run([UNO_PYTHON, script, profile, "%s=%s" % (f, txt_of(outdir, f))], timeout=180)
            sys.stderr.write(r.stderr.decode(errors="replace"))
        except subprocess.TimeoutExpired:
            print("  LibreOffice timed out accepting the changes of", f, file=sys.stderr)


def txt_of(outdir, f):
    return fodt_of(outdir, f)[:-5] + ".txt"


def fodt_of(outdir, f):
    return os.path.join(outdir, os.path.basename(os.path.dirname(f)),
                        os.path.splitext(os.path.basename(f))[0] + ".fodt")
