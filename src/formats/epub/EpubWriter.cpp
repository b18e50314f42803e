#include "formats/epub/EpubWriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "formats/epub/BookDocuments.h"
#include "formats/epub/ChapterCompressor.h"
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
  Impl(BookInfo i, ByteSink& o) : info(std::move(i)), out(o) { startChapter(xmlLabel(info.title)); }

  BookInfo info;
  ByteSink& out;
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
    const std::string folder = kFolder;
    ZipWriter zip(info.modified);
    zip.addStored("mimetype", kMimetype);
    zip.addDeflated("META-INF/container.xml", containerXml());
    zip.addDeflated(kPackagePath, packageDocument(info, files));
    zip.addDeflated(folder + kNavFile, navigationDocument(info, toc));
    zip.addDeflated(folder + kStylesheetFile, classes.stylesheet());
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
  impl_->finish(last);
}

void writeEpub(const Document& doc, const BookInfo& info, ByteSink& out) {
  EpubWriter::Impl w(info, out);
  const std::size_t n = doc.paragraphs.size();
  for (std::size_t i = 0; i + 1 < n; ++i) w.paragraph(doc.paragraphs[i]);
  w.finish(doc.paragraphs.back());
}

}  // namespace quillet::epub
