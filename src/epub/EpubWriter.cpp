#include "epub/EpubWriter.h"

#include <cstdio>
#include <vector>

#include "epub/BookDocuments.h"
#include "epub/Headings.h"
#include "epub/Spool.h"
#include "epub/StyleClasses.h"
#include "epub/XmlText.h"
#include "epub/ZipWriter.h"

namespace quillet::epub {

namespace {

/// A chapter's bytes in the spool, between the head and tail of its
/// content document.
class ChapterSource : public EntrySource {
 public:
  ChapterSource(Spool& spool, std::string head, std::uint64_t begin, std::uint64_t end)
      : spool_(spool), head_(std::move(head)), tail_(contentTail()), begin_(begin), end_(end) {}
  std::uint64_t size() const override { return head_.size() + (end_ - begin_) + tail_.size(); }
  std::size_t read(std::uint64_t at, char* out, std::size_t n) override {
    std::size_t done = 0;
    if (at < head_.size()) {
      done = head_.copy(out, n, std::size_t(at));
      at += done;
    }
    const std::uint64_t body = end_ - begin_;
    if (done < n && at < head_.size() + body) {
      const std::uint64_t from = at - head_.size();
      const std::size_t want = std::size_t(std::min<std::uint64_t>(n - done, body - from));
      const std::size_t k = spool_.read(begin_ + from, out + done, want);
      done += k;
      at += k;
      if (k < want) return done;
    }
    if (done < n && at >= head_.size() + body) {
      const std::uint64_t from = at - head_.size() - body;
      if (from < tail_.size()) done += tail_.copy(out + done, n - done, std::size_t(from));
    }
    return done;
  }

 private:
  Spool& spool_;
  std::string head_, tail_;
  std::uint64_t begin_, end_;
};

struct Chapter {
  ChapterFile file;
  NavPoint nav;
  std::uint64_t begin = 0, end = 0;
  bool hasText = false;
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
  StyleClasses classes;
  std::vector<Chapter> chapters;
  std::string buf;  ///< one paragraph's XHTML

  void startChapter(std::string label) {
    Chapter c;
    c.file.id = chapterName(chapters.size());
    c.file.href = c.file.id + ".xhtml";
    c.nav.label = std::move(label);
    c.nav.href = c.file.href;
    c.begin = spool.size();
    chapters.push_back(std::move(c));
  }

  void paragraph(const Paragraph& p) {
    const int level = headingLevel(p);
    if (level == 1) {
      // Blank lines before the first chapter make no chapter of their own.
      Chapter& opening = chapters.back();
      if (chapters.size() == 1 && !opening.hasText && opening.sections == 0) {
        spool.truncate(opening.begin);
        chapters.pop_back();
      } else {
        chapters.back().end = spool.size();
      }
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
      chapter.nav.sections.push_back({xmlLabel(paragraphText(p)), chapter.file.href + "#" + id, {}});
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
    spool.write(buf);
  }

  void finish(const Paragraph& last) {
    paragraph(last);
    chapters.back().end = spool.size();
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
    for (const Chapter& c : chapters)
      zip.addDeflated(folder + c.file.href,
                      std::make_unique<ChapterSource>(spool, contentHead(info, c.nav.label), c.begin, c.end));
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
