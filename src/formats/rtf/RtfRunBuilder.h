#pragma once
// The RTF reader's text gathering: the run being built, the bytes of a
// multi-byte code page awaiting decoding, the paragraph being filled and the
// one ended last, which is handed on only when more content follows (the
// last \par of a document ends its last paragraph, it does not start one).
// The reader tells it the format and code page of what follows; it turns
// bytes into UTF-8 text and text into runs and paragraphs for the sink.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentModel.h"
#include "formats/rtf/SymbolFonts.h"

namespace quillet {

class RtfRunBuilder {
 public:
  /// `beforeFirst` runs once, before the first paragraph reaches the sink.
  RtfRunBuilder(ParagraphSink& sink, std::function<void()> beforeFirst)
      : sink_(sink), beforeFirst_(std::move(beforeFirst)) {}

  /// The format of the text that follows; text gathered in another one
  /// becomes a run first. The face is compared only when `faceMayDiffer`.
  void setFormat(const std::string& face, bool faceMayDiffer, int halfPoints, TColor color,
                 TFontStyles style);
  /// The code page of the bytes that follow, and the symbol font whose
  /// glyphs they number (None for text).
  void setCodepage(int codepage, SymbolFont glyphs);
  const CharFormat& format() const { return runFormat_; }

  /// Hands on the paragraph ended last: content follows it.
  void deliverHeld();
  /// Bytes of text in the current code page.
  void bytes(std::string_view bytes);
  void character(char32_t cp);
  /// Text already in UTF-8 (from an XML reader): taken as it is, but for line
  /// breaks and NULs, which are not text.
  void utf8(std::string_view text);
  void tabs(int n) { run_.append(static_cast<std::size_t>(n), '\t'); }
  /// Decodes the multi-byte bytes gathered so far.
  void flushMultiByte();
  /// Ends the current paragraph; it is held until content follows.
  void endParagraph(const ParaFormat& format, const CharFormat& mark);
  /// Ends the document: the last paragraph has `format` and `mark`, unless
  /// it is empty and one ended before it.
  void finish(const ParaFormat& format, const CharFormat& mark);

 private:
  /// Bytes in a symbol font: glyph numbers, mapped where the font's table can.
  void symbolBytes(std::string_view bytes);
  void flushRun();
  void deliver(Paragraph& p, bool last);
  /// Empties a paragraph handed on, keeping its buffers for the next ones.
  void recycle(Paragraph& p);

  ParagraphSink& sink_;
  std::function<void()> beforeFirst_;
  int codepage_ = 1252;
  int highHalfPage_ = 0;                  ///< the page highHalf_ belongs to
  const char16_t* highHalf_ = nullptr;    ///< nullptr for a multi-byte page
  SymbolFont glyphs_ = SymbolFont::None;  ///< the symbol font bytes are read in
  std::string multiByte_;                 ///< bytes of a multi-byte page awaiting decoding
  std::string run_;                       ///< text in runFormat_ not yet added to cur_
  CharFormat runFormat_;
  Paragraph cur_;
  Paragraph held_;  ///< the last paragraph ended; handed on when more content follows
  bool hasHeld_ = false;
  std::vector<std::string> spareText_;  ///< emptied run buffers of paragraphs handed on
};

}  // namespace quillet
