#pragma once
// The HTML export: a document and a title become the bytes of an e-book's
// HTML source (div, span and blockquote elements with inline CSS).
#include <string>

#include "richedit/DocumentModel.h"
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
class HtmlWriter : public ParagraphSink {
 public:
  /// `title` is UTF-8 and written as typed.
  HtmlWriter(std::string title, ByteSink& out);
  ~HtmlWriter() override;
  void paragraph(Paragraph& p) override;
  void finish(Paragraph& last) override;
  /// Valid after finish().
  const HtmlLastFormat& last() const;

 private:
  struct Impl;
  Impl* impl_;
};

/// The whole HTML file of a document in memory.
std::string writeHtml(const Document& doc, const std::string& title,
                      HtmlLastFormat* last = nullptr);

}  // namespace quillet
