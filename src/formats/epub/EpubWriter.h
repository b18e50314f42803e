#pragma once
// The e-book: a document becomes an EPUB 3 book. A chapter starts at each
// paragraph whose text is all in the size "H1"; the navigation lists those
// and, under each, the paragraphs all in "H2". A document without an H1
// paragraph is one chapter named after the book's title. Each chapter is an
// XHTML content document whose paragraphs and runs carry classes of one
// stylesheet (StyleClasses); the package document, the navigation document
// and the container (ZipWriter) are written once all paragraphs are in.
//
// Like the HTML writer, it takes the document one paragraph at a time (the
// converter feeds it from the reader) and keeps little of it in memory: the
// content documents are deflated on a thread of their own as they are
// written (ChapterCompressor) and wait in a temporary file (Spool) until the
// container is written. The finished book goes to a ByteSink; a SafeFileWriter behind
// it makes the file whole or not at all.
#include <functional>
#include <memory>

#include "formats/epub/BookInfo.h"
#include "document/DocumentModel.h"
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

  /// Gives the cover once the details are complete (before the package is
  /// written); without it the book has the BookInfo's cover, if any.
  std::function<CoverPicture(const BookInfo&)> coverFor;

 private:
  friend void writeEpub(const Document&, const BookInfo&, ByteSink&);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The book of a whole document; the document's details fill in those
/// `info.details` leaves empty.
void writeEpub(const Document& doc, const BookInfo& info, ByteSink& out);

}  // namespace quillet::epub
