#include "formats/epub/EpubWriter.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "formats/epub/BookDocuments.h"
#include "formats/epub/ChapterCompressor.h"
#include "formats/epub/FrontMatter.h"
#include "formats/epub/Headings.h"
#include "formats/epub/Spool.h"
#include "formats/epub/StyleClasses.h"
#include "formats/epub/XmlText.h"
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

struct Chapter {
  ChapterFile file;
  NavPoint nav;
  bool hasText = false;
  bool handedOver = false;  ///< some of it went to the compressor
  int sections = 0;
};

std::string chapterName(std::size_t index) {
  char name[16];
  std::snprintf(name, sizeof name, "c%04zu", index + 1);
  return name;
}

}  // namespace

struct EpubWriter::Impl {
  Impl(BookInfo i, ByteSink& o) : info(std::move(i)), out(o) {
    settleBookInfo(info);
    startChapter(xmlLabel(info.title));
  }

  BookInfo info;
  ByteSink& out;
  std::function<CoverPicture(const BookInfo&)> coverFor;
  Spool spool;
  ChapterCompressor compressor{spool};
  StyleClasses classes;
  std::vector<Chapter> chapters;
  std::string buf;      ///< one paragraph's XHTML
  std::string pending;  ///< the current chapter's XHTML not yet handed over

  static constexpr std::size_t kHandOver = 256 << 10;

  void endChapter() {
    pending += contentTail();
    compressor.write(std::move(pending));
    pending.clear();
    compressor.endChapter();
  }

  void startChapter(std::string label) {
    Chapter c;
    c.file.id = chapterName(chapters.size());
    c.file.href = c.file.id + ".xhtml";
    c.nav.label = std::move(label);
    c.nav.href = c.file.href;
    pending = contentHead(info, c.nav.label);
    chapters.push_back(std::move(c));
  }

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
    Chapter& opening = chapters.front();
    const bool fresh = chapters.size() == 1 && !opening.hasText && !opening.handedOver &&
                       opening.sections == 0;
    const std::size_t head = contentHead(info, opening.nav.label).size();
    settleBookInfo(info);
    if (fresh) {
      opening.nav.label = xmlLabel(info.title);
      pending = contentHead(info, opening.nav.label) + pending.substr(head);
    }
  }

  void paragraph(const Paragraph& p) {
    const int level = headingLevel(p);
    if (level == 1) {
      // Blank lines before the first chapter make no chapter of their own.
      Chapter& opening = chapters.back();
      if (chapters.size() == 1 && !opening.hasText && opening.sections == 0 && !opening.handedOver)
        chapters.pop_back();
      else
        endChapter();
      startChapter(xmlLabel(paragraphText(p)));
    }
    Chapter& chapter = chapters.back();
    buf.clear();
    const char* tag = level == 1 ? "h1" : level == 2 ? "h2" : "p";
    buf += '<';
    buf += tag;
    if (level == 2) {
      const std::string id = "s" + std::to_string(++chapter.sections);
      buf += " id=\"" + id + "\"";
      chapter.nav.sections.push_back(
          {xmlLabel(paragraphText(p)), chapter.file.href + "#" + id, {}});
    }
    buf += " class=\"";
    buf += classes.paragraphClass(p.format);
    buf += "\">";
    const std::string* open = nullptr;
    for (const Run& r : p.runs) {
      if (r.text.empty()) continue;
      const std::string& cls = classes.spanClass(r.format);
      if (open != &cls) {
        if (open) buf += "</span>";
        buf += "<span class=\"" + cls + "\">";
        open = &cls;
      }
      appendXmlText(buf, r.text);
      chapter.hasText = true;
    }
    // An empty paragraph is an empty line, as high as its break's format.
    if (!open) buf += "<span class=\"" + classes.spanClass(p.mark) + "\"><br/>";
    buf += "</span></";
    buf += tag;
    buf += ">\n";
    pending += buf;
    if (pending.size() >= kHandOver) {
      compressor.write(std::move(pending));
      pending.clear();
      pending.reserve(kHandOver + 4096);
      chapter.handedOver = true;
    }
  }

  void finish(const Paragraph& last) {
    paragraph(last);
    endChapter();
    const std::vector<ChapterCompressor::Chapter> deflated = compressor.finish();
    std::vector<ChapterFile> files;
    std::vector<NavPoint> toc;
    for (Chapter& c : chapters) {
      files.push_back(c.file);
      toc.push_back(c.nav);
    }
    settleBookInfo(info);
    if (coverFor) info.cover = coverFor(info);
    const std::vector<FrontPage> front = frontPages(info, toc);
    const std::string folder = kFolder;
    ZipWriter zip(info.modified);
    zip.addStored("mimetype", kMimetype);
    zip.addDeflated("META-INF/container.xml", containerXml());
    zip.addDeflated(kPackagePath, packageDocument(info, files, front));
    zip.addDeflated(folder + kNavFile,
                    navigationDocument(info, toc, landmarks(front, chapters.front().file.href)));
    zip.addDeflated(folder + kStylesheetFile, classes.stylesheet());
    zip.addDeflated(folder + kFrontStylesheetFile, frontStylesheet());
    // A picture is compressed already.
    if (!info.cover.empty()) {
      const std::string name = folder + coverFileName(info);
      zip.addStored(name, std::move(info.cover.bytes));
    }
    for (const FrontPage& p : front) zip.addDeflated(folder + p.href, p.content);
    for (std::size_t k = 0; k < chapters.size(); ++k)
      zip.addDeflatedAlready(
          folder + chapters[k].file.href,
          std::make_unique<SpoolRange>(spool, deflated[k].offset, deflated[k].compressedSize),
          deflated[k].size, deflated[k].crc);
    zip.writeTo(out);
  }
};

EpubWriter::EpubWriter(BookInfo info, ByteSink& out)
    : impl_(std::make_unique<Impl>(std::move(info), out)) {}
EpubWriter::~EpubWriter() = default;

void EpubWriter::paragraph(Paragraph& p) {
  impl_->paragraph(p);
}

void EpubWriter::finish(Paragraph& last) {
  impl_->coverFor = coverFor;
  impl_->finish(last);
}

void EpubWriter::documentInfo(DocumentInfo& info) {
  impl_->documentInfo(info);
}

void writeEpub(const Document& doc, const BookInfo& info, ByteSink& out) {
  EpubWriter::Impl w(info, out);
  if (!doc.info.empty()) {
    DocumentInfo details = doc.info;
    w.documentInfo(details);
  }
  const std::size_t n = doc.paragraphs.size();
  for (std::size_t i = 0; i + 1 < n; ++i) w.paragraph(doc.paragraphs[i]);
  w.finish(doc.paragraphs.back());
}

}  // namespace quillet::epub
