#include "formats/epub/Chapters.h"

#include <algorithm>
#include <cstdio>

#include "formats/epub/Headings.h"
#include "formats/epub/XmlText.h"
#include "formats/html/HtmlWriter.h"
#include "formats/html/StyleVocabulary.h"

namespace quillet::epub {

namespace {

constexpr const char* kSectionStart = "<section epub:type=\"chapter\" role=\"doc-chapter\">\n";
constexpr const char* kSectionEnd = "</section>\n";
constexpr const char* kQuoteStart = "<blockquote>\n";
constexpr const char* kQuoteEnd = "</blockquote>\n";

std::string documentName(std::size_t index) {
  char name[16];
  std::snprintf(name, sizeof name, "c%04zu", index + 1);
  return name;
}

bool hasText(const Paragraph& p) {
  for (const Run& r : p.runs)
    if (!r.text.empty()) return true;
  return false;
}

}  // namespace

bool isSceneBreak(const Paragraph& p) {
  // Its characters but white space, up to one more than the longest form.
  char text[4];
  std::size_t n = 0;
  for (const Run& r : p.runs)
    for (char c : r.text) {
      if (c == ' ' || c == '\t') continue;
      if (n == sizeof text) return false;
      text[n++] = c;
    }
  const std::string_view t(text, n);
  return t == "***" || t == "#" || t == "\xE2\x81\x82";
}

Chapters::Chapters(const BookInfo& info, ChapterCompressor& compressor, std::size_t maxDocument)
    : info_(info), compressor_(compressor), max_(maxDocument) {
  startChapter(xmlLabel(info_.title));
}

void Chapters::startChapter(std::string label) {
  chapters_.push_back({std::move(label), files_.size(), {}});
  head_ = contentHead(info_, chapters_.back().label) + kSectionStart;
  chapterHasText_ = false;
  flushNext_ = true;
  proseBefore_ = false;
  emptiesSinceProse_ = 0;
  startDocument();
}

void Chapters::startDocument() {
  const std::string id = documentName(files_.size());
  files_.push_back({id, id + ".xhtml"});
  pending_ = head_;
  for (int k = 0; k < quotes_; ++k) pending_ += kQuoteStart;
  bodyStart_ = pending_.size();
  cuts_.clear();
}

void Chapters::endDocument() {
  for (int k = 0; k < quotes_; ++k) pending_ += kQuoteEnd;
  pending_ += kSectionEnd;
  pending_ += contentTail();
  compressor_.write(std::move(pending_));
  pending_.clear();
  compressor_.endChapter();
}

void Chapters::split() {
  // The last section heading that leaves something before it.
  if (!cuts_.empty() && cuts_.back().offset > bodyStart_) {
    const Cut cut = cuts_.back();
    std::string rest = pending_.substr(cut.offset);
    pending_.resize(cut.offset);
    // Headings stand outside blockquotes: none is open at the cut.
    const int open = quotes_;
    quotes_ = 0;
    endDocument();
    startDocument();
    quotes_ = open;
    pending_ += rest;
    std::vector<Section>& sections = chapters_.back().sections;
    for (std::size_t s = cut.section; s < sections.size(); ++s)
      sections[s].document = files_.size() - 1;
    return;
  }
  endDocument();
  startDocument();
}

void Chapters::quoteTo(std::string& out, int level) {
  for (; quotes_ > level; --quotes_) out += kQuoteEnd;
  for (; quotes_ < level; ++quotes_) out += kQuoteStart;
}

void Chapters::paragraph(const Paragraph& p) {
  ++findings_.paragraphs;
  const int heading = headingLevel(p);
  if (heading == 0 && !p.runs.empty() && isEmptyHeading(p))
    findings_.emptyHeadings.push_back(findings_.paragraphs);
  const bool chapterHeading = heading == 1 || (heading == 2 && !sawChapterH1_);
  if (heading == 1) sawChapterH1_ = true;
  if (chapterHeading) {
    // Blank lines before the first chapter make no chapter of their own.
    if (chapters_.size() == 1 && files_.size() == 1 && !chapterHasText_ &&
        chapters_.back().sections.empty()) {
      chapters_.pop_back();
      files_.pop_back();
      quotes_ = 0;
    } else {
      endDocument();
      quotes_ = 0;
    }
    startChapter(xmlLabel(paragraphText(p)));
    ++findings_.chapterHeadings;
  }

  const bool text = hasText(p);
  const int quote =
      heading ? 0 : std::clamp(IndentLevel(p.format.firstIndentPoints()), 0, HtmlWriter::kMaxLevel);
  ParagraphRole role;
  if (heading)
    role = ParagraphRole::Heading;
  else if (!text)
    role = ParagraphRole::Empty;
  else if (isSceneBreak(p))
    role = ParagraphRole::Break;
  else if (quote > 0 || p.format.alignment == taCenter || p.format.alignment == taRightJustify)
    role = ParagraphRole::Other;
  else
    role = flushNext_ ? ParagraphRole::Flush : ParagraphRole::Prose;

  switch (role) {
    case ParagraphRole::Heading:
    case ParagraphRole::Break:
      flushNext_ = true;
      proseBefore_ = false;
      emptiesSinceProse_ = 0;
      break;
    case ParagraphRole::Empty:
      ++emptiesSinceProse_;
      break;
    case ParagraphRole::Prose:
    case ParagraphRole::Flush:
      if (proseBefore_) {
        ++prosePairs_;
        if (emptiesSinceProse_ > 0) ++separatedPairs_;
      }
      proseBefore_ = true;
      emptiesSinceProse_ = 0;
      flushNext_ = false;
      break;
    case ParagraphRole::Other:
      flushNext_ = false;
      break;
  }

  buf_.clear();
  const char* tag = !heading ? "p" : chapterHeading ? "h1" : "h2";
  buf_ += '<';
  buf_ += tag;
  std::size_t section = 0;
  if (heading && !chapterHeading) {
    Chapter& chapter = chapters_.back();
    section = chapter.sections.size();
    const std::string id = "s" + std::to_string(section + 1);
    buf_ += " id=\"" + id + "\"";
    chapter.sections.push_back({xmlLabel(paragraphText(p)), files_.size() - 1, id});
    ++findings_.sectionHeadings;
  }
  buf_ += " class=\"";
  buf_ += classes_.paragraphClass(p.format, role);
  buf_ += "\">";
  const std::string* open = nullptr;
  for (const Run& r : p.runs) {
    if (r.text.empty()) continue;
    body_.add(r);
    findings_.noteColor(r.format.color, r.text);
    const std::string& cls = classes_.spanClass(r.format);
    if (open != &cls) {
      if (open) buf_ += "</span>";
      buf_ += "<span class=\"" + cls + "\">";
      open = &cls;
    }
    appendXmlText(buf_, r.text);
  }
  // An empty paragraph is an empty line, as high as its break's format.
  if (!open)
    buf_ += "<span class=\"" + classes_.spanClass(p.mark) + "\"><br/></span></";
  else
    buf_ += "</span></";
  buf_ += tag;
  buf_ += ">\n";
  if (text) chapterHasText_ = true;

  // What the document needs to end: its quotes, the section and the tail.
  const std::size_t ending = 64 + std::size_t(std::max(quotes_, quote)) * 32;
  while (pending_.size() + buf_.size() + ending > max_ && pending_.size() > bodyStart_) {
    const std::size_t before = files_.size();
    split();
    if (files_.size() == before) break;
  }
  quoteTo(pending_, quote);
  if (heading && !chapterHeading) {
    cuts_.push_back({pending_.size(), section});
    // A section that starts a document is at its start.
    chapters_.back().sections.back().document = files_.size() - 1;
  }
  pending_ += buf_;
}

void Chapters::retitle() {
  if (chapters_.size() != 1 || files_.size() != 1 || chapterHasText_ ||
      !chapters_.back().sections.empty())
    return;
  const std::string blank = pending_.substr(bodyStart_);
  chapters_.back().label = xmlLabel(info_.title);
  head_ = contentHead(info_, chapters_.back().label) + kSectionStart;
  // The first document opened no blockquote before its blank lines.
  pending_ = head_;
  bodyStart_ = pending_.size();
  pending_ += blank;
}

void Chapters::finish() {
  endDocument();
}

std::vector<NavPoint> Chapters::toc() const {
  std::vector<NavPoint> toc;
  for (const Chapter& c : chapters_) {
    NavPoint point{c.label, files_[c.document].href, {}};
    for (const Section& s : c.sections)
      point.sections.push_back({s.label, files_[s.document].href + "#" + s.id, {}});
    toc.push_back(std::move(point));
  }
  return toc;
}

BookParagraphs Chapters::resolve(BookParagraphs setting) const {
  if (setting != BookParagraphs::Automatic) return setting;
  return prosePairs_ > 0 && 2 * separatedPairs_ > prosePairs_ ? BookParagraphs::Spaced
                                                              : BookParagraphs::Indented;
}

std::string Chapters::stylesheet(BookParagraphs setting) const {
  const BookParagraphs set = resolve(setting);
  return classes_.stylesheet(body_.body(), set == BookParagraphs::Indented,
                             set == BookParagraphs::Spaced);
}

}  // namespace quillet::epub
