#pragma once
// The editing control: the one class that knows QTextEdit and QTextDocument.
// Everything else edits the document through the operations below.
//
// Positions count the characters of Text(), in which every paragraph break
// is the two characters CR LF; they are UTF-16 units otherwise. Attributes
// read back exactly as they were set: the automatic colour stays its own
// value, sizes are whole points (half points from files are kept), indents
// are whole points.
//
// A paragraph break is a character with a format of its own, the format of
// its CR and LF, which the writers put out like any other:
// - Enter, pasted plain text and SelText give every break they insert the
//   format the text takes (for Enter the insertion format, as a typed
//   character gets it); the break ends the text before it, and the paragraph
//   the caret was in keeps its own break after it. The end of the document
//   has no break of its own: a break inserted there gives the new last
//   paragraph its format as well. Typing goes on in the format of the break
//   just typed or pasted.
// - A break rule (setBreakFormatRule) may give the paragraph an Enter
//   starts another format: its mark and what is typed into it.
// - Pasted rich text brings its breaks in their own formats.
// - Typing before or after a break leaves its format alone; undo and redo
//   bring back the formats as they were.
// - Joining paragraphs (Backspace, Delete, Ctrl+Backspace, Ctrl+Delete,
//   deleting, cutting or typing over a selection that holds breaks): the
//   joined paragraph ends with the break of the last of them, in that
//   break's format, and has the paragraph format of the paragraph its text
//   starts in: the first one, unless the deleted text starts at the first
//   one's start, then the last one.
#include <QEvent>
#include <QKeyCombination>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <vector>

#include "document/DocumentModel.h"
#include "document/LineEnd.h"

class QMimeData;
class QPaintDevice;
class TRichEdit;

/// Character attributes of the selection (or of the insertion format when
/// the selection is empty), or the control's default attributes.
class TTextAttributes {
 public:
  TTextAttributes(TRichEdit* owner, bool defaults) : owner_(owner), defaults_(defaults) {}
  quillet::TColor Color() const;
  void setColor(quillet::TColor c);
  QString Name() const;
  void setName(const QString& face);
  int Size() const;  ///< whole points
  void setSize(int points);
  quillet::TFontStyles Style() const;
  void setStyle(quillet::TFontStyles s);
  /// All four at once, as one undo step.
  quillet::CharFormat format() const;
  void setFormat(const quillet::CharFormat& f);
  /// Takes all attributes of another attribute set.
  void Assign(const TTextAttributes& other) { setFormat(other.format()); }

 private:
  TRichEdit* owner_;
  bool defaults_;
};

/// Paragraph attributes of every paragraph the selection touches (read from
/// the first of them).
class TParaAttributes {
 public:
  explicit TParaAttributes(TRichEdit* owner) : owner_(owner) {}
  quillet::TAlignment Alignment() const;
  void setAlignment(quillet::TAlignment a);
  int FirstIndent() const;  ///< points
  void setFirstIndent(int points);
  int LeftIndent() const;  ///< points: later lines relative to the first
  void setLeftIndent(int points);
  int RightIndent() const;  ///< points
  void setRightIndent(int points);

 private:
  TRichEdit* owner_;
};

/// Search options of FindText.
enum TSearchType : unsigned { stWholeWord = 1, stMatchCase = 2 };

class TRichEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit TRichEdit(QWidget* parent = nullptr);
  ~TRichEdit() override;

  // --- Text -------------------------------------------------------------
  /// The whole document as plain text, breaks as CR LF.
  QString Text() const;
  /// Replaces the whole document; CR LF, CR and LF each end a paragraph.
  /// The new text takes the current insertion format. Not undoable; clears
  /// the undo history. An empty text empties the document (Clear).
  void setText(const QString& text);
  /// setText for text from a plain-text file: the text, and an empty
  /// document's one paragraph too, take the plain-text format
  /// (quillet::plainTextFormat(), left aligned, no indents) whatever the
  /// editor held before.
  void setTextInPlainFormat(const QString& text);
  /// Length of Text() without building it.
  int TextLength() const;
  /// Whether Text() ends with CR LF: the last paragraph is empty and is not
  /// the only one.
  bool EndsWithParagraphBreak() const;
  /// Empties the document (and the undo history).
  void Clear();

  // --- Selection --------------------------------------------------------
  int SelStart() const;
  /// Moves the caret; the selection becomes empty. Clamped to the text.
  void setSelStart(int pos);
  int SelLength() const;
  /// Selects from SelStart onwards; clamped to the text.
  void setSelLength(int len);
  /// setSelStart(start), then setSelLength(length), in one step: the shown
  /// selection and the view change once.
  void Select(int start, int length);
  QString SelText() const;
  /// Replaces the selection ("" deletes it), leaving the caret after the new
  /// text. Recorded for undo like any edit.
  void setSelText(const QString& text);
  void SelectAll();
  /// Replaces the `length` characters before the caret (none selected) by
  /// `text`, in the format of the first of them, as setSelText would after
  /// selecting them, leaving the caret after the new text: one undo step,
  /// and the shown caret moves once. No break may be among them or in `text`.
  void ReplaceBeforeCaret(int length, const QString& text);
  /// Deletes the selection (undoable); nothing when it is empty.
  void ClearSelection();

  /// Zero-based laid-out line (y) and column (x) of the selection's end.
  QPoint CaretPos() const;
  /// Number of laid-out lines: a wrapped paragraph counts each of its lines.
  int LinesCount() const;
  /// Words of the document, by the word rule (spelling/words/WordRule.h).
  int WordCount() const;
  /// Words of the selection; 0 when it is empty.
  int SelWordCount() const;
  /// Counts the words of the paragraphs edited since the last count for
  /// about `ms` milliseconds, so that a long document's first count need not
  /// hold the window up; true once WordCount only adds up. Each paragraph's
  /// count is its block's userState() then.
  bool CountWordsFor(int ms);
  /// Where the selection shows, in the viewport's coordinates: the caret's
  /// rectangle at its start united with the one at its end.
  QRect SelectionRect() const;

  // --- Attributes -------------------------------------------------------
  TTextAttributes SelAttributes() { return TTextAttributes(this, false); }
  TTextAttributes DefAttributes() { return TTextAttributes(this, true); }
  TParaAttributes Paragraph() { return TParaAttributes(this); }

  // --- Search -----------------------------------------------------------
  /// Position of the first match that starts at or after `start` and ends
  /// within start + length, or -1. `options` is a set of TSearchType bits.
  int FindText(const QString& text, int start, int length, unsigned options) const;

  // --- Clipboard and undo -----------------------------------------------
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  /// Undoes the last recorded edit; returns false when there was none (and
  /// inside an open undo group).
  bool Undo();
  bool CanUndo() const;
  /// Does again the last edit Undo took back; false when there is none (and
  /// inside an open undo group).
  bool Redo();
  /// Groups the edits made until the matching EndUndoGroup into one undo step.
  /// Groups nest. Inside a group the shown caret and the layout catch up
  /// only when the group ends, which keeps long runs of edits fast.
  void BeginUndoGroup();
  void EndUndoGroup();

  /// True while a long document just loaded or a large edit (an undo group
  /// such as Replace All, its Undo,
  /// a large paste) is laid out in the background: the window responds
  /// meanwhile, the view scrolls to the caret once the text up to it is laid
  /// out, and layoutCaughtUp() follows when all of it is. The document and
  /// the selection are complete all along. CaretPos and LinesCount lay out
  /// what they need at once.
  bool LayoutCatchingUp() const;

  // --- Whole documents --------------------------------------------------
  /// The document as a model (for writers).
  quillet::Document toDocument() const;
  /// Replaces the document with a model. Not undoable; clears the undo
  /// history; caret at the start. A long document is laid out in the
  /// background afterwards (LayoutCatchingUp).
  void loadDocument(const quillet::Document& doc);
  /// loadDocument in two steps, for a document filled as its file is read
  /// (DocumentFiller): an empty document set up as loadDocument's, not yet
  /// shown, owned by the control until it shows it or it is deleted...
  QTextDocument* newLoadDocument();
  /// ...and the filled one shown in place of the current one.
  void showLoadedDocument(QTextDocument* doc);

  /// Replaces the document with a file read as RTF (a file that is not RTF
  /// is read as plain text, in the plain-text format, and then sets
  /// `textLineEnds` when given). Throws quillet::FileError ("Cannot open file
  /// <path>", "Failed to Load Stream"); the document is unchanged then.
  void LinesLoadFromFile(const QString& path, quillet::LineEnd* textLineEnds = nullptr);
  /// Writes the whole document as RTF, whole or not at all. Throws
  /// quillet::FileError ("Cannot create file <path>").
  void LinesSaveToFile(const QString& path) const;

  // --- Typing ------------------------------------------------------------
  /// Decides the format of the paragraph an Enter starts, when no text is
  /// selected: given the paragraph the caret was in and the caret's offset
  /// in it, returns true and sets `format` to start the new paragraph (its
  /// mark and the typing in it) in that format instead of the insertion
  /// format. Part of Enter's undo step. Empty: no rule.
  using BreakFormatRule =
      std::function<bool(const QTextBlock& block, int offset, QTextCharFormat& format)>;
  void setBreakFormatRule(BreakFormatRule rule);
  /// Decides what a typed character shows as at once, with no text
  /// selected, outside an undo group and out of overwrite mode: given the
  /// caret (before the typing) and the text typed, returns text of the same
  /// length to type instead, or an empty string to type it as it is. The
  /// shown text is typed as the key's own edit, laid out once, and an undo
  /// step of its own follows it that gives back what was typed; Undo takes
  /// that step back first, and the typing next. Empty: no rule.
  using TypedTextRule = std::function<QString(const QTextCursor& caret, const QString& typed)>;
  void setTypedTextRule(TypedTextRule rule);

  // --- View ----------------------------------------------------------------
  /// Lays the text out for `device` instead of the screen (null: the
  /// screen again), this document and those loaded later: a device of more
  /// dots per inch shows the text larger. The document, its formats and its
  /// undo history are untouched. A long document is laid out again in the
  /// background (LayoutCatchingUp); the view follows the caret.
  void setLayoutDevice(QPaintDevice* device);
  /// Lays the text out again, a long document in the background: for a
  /// change of the view's width the program makes itself (a panel beside
  /// it), which Qt would otherwise lay out at once at the next line count.
  void LayOutAgain();

  // --- Keys -------------------------------------------------------------------
  /// A key whose press the control applies itself, and what it does then.
  struct PressKey {
    QKeyCombination key;
    std::function<void()> apply;
  };
  /// The keys the control applies on their press (the editing shortcuts of
  /// the window's command table: Ctrl+A, Z, X, C, V). Every other Ctrl and
  /// letter is taken on its press and does nothing there: the window's
  /// shortcuts run on its release (keyReleased).
  void setPressKeys(std::vector<PressKey> keys);

  // --- State switched by the HTML export ----------------------------------
  /// Hides the highlight of the selection (the selection itself stays).
  void setHideSelection(bool hide);
  bool ReadOnly() const { return isReadOnly(); }
  void setReadOnly(bool ro) { QTextEdit::setReadOnly(ro); }

 signals:
  /// A key press typed `text` (printable characters, not a break), which
  /// the document holds now, before the caret. Edits made on this signal
  /// are undo steps of their own after the typing's.
  void textTyped(const QString& text);
  /// A key was released (auto-repeat excluded): the Qt key and the
  /// modifiers reported with the release.
  void keyReleased(int qtKey, Qt::KeyboardModifiers modifiers);
  /// A mouse button was released over the control.
  void mouseReleased(Qt::MouseButton button);
  /// The background layout of a large edit is complete (LayoutCatchingUp).
  void layoutCaughtUp();
  /// Undo took back an edit (by key, button or menu), or Redo made it
  /// again: the format at the caret may be another now.
  void undone();
  /// The user changed the document without a key of their own: a paste with
  /// the middle mouse button, text dragged and dropped within the control,
  /// dropped from another program or dragged out of it, or text committed
  /// by an input method (compose sequences, CJK input).
  void changedByMouseOrInputMethod();
  /// The control shows a new QTextDocument (loadDocument, Clear, setText):
  /// decorations kept on the old one's paragraphs start afresh.
  void documentReplaced();

 protected:
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  QMimeData* createMimeDataFromSelection() const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  friend class TTextAttributes;
  friend class TParaAttributes;

  // QTextEdit's own ways to change the whole text or step through its undo
  // stack would pass by the undo groups, the positions that count a break as
  // CR LF and the formats of the breaks: callers use Undo, Clear, setText
  // and setSelText instead.
  using QTextEdit::append;
  using QTextEdit::clear;
  using QTextEdit::insertHtml;
  using QTextEdit::insertPlainText;
  using QTextEdit::redo;
  using QTextEdit::setDocument;
  using QTextEdit::setHtml;
  using QTextEdit::setMarkdown;
  using QTextEdit::setPlainText;
  using QTextEdit::undo;

  /// setText and setTextInPlainFormat.
  void replaceText(const QString& text, bool plainFormat);
  /// The selection as a cursor. Inside an undo group the control's own
  /// cursor is left alone until the group ends, so that edits in a loop do
  /// not lay out and repaint after each step.
  QTextCursor selection() const;
  void setSelection(const QTextCursor& c);
  /// Attributes of the first selected character, or the insertion format.
  quillet::CharFormat selectionCharFormat() const;
  /// Merges `modifier` into every selected character (one undo step), or
  /// into the insertion format when the selection is empty.
  void mergeSelectionCharFormat(const QTextCharFormat& modifier);
  void setDefaultFormat(const quillet::CharFormat& f);
  /// Sets the mark of an empty document (its insertion format), which Qt
  /// keeps outside the undo history; Undo and Redo put it right.
  void setEmptyDocumentMark(QTextCursor& c, const QTextCharFormat& f);
  quillet::ParaFormat selectionParaFormat() const;
  /// Changes every paragraph the selection touches, as one undo step.
  void changeSelectionParaFormat(void (*change)(quillet::ParaFormat&, int), int value);
  /// The format new text takes when it replaces the selection.
  QTextCharFormat replacementFormat() const;
  void applySelectionPalette();
  /// Selection as a model, and the clipboard formats built from it.
  void addRichTextFormats(QMimeData* data) const;
  /// Reads the RTF or Qt rich formats of `source`; false when it has none.
  bool readRichFormats(const QMimeData* source, quillet::Document& out) const;

  /// Runs `edit`, which ends an edit block of the document, through the
  /// background layout (BackgroundLayout::endEdit); inside an undo group
  /// it just runs it: the group's end reports the change.
  void endEdit(const std::function<void()>& edit);
  /// Key presses that insert or remove paragraph breaks, done here so that
  /// every break keeps its own format (TRichEditBreaks.cpp); false for
  /// every other key, which Qt handles.
  bool editParagraphsByKey(QKeyEvent* e);
  /// Types what the typed text rule shows `typed` as, with its step back
  /// after it, and sets `typed` to it; false (nothing done) when the rule
  /// leaves the typing as it is.
  bool typeShown(QKeyEvent* e, QString& typed);
  /// After Undo: the steps back to typed text it took back note where.
  void noteTypedBackUndone();
  /// After Redo: a step back to typed text next follows the typing redone.
  void redoTypedBack();
  /// Prepares for an input event before Qt handles it.
  void beforeInput(QEvent::Type type);
  /// Reports a change made by a mouse, drop or input-method event.
  void afterInput(QEvent::Type type, unsigned changesBefore);
  /// Qt's caret can stop between the two halves of a character beyond the
  /// BMP (after text of a script no font here shapes): the caret is moved on
  /// past it, the way it went from `caretBefore`, and a selection's other end
  /// takes the whole character.
  void keepWholeCharacters(int caretBefore);
  /// beforeInput, then `handle` (Qt's own handling of `e`), then afterInput.
  template <class Handle>
  bool handleInput(QEvent* e, Handle handle);

  struct Impl;
  std::unique_ptr<Impl> d;
  bool hideSelection_ = false;
  std::vector<PressKey> pressKeys_;
};
