#include "formats/docx/DocxReader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "formats/docx/DocxStyles.h"
#include "formats/office/OfficeText.h"
#include "formats/office/PackageChecks.h"
#include "formats/rtf/RtfRunBuilder.h"
#include "formats/rtf/SymbolFonts.h"
#include "formats/xml/XmlReader.h"
#include "formats/zip/ZipPackage.h"
#include "util/Codepage.h"
#include "util/Errors.h"

namespace quillet::docx {

namespace {

using xml::XmlAttributes;

/// Small parts (styles, numbering, relationships, details) are read whole
/// into tables; they are held to this size.
constexpr std::uint64_t kMaxTablePart = std::uint64_t{64} << 20;
/// Open fields nested deeper than this are taken as one.
constexpr std::size_t kMaxFieldDepth = 64;

struct Relationship {
  std::string type;  ///< the last segment of the type URI ("styles", "officeDocument")
  std::string target;
};

class RelsHandler : public xml::XmlHandler {
 public:
  std::vector<Relationship> rels;
  void start(int ns, std::string_view local, const XmlAttributes& a) override {
    if (ns != PR || local != "Relationship") return;
    if (a.value(-1, "TargetMode") == "External") return;
    const std::string_view type = a.value(-1, "Type");
    const std::size_t slash = type.rfind('/');
    rels.push_back({std::string(slash == std::string_view::npos ? type : type.substr(slash + 1)),
                    std::string(a.value(-1, "Target"))});
  }
  void end(int, std::string_view) override {}
  void text(std::string_view) override {}
};

std::string relsPartOf(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  if (slash == std::string::npos) return "_rels/" + part + ".rels";
  return part.substr(0, slash) + "/_rels/" + part.substr(slash + 1) + ".rels";
}

/// The package's relationships of `part` ("" for the package's own).
std::vector<Relationship> readRels(const zip::ZipPackage& pkg, const std::string& part) {
  const std::string relsPart = part.empty() ? "_rels/.rels" : relsPartOf(part);
  RelsHandler h;
  if (!pkg.has(relsPart)) return {};
  auto src = pkg.open(relsPart, kMaxTablePart);
  makeXmlReader(pkg.name(), relsPart).parse(*src, h);
  for (Relationship& r : h.rels) r.target = zip::resolvePartName(part, r.target);
  return std::move(h.rels);
}

std::string findRel(const std::vector<Relationship>& rels, std::string_view type) {
  for (const Relationship& r : rels)
    if (r.type == type) return r.target;
  return {};
}

/// docProps/core.xml: the document's details.
class CoreHandler : public xml::XmlHandler {
 public:
  explicit CoreHandler(DocumentInfo& info) : info_(info) {}
  void start(int ns, std::string_view local, const XmlAttributes&) override {
    ++depth_;
    if (depth_ == 2 && (ns == DC || ns == CP)) {
      field_ = std::string(local);
      text_.clear();
    }
  }
  void end(int, std::string_view) override {
    if (depth_-- != 2 || field_.empty()) return;
    const std::string t = office::trimmed(text_);
    if (field_ == "title")
      info_.title = t;
    else if (field_ == "subject")
      info_.subject = t;
    else if (field_ == "description")
      info_.description = t;
    else if (field_ == "language")
      info_.language = t;
    else if (field_ == "creator")
      for (const std::string& n : office::splitList(t, ";")) info_.authors.push_back({n, {}});
    else if (field_ == "keywords")
      for (const std::string& k : office::splitList(t, ",;")) info_.subjects.push_back(k);
    field_.clear();
  }
  void text(std::string_view s) override {
    if (!field_.empty() && text_.size() < 65536) text_.append(s);
  }

 private:
  DocumentInfo& info_;
  int depth_ = 0;
  std::string field_;
  std::string text_;
};

struct NoteRef {
  bool endnote;
  std::string id;
};

class Reader;

/// Reads the main document part, and the notes parts after it.
class BodyHandler : public xml::XmlHandler {
 public:
  BodyHandler(DocxStyles& styles, RtfRunBuilder& runs, ImportReport* report)
      : styles_(styles), runs_(&runs), report_(report) {}

  void start(int ns, std::string_view local, const XmlAttributes& a) override;
  void end(int ns, std::string_view local) override;
  void text(std::string_view s) override;

  /// Ends the document: the notes, then the last paragraph.
  void finish(std::vector<office::Note>& notes);

  std::vector<NoteRef> refs;       ///< notes in the order the text refers to them
  std::vector<std::string> marks;  ///< their marks
  /// For the notes parts: which notes are wanted, and where they go.
  std::map<std::string, std::size_t> wanted[2];
  std::vector<office::Note>* notes = nullptr;

 private:
  void count(const char* kind) {
    if (report_) report_->count(kind);
  }
  void beginParagraph();
  void resolveParagraph();
  void endParagraph();
  void beginRun();
  void resolveRun();
  void content();
  void emit(std::string_view utf8);
  void emitChar(char32_t cp);
  void lineBreak();
  std::string label(int numId, int ilvl, CharFormat& format);
  CharFormat formatOf(const RunProps& p, bool boldToggle, bool italicToggle) const;
  bool visible() const { return !runHidden_ && fieldsHidden_ == 0; }
  void beginNote(bool endnote, const XmlAttributes& a);
  void endNote();

  DocxStyles& styles_;
  RtfRunBuilder* runs_;
  ImportReport* report_;

  int skip_ = 0;
  int drawing_ = 0;  ///< depth within a drawing, picture or object
  const char* drawingKind_ = nullptr;
  bool inParagraph_ = false, inPPr_ = false, inMarkRPr_ = false;
  bool inRun_ = false, inRunRPr_ = false, inText_ = false;
  bool resolved_ = false;  ///< the paragraph's format is worked out
  bool runResolved_ = false;
  bool preserve_ = true;  ///< the open w:t keeps its spaces
  std::string pending_;   ///< the text of a w:t that does not, until it ends
  bool joining_ = false;  ///< the last paragraph's mark was deleted
  bool markDeleted_ = false;

  ParaProps direct_;
  RunProps markProps_;
  RunProps runProps_;
  // The paragraph as worked out.
  ParaFormat para_;
  CharFormat mark_;
  RunProps paraRun_;  ///< defaults with the paragraph style's run properties
  bool paraBold_ = false, paraItalic_ = false;
  int headingHalfPoints_ = 0;
  bool haveLast_ = false;
  ParaFormat lastPara_;
  CharFormat lastMark_;
  // The run.
  bool runHidden_ = false;
  SymbolFont runSymbols_ = SymbolFont::None;
  std::vector<bool> fields_;            ///< open fields: true once past their instruction
  int fieldsHidden_ = 0;                ///< open fields still in their instruction
  std::string* markCapture_ = nullptr;  ///< a custom note mark being read

  // Lists: counters by abstract numbering, levels used since their reset.
  struct Counters {
    std::array<int, 9> value{};
    std::array<bool, 9> used{};
  };
  std::map<std::string, Counters> counters_;
  std::map<int, bool> numSeen_;

  // Notes.
  int footnotes_ = 0, endnotes_ = 0;
  office::ParagraphList noteParagraphs_;
  std::unique_ptr<RtfRunBuilder> noteRuns_;
  RtfRunBuilder* bodyRuns_ = nullptr;
  std::string noteMark_;
  struct {
    bool have = false;
    ParaFormat para;
    CharFormat mark;
  } bodyLast_;
  std::size_t noteIndex_ = 0;
};

CharFormat BodyHandler::formatOf(const RunProps& p, bool boldToggle, bool italicToggle) const {
  CharFormat f;
  if (p.face)
    f.name = *p.face;
  else if (p.faceTheme >= 0 && !styles_.themeFonts[static_cast<std::size_t>(p.faceTheme)].empty())
    f.name = styles_.themeFonts[static_cast<std::size_t>(p.faceTheme)];
  else
    f.name = "Times New Roman";
  f.halfPoints = headingHalfPoints_ ? headingHalfPoints_ : p.halfPoints.value_or(20);
  f.color = p.color.value_or(clWindowText);
  TFontStyles s = 0;
  if (p.bold ? *p.bold : boldToggle) s |= fsBold;
  if (p.italic ? *p.italic : italicToggle) s |= fsItalic;
  if (p.underline.value_or(false)) s |= fsUnderline;
  if (p.strike.value_or(false)) s |= fsStrikeOut;
  f.style = s;
  return f;
}

void BodyHandler::beginParagraph() {
  inParagraph_ = true;
  resolved_ = false;
  markDeleted_ = false;
  direct_ = ParaProps{};
  markProps_ = RunProps{};
  if (!joining_) runs_->deliverHeld();
}

void BodyHandler::resolveParagraph() {
  if (resolved_) return;
  resolved_ = true;
  const std::string styleId = direct_.style.empty() ? styles_.defaultParaStyle : direct_.style;
  const FlatStyle& st = styles_.flat(styleId);
  ParaProps p = styles_.defaultPara;
  p.overlay(st.para);
  const int numId = direct_.numId.value_or(st.para.numId.value_or(0));
  const int ilvl = direct_.ilvl.value_or(st.para.ilvl.value_or(0));
  const Level* level = nullptr;
  if (numId > 0 && !joining_) {
    if (auto n = styles_.nums.find(std::to_string(numId)); n != styles_.nums.end()) {
      auto abs = styles_.abstracts.find(n->second.abstractId);
      if (abs != styles_.abstracts.end() && !abs->second.styleLink.empty()) {
        // A list that stands for a numbering style: the style's own list.
        const FlatStyle& ns = styles_.flat(abs->second.styleLink);
        if (ns.para.numId)
          if (auto n2 = styles_.nums.find(std::to_string(*ns.para.numId)); n2 != styles_.nums.end())
            abs = styles_.abstracts.find(n2->second.abstractId);
      }
      if (abs != styles_.abstracts.end()) {
        const auto& ov = n->second.levelOverride[static_cast<std::size_t>(ilvl)];
        level = ov ? &*ov : &abs->second.levels[static_cast<std::size_t>(ilvl)];
        p.overlay(level->para);
      }
    }
  }
  p.overlay(direct_);
  int outline = direct_.outline.value_or(st.para.outline.value_or(-1));
  const std::string name = styles_.nameOf(styleId);
  if (name == "title" || name == "heading 1")
    outline = 0;
  else if (name == "heading 2")
    outline = 1;
  headingHalfPoints_ = outline == 0   ? office::kHeading1HalfPoints
                       : outline == 1 ? office::kHeading2HalfPoints
                                      : 0;
  const int left = p.left.value_or(0), first = p.first.value_or(0);
  para_ = ParaFormat{};
  para_.alignment = p.align.value_or(taLeftJustify);
  para_.firstIndent = left + first;
  para_.offset = -first;
  para_.rightIndent = p.right.value_or(0);

  paraRun_ = styles_.defaultRun;
  paraRun_.overlay(st.run);
  const bool defBold = styles_.defaultRun.bold.value_or(false);
  const bool defItalic = styles_.defaultRun.italic.value_or(false);
  paraBold_ = defBold != st.boldToggle;
  paraItalic_ = defItalic != st.italicToggle;
  paraRun_.bold.reset();
  paraRun_.italic.reset();
  {
    RunProps m = paraRun_;
    const FlatStyle& cs = styles_.flat(markProps_.style);
    m.overlay(cs.run);
    m.bold.reset();
    m.italic.reset();
    m.overlay(markProps_);
    if (!markProps_.bold) m.bold = paraBold_ != cs.boldToggle;
    if (!markProps_.italic) m.italic = paraItalic_ != cs.italicToggle;
    mark_ = formatOf(m, false, false);
  }
  if (level) {
    CharFormat f = mark_;
    const std::string text = label(numId, ilvl, f);
    if (!text.empty()) {
      office::setFormat(*runs_, f);
      runs_->utf8(text);
    }
  }
}

std::string BodyHandler::label(int numId, int ilvl, CharFormat& format) {
  const Num& num = styles_.nums.find(std::to_string(numId))->second;
  std::string absId = num.abstractId;
  const AbstractNum* abs = &styles_.abstracts.find(absId)->second;
  if (!abs->styleLink.empty()) {
    const FlatStyle& ns = styles_.flat(abs->styleLink);
    if (ns.para.numId)
      if (auto n2 = styles_.nums.find(std::to_string(*ns.para.numId)); n2 != styles_.nums.end())
        if (auto a2 = styles_.abstracts.find(n2->second.abstractId);
            a2 != styles_.abstracts.end()) {
          absId = a2->first;
          abs = &a2->second;
        }
  }
  auto levelOf = [&](int i) -> const Level& {
    const auto& ov = num.levelOverride[static_cast<std::size_t>(i)];
    return ov ? *ov : abs->levels[static_cast<std::size_t>(i)];
  };
  auto startOf = [&](int i) {
    const auto& so = num.startOverride[static_cast<std::size_t>(i)];
    return so ? *so : levelOf(i).start;
  };
  Counters& c = counters_[absId];
  if (!numSeen_[numId]) {
    numSeen_[numId] = true;
    // A list that overrides its start begins again.
    for (int i = 0; i < 9; ++i)
      if (num.startOverride[static_cast<std::size_t>(i)])
        c.used[static_cast<std::size_t>(i)] = false;
  }
  const auto li = static_cast<std::size_t>(ilvl);
  if (c.used[li])
    ++c.value[li];
  else
    c.value[li] = startOf(ilvl);
  c.used[li] = true;
  // A level above that has not been shown since it began again counts from
  // its start, as Word counts it: the next item at that level is the one after.
  for (int k = 0; k < ilvl; ++k) {
    const auto lk = static_cast<std::size_t>(k);
    if (!c.used[lk]) {
      c.value[lk] = startOf(k);
      c.used[lk] = true;
    }
  }
  for (int k = ilvl + 1; k < 9; ++k) {
    const int r = levelOf(k).restart;
    if (r != 0 && (r < 0 || ilvl < r)) c.used[static_cast<std::size_t>(k)] = false;
  }
  const Level& lv = levelOf(ilvl);
  std::string out;
  const std::string& t = lv.text;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '%' && i + 1 < t.size() && t[i + 1] >= '1' && t[i + 1] <= '9') {
      const int k = t[i + 1] - '1';
      ++i;
      const auto lk = static_cast<std::size_t>(k);
      const int v = c.used[lk] ? c.value[lk] : startOf(k);
      const Level& l = levelOf(k);
      if (!l.bullet)
        out += l.number == office::NumberStyle::Custom && !lv.legal
                   ? office::formatCustomNumber(v, l.format)
                   : office::formatNumber(v, lv.legal ? office::NumberStyle::Decimal : l.number);
    } else {
      out += t[i];
    }
  }
  // The label's own formatting; a symbol face gives its glyphs as characters.
  const RunProps& r = lv.run;
  SymbolFont glyphs = SymbolFont::None;
  if (r.face) glyphs = symbolFontOf(*r.face);
  if (glyphs != SymbolFont::None || (r.face && lv.bullet)) {
    std::string mapped;
    std::size_t i = 0;
    while (i < out.size()) {
      char32_t cp = nextUtf8(out, i);
      const SymbolFont g = glyphs != SymbolFont::None ? glyphs : symbolCharsetFontOf(*r.face);
      if (cp >= 0xF020 && cp <= 0xF0FF)
        if (const char32_t m = symbolChar(g, cp)) cp = m;
      if (glyphs != SymbolFont::None && cp >= 0x20 && cp < 0x100)
        if (const char32_t m = symbolChar(g, cp)) cp = m;
      appendUtf8(mapped, cp);
    }
    out = std::move(mapped);
  } else if (r.face) {
    format.name = *r.face;
  }
  if (r.halfPoints && !headingHalfPoints_) format.halfPoints = *r.halfPoints;
  if (r.color) format.color = *r.color;
  if (r.bold)
    format.style =
        static_cast<TFontStyles>(*r.bold ? format.style | fsBold : format.style & ~fsBold);
  if (r.italic)
    format.style =
        static_cast<TFontStyles>(*r.italic ? format.style | fsItalic : format.style & ~fsItalic);
  if (r.underline)
    format.style = static_cast<TFontStyles>(*r.underline ? format.style | fsUnderline
                                                         : format.style & ~fsUnderline);
  return out + lv.suffix;
}

void BodyHandler::endParagraph() {
  resolveParagraph();
  inParagraph_ = false;
  lastPara_ = para_;
  lastMark_ = mark_;
  haveLast_ = true;
  if (markDeleted_) {
    joining_ = true;  // the text goes on in the next paragraph
    return;
  }
  joining_ = false;
  runs_->endParagraph(para_, mark_);
}

void BodyHandler::beginRun() {
  resolveParagraph();
  inRun_ = true;
  runResolved_ = false;
  runProps_ = RunProps{};
}

void BodyHandler::resolveRun() {
  if (runResolved_) return;
  runResolved_ = true;
  RunProps p = paraRun_;
  const FlatStyle& cs = styles_.flat(runProps_.style);
  p.overlay(cs.run);
  p.bold.reset();
  p.italic.reset();
  p.overlay(runProps_);
  const CharFormat f = formatOf(p, paraBold_ != cs.boldToggle, paraItalic_ != cs.italicToggle);
  runHidden_ = p.hidden.value_or(false);
  runSymbols_ = symbolFontOf(f.name);
  office::setFormat(*runs_, f);
}

void BodyHandler::content() {
  if (!inParagraph_) {
    // Text outside any paragraph (a hostile file): it starts one.
    beginParagraph();
  }
  resolveParagraph();
  if (inRun_) resolveRun();
}

void BodyHandler::emit(std::string_view utf8) {
  content();
  if (!visible()) return;
  if (markCapture_ && markCapture_->size() < 64) markCapture_->append(utf8.substr(0, 64));
  if (runSymbols_ == SymbolFont::None) return runs_->utf8(utf8);
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = nextUtf8(utf8, i);
    if (cp >= 0xF020 && cp <= 0xF0FF)
      if (const char32_t m = symbolChar(runSymbols_, cp)) cp = m;
    emitChar(cp);
  }
}

void BodyHandler::emitChar(char32_t cp) {
  content();
  if (!visible()) return;
  std::string s;
  appendUtf8(s, cp);
  runs_->utf8(s);
}

void BodyHandler::lineBreak() {
  content();
  if (!visible()) return;
  runs_->endParagraph(para_, runs_->format());
  runs_->deliverHeld();
}

void BodyHandler::beginNote(bool endnote, const XmlAttributes& a) {
  const auto& w = wanted[endnote ? 1 : 0];
  const auto it = w.find(std::string(a.value(W, "id")));
  if (it == w.end()) {
    skip_ = 1;
    return;
  }
  noteIndex_ = it->second;
  noteMark_ = (*notes)[noteIndex_].mark;
  noteParagraphs_.paragraphs.clear();
  noteRuns_ = std::make_unique<RtfRunBuilder>(noteParagraphs_, nullptr);
  bodyRuns_ = runs_;
  runs_ = noteRuns_.get();
  bodyLast_ = {haveLast_, lastPara_, lastMark_};
  haveLast_ = false;
  joining_ = false;
  fields_.clear();
  fieldsHidden_ = 0;
}

void BodyHandler::endNote() {
  if (inParagraph_) endParagraph();
  runs_->finish(haveLast_ ? lastPara_ : ParaFormat{}, haveLast_ ? lastMark_ : CharFormat{});
  (*notes)[noteIndex_].paragraphs = std::move(noteParagraphs_.paragraphs);
  runs_ = bodyRuns_;
  noteRuns_.reset();
  haveLast_ = bodyLast_.have;
  lastPara_ = bodyLast_.para;
  lastMark_ = bodyLast_.mark;
  joining_ = false;
}

void BodyHandler::start(int ns, std::string_view local, const XmlAttributes& a) {
  if (skip_) {
    ++skip_;
    return;
  }
  if (drawing_) {
    ++drawing_;
    if (ns == A && local == "graphicData") {
      const std::string_view uri = a.value(-1, "uri");
      drawingKind_ = uri.find("picture") != std::string_view::npos ? "images"
                     : uri.find("chart") != std::string_view::npos ? "charts"
                                                                   : "drawings";
    } else if (ns == V && local == "imagedata" && !drawingKind_) {
      drawingKind_ = "images";
    }
    return;
  }
  if (ns == MC) {
    if (local == "Fallback") skip_ = 1;
    return;
  }
  if (ns == M) {
    if (local == "oMathPara" || local == "oMath") {
      count("equations");
      skip_ = 1;
    }
    return;
  }
  if (ns != W) return;
  if (inMarkRPr_) {
    if (local == "del" || local == "moveFrom")
      markDeleted_ = true;
    else if (local.ends_with("Change"))
      skip_ = 1;
    else
      markProps_.read(local, a);
    return;
  }
  if (inRunRPr_) {
    if (local.ends_with("Change"))
      skip_ = 1;
    else
      runProps_.read(local, a);
    return;
  }
  if (inPPr_) {
    if (local == "rPr")
      inMarkRPr_ = true;
    else if (local.ends_with("Change") || local == "sectPr")
      skip_ = 1;
    else
      direct_.read(local, a);
    return;
  }
  if (local == "t") {
    if (inRun_) {
      inText_ = true;
      // Without xml:space="preserve" the spaces at either end are layout.
      preserve_ = a.value(XML, "space") == "preserve";
      pending_.clear();
    }
  } else if (local == "r") {
    beginRun();
  } else if (local == "p") {
    beginParagraph();
  } else if (local == "pPr") {
    if (inParagraph_) inPPr_ = true;
  } else if (local == "rPr") {
    if (inRun_)
      inRunRPr_ = true;
    else
      skip_ = 1;
  } else if (local == "tab" || local == "ptab") {
    if (inRun_) emitChar('\t');
  } else if (local == "br" || local == "cr") {
    const std::string_view type = a.value(W, "type");
    if (inRun_ && type != "page" && type != "column") lineBreak();
  } else if (local == "sym") {
    const std::string_view font = a.value(W, "font");
    const std::string hex(a.value(W, "char"));
    const unsigned long code = std::strtoul(hex.c_str(), nullptr, 16);
    char32_t cp = code > 0 && code < 0x110000 ? static_cast<char32_t>(code) : 0xFFFD;
    if ((cp >= 0xF020 && cp <= 0xF0FF) || cp < 0x100) {
      SymbolFont g = symbolFontOf(font);
      if (g == SymbolFont::None && cp >= 0xF000) g = symbolCharsetFontOf(font);
      if (const char32_t m = symbolChar(g, cp)) cp = m;
    }
    if (cp >= 0x20 || cp == '\t') emitChar(cp);
  } else if (local == "noBreakHyphen") {
    emitChar('-');
  } else if (local == "fldChar") {
    const std::string_view type = a.value(W, "fldCharType");
    if (type == "begin") {
      if (fields_.size() < kMaxFieldDepth) {
        fields_.push_back(false);
        ++fieldsHidden_;
      }
    } else if (type == "separate") {
      if (!fields_.empty() && !fields_.back()) {
        fields_.back() = true;
        --fieldsHidden_;
      }
    } else if (type == "end") {
      if (!fields_.empty()) {
        if (!fields_.back()) --fieldsHidden_;
        fields_.pop_back();
      }
    }
  } else if (local == "footnoteReference" || local == "endnoteReference") {
    if (!notes) {
      const bool endnote = local[0] == 'e';
      std::string mark;
      const char* custom = a.get(W, "customMarkFollows");
      const bool isCustom =
          custom && (std::string_view(custom) == "1" || std::string_view(custom) == "true" ||
                     std::string_view(custom) == "on");
      content();
      if (visible()) {
        refs.push_back({endnote, std::string(a.value(W, "id"))});
        if (isCustom) {
          marks.emplace_back();
          markCapture_ = &marks.back();
        } else {
          mark = endnote ? office::formatNumber(++endnotes_, office::NumberStyle::LowerRoman)
                         : std::to_string(++footnotes_);
          marks.push_back(mark);
          runs_->utf8(mark);
        }
      }
    }
  } else if (local == "footnoteRef" || local == "endnoteRef") {
    if (noteRuns_) emit(noteMark_);
  } else if (local == "footnote" || local == "endnote") {
    if (notes) beginNote(local[0] == 'e', a);
  } else if (local == "del" || local == "moveFrom" || local.ends_with("Change") ||
             local == "sdtPr" || local == "sdtEndPr" || local == "tblPr" || local == "tblGrid" ||
             local == "trPr" || local == "tcPr" || local == "tblPrEx" || local == "instrText" ||
             local == "delText" || local == "delInstrText" || local == "fldData" || local == "rt") {
    // w:rt: ruby text over its base, which is what the line shows.
    skip_ = 1;
  } else if (local == "drawing" || local == "pict" || local == "object") {
    drawing_ = 1;
    drawingKind_ = local == "object" ? "objects" : nullptr;
  } else if (local == "commentReference") {
    count("comments");
  } else if (local == "headerReference") {
    count("headers");
  } else if (local == "footerReference") {
    count("footers");
  } else if (local == "altChunk") {
    count("embedded documents");
  }
}

void BodyHandler::end(int ns, std::string_view local) {
  if (skip_) {
    --skip_;
    return;
  }
  if (drawing_) {
    if (--drawing_ == 0) count(drawingKind_ ? drawingKind_ : "drawings");
    return;
  }
  if (ns != W) return;
  if (inMarkRPr_) {
    if (local == "rPr") inMarkRPr_ = false;
    return;
  }
  if (inRunRPr_) {
    if (local == "rPr") inRunRPr_ = false;
    return;
  }
  if (inPPr_) {
    if (local == "pPr") {
      inPPr_ = false;
      resolveParagraph();
    }
    return;
  }
  if (local == "t") {
    if (inText_ && !preserve_) {
      const std::string t = office::trimmed(pending_);
      if (!t.empty()) emit(t);
    }
    inText_ = false;
  } else if (local == "r") {
    inRun_ = false;
    inText_ = false;
    markCapture_ = nullptr;
  } else if (local == "p") {
    if (inParagraph_) endParagraph();
  } else if (local == "footnote" || local == "endnote") {
    if (noteRuns_) endNote();
  }
}

void BodyHandler::text(std::string_view s) {
  if (!inText_ || skip_ || drawing_) return;
  if (preserve_)
    emit(s);
  else if (pending_.size() < (std::size_t{1} << 24))
    pending_.append(s);
}

void BodyHandler::finish(std::vector<office::Note>& allNotes) {
  if (inParagraph_) endParagraph();
  CharFormat notesFormat;
  {
    const FlatStyle& st = styles_.flat(styles_.defaultParaStyle);
    RunProps p = styles_.defaultRun;
    p.overlay(st.run);
    headingHalfPoints_ = 0;
    notesFormat = formatOf(p, styles_.defaultRun.bold.value_or(false) != st.boldToggle,
                           styles_.defaultRun.italic.value_or(false) != st.italicToggle);
  }
  if (joining_ && !allNotes.empty()) {
    runs_->endParagraph(lastPara_, lastMark_);
    joining_ = false;
  }
  office::writeNotes(*runs_, allNotes, notesFormat);
  if (!haveLast_) {
    lastMark_ = notesFormat;
  }
  runs_->finish(lastPara_, lastMark_);
}

void readPackage(const zip::ZipPackage& pkg, ParagraphSink& sink, ImportReport* report) {
  const auto rels = readRels(pkg, "");
  std::string main = findRel(rels, "officeDocument");
  if (main.empty() && pkg.has("word/document.xml")) main = "word/document.xml";
  if (main.empty() || !pkg.has(main)) {
    if (pkg.has("content.xml") || pkg.has("mimetype"))
      throw FileError("Cannot open " + pkg.name() +
                      ": it is an OpenDocument file, not a Word document");
    throw FileError("Cannot open " + pkg.name() + ": it is a ZIP archive, not a Word document");
  }
  DocumentInfo info;
  if (const std::string core = findRel(rels, "core-properties"); !core.empty() && pkg.has(core)) {
    // The details are not the document: damaged ones are only left out.
    try {
      CoreHandler h(info);
      auto src = pkg.open(core, kMaxTablePart);
      makeXmlReader(pkg.name(), core).parse(*src, h);
    } catch (const FileError&) {
      info = DocumentInfo{};
    }
  }
  const auto docRels = readRels(pkg, main);
  DocxStyles styles;
  if (const std::string t = findRel(docRels, "theme"); !t.empty() && pkg.has(t)) {
    auto src = pkg.open(t, kMaxTablePart);
    styles.readTheme(*src, pkg.name(), t);
  }
  if (const std::string s = findRel(docRels, "styles"); !s.empty() && pkg.has(s)) {
    auto src = pkg.open(s, kMaxTablePart);
    styles.readStyles(*src, pkg.name(), s);
  }
  if (const std::string n = findRel(docRels, "numbering"); !n.empty() && pkg.has(n)) {
    auto src = pkg.open(n, kMaxTablePart);
    styles.readNumbering(*src, pkg.name(), n);
  }
  if (info.language.empty()) info.language = styles.defaultRun.lang;
  if (!info.empty()) sink.documentInfo(info);

  RtfRunBuilder runs(sink, nullptr);
  BodyHandler body(styles, runs, report);
  {
    auto src = pkg.open(main);
    makeXmlReader(pkg.name(), main).parse(*src, body);
  }
  std::vector<office::Note> notes;
  if (!body.refs.empty()) {
    notes.resize(body.refs.size());
    for (std::size_t i = 0; i < body.refs.size(); ++i) {
      notes[i].mark = body.marks[i];
      body.wanted[body.refs[i].endnote ? 1 : 0].emplace(body.refs[i].id, i);
    }
    body.notes = &notes;
    for (const char* kind : {"footnotes", "endnotes"}) {
      const std::string part = findRel(docRels, kind);
      if (part.empty() || !pkg.has(part)) continue;
      auto src = pkg.open(part);
      makeXmlReader(pkg.name(), part).parse(*src, body);
    }
    // Footnotes first, then endnotes, each in the order of the text.
    std::vector<office::Note> ordered;
    for (const bool endnotes : {false, true})
      for (std::size_t i = 0; i < notes.size(); ++i)
        if (body.refs[i].endnote == endnotes) ordered.push_back(std::move(notes[i]));
    notes = std::move(ordered);
  }
  body.finish(notes);
}

}  // namespace

void readDocx(const std::string& path, ParagraphSink& sink, ImportReport* report) {
  office::checkPackageFile(path, "a Word document");
  const zip::ZipPackage pkg(path, office::fileNameOf(path));
  readPackage(pkg, sink, report);
}

void readDocxPackage(std::string_view bytes, const std::string& name, ParagraphSink& sink,
                     ImportReport* report) {
  const zip::ZipPackage pkg(bytes, name);
  readPackage(pkg, sink, report);
}

}  // namespace quillet::docx
