#pragma once
// What the readers of office documents (Word, OpenDocument) share beyond ZIP
// and XML: list numbers as text, lengths, the notes gathered at the end of
// the document, and feeding finished paragraphs through the run builder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentModel.h"
#include "formats/rtf/RtfRunBuilder.h"

namespace quillet::office {

/// The size of a heading of outline level 1 and 2, in half points.
constexpr int kHeading1HalfPoints = 26 * 2;
constexpr int kHeading2HalfPoints = 24 * 2;
/// The largest size taken from a file, as for RTF.
constexpr int kMaxHalfPoints = 3276;

enum class NumberStyle : unsigned char {
  Decimal,
  DecimalZero,  ///< 01, 02... 10
  LowerLetter,  ///< a..z, aa..zz...
  UpperLetter,
  LowerRoman,
  UpperRoman,
  Ordinal,  ///< 1st, 2nd, 3rd, 4th... 11th, 21st
  Custom,   ///< a sequence named by its first items: formatCustomNumber()
  None,
};

/// n in the style; numbers a style cannot show (0 or less in letters or
/// roman) are given in decimal.
std::string formatNumber(int n, NumberStyle style);

/// n in a custom format named by its first items, "001, 002, 003, ..." (numbers
/// padded with zeros to the width of the first) or "α, β, γ, ..." (the
/// letters of the first one's alphabet, in order); decimal for a format of
/// another kind and for a number past the alphabet's end.
std::string formatCustomNumber(int n, std::string_view format);

/// A length ("2.5cm", "0.5in", "12pt", "3mm", "1pc", "720") in twips; a bare
/// number is taken in `bareUnitTwips` twips a unit. Nothing for text that is
/// no length.
std::optional<int> lengthTwips(std::string_view text, double bareUnitTwips = 1.0);

/// Sets the builder's format to `f`.
void setFormat(RtfRunBuilder& runs, const CharFormat& f);

/// Feeds a finished paragraph through the builder as one ended by a break.
void replayParagraph(RtfRunBuilder& runs, const Paragraph& p);

/// A sink that keeps what it is given, the last paragraph too.
class ParagraphList : public ParagraphSink {
 public:
  void paragraph(Paragraph& p) override { paragraphs.push_back(std::move(p)); }
  void finish(Paragraph& last) override { paragraphs.push_back(std::move(last)); }
  std::vector<Paragraph> paragraphs;
};

/// A footnote or endnote: its mark as the text shows it and its paragraphs.
struct Note {
  std::string mark;
  std::vector<Paragraph> paragraphs;
};

/// The notes after the document's text: a paragraph "Notes" in `format`, then
/// each note's paragraphs, each note starting with its mark (added, followed
/// by a space, when its first paragraph does not start with it already).
void writeNotes(RtfRunBuilder& runs, std::vector<Note>& notes, const CharFormat& format);

}  // namespace quillet::office
