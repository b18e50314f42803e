#pragma once
// The document model shared by the editor, the readers and the writers:
// paragraphs with paragraph attributes, holding runs of characters with
// character attributes. Text is UTF-8; characters that Windows-1252 cannot
// store are kept as they are.
//
// Positions seen by the program count a paragraph break as the two
// characters CR LF. In the model a break is implicit: every paragraph but the
// last ends with one, and `mark` holds the character attributes of its two
// characters. Run text never contains CR, LF or NUL.
#include <cstdint>
#include <string>
#include <vector>
#include "document/DocumentInfo.h"

namespace quillet {

/// Colour value: low byte red, then green, then blue; top byte 0 for a plain colour.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x00000000;
/// The automatic text colour (the system's window-text colour); a value of its own.
constexpr TColor clWindowText = 0x80000008;

/// Style bits, held in one byte.
enum FontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

/// Paragraph alignment; justify reaches the program only from opened files.
enum TAlignment : std::uint8_t {
  taLeftJustify = 0,
  taRightJustify = 1,
  taCenter = 2,
  taJustify = 3,
};

constexpr int kTwipsPerPoint = 20;

/// The face and size that text has when nothing gives it others: the
/// editor's start format, the window's current format at start-up and the
/// plain-text format all use them.
constexpr const char* kDefaultFontName = "Arial";
constexpr int kDefaultFontPoints = 10;

struct CharFormat {
  TColor color = clBlack;
  std::string name = kDefaultFontName;      ///< font face name, compared exactly
  int halfPoints = kDefaultFontPoints * 2;  ///< size as read from files; whole points are reported
  TFontStyles style = 0;

  /// Size in whole points: 10.5 points is 10.
  int points() const { return halfPoints / 2; }
  void setPoints(int p) { halfPoints = p * 2; }
  bool operator==(const CharFormat&) const = default;
};

/// The format of text that brings none of its own (plain text): the default
/// face and size, the automatic colour, no style.
inline CharFormat plainTextFormat() {
  return CharFormat{clWindowText, kDefaultFontName, kDefaultFontPoints * 2, 0};
}

struct ParaFormat {
  TAlignment alignment = taLeftJustify;
  int firstIndent = 0;  ///< twips: the first line's indent from the left margin
  int offset = 0;       ///< twips: later lines relative to the first line
  int rightIndent = 0;  ///< twips from the right margin

  /// Whole points, truncated toward zero.
  int firstIndentPoints() const { return firstIndent / kTwipsPerPoint; }
  int rightIndentPoints() const { return rightIndent / kTwipsPerPoint; }
  bool operator==(const ParaFormat&) const = default;
};

struct Run {
  std::string text;  ///< UTF-8, never empty in a finished document
  CharFormat format;
  bool operator==(const Run&) const = default;
};

struct Paragraph {
  ParaFormat format;
  std::vector<Run> runs;
  /// Attributes of the paragraph break's CR and LF; for the last paragraph,
  /// the format at the document's end (an empty document's insertion format).
  CharFormat mark;

  bool empty() const { return runs.empty(); }
  bool operator==(const Paragraph&) const = default;
};

struct Document {
  /// Never empty; all but the last end with a paragraph break.
  std::vector<Paragraph> paragraphs{Paragraph{}};
  /// The book's details (title, authors, cover...); empty for most documents.
  DocumentInfo info;

  /// Length of the text with every break counted as CR LF, in UTF-16 units
  /// (the unit of the editor's positions).
  std::size_t textLength() const;
  /// The whole text as UTF-8 with CR LF breaks.
  std::string plainText() const;
  bool operator==(const Document&) const = default;
};

/// Appends a run, merging it into the last one when the formats are equal.
void appendText(Paragraph& p, std::string_view text, const CharFormat& format);

/// Receives a document one paragraph at a time, as a reader produces it.
class ParagraphSink {
 public:
  virtual ~ParagraphSink() = default;
  /// A paragraph ended by a break. The sink may move from p; the caller
  /// clears it afterwards.
  virtual void paragraph(Paragraph& p) = 0;
  /// The last paragraph (no break); called exactly once, after all others.
  virtual void finish(Paragraph& last) = 0;
  /// The document's details, when its file has any; at most once, before
  /// finish(). Sinks that keep no details ignore them.
  virtual void documentInfo(DocumentInfo& info) { (void)info; }
};

/// A sink that collects the paragraphs into a Document.
class DocumentBuilder : public ParagraphSink {
 public:
  void paragraph(Paragraph& p) override;
  void finish(Paragraph& last) override;
  void documentInfo(DocumentInfo& info) override { doc_.info = std::move(info); }
  /// The collected document; valid after finish().
  Document& document() { return doc_; }

 private:
  Document doc_{std::vector<Paragraph>{}, DocumentInfo{}};
};

/// Feeds a whole document to a sink.
void replay(const Document& doc, ParagraphSink& sink);

}  // namespace quillet
