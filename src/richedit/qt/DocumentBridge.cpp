#include "richedit/qt/DocumentBridge.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "formats/rtf/SymbolFonts.h"
#include "richedit/qt/ParagraphBreaks.h"

namespace quillet {

namespace {

// Qt refuses sizes outside this range; the exact value stays in our property.
double visualPointSize(int halfPoints) {
  return std::clamp(halfPoints / 2.0, 1.0, 1638.0);
}

QBrush visualColor(TColor c) {
  // The automatic colour has no brush of its own: Qt then paints with the
  // palette's text colour, as the system colour would be shown.
  if (c == clWindowText) return QBrush();
  return QBrush(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
}

int twipsToPixels(int twips) {
  return int(std::lround(twips * kPixelsPerTwip));
}
int pixelsToTwips(double px) {
  return int(std::lround(px / kPixelsPerTwip));
}

struct CharFormatHash {
  std::size_t operator()(const CharFormat& f) const {
    std::size_t h = std::hash<std::string>()(f.name);
    h = h * 31 + f.color;
    h = h * 31 + std::size_t(f.halfPoints);
    return h * 31 + f.style;
  }
};

struct ParaFormatHash {
  std::size_t operator()(const ParaFormat& p) const {
    std::size_t h = p.alignment;
    h = h * 31 + std::size_t(p.firstIndent);
    h = h * 31 + std::size_t(p.offset);
    return h * 31 + std::size_t(p.rightIndent);
  }
};

// Most documents use a handful of formats: convert each once.
class ToQtCache {
 public:
  const QTextCharFormat& chars(const CharFormat& f) {
    auto it = chars_.find(f);
    if (it == chars_.end()) it = chars_.emplace(f, toQt(f)).first;
    return it->second;
  }
  const QTextBlockFormat& block(const ParaFormat& p) {
    auto it = blocks_.find(p);
    if (it == blocks_.end()) it = blocks_.emplace(p, toQt(p)).first;
    return it->second;
  }

 private:
  std::unordered_map<CharFormat, QTextCharFormat, CharFormatHash> chars_;
  std::unordered_map<ParaFormat, QTextBlockFormat, ParaFormatHash> blocks_;
};

// Qt shares equal formats by index: read each index once.
class FromQtCache {
 public:
  FromQtCache(const QTextDocument& doc, const CharFormat& fallback)
      : doc_(doc), fallback_(fallback) {}
  const CharFormat& chars(int index) {
    auto it = chars_.find(index);
    if (it == chars_.end())
      it = chars_.emplace(index, fromQt(doc_.allFormats().at(index).toCharFormat(), fallback_))
               .first;
    return it->second;
  }
  const ParaFormat& block(int index) {
    auto it = blocks_.find(index);
    if (it == blocks_.end())
      it = blocks_.emplace(index, fromQt(doc_.allFormats().at(index).toBlockFormat())).first;
    return it->second;
  }

 private:
  const QTextDocument& doc_;
  const CharFormat& fallback_;
  std::unordered_map<int, CharFormat> chars_;
  std::unordered_map<int, ParaFormat> blocks_;
};

// The face a format names: our property, else the family Qt holds (the
// first of its list); empty when it names none.
std::string faceOf(const QTextCharFormat& format) {
  if (format.hasProperty(kPropFace)) return format.property(kPropFace).toByteArray().toStdString();
  const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
  if (!families.isEmpty()) return families.front().toStdString();
  return format.property(QTextFormat::FontFamily).toString().toStdString();
}

}  // namespace

bool droppedFromModel(char16_t c) {
  return c == 0 || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1 || c == 0xFEFF;
}

bool removeDroppedCharacters(QString& text) {
  const qsizetype before = text.size();
  text.removeIf([](QChar c) { return droppedFromModel(c.unicode()); });
  return text.size() != before;
}

bool insideSurrogatePair(const QTextDocument& doc, int pos) {
  return pos > 0 && doc.characterAt(pos - 1).isHighSurrogate() &&
         doc.characterAt(pos).isLowSurrogate();
}

bool mapGlyphForms(QString& text, std::string_view face) {
  const SymbolFont font = symbolFontOf(face);
  if (font == SymbolFont::None) return false;
  const auto glyphOf = [font](QChar c) -> char32_t {
    const char16_t u = c.unicode();
    return u >= 0xF020 && u <= 0xF0FF ? symbolChar(font, u) : 0;
  };
  if (std::none_of(text.begin(), text.end(), glyphOf)) return false;
  QString mapped;
  mapped.reserve(text.size());
  for (const QChar c : text) {
    if (const char32_t g = glyphOf(c))
      mapped += QString::fromUcs4(&g, 1);
    else
      mapped += c;
  }
  text = std::move(mapped);
  return true;
}

bool mapGlyphForms(QString& text, const QTextCharFormat& format) {
  return mapGlyphForms(text, faceOf(format));
}

int mapGlyphForms(QTextCursor& cursor, int from, int to, const QTextCharFormat& modifier) {
  // Only a symbol face changes anything: every other format change passes
  // by without a look at the text.
  const std::string face = faceOf(modifier);
  if (symbolFontOf(face) == SymbolFont::None) return -1;
  // Note the forms first, then replace them from the last, so that the
  // positions noted stay right.
  std::vector<int> forms;
  const QTextDocument* doc = cursor.document();
  for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const QString text = frag.text();
      for (qsizetype i = 0; i < text.size(); ++i) {
        const int at = frag.position() + int(i);
        const char16_t u = text.at(i).unicode();
        if (at >= from && at < to && u >= 0xF020 && u <= 0xF0FF) forms.push_back(at);
      }
    }
  }
  int grown = 0;
  bool changed = false;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    QString glyph = doc->characterAt(*it);
    if (!mapGlyphForms(glyph, face)) continue;
    cursor.setPosition(*it + 1);
    const QTextCharFormat format = cursor.charFormat();
    cursor.setPosition(*it, QTextCursor::KeepAnchor);
    cursor.insertText(glyph, format);
    grown += int(glyph.size()) - 1;
    changed = true;
  }
  return changed ? grown : -1;
}

QTextCharFormat colorModifier(TColor color) {
  QTextCharFormat f;
  f.setProperty(kPropColor, uint(color));
  f.setForeground(visualColor(color));
  return f;
}

QTextCharFormat faceModifier(const std::string& face) {
  QTextCharFormat f;
  f.setProperty(kPropFace, QByteArray(face.data(), qsizetype(face.size())));
  // A symbol face's text is held as its glyphs' own characters (Greek
  // letters, bullets, arrows), which the font installed under that name
  // may not show: fontconfig gives Standard Symbols PS for Symbol, whose
  // symbol encoding Qt takes and draws nothing with. The text face shows
  // them, as it shows the same characters typed anywhere else.
  const bool symbol = symbolFontOf(face) != SymbolFont::None;
  f.setFontFamilies(QStringList{QString::fromStdString(symbol ? kDefaultFontName : face)});
  return f;
}

QTextCharFormat sizeModifier(int halfPoints) {
  QTextCharFormat f;
  f.setProperty(kPropHalfPoints, halfPoints);
  f.setFontPointSize(visualPointSize(halfPoints));
  return f;
}

QTextCharFormat styleModifier(TFontStyles style) {
  QTextCharFormat f;
  f.setProperty(kPropStyle, int(style));
  f.setFontWeight((style & fsBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(style & fsItalic);
  f.setFontUnderline(style & fsUnderline);
  f.setFontStrikeOut(style & fsStrikeOut);
  return f;
}

QTextCharFormat toQt(const CharFormat& c) {
  QTextCharFormat f = colorModifier(c.color);
  f.merge(faceModifier(c.name));
  f.merge(sizeModifier(c.halfPoints));
  f.merge(styleModifier(c.style));
  return f;
}

CharFormat fromQt(const QTextCharFormat& f, const CharFormat& fallback) {
  CharFormat c;
  if (f.hasProperty(kPropColor)) {
    c.color = f.property(kPropColor).toUInt();
  } else if (f.hasProperty(QTextFormat::ForegroundBrush)) {
    const QBrush b = f.foreground();
    if (b.style() == Qt::NoBrush) {
      c.color = clWindowText;
    } else {
      const QColor q = b.color().toRgb();
      c.color = TColor(q.red()) | TColor(q.green()) << 8 | TColor(q.blue()) << 16;
    }
  } else {
    c.color = fallback.color;
  }

  c.name = faceOf(f);
  if (c.name.empty() && !f.hasProperty(kPropFace)) c.name = fallback.name;

  if (f.hasProperty(kPropHalfPoints))
    c.halfPoints = f.property(kPropHalfPoints).toInt();
  else if (f.hasProperty(QTextFormat::FontPointSize))
    c.halfPoints = int(std::lround(f.fontPointSize() * 2));
  else
    c.halfPoints = fallback.halfPoints;

  if (f.hasProperty(kPropStyle)) {
    c.style = TFontStyles(f.property(kPropStyle).toInt());
  } else {
    c.style = 0;
    if (f.fontWeight() > QFont::Medium) c.style |= fsBold;
    if (f.fontItalic()) c.style |= fsItalic;
    if (f.fontUnderline()) c.style |= fsUnderline;
    if (f.fontStrikeOut()) c.style |= fsStrikeOut;
  }
  return c;
}

void setParaFormat(QTextBlockFormat& f, const ParaFormat& p) {
  f.setProperty(kPropAlignment, int(p.alignment));
  f.setProperty(kPropFirstIndent, p.firstIndent);
  f.setProperty(kPropOffset, p.offset);
  f.setProperty(kPropRightIndent, p.rightIndent);
  switch (p.alignment) {
    case taRightJustify:
      f.setAlignment(Qt::AlignRight);
      break;
    case taCenter:
      f.setAlignment(Qt::AlignHCenter);
      break;
    case taJustify:
      f.setAlignment(Qt::AlignJustify);
      break;
    default:
      f.setAlignment(Qt::AlignLeft);
      break;
  }
  // Qt indents every line by the left margin and the first one by the text
  // indent on top of it. Nothing is drawn left of the page.
  const int first = std::max(0, p.firstIndent);
  const int later = std::max(0, p.firstIndent + p.offset);
  f.setLeftMargin(twipsToPixels(later));
  f.setTextIndent(twipsToPixels(first) - twipsToPixels(later));
  f.setRightMargin(twipsToPixels(std::max(0, p.rightIndent)));
}

QTextBlockFormat toQt(const ParaFormat& p) {
  QTextBlockFormat f;
  setParaFormat(f, p);
  return f;
}

ParaFormat fromQt(const QTextBlockFormat& f) {
  ParaFormat p;
  if (f.hasProperty(kPropAlignment)) {
    p.alignment = TAlignment(f.property(kPropAlignment).toInt());
  } else {
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
      p.alignment = taRightJustify;
    else if (a & Qt::AlignHCenter)
      p.alignment = taCenter;
    else if (a & Qt::AlignJustify)
      p.alignment = taJustify;
  }
  p.firstIndent = f.hasProperty(kPropFirstIndent) ? f.property(kPropFirstIndent).toInt()
                                                  : pixelsToTwips(f.leftMargin() + f.textIndent());
  p.offset =
      f.hasProperty(kPropOffset) ? f.property(kPropOffset).toInt() : pixelsToTwips(-f.textIndent());
  p.rightIndent = f.hasProperty(kPropRightIndent) ? f.property(kPropRightIndent).toInt()
                                                  : pixelsToTwips(f.rightMargin());
  return p;
}

namespace {

/// The paragraph's runs at the cursor, as the editor shows them.
void insertRuns(QTextCursor& c, ToQtCache& cache, const Paragraph& p) {
  for (const Run& r : p.runs) {
    QString text = QString::fromUtf8(r.text.data(), qsizetype(r.text.size()));
    removeDroppedCharacters(text);
    mapGlyphForms(text, r.format.name);
    c.insertText(text, cache.chars(r.format));
  }
}

}  // namespace

struct DocumentFiller::Impl {
  explicit Impl(QTextDocument& doc) : c(&doc) {}
  ToQtCache cache;
  QTextCursor c;
  std::size_t added = 0;
  bool open = true;  // the edit block
  QTextBlockFormat firstFormat;
  QTextCharFormat firstMark;
};

DocumentFiller::DocumentFiller(QTextDocument& doc) : d_(std::make_unique<Impl>(doc)) {
  // Emptied inside the edit block, the document reports the whole fill as
  // one insertion into an empty document, which Qt lays out lazily.
  d_->c.beginEditBlock();
  doc.clear();
}

DocumentFiller::~DocumentFiller() {
  if (d_->open && !d_->c.isNull()) d_->c.endEditBlock();
}

void DocumentFiller::add(const Paragraph& p) {
  ToQtCache& cache = d_->cache;
  QTextCursor& c = d_->c;
  if (d_->added++ > 0) {
    c.insertBlock(cache.block(p.format), cache.chars(p.mark));
  } else {
    d_->firstFormat = cache.block(p.format);
    d_->firstMark = cache.chars(p.mark);
  }
  insertRuns(c, cache, p);
}

void DocumentFiller::finish() {
  QTextCursor& c = d_->c;
  c.setPosition(0);
  c.setBlockFormat(d_->firstFormat);
  c.setBlockCharFormat(d_->firstMark);
  c.endEditBlock();
  d_->open = false;
}

void fillDocument(QTextDocument& doc, const Document& model) {
  DocumentFiller filler(doc);
  for (const Paragraph& p : model.paragraphs) filler.add(p);
  filler.finish();
}

void insertDocument(QTextCursor& c, const Document& model) {
  ToQtCache cache;
  c.beginEditBlock();
  removeSelection(c);
  const QTextBlockFormat hostFormat = c.blockFormat();
  const QTextCharFormat hostMark = c.block().charFormat();
  const std::size_t last = model.paragraphs.size() - 1;
  // The last of several pasted paragraphs keeps its own format where
  // nothing of the host paragraph follows it (pasted at a paragraph's end or
  // into an empty one), as the others do; mid-paragraph the host's rest
  // keeps the host's, and text pasted within a paragraph never changes it.
  const bool lastKeepsItsFormat = last > 0 && c.atBlockEnd();
  for (std::size_t i = 0; i <= last; ++i) {
    const Paragraph& p = model.paragraphs[i];
    insertRuns(c, cache, p);
    if (i < last) {
      // The pasted break ends this paragraph and brings its format and
      // mark; the rest of the host paragraph keeps the host's.
      c.setBlockFormat(cache.block(p.format));
      setBreakFormat(c, cache.chars(p.mark));
      c.insertBlock(hostFormat, hostMark);
    } else if (lastKeepsItsFormat) {
      c.setBlockFormat(cache.block(p.format));
    }
  }
  c.endEditBlock();
}

void appendModelText(std::string& out, const QChar* s, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = s[i].unicode();
    if (c < 0x80) {
      if (c != 0) out.push_back(char(c));
      continue;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
      c = QChar::surrogateToUcs4(char16_t(c), s[i + 1].unicode());
      ++i;
    } else if (QChar::isSurrogate(c)) {
      c = 0xFFFD;
    } else if (droppedFromModel(char16_t(c))) {
      continue;
    }
    if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
    } else {
      if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
      } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      }
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    }
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

Document readDocument(const QTextDocument& doc, int from, int to, const CharFormat& fallback) {
  const int end = doc.characterCount() - 1;
  if (to < 0 || to > end) to = end;
  from = std::clamp(from, 0, to);

  FromQtCache cache(doc, fallback);
  Document out{std::vector<Paragraph>{}};
  QString text;
  for (QTextBlock b = doc.findBlock(from); b.isValid(); b = b.next()) {
    Paragraph p;
    p.format = cache.block(b.blockFormatIndex());
    int lastIndex = -1;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const int fStart = frag.position();
      const int a = std::max(from, fStart), z = std::min(to, fStart + frag.length());
      if (a >= z) continue;
      text = frag.text();
      const int index = frag.charFormatIndex();
      if (index != lastIndex) {
        p.runs.push_back(Run{std::string(), cache.chars(index)});
        lastIndex = index;
      }
      appendModelText(p.runs.back().text, text.constData() + (a - fStart), z - a);
      if (p.runs.back().text.empty()) {
        p.runs.pop_back();
        lastIndex = -1;
      }
    }
    // Fragments of equal formats can lie side by side (after edits).
    std::vector<Run> merged;
    merged.reserve(p.runs.size());
    for (Run& r : p.runs) {
      if (!merged.empty() && merged.back().format == r.format)
        merged.back().text += r.text;
      else
        merged.push_back(std::move(r));
    }
    p.runs = std::move(merged);

    const int breakPos = b.position() + b.length() - 1;
    const bool lastParagraph = breakPos >= to;
    if (!lastParagraph || breakPos == to || p.runs.empty())
      p.mark = cache.chars(b.charFormatIndex());
    else
      p.mark = p.runs.back().format;  // a range ending inside a paragraph
    out.paragraphs.push_back(std::move(p));
    if (lastParagraph) break;
  }
  if (out.paragraphs.empty()) out.paragraphs.emplace_back();
  return out;
}

void splitLineSeparators(Document& doc) {
  static const std::string kSep = "\xE2\x80\xA8";
  std::vector<Paragraph> out;
  out.reserve(doc.paragraphs.size());
  for (Paragraph& p : doc.paragraphs) {
    Paragraph cur;
    cur.format = p.format;
    for (Run& r : p.runs) {
      std::size_t start = 0;
      for (std::size_t at; (at = r.text.find(kSep, start)) != std::string::npos;
           start = at + kSep.size()) {
        appendText(cur, std::string_view(r.text).substr(start, at - start), r.format);
        cur.mark = r.format;
        out.push_back(std::move(cur));
        cur = Paragraph{};
        cur.format = p.format;
      }
      appendText(cur, std::string_view(r.text).substr(start), r.format);
    }
    cur.mark = p.mark;
    out.push_back(std::move(cur));
  }
  doc.paragraphs = std::move(out);
}

}  // namespace quillet
