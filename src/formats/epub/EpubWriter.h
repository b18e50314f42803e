#pragma once
// The e-book: a document becomes an EPUB 3 book. Its chapters and their
// content documents come from the paragraphs in the heading sizes
// (Chapters); paragraphs and runs carry classes of one stylesheet
// (StyleClasses), which leaves the body text to the reader's settings. The
// package document with its accessibility metadata, the navigation document,
// the front pages (FrontMatter) and the container (ZipWriter) are written
// once all paragraphs are in, and the book check (BookCheck) says what a
// store would object to.
//
// Like the HTML writer, it takes the document one paragraph at a time (the
// converter feeds it from the reader) and keeps little of it in memory: the
// content documents are deflated on a thread of their own as they are
// written (ChapterCompressor) and wait in a temporary file (Spool) until the
// container is written. The finished book goes to a ByteSink; a SafeFileWriter behind
// it makes the file whole or not at all.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentModel.h"
#include "formats/epub/BookInfo.h"
#include "util/ByteSink.h"

namespace quillet::epub {

class EpubWriter : public ParagraphSink {
 public:
  EpubWriter(BookInfo info, ByteSink& out);
  ~EpubWriter() override;
  EpubWriter(const EpubWriter&) = delete;
  EpubWriter& operator=(const EpubWriter&) = delete;

  void paragraph(Paragraph& p) override;
  /// Takes the last paragraph and writes the whole book to the sink.
  void finish(Paragraph& last) override;
  /// The document's details fill in those the BookInfo left empty: what the
  /// caller gave wins.
  void documentInfo(DocumentInfo& info) override;
  /// After finish(): the book check's warnings (BookCheck), none when the
  /// book is ready for the stores.
  const std::vector<std::string>& warnings() const;

  /// Gives the cover once the details are complete (before the package is
  /// written); without it the book has the BookInfo's cover, if any.
  std::function<CoverPicture(const BookInfo&)> coverFor;

 private:
  friend std::vector<std::string> writeEpub(const Document&, const BookInfo&, ByteSink&);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The book of a whole document; the document's details fill in those
/// `info.details` leaves empty.
/// Returns the book check's warnings.
std::vector<std::string> writeEpub(const Document& doc, const BookInfo& info, ByteSink& out);

}  // namespace quillet::epub
