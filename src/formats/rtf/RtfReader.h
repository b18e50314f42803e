#pragma once
// The RTF reader, written from the published Rich Text Format specification
// (version 1.9.1); it takes in what the document model can hold and skips the
// rest. Paragraphs go to a ParagraphSink one at a time, so memory stays at one
// paragraph plus the font and colour tables whatever the size of the file.
//
// What it reads: groups, control words and symbols; \'hh in the document's
// code page (\ansicpg, \mac, \pc, \pca) or the current font's (\fcharset,
// \cpg), multi-byte pages included; \uN with \ucN fallback skipping and
// surrogate pairs; the font and colour tables; \b \i \ul (all its kinds)
// \ulnone \strike \fs \f \cf \plain \pard \ql \qr \qc \qj \fi \li \ri; \par,
// \line (a paragraph break), \tab, the special characters; field results,
// and the character of a SYMBOL field whose result is empty; table cells (a
// tab between cells) and rows (a paragraph break). Hidden text (\v) is left
// out. Text in a symbol font (\fcharset2 Symbol, Wingdings, Webdings) is
// read as the Unicode characters of its glyphs, and so is the private-use
// form U+F020..U+F0FF in such a face. The style sheet's formatting words are
// replayed where \sN or \csN names a style: a paragraph style's paragraph
// formatting always, its character formatting unless \plain was given since
// \pard (writers that give \plain list all of a run's formatting; this is
// also how LibreOffice reads it). Destinations it does not render are skipped whole, and so
// is the group of an unknown word after \*; other unknown words are ignored.
//
// Malformed input gives the best reading of what is there: a truncated file
// ends where it ends, a stray closing brace ends the document, bad \'hh is
// dropped, numbers saturate. Only nesting deeper than kMaxRtfDepth rendered
// groups fails, with "Failed to Load Stream".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentModel.h"
#include "util/ByteSource.h"

namespace quillet {

/// Deepest nesting of groups the reader follows; skipped groups do not count.
constexpr int kMaxRtfDepth = 10000;

/// The faces and colours a document declares, as the reader knows them when
/// the first paragraph is handed on (a streaming RTF writer declares them).
/// A font as the document's font table declares it.
struct RtfFontDeclaration {
  int number = 0;  ///< its \f
  std::string name;
  int codepage = 1252;  ///< the code page its text is read in
  bool symbol = false;  ///< declared with \fcharset2
};

struct RtfTables {
  std::vector<std::string> fonts;            ///< face names, the default face first
  std::vector<TColor> colors;                ///< the automatic colour first
  std::vector<RtfFontDeclaration> declared;  ///< the font table, by number
};

/// True when the bytes start as an RTF file ("{\rtf").
bool looksLikeRtf(std::string_view bytes);

/// Reads an RTF document into `sink`; throws failedToLoadStream() when it cannot.
void readRtf(std::string_view bytes, ParagraphSink& sink);

/// The same, from a source read block by block. `onTables`, when given, is
/// called once before the first paragraph reaches the sink.
void readRtf(ByteSource& source, ParagraphSink& sink,
             const std::function<void(const RtfTables&)>& onTables = {});

}  // namespace quillet
