#pragma once
// A readable dump of a document as the reader makes it: one line per
// paragraph (its format), one per run (its text and attributes) and one for
// the paragraph's break ("end" for the last paragraph: the format at the
// document's end). The RTF fixtures keep their expected reading in it, and
// `quillet-convert --to dump` writes it, with the document's font table
// first, for tools that compare the reader with another.
//
//   font 0 "Times New Roman" codepage=0 symbol=no
//   paragraph align=center first=720 offset=0 right=0
//     run "Caf\u{E9}" font="Arial" half-points=24 color=auto style=bold
//     end font="Arial" half-points=24 color=auto style=none
//
// Text is in double quotes: printable ASCII as it is with " and \ escaped,
// every other character as \u{hex}, a byte that is no UTF-8 as \xhh.
// Colours are auto, #RRGGBB, or 0xAABBGGRR for a system colour; indents
// are twips; style is none or some of bold,italic,underline,strikeout.
#include <string>

#include "document/DocumentModel.h"
#include "formats/rtf/RtfReader.h"
#include "util/ByteSink.h"

namespace quillet {

std::string dumpQuoted(const std::string& text);
std::string dumpFormat(const CharFormat& f);
/// The paragraph's lines; `last` for the document's last paragraph.
std::string dumpParagraph(const Paragraph& p, bool last);
std::string dumpDocument(const Document& d);
/// The font table's lines, in the order of the fonts' numbers.
std::string dumpFonts(const std::vector<RtfFontDeclaration>& fonts);

/// Writes the dump of the paragraphs handed to it.
class DumpWriter : public ParagraphSink {
 public:
  explicit DumpWriter(ByteSink& out) : out_(out) {}
  void paragraph(Paragraph& p) override { out_.write(dumpParagraph(p, false)); }
  void finish(Paragraph& last) override { out_.write(dumpParagraph(last, true)); }

 private:
  ByteSink& out_;
};

}  // namespace quillet
