#pragma once
// The HTML export: a document and a title become the bytes of an e-book's
// HTML source (div, span and blockquote elements with inline CSS).
//
// The file is Windows-1252 text with CR LF line ends. Its shape is fixed
// byte for byte because other tools read it: a div per run of paragraphs with
// one alignment, a span per run of characters with equal attributes, nested
// blockquotes for indent levels, "<br />" after every paragraph break, and
// numeric references for "&", "<", ">", bytes above 128 and characters
// Windows-1252 cannot store. The title gets the same references, for every
// character beyond ASCII.
#include <memory>
#include <string>

#include "document/DocumentModel.h"
#include "util/ByteSink.h"

namespace quillet {

/// What the writer described last: the attributes of the document's last
/// character and its paragraph's alignment (for an empty document, the
/// insertion format). The main window takes these as its current format.
struct HtmlLastFormat {
  CharFormat format;
  TAlignment alignment = taLeftJustify;
};

/// Streams the HTML of a document, one paragraph at a time, into a ByteSink.
/// It holds at most one paragraph's output plus one block of bytes, and hands
/// the sink blocks of about kBlockBytes.
class HtmlWriter : public ParagraphSink {
 public:
  /// Large enough that the sink's calls do not count, small enough that the
  /// block stays in the processor's cache until the sink copies it.
  static constexpr std::size_t kBlockBytes = 256 << 10;
  /// Deepest blockquote nesting written: 3072 points of indent, far beyond
  /// any page (the indent commands stop at level 6). Deeper paragraphs are
  /// written at this level, shallower than zero at level 0.
  static constexpr int kMaxLevel = 64;

  /// `title` is UTF-8; "&", "<", ">" and every character beyond ASCII are
  /// written as "&#N;" (N the 1252 byte, or the code point where 1252 has
  /// none); a NUL ends it.
  HtmlWriter(std::string title, ByteSink& out);
  ~HtmlWriter() override;
  HtmlWriter(const HtmlWriter&) = delete;
  HtmlWriter& operator=(const HtmlWriter&) = delete;

  void paragraph(Paragraph& p) override;
  /// Writes the last paragraph and the closing frame, and flushes everything.
  void finish(Paragraph& last) override;
  /// Valid after finish().
  const HtmlLastFormat& last() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The whole HTML file of a document in memory.
std::string writeHtml(const Document& doc, const std::string& title,
                      HtmlLastFormat* last = nullptr);

/// The same bytes streamed into `out` in blocks of about kBlockBytes: for a
/// large document, cheaper than building the whole file in fresh memory.
void writeHtml(const Document& doc, const std::string& title, ByteSink& out,
               HtmlLastFormat* last = nullptr);

}  // namespace quillet
