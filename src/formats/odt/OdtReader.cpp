#include "formats/odt/OdtReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "formats/office/OfficeText.h"
#include "formats/office/PackageChecks.h"
#include "formats/rtf/RtfRunBuilder.h"
#include "formats/rtf/SymbolFonts.h"
#include "formats/xml/XmlReader.h"
#include "formats/zip/ZipPackage.h"
#include "util/Codepage.h"
#include "util/Errors.h"

namespace quillet::odt {

namespace {

using xml::XmlAttributes;

enum Ns : int { OFFICE = 0, STYLE, TEXT, TABLE, DRAW, FO, SVG, DC, META, MATH, MANIFEST };

xml::XmlReader makeXmlReader(const std::string& name, const std::string& part) {
  return xml::XmlReader(
      {
          {OFFICE, "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
          {STYLE, "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
          {TEXT, "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
          {TABLE, "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
          {DRAW, "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
          {FO, "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
          {FO, "http://www.w3.org/1999/XSL/Format"},
          {SVG, "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
          {SVG, "http://www.w3.org/2000/svg"},
          {DC, "http://purl.org/dc/elements/1.1/"},
          {META, "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
          {MATH, "http://www.w3.org/1998/Math/MathML"},
          {MANIFEST, "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"},
      },
      name, part);
}

constexpr std::uint64_t kMaxTablePart = std::uint64_t{64} << 20;
constexpr int kDefaultHalfPoints = 24;
/// The name the outline style is kept under (no list style's name holds a line end).
constexpr const char* kOutlineStyle = "\n outline";

struct TextProps {
  std::optional<std::string> fontName;  ///< style:font-name: a declared face's name
  std::optional<std::string> family;    ///< fo:font-family
  std::optional<int> halfPoints;
  std::optional<double> percent;  ///< a size relative to the parent's
  std::optional<TColor> color;
  std::optional<bool> bold, italic, underline, strike, hidden;
  std::string language;  ///< "en-GB" from fo:language and fo:country

  void read(const XmlAttributes& a);
  void overlay(const TextProps& o) {
    if (o.fontName || o.family) {
      fontName = o.fontName;
      family = o.family;
    }
    if (o.halfPoints) {
      halfPoints = o.halfPoints;
      percent.reset();
    } else if (o.percent) {
      if (halfPoints)
        halfPoints = std::clamp(static_cast<int>(std::lround(*halfPoints * *o.percent / 100)), 2,
                                office::kMaxHalfPoints);
      else
        percent = o.percent;
    }
    if (o.color) color = o.color;
    if (o.bold) bold = o.bold;
    if (o.italic) italic = o.italic;
    if (o.underline) underline = o.underline;
    if (o.strike) strike = o.strike;
    if (o.hidden) hidden = o.hidden;
    if (!o.language.empty()) language = o.language;
  }
};

struct ParaProps {
  std::optional<TAlignment> align;
  std::optional<int> left, right, indent;
  void read(const XmlAttributes& a);
  void overlay(const ParaProps& o) {
    if (o.align) align = o.align;
    if (o.left) left = o.left;
    if (o.right) right = o.right;
    if (o.indent) indent = o.indent;
  }
};

std::optional<TColor> colorOf(std::string_view v) {
  if (v.size() != 7 || v[0] != '#') return std::nullopt;
  unsigned rgb = 0;
  for (char c : v.substr(1)) {
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) return std::nullopt;
    rgb = rgb << 4 | static_cast<unsigned>(d);
  }
  return TColor(rgb >> 16 & 0xFF) | TColor(rgb >> 8 & 0xFF) << 8 | TColor(rgb & 0xFF) << 16;
}

std::string unquoted(std::string_view s) {
  std::string t = office::trimmed(s);
  if (const std::size_t comma = t.find(','); comma != std::string::npos)
    t = office::trimmed(t.substr(0, comma));
  if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front())
    t = t.substr(1, t.size() - 2);
  return t;
}

void TextProps::read(const XmlAttributes& a) {
  if (const char* v = a.get(STYLE, "font-name")) {
    fontName = v;
    family.reset();
  } else if (const char* f = a.get(FO, "font-family")) {
    family = unquoted(f);
    fontName.reset();
  }
  if (const char* v = a.get(FO, "font-size")) {
    const std::string_view s(v);
    if (s.ends_with("%")) {
      const double p = std::strtod(std::string(s.substr(0, s.size() - 1)).c_str(), nullptr);
      if (p > 0 && p < 10000) percent = p;
    } else if (auto t = office::lengthTwips(s)) {
      if (*t > 0) {
        halfPoints = std::clamp(*t / 10, 2, office::kMaxHalfPoints);
        percent.reset();
      }
    }
  }
  if (const char* v = a.get(FO, "font-weight")) {
    const std::string_view s(v);
    bold = s == "bold" || s == "bolder" || (s.size() == 3 && s >= "600");
  }
  if (const char* v = a.get(FO, "font-style")) {
    const std::string_view s(v);
    italic = s == "italic" || s == "oblique";
  }
  if (const char* v = a.get(STYLE, "text-underline-style"))
    underline = std::string_view(v) != "none";
  if (const char* v = a.get(STYLE, "text-underline-type"); v && std::string_view(v) == "none")
    underline = false;
  if (const char* v = a.get(STYLE, "text-line-through-style"))
    strike = std::string_view(v) != "none";
  if (const char* v = a.get(STYLE, "text-line-through-type"); v && std::string_view(v) == "none")
    strike = false;
  if (const char* v = a.get(STYLE, "use-window-font-color"); v && std::string_view(v) == "true")
    color = clWindowText;
  else if (const char* c = a.get(FO, "color"))
    if (auto col = colorOf(c)) color = col;
  if (const char* v = a.get(TEXT, "display")) hidden = std::string_view(v) == "none";
  if (const char* l = a.get(FO, "language"); l && std::string_view(l) != "none") {
    language = l;
    if (const char* c = a.get(FO, "country"); c && std::string_view(c) != "none")
      language += "-" + std::string(c);
  }
}

void ParaProps::read(const XmlAttributes& a) {
  if (const char* v = a.get(FO, "text-align")) {
    const std::string_view s(v);
    if (s == "start" || s == "left")
      align = taLeftJustify;
    else if (s == "end" || s == "right")
      align = taRightJustify;
    else if (s == "center")
      align = taCenter;
    else if (s == "justify")
      align = taJustify;
  }
  if (const char* v = a.get(FO, "margin-left"))
    if (auto t = office::lengthTwips(v)) left = t;
  if (const char* v = a.get(FO, "margin-right"))
    if (auto t = office::lengthTwips(v)) right = t;
  if (const char* v = a.get(FO, "text-indent"))
    if (auto t = office::lengthTwips(v)) indent = t;
}

struct Style {
  std::string parent;
  TextProps text;
  ParaProps para;
  std::string listStyle;
  int outline = 0;  ///< style:default-outline-level
};

struct ListLevel {
  bool bullet = false;
  std::string bulletChar = "\u2022";
  std::string bulletFace;
  office::NumberStyle number = office::NumberStyle::None;
  std::string prefix, suffix;
  int displayLevels = 1;
  int start = 1;
  std::string followedBy = "\t";
  std::optional<int> left, indent;
};

using ListStyle = std::array<ListLevel, 10>;

office::NumberStyle numberStyleOf(std::string_view f) {
  using office::NumberStyle;
  if (f == "1") return NumberStyle::Decimal;
  if (f == "a") return NumberStyle::LowerLetter;
  if (f == "A") return NumberStyle::UpperLetter;
  if (f == "i") return NumberStyle::LowerRoman;
  if (f == "I") return NumberStyle::UpperRoman;
  if (f.empty()) return NumberStyle::None;
  return NumberStyle::Decimal;
}

/// One open text:list.
struct OpenList {
  std::string style;
  std::shared_ptr<std::array<int, 10>> counters;  ///< 0: not used since reset
};

class Handler : public xml::XmlHandler {
 public:
  Handler(ParagraphSink& sink, RtfRunBuilder& runs, ImportReport* report)
      : sink_(sink), runs_(&runs), report_(report) {}
  void start(int ns, std::string_view local, const XmlAttributes& a) override;
  void end(int ns, std::string_view local) override;
  void text(std::string_view s) override;
  void finish();
  bool sawBody() const { return sawBody_; }
  /// Forgets where a part that failed was left.
  void afterDamagedPart() {
    inMeta_ = false;
    metaField_.clear();
    skip_ = 0;
  }

 private:
  void count(const char* kind) {
    if (report_) report_->count(kind);
  }
  const Style& flat(const std::string& family, const std::string& name);
  std::string faceOf(const TextProps& t) const;
  CharFormat formatOf(const TextProps& t) const;
  void beginParagraph(const XmlAttributes& a, int outline);
  void endParagraph();
  void pushSpan(const XmlAttributes& a);
  void applyFormat();
  void emit(std::string_view utf8);
  void emitChars(std::string_view utf8);
  std::string label(ParaProps& para, CharFormat& format);
  /// The label of a paragraph at `level` (1..10) of the list style, counted in `counters`.
  std::string labelOf(const std::string& style, std::array<int, 10>& counters, int level,
                      ParaProps& para, CharFormat& format);
  std::array<int, 10> outlineCounters_{};  ///< the headings' numbers
  void beginNote(const XmlAttributes& a);
  void endNote();

  void flushLabel();
  void startNoteBody();
  void endNoteBody();

  void startElement(int ns, std::string_view local, const XmlAttributes& a);
  void endElement(int ns, std::string_view local);
  void characters(std::string_view s);
  /// Events kept to be read later or again: a repeated cell's content, a
  /// table row holding a sub-table.
  class Tape {
   public:
    struct Event {
      enum Kind : std::uint8_t { Start, End, Text } kind;
      int ns;
      std::uint32_t text, size;    ///< the local name or the text: where in the buffer
      std::uint32_t attrs, count;  ///< its attributes' names and values: where in attrs_
      std::uint32_t bindings;      ///< the namespace bindings in scope: which in bindings_
    };
    /// False, and the event not kept, once the tape would pass `limit` bytes.
    bool start(int ns, std::string_view local, const XmlAttributes& a, std::size_t limit);
    bool end(int ns, std::string_view local, std::size_t limit);
    bool text(std::string_view s, std::size_t limit);
    void clear();
    std::size_t bytes() const {
      return buffer_.size() + events.size() * sizeof(Event) + attrs_.size() * 4;
    }
    std::string_view local(const Event& e) const { return {buffer_.data() + e.text, e.size}; }
    /// The attributes of a start event, their pointers held in `hold`.
    XmlAttributes attributes(const Event& e, std::vector<const char*>& hold) const;
    std::vector<Event> events;

   private:
    bool add(Event::Kind kind, int ns, std::string_view text, std::size_t limit);
    std::uint32_t keep(std::string_view s);
    std::string buffer_;  ///< every string, each ended by a NUL
    std::vector<std::uint32_t> attrs_;
    std::vector<std::shared_ptr<const std::vector<xml::XmlBinding>>> bindings_;
  };
  /// Plays events [from, to) of `tape` into the cell level or the element level.
  void play(const Tape& tape, std::size_t from, std::size_t to, bool toCells);

  // A cell repeated across columns (table:number-columns-repeated) shows its
  // content in each of them: the content is kept as it is read and read
  // again for the other columns, within bounds.
  void cellStart(int ns, std::string_view local, const XmlAttributes& a);
  void cellEnd(int ns, std::string_view local);
  void cellText(std::string_view s);
  void replayCell();
  bool recording_ = false;
  bool replaying_ = false;
  int recordDepth_ = 0;
  int repeats_ = 0;                ///< further copies of the recorded cell
  std::size_t repeatedBytes_ = 0;  ///< read again so far, in all cells
  Tape cell_;

  // A sub-table (table:is-sub-table) divides its cell of the outer row into
  // rows of the table's grid: from the sub-table on, the outer row is kept
  // until its end and read row of the grid by row of the grid, as the table
  // shows it. (The cells before the sub-table are in the grid's first row,
  // read already.)
  void endRow();
  void passRow();
  int depth_ = 0;               ///< elements open
  std::vector<int> rowDepths_;  ///< depth_ outside each table row open
  bool rowKept_ = false;        ///< the open row is being kept
  int keptRow_ = 0;             ///< the depth of the row kept
  int passedRow_ = -1;          ///< the depth of a row too large to keep
  Tape row_;

  ParagraphSink& sink_;
  RtfRunBuilder* runs_;
  ImportReport* report_;
  DocumentInfo info_;
  std::string defaultLanguage_;
  std::string pendingLabel_;  ///< a list label, until the text (or text:number) follows
  int frames_ = 0;            ///< draw:frame open
  const char* frameKind_ = nullptr;

  // Styles.
  std::map<std::string, Style, std::less<>> styles_;  ///< "family:name"
  std::map<std::string, Style, std::less<>> flat_;
  std::map<std::string, std::string, std::less<>> faces_;  ///< declared name -> family
  Style defaults_;
  std::map<std::string, ListStyle, std::less<>> lists_;
  Style* curStyle_ = nullptr;
  ListStyle* curList_ = nullptr;
  ListLevel* curLevel_ = nullptr;
  std::string curFace_;
  bool inDefault_ = false;

  // Meta.
  bool inMeta_ = false;
  std::string metaField_;
  std::string metaText_;
  std::string initialCreator_, creator_;

  // Body.
  bool sawBody_ = false;
  bool inText_ = false;  ///< within office:text
  int skip_ = 0;
  int paragraphDepth_ = 0;  ///< text:p / text:h open (nested ones through notes)
  bool inParagraph_ = false;
  ParaFormat para_;
  CharFormat mark_;
  TextProps paraText_;
  std::vector<TextProps> spans_;
  int headingHalfPoints_ = 0;
  bool lastSpace_ = true;  ///< white space before this point collapses
  bool haveLast_ = false;
  ParaFormat lastPara_;
  CharFormat lastMark_;
  bool hidden_ = false;
  SymbolFont symbols_ = SymbolFont::None;

  std::vector<OpenList> lists_open_;
  std::map<std::string, std::shared_ptr<std::array<int, 10>>> lastCounters_;
  bool itemStarts_ = false;  ///< the next paragraph is a list item's first
  int itemStart_ = -1;       ///< text:start-value of that item
  bool inNumber_ = false;    ///< text:number: the label as the file shows it
  bool numberGiven_ = false;

  // Notes.
  std::vector<office::Note> notes_[2];
  bool inCitation_ = false;
  bool inNote_ = false;
  std::string citation_;
  int noteClass_ = 0;
  office::ParagraphList noteParagraphs_;
  std::unique_ptr<RtfRunBuilder> noteRuns_;
  RtfRunBuilder* bodyRuns_ = nullptr;
  struct Saved {
    bool inParagraph;
    ParaFormat para;
    CharFormat mark;
    TextProps paraText;
    std::vector<TextProps> spans;
    int heading;
    bool lastSpace, haveLast;
    ParaFormat lastPara;
    CharFormat lastMark;
    bool itemStarts;
    int depth;
  };
  CharFormat labelFormat_;
  std::optional<Saved> saved_;
};

const Style& Handler::flat(const std::string& family, const std::string& name) {
  const std::string key = family + ":" + name;
  if (auto it = flat_.find(key); it != flat_.end()) return it->second;
  std::vector<const Style*> chain;
  std::string n = name;
  while (!n.empty() && chain.size() < 32) {
    const auto it = styles_.find(family + ":" + n);
    if (it == styles_.end()) break;
    chain.push_back(&it->second);
    if (it->second.parent == n) break;
    n = it->second.parent;
  }
  Style f;
  f.text = defaults_.text;
  f.para = defaults_.para;
  for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
    f.text.overlay((*c)->text);
    f.para.overlay((*c)->para);
    if (!(*c)->listStyle.empty()) f.listStyle = (*c)->listStyle;
    if ((*c)->outline) f.outline = (*c)->outline;
  }
  return flat_.emplace(key, std::move(f)).first->second;
}

std::string Handler::faceOf(const TextProps& t) const {
  if (t.fontName) {
    const auto it = faces_.find(*t.fontName);
    return it != faces_.end() && !it->second.empty() ? it->second : *t.fontName;
  }
  if (t.family && !t.family->empty()) return *t.family;
  return "Times New Roman";
}

CharFormat Handler::formatOf(const TextProps& t) const {
  CharFormat f;
  f.name = faceOf(t);
  int hp = t.halfPoints.value_or(kDefaultHalfPoints);
  if (!t.halfPoints && t.percent)
    hp =
        std::clamp(static_cast<int>(std::lround(hp * *t.percent / 100)), 2, office::kMaxHalfPoints);
  f.halfPoints = headingHalfPoints_ ? headingHalfPoints_ : hp;
  f.color = t.color.value_or(clWindowText);
  TFontStyles s = 0;
  if (t.bold.value_or(false)) s |= fsBold;
  if (t.italic.value_or(false)) s |= fsItalic;
  if (t.underline.value_or(false)) s |= fsUnderline;
  if (t.strike.value_or(false)) s |= fsStrikeOut;
  f.style = s;
  return f;
}

std::string Handler::label(ParaProps& para, CharFormat& format) {
  if (lists_open_.empty()) return {};
  const OpenList& list = lists_open_.back();
  const int level = std::clamp(static_cast<int>(lists_open_.size()), 1, 10);
  return labelOf(list.style, *list.counters, level, para, format);
}

std::string Handler::labelOf(const std::string& style, std::array<int, 10>& c, int level,
                             ParaProps& para, CharFormat& format) {
  const auto ls = lists_.find(style);
  static const ListStyle kNone{};
  const ListStyle& st = ls != lists_.end() ? ls->second : kNone;
  const ListLevel& lv = st[static_cast<std::size_t>(level - 1)];
  const auto li = static_cast<std::size_t>(level - 1);
  c[li] = itemStart_ >= 0 ? itemStart_ : c[li] ? c[li] + 1 : lv.start;
  for (std::size_t k = li + 1; k < 10; ++k) c[k] = 0;
  if (!para.left && lv.left) para.left = lv.left;
  if (!para.indent && lv.indent) para.indent = lv.indent;
  std::string out;
  if (lv.bullet) {
    out = lv.bulletChar;
    const SymbolFont g = symbolFontOf(lv.bulletFace);
    if (g != SymbolFont::None) {
      std::size_t i = 0;
      std::string mapped;
      while (i < out.size()) {
        char32_t cp = nextUtf8(out, i);
        if (const char32_t m = symbolChar(g, cp)) cp = m;
        appendUtf8(mapped, cp);
      }
      out = std::move(mapped);
    }
  } else {
    if (lv.number == office::NumberStyle::None && lv.prefix.empty() && lv.suffix.empty()) return {};
    std::string numbers;
    const int from = std::max(1, level - lv.displayLevels + 1);
    for (int k = from; k <= level; ++k) {
      const ListLevel& l = st[static_cast<std::size_t>(k - 1)];
      const int v =
          c[static_cast<std::size_t>(k - 1)] ? c[static_cast<std::size_t>(k - 1)] : l.start;
      if (l.number == office::NumberStyle::None) continue;
      if (!numbers.empty()) numbers += '.';
      numbers += office::formatNumber(v, l.number);
    }
    out = lv.prefix + numbers + lv.suffix;
  }
  if (!lv.bulletFace.empty() && lv.bullet && symbolFontOf(lv.bulletFace) == SymbolFont::None)
    format.name = lv.bulletFace;
  return out + lv.followedBy;
}

void Handler::beginParagraph(const XmlAttributes& a, int outline) {
  const bool listHeader = a.value(TEXT, "is-list-header") == "true";
  ++paragraphDepth_;
  runs_->deliverHeld();
  inParagraph_ = true;
  const Style& s = flat("paragraph", std::string(a.value(TEXT, "style-name")));
  headingHalfPoints_ = outline == 1   ? office::kHeading1HalfPoints
                       : outline == 2 ? office::kHeading2HalfPoints
                                      : 0;
  paraText_ = s.text;
  spans_.clear();
  ParaProps p = s.para;
  mark_ = formatOf(paraText_);
  std::string lab;
  numberGiven_ = false;
  if (itemStarts_) {
    if (!lists_open_.empty() && lists_open_.back().style.empty())
      lists_open_.back().style = s.listStyle;
    lab = label(p, mark_);
    itemStarts_ = false;
    itemStart_ = -1;
  } else if (outline > 0 && !listHeader) {
    // Headings are numbered by the outline style.
    lab = labelOf(kOutlineStyle, outlineCounters_, std::clamp(outline, 1, 10), p, mark_);
  }
  const int left = p.left.value_or(0), indent = p.indent.value_or(0);
  para_ = ParaFormat{};
  para_.alignment = p.align.value_or(taLeftJustify);
  para_.firstIndent = left + indent;
  para_.offset = -indent;
  para_.rightIndent = p.right.value_or(0);
  lastSpace_ = true;
  pendingLabel_ = lab;
  labelFormat_ = mark_;
  applyFormat();
}

void Handler::flushLabel() {
  if (pendingLabel_.empty()) return;
  office::setFormat(*runs_, labelFormat_);
  runs_->utf8(pendingLabel_);
  pendingLabel_.clear();
  applyFormat();
}

void Handler::startNoteBody() {
  saved_ = Saved{inParagraph_, para_,     mark_,     paraText_, spans_,      headingHalfPoints_,
                 lastSpace_,   haveLast_, lastPara_, lastMark_, itemStarts_, paragraphDepth_};
  inParagraph_ = false;
  haveLast_ = false;
  itemStarts_ = false;
  paragraphDepth_ = 0;
  noteParagraphs_.paragraphs.clear();
  noteRuns_ = std::make_unique<RtfRunBuilder>(noteParagraphs_, nullptr);
  bodyRuns_ = runs_;
  runs_ = noteRuns_.get();
}

void Handler::endNoteBody() {
  if (!noteRuns_) return;
  if (inParagraph_) endParagraph();
  runs_->finish(haveLast_ ? lastPara_ : ParaFormat{}, haveLast_ ? lastMark_ : mark_);
  notes_[noteClass_].push_back({office::trimmed(citation_), std::move(noteParagraphs_.paragraphs)});
  runs_ = bodyRuns_;
  noteRuns_.reset();
  const Saved s = std::move(*saved_);
  saved_.reset();
  inParagraph_ = s.inParagraph;
  para_ = s.para;
  mark_ = s.mark;
  paraText_ = s.paraText;
  spans_ = s.spans;
  headingHalfPoints_ = s.heading;
  lastSpace_ = s.lastSpace;
  haveLast_ = s.haveLast;
  lastPara_ = s.lastPara;
  lastMark_ = s.lastMark;
  itemStarts_ = s.itemStarts;
  paragraphDepth_ = s.depth;
  if (inParagraph_) applyFormat();
}

void Handler::endParagraph() {
  --paragraphDepth_;
  flushLabel();
  inParagraph_ = false;
  lastPara_ = para_;
  lastMark_ = mark_;
  haveLast_ = true;
  runs_->endParagraph(para_, mark_);
}

void Handler::applyFormat() {
  TextProps t = paraText_;
  for (const TextProps& s : spans_) t.overlay(s);
  const CharFormat f = formatOf(t);
  hidden_ = t.hidden.value_or(false);
  symbols_ = symbolFontOf(f.name);
  office::setFormat(*runs_, f);
}

void Handler::pushSpan(const XmlAttributes& a) {
  const char* name = a.get(TEXT, "style-name");
  spans_.push_back(name ? flat("text", name).text : TextProps{});
  if (name) {
    // Only what the span's own chain sets, over the paragraph's.
    TextProps own;
    std::vector<const Style*> chain;
    std::string n = name;
    while (!n.empty() && chain.size() < 32) {
      const auto it = styles_.find("text:" + n);
      if (it == styles_.end()) break;
      chain.push_back(&it->second);
      if (it->second.parent == n) break;
      n = it->second.parent;
    }
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) own.overlay((*c)->text);
    spans_.back() = own;
  }
  applyFormat();
}

void Handler::emitChars(std::string_view s) {
  if (!inParagraph_ || hidden_) return;
  flushLabel();
  if (inCitation_ && citation_.size() < 64) citation_.append(s);
  if (symbols_ == SymbolFont::None) return runs_->utf8(s);
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp = nextUtf8(s, i);
    if (cp >= 0xF020 && cp <= 0xF0FF)
      if (const char32_t m = symbolChar(symbols_, cp)) cp = m;
    appendUtf8(out, cp);
  }
  runs_->utf8(out);
}

void Handler::emit(std::string_view s) {
  // White space collapses: a run of spaces, tabs and line ends is one
  // space, and none at a paragraph's start.
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!lastSpace_) out += ' ';
      lastSpace_ = true;
    } else {
      out += c;
      lastSpace_ = false;
    }
  }
  if (!out.empty()) emitChars(out);
}

void Handler::beginNote(const XmlAttributes& a) {
  inNote_ = true;
  noteClass_ = a.value(TEXT, "note-class") == "endnote" ? 1 : 0;
  citation_.clear();
}

void Handler::startElement(int ns, std::string_view local, const XmlAttributes& a) {
  if (skip_) {
    ++skip_;
    return;
  }
  if (inMeta_) {
    metaField_ = std::string(local);
    metaText_.clear();
    if (ns != DC && ns != META) metaField_.clear();
    return;
  }
  if (ns == OFFICE) {
    if (local == "meta")
      inMeta_ = true;
    else if (local == "text") {
      inText_ = true;
      sawBody_ = true;
    } else if (local == "annotation") {
      count("comments");
      skip_ = 1;
    } else if (local == "forms" || local == "scripts" || local == "event-listeners" ||
               local == "annotation-end" || local == "binary-data" || local == "settings") {
      skip_ = 1;
    }
    return;
  }
  if (ns == STYLE) {
    if (local == "font-face") {
      curFace_ = a.value(STYLE, "name");
      std::string fam = unquoted(a.value(SVG, "font-family"));
      faces_[curFace_] = fam.empty() ? curFace_ : fam;
    } else if (local == "default-style") {
      inDefault_ = a.value(STYLE, "family") == "paragraph";
      curStyle_ = inDefault_ ? &defaults_ : nullptr;
    } else if (local == "style") {
      const std::string_view family = a.value(STYLE, "family");
      if (family == "paragraph" || family == "text") {
        Style& s = styles_[std::string(family) + ":" + std::string(a.value(STYLE, "name"))];
        s = Style{};
        s.parent = a.value(STYLE, "parent-style-name");
        s.listStyle = a.value(STYLE, "list-style-name");
        if (const char* o = a.get(STYLE, "default-outline-level")) s.outline = std::atoi(o);
        curStyle_ = &s;
        flat_.clear();
      } else {
        curStyle_ = nullptr;
      }
    } else if (local == "text-properties") {
      if (curStyle_)
        curStyle_->text.read(a);
      else if (curLevel_) {
        if (const char* f = a.get(STYLE, "font-name")) {
          const auto it = faces_.find(f);
          curLevel_->bulletFace = it != faces_.end() ? it->second : f;
        } else if (const char* ff = a.get(FO, "font-family")) {
          curLevel_->bulletFace = unquoted(ff);
        }
      }
      if (inDefault_) {
        TextProps t;
        t.read(a);
        if (!t.language.empty() && info_.language.empty()) defaultLanguage_ = t.language;
      }
    } else if (local == "paragraph-properties") {
      if (curStyle_) curStyle_->para.read(a);
    } else if (local == "list-level-label-alignment" && curLevel_) {
      const std::string_view f = a.value(TEXT, "label-followed-by");
      curLevel_->followedBy = f == "space" ? " " : f == "nothing" ? "" : "\t";
      if (const char* v = a.get(FO, "margin-left")) curLevel_->left = office::lengthTwips(v);
      if (const char* v = a.get(FO, "text-indent")) curLevel_->indent = office::lengthTwips(v);
    } else if (local == "header" || local == "header-left" || local == "header-first") {
      count("headers");
      skip_ = 1;
    } else if (local == "footer" || local == "footer-left" || local == "footer-first") {
      count("footers");
      skip_ = 1;
    }
    return;
  }
  if (ns == TEXT && !inText_) {
    if (local == "list-style" || local == "outline-style") {
      curList_ = &lists_[local == "outline-style" ? std::string(kOutlineStyle)
                                                  : std::string(a.value(STYLE, "name"))];
      *curList_ = ListStyle{};
    } else if (curList_ &&
               (local.starts_with("list-level-style-") || local == "outline-level-style")) {
      const int level = std::clamp(std::atoi(std::string(a.value(TEXT, "level")).c_str()), 1, 10);
      curLevel_ = &(*curList_)[static_cast<std::size_t>(level - 1)];
      *curLevel_ = ListLevel{};
      if (local == "list-level-style-bullet" || local == "list-level-style-image") {
        curLevel_->bullet = true;
        if (const char* b = a.get(TEXT, "bullet-char"); b && *b && local.ends_with("bullet"))
          curLevel_->bulletChar = b;
      } else {
        curLevel_->number = numberStyleOf(a.value(STYLE, "num-format"));
        curLevel_->prefix = a.value(STYLE, "num-prefix");
        curLevel_->suffix = a.value(STYLE, "num-suffix");
        if (const char* d = a.get(TEXT, "display-levels"))
          curLevel_->displayLevels = std::clamp(std::atoi(d), 1, 10);
        if (const char* s = a.get(TEXT, "start-value"))
          curLevel_->start = std::max(0, std::atoi(s));
      }
    }
    return;
  }
  if (!inText_) return;
  if (ns == DRAW) {
    if (local == "frame" || local == "a") {
      // Its content says what it is.
      frameKind_ = nullptr;
      if (local == "frame") {
        ++frames_;
      }
      return;
    }
    if (local == "image")
      frameKind_ = frameKind_ ? frameKind_ : "images";
    else if (local == "object" || local == "object-ole")
      frameKind_ = frameKind_ ? frameKind_ : "objects";
    else if (local == "text-box")
      frameKind_ = frameKind_ ? frameKind_ : "text boxes";
    else if (frames_ == 0)
      count("drawings");
    skip_ = 1;
    return;
  }
  if (ns == TABLE) return;
  if (ns != TEXT) return;
  if (local == "p" || local == "h") {
    if (inParagraph_ && !noteRuns_) {
      // A paragraph inside a paragraph is no part of the document's
      // structure: it is passed over, as LibreOffice does, and the outer
      // paragraph goes on after it.
      skip_ = 1;
      return;
    }
    int outline = 0;
    if (local == "h") {
      const char* o = a.get(TEXT, "outline-level");
      outline = o ? std::atoi(o) : 1;
    }
    beginParagraph(a, outline);
  } else if (local == "span" || local == "a") {
    pushSpan(a);
  } else if (local == "s") {
    const char* c = a.get(TEXT, "c");
    const int n = std::clamp(c ? std::atoi(c) : 1, 1, 1000);
    emitChars(std::string(static_cast<std::size_t>(n), ' '));
    lastSpace_ = false;
  } else if (local == "tab") {
    emitChars("\t");
    lastSpace_ = false;
  } else if (local == "line-break") {
    if (inParagraph_ && !hidden_) {
      flushLabel();
      runs_->endParagraph(para_, runs_->format());
      runs_->deliverHeld();
      lastSpace_ = true;
    }
  } else if (local == "list") {
    OpenList l;
    l.style = a.value(TEXT, "style-name");
    if (l.style.empty() && !lists_open_.empty()) l.style = lists_open_.back().style;
    const bool continues =
        a.value(TEXT, "continue-numbering") == "true" || a.get(TEXT, "continue-list") != nullptr;
    if (!lists_open_.empty()) {
      l.counters = lists_open_.back().counters;
    } else if (continues && lastCounters_.count(l.style)) {
      l.counters = lastCounters_[l.style];
    } else {
      l.counters = std::make_shared<std::array<int, 10>>();
    }
    if (lists_open_.empty()) lastCounters_[l.style] = l.counters;
    lists_open_.push_back(std::move(l));
  } else if (local == "list-item") {
    itemStarts_ = true;
    if (const char* s = a.get(TEXT, "start-value")) itemStart_ = std::max(0, std::atoi(s));
  } else if (local == "list-header") {
    itemStarts_ = false;
  } else if (local == "number") {
    inNumber_ = true;
    numberGiven_ = true;
    pendingLabel_.clear();
  } else if (local == "note") {
    beginNote(a);
  } else if (local == "note-citation") {
    inCitation_ = true;
    citation_.clear();
    if (const char* l = a.get(TEXT, "label"); l && *l) citation_ = l;
  } else if (local == "note-body") {
    if (!noteRuns_)
      startNoteBody();
    else
      skip_ = 1;  // a note within a note
  } else if (local == "tracked-changes" || local.ends_with("-source") ||
             local.ends_with("-decls") || local == "hidden-text" || local == "hidden-paragraph" ||
             local == "ruby-text" || local == "bookmark-ref-decls") {
    skip_ = 1;
  }
}

void Handler::endElement(int ns, std::string_view local) {
  if (skip_) {
    --skip_;
    return;
  }
  if (inMeta_) {
    if (ns == OFFICE && local == "meta") {
      inMeta_ = false;
      return;
    }
    const std::string t = office::trimmed(metaText_);
    if (metaField_ == "title")
      info_.title = t;
    else if (metaField_ == "subject")
      info_.subject = t;
    else if (metaField_ == "description")
      info_.description = t;
    else if (metaField_ == "language")
      info_.language = t;
    else if (metaField_ == "keyword" && !t.empty())
      info_.subjects.push_back(t);
    else if (metaField_ == "initial-creator")
      initialCreator_ = t;
    else if (metaField_ == "creator")
      creator_ = t;
    metaField_.clear();
    return;
  }
  if (ns == OFFICE) {
    if (local == "text") inText_ = false;
    return;
  }
  if (ns == STYLE) {
    if (local == "style" || local == "default-style") {
      curStyle_ = nullptr;
      inDefault_ = false;
      flat_.clear();
    }
    return;
  }
  if (ns == TEXT && !inText_) {
    if (local == "list-style" || local == "outline-style")
      curList_ = nullptr;
    else if ((local.starts_with("list-level-style-") || local == "outline-level-style"))
      curLevel_ = nullptr;
    return;
  }
  if (ns == DRAW) {
    if (local == "frame" && frames_ > 0) {
      --frames_;
      count(frameKind_ ? frameKind_ : "drawings");
      frameKind_ = nullptr;
    }
    return;
  }
  if (ns != TEXT || !inText_) return;
  if (local == "p" || local == "h") {
    if (inParagraph_) endParagraph();
  } else if (local == "span" || local == "a") {
    if (!spans_.empty()) spans_.pop_back();
    if (inParagraph_) applyFormat();
  } else if (local == "list") {
    if (!lists_open_.empty()) lists_open_.pop_back();
  } else if (local == "number") {
    inNumber_ = false;
  } else if (local == "note") {
    inNote_ = false;
  } else if (local == "note-citation") {
    inCitation_ = false;
  } else if (local == "note-body") {
    endNoteBody();
  }
}

void Handler::characters(std::string_view s) {
  if (skip_) return;
  if (inMeta_) {
    if (!metaField_.empty() && metaText_.size() < 65536) metaText_.append(s);
    return;
  }
  // White space between a note's citation and its body is no text.
  if (inNote_ && !inCitation_ && !noteRuns_) return;
  if (inText_ && inParagraph_ && !frames_) emit(s);
}

constexpr int kMaxCellRepeats = 1024;
/// A repeated cell's content is read again only while it is this small, and
/// while the copies of all cells of the document stay within
/// kMaxRepeatedBytes (a small file cannot make an endless one).
constexpr std::size_t kMaxRecordedBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxRepeatedBytes = std::size_t{16} << 20;

std::uint32_t Handler::Tape::keep(std::string_view s) {
  const auto at = static_cast<std::uint32_t>(buffer_.size());
  buffer_.append(s);
  buffer_.push_back('\0');
  return at;
}

bool Handler::Tape::add(Event::Kind kind, int ns, std::string_view text, std::size_t limit) {
  if (bytes() + text.size() + 1 + sizeof(Event) > limit) return false;
  const std::uint32_t at = keep(text);
  events.push_back({kind, ns, at, static_cast<std::uint32_t>(text.size()),
                    static_cast<std::uint32_t>(attrs_.size()), 0,
                    static_cast<std::uint32_t>(bindings_.empty() ? 0 : bindings_.size() - 1)});
  return true;
}

bool Handler::Tape::start(int ns, std::string_view local, const XmlAttributes& a,
                          std::size_t limit) {
  std::size_t extra = 0, count = 0;
  for (const char* const* p = a.raw(); *p; ++p, ++count) extra += std::strlen(*p) + 1 + 4;
  if (bytes() + extra > limit) return false;
  // The bindings in scope change rarely: the last copy serves while they are
  // the same.
  const std::vector<xml::XmlBinding>& in = *a.bindings();
  const bool same =
      !bindings_.empty() &&
      std::equal(in.begin(), in.end(), bindings_.back()->begin(), bindings_.back()->end(),
                 [](const auto& l, const auto& r) { return l.ns == r.ns && l.prefix == r.prefix; });
  if (!same) bindings_.push_back(std::make_shared<const std::vector<xml::XmlBinding>>(in));
  if (!add(Event::Start, ns, local, limit - extra)) return false;
  events.back().count = static_cast<std::uint32_t>(count);
  for (const char* const* p = a.raw(); *p; ++p) attrs_.push_back(keep(*p));
  return true;
}

bool Handler::Tape::end(int ns, std::string_view local, std::size_t limit) {
  return add(Event::End, ns, local, limit);
}

bool Handler::Tape::text(std::string_view s, std::size_t limit) {
  return add(Event::Text, -1, s, limit);
}

void Handler::Tape::clear() {
  events.clear();
  events.shrink_to_fit();
  buffer_.clear();
  buffer_.shrink_to_fit();
  attrs_.clear();
  attrs_.shrink_to_fit();
  bindings_.clear();
}

XmlAttributes Handler::Tape::attributes(const Event& e, std::vector<const char*>& hold) const {
  hold.clear();
  for (std::uint32_t k = 0; k < e.count; ++k) hold.push_back(buffer_.data() + attrs_[e.attrs + k]);
  hold.push_back(nullptr);
  return XmlAttributes(hold.data(), bindings_[e.bindings].get());
}

void Handler::play(const Tape& tape, std::size_t from, std::size_t to, bool toCells) {
  std::vector<const char*> hold;
  for (std::size_t i = from; i < to; ++i) {
    const Tape::Event& e = tape.events[i];
    const std::string_view local = tape.local(e);
    switch (e.kind) {
      case Tape::Event::Start: {
        const XmlAttributes a = tape.attributes(e, hold);
        if (toCells)
          cellStart(e.ns, local, a);
        else
          startElement(e.ns, local, a);
        break;
      }
      case Tape::Event::End:
        if (toCells)
          cellEnd(e.ns, local);
        else
          endElement(e.ns, local);
        break;
      case Tape::Event::Text:
        if (toCells)
          cellText(local);
        else
          characters(local);
        break;
    }
  }
}

void Handler::start(int ns, std::string_view local, const XmlAttributes& a) {
  const int depth = depth_++;
  if (ns == TABLE && local == "table-row") rowDepths_.push_back(depth);
  if (rowKept_) {
    if (row_.start(ns, local, a, kMaxRecordedBytes)) return;
    passRow();
  } else if (ns == TABLE && local == "table" && rowDepths_.size() >= 1 &&
             rowDepths_.back() == depth - 2 && passedRow_ != rowDepths_.back() && inText_ &&
             !skip_ && !recording_ && !replaying_ && a.value(TABLE, "is-sub-table") == "true") {
    // A sub-table directly in a cell of a row.
    rowKept_ = true;
    keptRow_ = rowDepths_.back();
    row_.clear();
    if (row_.start(ns, local, a, kMaxRecordedBytes)) return;
    passRow();
  }
  cellStart(ns, local, a);
}

void Handler::passRow() {
  // Too large to keep: what was kept is read, and the rest of the row as it
  // comes.
  rowKept_ = false;
  passedRow_ = rowDepths_.empty() ? -1 : rowDepths_.back();
  Tape kept = std::move(row_);
  row_.clear();
  play(kept, 0, kept.events.size(), true);
}

void Handler::end(int ns, std::string_view local) {
  const int depth = --depth_;
  const bool rowEnds = !rowDepths_.empty() && rowDepths_.back() == depth;
  if (rowEnds) {
    rowDepths_.pop_back();
    if (passedRow_ == depth) passedRow_ = -1;
  }
  if (rowKept_) {
    const bool keptEnds = rowEnds && depth == keptRow_;
    if (row_.end(ns, local, kMaxRecordedBytes)) {
      if (keptEnds) endRow();
      return;
    }
    passRow();
    if (keptEnds) passedRow_ = -1;
  }
  cellEnd(ns, local);
}

void Handler::text(std::string_view s) {
  if (rowKept_) {
    if (row_.text(s, kMaxRecordedBytes)) return;
    passRow();
  }
  cellText(s);
}

void Handler::endRow() {
  rowKept_ = false;
  Tape row = std::move(row_);
  row_.clear();
  const auto& ev = row.events;
  // The extent [i, end) of the element starting at event i.
  const auto extent = [&](std::size_t i) {
    int depth = 0;
    for (std::size_t j = i; j < ev.size(); ++j) {
      if (ev[j].kind == Tape::Event::Start) ++depth;
      if (ev[j].kind == Tape::Event::End && --depth == 0) return j + 1;
    }
    return ev.size();
  };
  // The rows of the sub-table starting at event i, also those within row groups.
  const auto rowsOf = [&](std::size_t i) {
    std::vector<std::pair<std::size_t, std::size_t>> rows, stack{{i + 1, extent(i) - 1}};
    while (!stack.empty()) {
      const auto [from, to] = stack.back();
      stack.pop_back();
      for (std::size_t m = from; m < to;) {
        if (ev[m].kind != Tape::Event::Start) {
          ++m;
          continue;
        }
        const std::size_t n = extent(m);
        if (ev[m].ns == TABLE && row.local(ev[m]) == "table-row")
          rows.emplace_back(m, n);
        else if (ev[m].ns == TABLE && row.local(ev[m]).ends_with("-rows"))
          stack.emplace_back(m + 1, n - 1);
        m = n;
      }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  // The events are the sub-table, the rest of its cell, the cell's end, the
  // row's other cells and the row's end.
  struct Cell {
    std::size_t begin, end;  ///< the cell (the first: what follows its sub-table)
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    std::size_t subBegin = 0, subEnd = 0;  ///< a later cell's sub-table
  };
  std::vector<Cell> cells;
  std::size_t i = extent(0), first = 0;
  cells.push_back({i, i, rowsOf(0)});
  // The rest of the first cell, to its end.
  for (int depth = 0; i < ev.size(); ++i) {
    if (ev[i].kind == Tape::Event::Start) ++depth;
    if (ev[i].kind == Tape::Event::End && --depth < 0) break;
  }
  cells.back().end = i;
  first = i;  // the first cell's end
  std::vector<const char*> hold;
  for (std::size_t j = first + 1; j + 1 < ev.size();) {
    if (ev[j].kind != Tape::Event::Start) {
      ++j;
      continue;
    }
    Cell c{j, extent(j), {}};
    // A sub-table directly in the cell divides it.
    for (std::size_t k = j + 1; k + 1 < c.end;) {
      if (ev[k].kind != Tape::Event::Start) {
        ++k;
        continue;
      }
      if (ev[k].ns == TABLE && row.local(ev[k]) == "table" &&
          row.attributes(ev[k], hold).value(TABLE, "is-sub-table") == "true") {
        c.rows = rowsOf(k);
        c.subBegin = k;
        c.subEnd = extent(k);
        break;
      }
      k = extent(k);
    }
    j = c.end;
    cells.push_back(std::move(c));
  }
  std::size_t gridRows = 1;
  for (const Cell& c : cells) gridRows = std::max(gridRows, c.rows.size());
  for (std::size_t g = 0; g < gridRows; ++g)
    for (std::size_t n = 0; n < cells.size(); ++n) {
      const Cell& c = cells[n];
      if (g < c.rows.size()) play(row, c.rows[g].first, c.rows[g].second, true);
      if (g == 0 && n == 0) {
        play(row, c.begin, c.end + 1, true);  // the rest of the first cell, and its end
      } else if (g == 0 && c.rows.empty()) {
        play(row, c.begin, c.end, true);
      } else if (g == 0) {
        // What the cell holds besides its sub-table, in the grid's first row.
        play(row, c.begin + 1, c.subBegin, true);
        play(row, c.subEnd, c.end - 1, true);
      }
    }
  play(row, ev.size() - 1, ev.size(), true);  // the row's end
}

void Handler::cellStart(int ns, std::string_view local, const XmlAttributes& a) {
  if (recording_) {
    ++recordDepth_;
    if (!cell_.start(ns, local, a, kMaxRecordedBytes)) {
      recording_ = false;  // too large to copy: shown once
      cell_.clear();
    }
  } else if (!replaying_ && ns == TABLE && local == "table-cell" && inText_ && !skip_) {
    const char* r = a.get(TABLE, "number-columns-repeated");
    const int n = r ? std::clamp(std::atoi(r), 1, kMaxCellRepeats) : 1;
    if (n > 1) {
      recording_ = true;
      recordDepth_ = 0;
      repeats_ = n - 1;
      cell_.clear();
    }
  }
  startElement(ns, local, a);
}

void Handler::cellEnd(int ns, std::string_view local) {
  if (recording_) {
    if (recordDepth_-- == 0) {
      recording_ = false;
      replayCell();
    } else if (!cell_.end(ns, local, kMaxRecordedBytes)) {
      recording_ = false;
      cell_.clear();
    }
  }
  endElement(ns, local);
}

void Handler::cellText(std::string_view s) {
  if (recording_ && !cell_.text(s, kMaxRecordedBytes)) {
    recording_ = false;
    cell_.clear();
  }
  characters(s);
}

void Handler::replayCell() {
  Tape tape = std::move(cell_);
  cell_.clear();
  if (tape.events.empty()) return;
  const std::size_t size = std::max<std::size_t>(tape.bytes(), 1);
  const int copies = static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(repeats_), (kMaxRepeatedBytes - repeatedBytes_) / size));
  repeatedBytes_ += static_cast<std::size_t>(copies) * size;
  replaying_ = true;
  for (int c = 0; c < copies; ++c) play(tape, 0, tape.events.size(), false);
  replaying_ = false;
}

void Handler::finish() {
  if (inParagraph_) endParagraph();
  if (info_.authors.empty()) {
    const std::string& a = !initialCreator_.empty() ? initialCreator_ : creator_;
    if (!a.empty()) info_.authors.push_back({a, {}});
  }
  if (info_.language.empty()) info_.language = defaultLanguage_;
  std::vector<office::Note> all = std::move(notes_[0]);
  for (office::Note& n : notes_[1]) all.push_back(std::move(n));
  headingHalfPoints_ = 0;
  const CharFormat notesFormat = formatOf(flat("paragraph", "Standard").text);
  if (!info_.empty()) sink_.documentInfo(info_);
  office::writeNotes(*runs_, all, notesFormat);
  runs_->finish(haveLast_ ? lastPara_ : ParaFormat{}, haveLast_ ? lastMark_ : notesFormat);
}

void checkManifest(const zip::ZipPackage& pkg) {
  if (pkg.has("mimetype")) {
    const std::string type = office::trimmed(pkg.readAll("mimetype", 4096));
    if (!type.starts_with("application/vnd.oasis.opendocument.text")) {
      const bool printable =
          !type.empty() && type.size() < 100 &&
          std::all_of(type.begin(), type.end(), [](char c) { return c > ' ' && c < 0x7F; });
      throw FileError("Cannot open " + pkg.name() + ": it is not an OpenDocument text" +
                      (printable ? " (it is " + type + ")" : std::string()));
    }
  }
  if (pkg.has("META-INF/manifest.xml")) {
    const std::string m = pkg.readAll("META-INF/manifest.xml", kMaxTablePart);
    if (m.find("encryption-data") != std::string::npos)
      throw FileError(office::protectedMessage(pkg.name()));
  }
  if (!pkg.has("content.xml"))
    throw FileError(zip::damagedMessage(pkg.name(), "content.xml is missing"));
}

}  // namespace

namespace {

void readPackage(const zip::ZipPackage& pkg, ParagraphSink& sink, ImportReport* report) {
  checkManifest(pkg);
  RtfRunBuilder runs(sink, nullptr);
  Handler h(sink, runs, report);
  if (pkg.has("meta.xml")) {
    // The details are not the document: a damaged meta.xml loses only them.
    try {
      auto src = pkg.open("meta.xml", kMaxTablePart);
      makeXmlReader(pkg.name(), "meta.xml").parse(*src, h);
    } catch (const FileError&) {
      h.afterDamagedPart();
    }
  }
  for (const char* part : {"styles.xml", "content.xml"}) {
    if (!pkg.has(part)) continue;
    auto src = pkg.open(
        part, std::string_view(part) == "content.xml" ? zip::kMaxPartBytes : kMaxTablePart);
    makeXmlReader(pkg.name(), part).parse(*src, h);
  }
  h.finish();
}

}  // namespace

void readOdt(const std::string& path, ParagraphSink& sink, ImportReport* report) {
  office::checkPackageFile(path, "an OpenDocument file");
  const zip::ZipPackage pkg(path, office::fileNameOf(path));
  readPackage(pkg, sink, report);
}

void readOdtPackage(std::string_view bytes, const std::string& name, ParagraphSink& sink,
                    ImportReport* report) {
  const zip::ZipPackage pkg(bytes, name);
  readPackage(pkg, sink, report);
}

void readFlatOdt(ByteSource& source, const std::string& name, ParagraphSink& sink,
                 ImportReport* report) {
  RtfRunBuilder runs(sink, nullptr);
  Handler h(sink, runs, report);
  makeXmlReader(name, "").parse(source, h);
  if (!h.sawBody()) throw FileError("Cannot open " + name + ": it is not an OpenDocument text");
  h.finish();
}

}  // namespace quillet::odt
