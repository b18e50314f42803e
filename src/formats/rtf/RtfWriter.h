#pragma once
// The RTF writer: a standard RTF 1.9.1 document in the Windows-1252 code page
// (\'hh above 127, \uN? for characters beyond it, surrogate pairs as two
// \u), with font and colour tables, paragraph alignment and indents and the
// character attributes of the document model. Each attribute is written where
// it changes, the size also at the start (\fs24 included: readers differ in
// their own default); the automatic colour is \cf0. Text of East Asian and
// complex scripts also gets its face (and size and style) as associated
// properties (\dbch\af, \rtlch\af\afs\ab\ai), which readers other than
// this one take for such text. Every paragraph ends with \par,
// the last one included, as the reader expects. Lines are kept short: breaks
// go after spaces of the text and before control words.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/DocumentModel.h"
#include "formats/rtf/RtfControlWords.h"
#include "formats/rtf/RtfReader.h"
#include "util/ByteSink.h"

namespace quillet {

/// Scripts whose text readers format with associated properties, and the
/// private-use form of a symbol font's glyphs (U+F020..U+F0FF), which a
/// reader looks up in the associated face when the run's own has no glyphs.
enum ScriptBits : std::uint8_t { kEastAsianScript = 1, kComplexScript = 2, kGlyphForm = 8 };
/// The ScriptBits of the characters of a text, as LibreOffice classes them:
/// Han, kana, Hangul and full-width forms are East Asian; Hebrew, Arabic,
/// the scripts of India, Thai, Lao, Tibetan and Khmer are complex.
std::uint8_t scriptsIn(std::string_view utf8);

/// The faces and colours a document uses, in order of first use.
RtfTables rtfTablesOf(const Document& doc);

/// Writes a whole document into a sink.
void writeRtf(const Document& doc, ByteSink& out);
/// The whole RTF file of a document.
std::string writeRtf(const Document& doc);

/// Streams a document as RTF, a paragraph at a time. The font and colour
/// tables come first in the file, so they are declared up front: a face or
/// colour not declared is written as the first face or the automatic colour.
class RtfWriter : public ParagraphSink {
 public:
  /// Writes the header. The first face is the default font (\deff0). The
  /// book's details, when given and not empty, follow the tables
  /// (RtfDocumentInfo); without them the file is as it always was.
  RtfWriter(ByteSink& out, const RtfTables& tables, const DocumentInfo* details = nullptr);
  ~RtfWriter() override;
  RtfWriter(const RtfWriter&) = delete;
  RtfWriter& operator=(const RtfWriter&) = delete;

  void paragraph(Paragraph& p) override { write(p, false); }
  void finish(Paragraph& last) override { write(last, true); }
  /// Writes one paragraph; after the last one the file is complete.
  void write(const Paragraph& p, bool last);

 private:
  void header(const RtfTables& tables, const DocumentInfo* details);
  /// The information group, the user properties and the cover.
  void details(const DocumentInfo& info);
  void infoField(RtfWord word, std::string_view utf8);
  void userProperty(std::string_view name, std::string_view utf8);
  void word(std::string_view name);
  void word(std::string_view name, long long value);
  void setPara(const ParaFormat& f);
  /// `scripts`: the ScriptBits of the text that follows.
  void setChar(const CharFormat& f, std::uint8_t scripts);
  void text(std::string_view utf8);
  /// Text in a symbol face: readers take its bytes for glyph numbers, so
  /// every character but a tab is written as \uN.
  void glyphFaceText(std::string_view utf8);
  void plain(std::string_view ascii);
  void hex(unsigned char b);
  void unicode(char32_t cp);
  int fontIndex(const std::string& name);
  int colorIndex(TColor c);
  void flush();

  ByteSink& out_;
  std::string buf_;
  std::size_t col_ = 0;     ///< characters since the last line break
  bool needSpace_ = false;  ///< the last control word needs a space before text
  std::unordered_map<std::string, int> fonts_;
  std::unordered_map<TColor, int> colors_;
  const std::string* lastName_ = nullptr;  ///< cache of fontIndex
  int lastFont_ = 0;
  TColor lastColor_ = clWindowText;  ///< cache of colorIndex
  int lastColorIndex_ = 0;
  // What the file says at the current point.
  ParaFormat para_;
  int font_ = 0;
  std::vector<bool> glyphFaces_;  ///< by font index: a symbol face (Symbol, Wingdings...)
  int halfPoints_ = 0;            ///< none: the first run writes its size
  int eastAsianFont_ = -1;
  int complexFont_ = -1;
  int complexHalfPoints_ = 0;
  TFontStyles complexStyle_ = 0;
  int associatedFont_ = -1;  ///< the last \af written, of either kind
  int color_ = 0;
  TFontStyles style_ = 0;
};

}  // namespace quillet
