#include "formats/epub/EpubWriter.h"

#include <optional>
#include <string_view>

#include <algorithm>
#include <functional>
#include <vector>

#include "formats/epub/Accessibility.h"
#include "formats/epub/BookCheck.h"
#include "formats/epub/BookDocuments.h"
#include "formats/epub/ChapterCompressor.h"
#include "formats/epub/Chapters.h"
#include "formats/epub/FrontMatter.h"
#include "formats/epub/Spool.h"
#include "formats/epub/ZipWriter.h"

namespace quillet::epub {

namespace {

/// A chapter's deflated bytes in the spool.
class SpoolRange : public EntrySource {
 public:
  SpoolRange(Spool& spool, std::uint64_t begin, std::uint64_t size)
      : spool_(spool), begin_(begin), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t read(std::uint64_t at, char* out, std::size_t n) override {
    if (at >= size_) return 0;
    return spool_.read(begin_ + at, out, std::size_t(std::min<std::uint64_t>(n, size_ - at)));
  }

 private:
  Spool& spool_;
  std::uint64_t begin_, size_;
};

}  // namespace

struct EpubWriter::Impl {
  Impl(BookInfo i, ByteSink& o) : info((settleBookInfo(i), std::move(i))), out(o) {}

  BookInfo info;
  ByteSink& out;
  std::function<CoverPicture(const BookInfo&)> coverFor;
  /// The cover made at the first paragraph, while little else is held, and
  /// what it was made from.
  std::optional<CoverPicture> early;
  std::string earlyFrom;
  Spool spool;
  ChapterCompressor compressor{spool};
  Chapters chapters{info, compressor};
  std::vector<std::string> warnings;

  /// The document's details, for what the caller's did not give.
  void documentInfo(DocumentInfo& d) {
    DocumentInfo& mine = info.details;
    const auto take = [](auto& field, auto& from) {
      if (field.empty()) field = std::move(from);
    };
    take(mine.title, d.title);
    take(mine.subtitle, d.subtitle);
    take(mine.authors, d.authors);
    take(mine.language, d.language);
    take(mine.publisher, d.publisher);
    take(mine.date, d.date);
    take(mine.isbn, d.isbn);
    take(mine.description, d.description);
    take(mine.subject, d.subject);
    take(mine.subjects, d.subjects);
    take(mine.series, d.series);
    take(mine.seriesIndex, d.seriesIndex);
    take(mine.rights, d.rights);
    take(mine.coverImage, d.coverImage);
    take(mine.coverAlt, d.coverAlt);
    if (mine.paragraphs == BookParagraphs::Automatic) mine.paragraphs = d.paragraphs;
    mine.accessibilityExempt = mine.accessibilityExempt || d.accessibilityExempt;
    // Details come before the text: the opening chapter, with nothing in
    // it yet but blank lines, is begun again under their title and language.
    settleBookInfo(info);
    chapters.retitle();
  }

  /// What the cover is made from: the title, subtitle and authors drawn,
  /// or the author's picture.
  std::string coverSource() const {
    const DocumentInfo& d = info.details;
    std::string s = info.title + '\n' + d.title + '\n' + d.subtitle + '\n';
    for (const Author& a : d.authors) s += a.name + '\t' + a.sortAs + '\n';
    s += std::to_string(d.coverImage.size()) + ':' +
         std::to_string(std::hash<std::string_view>{}(d.coverImage));
    return s;
  }

  void paragraph(const Paragraph& p) {
    // The details come before the text: a cover to draw is made now rather
    // than beside the compressed chapters at the end, so that its drawing
    // does not add to the book's largest memory. The author's picture is
    // left to the end, which gives the caller the reading's time to fit it.
    if (coverFor && !early && info.details.coverImage.empty()) {
      settleBookInfo(info);
      early = coverFor(info);
      earlyFrom = coverSource();
    }
    chapters.paragraph(p);
  }

  void finish(const Paragraph& last) {
    chapters.paragraph(last);
    chapters.finish();
    const std::vector<ChapterCompressor::Chapter> deflated = compressor.finish();
    const std::vector<ChapterFile>& files = chapters.files();
    const std::vector<NavPoint> toc = chapters.toc();
    settleBookInfo(info);
    if (early && earlyFrom == coverSource())
      info.cover = std::move(*early);
    else if (coverFor)
      info.cover = coverFor(info);
    early.reset();
    const BookFindings& findings = chapters.findings();
    warnings = bookWarnings(info.details, info.language, findings);
    // The author's picture as given is checked; the book takes the cover.
    std::string().swap(info.details.coverImage);
    AccessibilityFacts facts;
    facts.cover = !info.cover.empty();
    facts.coverDescribed = facts.cover;  // the cover page describes it (FrontMatter)
    facts.chapters = findings.chapterHeadings;
    facts.sections = findings.sectionHeadings;
    facts.meetsWcag = meetsWcag(findings, info.language);
    facts.exempt = info.details.accessibilityExempt;

    const std::vector<FrontPage> front = frontPages(info, toc);
    const std::string folder = kFolder;
    ZipWriter zip(info.modified);
    zip.addStored("mimetype", kMimetype);
    zip.addDeflated("META-INF/container.xml", containerXml());
    zip.addDeflated(kPackagePath,
                    packageDocument(info, files, front, accessibilityMetadata(facts)));
    zip.addDeflated(folder + kNavFile,
                    navigationDocument(info, toc, landmarks(front, files.front().href)));
    zip.addDeflated(folder + kStylesheetFile, chapters.stylesheet(info.details.paragraphs));
    zip.addDeflated(folder + kFrontStylesheetFile, frontStylesheet());
    // A picture is compressed already.
    if (!info.cover.empty()) {
      const std::string name = folder + coverFileName(info);
      zip.addStored(name, std::move(info.cover.bytes));
    }
    for (const FrontPage& p : front) zip.addDeflated(folder + p.href, p.content);
    for (std::size_t k = 0; k < files.size(); ++k)
      zip.addDeflatedAlready(
          folder + files[k].href,
          std::make_unique<SpoolRange>(spool, deflated[k].offset, deflated[k].compressedSize),
          deflated[k].size, deflated[k].crc);
    zip.writeTo(out);
  }
};

EpubWriter::EpubWriter(BookInfo info, ByteSink& out)
    : impl_(std::make_unique<Impl>(std::move(info), out)) {}
EpubWriter::~EpubWriter() = default;

void EpubWriter::paragraph(Paragraph& p) {
  if (!impl_->early && coverFor && !impl_->coverFor) impl_->coverFor = coverFor;
  impl_->paragraph(p);
}

void EpubWriter::finish(Paragraph& last) {
  impl_->coverFor = coverFor;
  impl_->finish(last);
}

void EpubWriter::documentInfo(DocumentInfo& info) {
  impl_->documentInfo(info);
}

const std::vector<std::string>& EpubWriter::warnings() const {
  return impl_->warnings;
}

std::vector<std::string> writeEpub(const Document& doc, const BookInfo& info, ByteSink& out) {
  EpubWriter::Impl w(info, out);
  if (!doc.info.empty()) {
    DocumentInfo details = doc.info;
    w.documentInfo(details);
  }
  const std::size_t n = doc.paragraphs.size();
  for (std::size_t i = 0; i + 1 < n; ++i) w.paragraph(doc.paragraphs[i]);
  w.finish(doc.paragraphs.back());
  return std::move(w.warnings);
}

}  // namespace quillet::epub
