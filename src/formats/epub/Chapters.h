#pragma once
// The book's text as content documents. A chapter starts at each paragraph
// whose text is all in the size "H1"; under it, each paragraph all in "H2"
// starts a section. Until the first H1 paragraph, an H2 paragraph starts a
// chapter of its own, so a document with chapters in H2 gets them as
// chapters. Text before the first heading is a chapter named after the
// book's title.
//
// Each chapter is a section of epub:type "chapter" and one or more content
// documents: none is over kMaxDocument bytes, so a long chapter is split
// between paragraphs, at its last section heading that fits when it has one.
// A document holds at most that much before it goes to the compressor, so
// memory stays small whatever the size of the book. The navigation lists
// every heading, pointing into the document that holds it.
//
// Paragraphs get their roles (prose, flush, heading, break, empty) here; the
// stylesheet says how each is set once the whole document is known.
#include <cstddef>
#include <string>
#include <vector>

#include "formats/epub/BookCheck.h"
#include "formats/epub/BookDocuments.h"
#include "formats/epub/BookInfo.h"
#include "formats/epub/ChapterCompressor.h"
#include "formats/epub/StyleClasses.h"

namespace quillet::epub {

/// The largest content document, in bytes.
inline constexpr std::size_t kMaxDocument = 300000;

/// True for a scene-break line: "***", "* * *", "#" or "⁂", white space aside.
bool isSceneBreak(const Paragraph& p);

class Chapters {
 public:
  /// `maxDocument` is for tests; the book uses kMaxDocument.
  Chapters(const BookInfo& info, ChapterCompressor& compressor,
           std::size_t maxDocument = kMaxDocument);

  void paragraph(const Paragraph& p);
  /// The book's title or language changed: an opening chapter with nothing
  /// but blank lines in it yet is begun again under them.
  void retitle();
  /// Ends the last document.
  void finish();

  /// The content documents, in reading order.
  const std::vector<ChapterFile>& files() const { return files_; }
  std::vector<NavPoint> toc() const;
  /// The stylesheet for prose set as `setting` says (Automatic: spaced when
  /// the document separates its paragraphs with empty ones, else indented).
  std::string stylesheet(BookParagraphs setting) const;
  /// How the book's prose is set for `setting`.
  BookParagraphs resolve(BookParagraphs setting) const;
  const BookFindings& findings() const { return findings_; }

 private:
  struct Section {
    std::string label;  ///< escaped
    std::size_t document;
    std::string id;
  };
  struct Chapter {
    std::string label;  ///< escaped
    std::size_t document;
    std::vector<Section> sections;
  };
  /// A place in the pending document where a section heading starts.
  struct Cut {
    std::size_t offset;
    std::size_t section;  ///< index in the chapter's sections
  };

  void startChapter(std::string label);
  void startDocument();
  void endDocument();
  /// Ends the pending document before its last section heading, or here.
  void split();
  void quoteTo(std::string& out, int level);

  const BookInfo& info_;
  ChapterCompressor& compressor_;
  std::size_t max_;
  StyleClasses classes_;
  BodyCounter body_;
  BookFindings findings_;
  std::vector<ChapterFile> files_;
  std::vector<Chapter> chapters_;
  std::string head_;           ///< the current chapter's document head
  std::string pending_;        ///< the current document's XHTML
  std::size_t bodyStart_ = 0;  ///< where the pending document's paragraphs start
  std::vector<Cut> cuts_;
  std::string buf_;
  int quotes_ = 0;  ///< blockquotes open
  bool sawChapterH1_ = false;
  bool chapterHasText_ = false;
  bool flushNext_ = true;
  bool proseBefore_ = false;
  std::size_t emptiesSinceProse_ = 0;
  std::size_t prosePairs_ = 0, separatedPairs_ = 0;
};

}  // namespace quillet::epub
