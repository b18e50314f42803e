#pragma once
// The bridge between the document model and QTextDocument, in both
// directions. Our attributes travel as user properties of the Qt formats, next
// to the visual properties Qt draws from, so that they read back exactly as
// they were set (the automatic colour, half points, indents in twips). Text
// that arrived without our properties (pasted HTML) is read from the visual
// properties instead.
//
// Paragraph i of the model is block i of the QTextDocument; the mark of
// paragraph i (the attributes of its break, and what is typed into it when it
// is empty) is the block's char format.
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <memory>
#include <string>
#include <string_view>

#include "document/DocumentModel.h"

class QTextCursor;
class QTextDocument;

namespace quillet {

/// User properties of the formats.
enum BridgeProperty : int {
  kPropColor = QTextFormat::UserProperty + 1,       ///< TColor as uint
  kPropFace,                                        ///< face name, UTF-8 bytes
  kPropHalfPoints,                                  ///< int
  kPropStyle,                                       ///< TFontStyles as int
  kPropAlignment = QTextFormat::UserProperty + 11,  ///< TAlignment as int
  kPropFirstIndent,                                 ///< twips
  kPropOffset,                                      ///< twips
  kPropRightIndent,                                 ///< twips
};

/// Pixels per twip at the editor's logical 96 dpi.
constexpr double kPixelsPerTwip = 96.0 / 72.0 / kTwipsPerPoint;

// Modifiers that set one attribute, ours and the visual one together; merged
// into a format they change nothing else.
QTextCharFormat colorModifier(TColor color);
QTextCharFormat faceModifier(const std::string& face);
QTextCharFormat sizeModifier(int halfPoints);
QTextCharFormat styleModifier(TFontStyles style);

/// A format carrying all four attributes.
QTextCharFormat toQt(const CharFormat& f);
/// Our attributes of a Qt format; each one missing from it is taken from the
/// visual properties, and when those are missing too, from `fallback` (a
/// style flag that is not there is off).
CharFormat fromQt(const QTextCharFormat& f, const CharFormat& fallback);

QTextBlockFormat toQt(const ParaFormat& p);
ParaFormat fromQt(const QTextBlockFormat& f);
/// The visual margins of a block format brought in line with `p`.
void setParaFormat(QTextBlockFormat& f, const ParaFormat& p);

/// Replaces the content of `doc` with `model`. Not recorded for undo (the
/// caller switches undo off around it). Linear in the size of the model.
void fillDocument(QTextDocument& doc, const Document& model);

/// fillDocument a paragraph at a time, for paragraphs that arrive as a file
/// is read: add() each in order, at least one, then finish().
class DocumentFiller {
 public:
  explicit DocumentFiller(QTextDocument& doc);
  ~DocumentFiller();
  DocumentFiller(const DocumentFiller&) = delete;
  DocumentFiller& operator=(const DocumentFiller&) = delete;
  void add(const Paragraph& p);
  void finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

/// Inserts `model` at the cursor as ordinary (undoable) edits, replacing the
/// selection (joined as removeSelection in ParagraphBreaks.h joins). Its first paragraph joins the
/// cursor's paragraph, its last one takes the rest of that paragraph, which keeps its own format
/// and mark.
void insertDocument(QTextCursor& cursor, const Document& model);

/// The model of the Qt positions [from, to) of `doc` (to = -1: the end).
/// Characters the model cannot hold are dropped (see appendModelText). Text
/// lacking our properties is read with `fallback`.
Document readDocument(const QTextDocument& doc, int from = 0, int to = -1,
                      const CharFormat& fallback = CharFormat{});

/// Characters the model cannot hold, which no edit puts into the control:
/// NUL, Qt's object replacement character and frame markers, and the
/// byte-order mark U+FEFF, which the readers drop.
bool droppedFromModel(char16_t c);
/// Removes them from `text`; true when there were any.
bool removeDroppedCharacters(QString& text);

/// A symbol face (Symbol, Wingdings, Webdings) shows its glyphs under
/// private-use numbers too (U+F041 is Symbol's "A" key, its Alpha), and the
/// RTF reader reads them in such a face as the glyphs' own characters. Text
/// entering the control in such a face is held that way already, so that a
/// saved file gives back what the screen showed. True when any changed.
bool mapGlyphForms(QString& text, std::string_view face);
/// The same for text taking `format` (its face, or else its family).
bool mapGlyphForms(QString& text, const QTextCharFormat& format);
/// The same for the text of Qt positions [from, to) of the cursor's
/// document, after `modifier` was merged into it: when it gives a symbol
/// face, each such form is replaced through `cursor`, keeping its format.
/// The number of positions the range grew by (a glyph beyond the BMP takes
/// two), or -1 when nothing changed; any other modifier returns -1 at once.
int mapGlyphForms(QTextCursor& cursor, int from, int to, const QTextCharFormat& modifier);

/// Whether Qt position `pos` of `doc` falls between the halves of a
/// surrogate pair, where no caret or selection end may stay.
bool insideSurrogatePair(const QTextDocument& doc, int pos);

/// Appends UTF-16 text to a UTF-8 string as model text: unpaired surrogates
/// become U+FFFD; NUL, object replacement characters, Qt's frame markers
/// and byte-order marks (U+FEFF), which the model cannot hold, are dropped.
void appendModelText(std::string& out, const QChar* s, qsizetype n);

/// Splits paragraphs at line separators (U+2028), which the model does not
/// know: each becomes a paragraph break with the paragraph's format.
void splitLineSeparators(Document& doc);

}  // namespace quillet
