// Keys that make or join paragraphs. Qt's own handling of them moves break
// formats from one paragraph to the next (ParagraphBreaks.h), so the control
// does these edits itself; every other key, and these keys where no break is
// made or removed, stay with Qt.
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/ParagraphBreaks.h"
#include "richedit/qt/TRichEdit.h"
#include "richedit/qt/TRichEditPrivate.h"

bool quillet::typesText(const QKeyEvent* e) {
  const QString text = e->text();
  if (text.isEmpty()) return false;
  const QChar c = text.at(0);
  if (c.category() == QChar::Other_Format) return true;
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  if (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
  return c.isPrint() || c == u'\t' || c.category() == QChar::Other_PrivateUse ||
         (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

namespace {

bool spansParagraphs(const QTextCursor& c) {
  const QTextDocument* doc = c.document();
  return c.hasSelection() && doc->findBlock(c.selectionStart()) != doc->findBlock(c.selectionEnd());
}

// Widens the selection off the middle of a surrogate pair at either end.
// Where no font shapes the text before a character beyond the BMP, Qt's
// layout may take the place between its halves for a character boundary.
bool takeWholeCharacters(QTextCursor& c) {
  const QTextDocument& doc = *c.document();
  const auto halved = [&doc](int q) { return quillet::insideSurrogatePair(doc, q); };
  const int start = c.selectionStart(), end = c.selectionEnd();
  if (!halved(start) && !halved(end)) return false;
  c.setPosition(halved(start) ? start - 1 : start);
  c.setPosition(halved(end) ? end + 1 : end, QTextCursor::KeepAnchor);
  return true;
}

}  // namespace

bool TRichEdit::editParagraphsByKey(QKeyEvent* e) {
  if (isReadOnly()) return false;
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  const int key = e->key();
  QTextCursor c = selection();
  QString typed;  // what replaces the selection
  bool breakTyped = false;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
      !(mods & ~(Qt::ShiftModifier | Qt::ControlModifier))) {
    // Every Enter ends a paragraph: no line separators inside one.
    breakTyped = true;
  } else if (key == Qt::Key_Delete && e->matches(QKeySequence::Cut)) {
    CutToClipboard();  // Qt would cut without our rule for joined paragraphs
    e->accept();
    return true;
  } else if (key == Qt::Key_Backspace && !(mods & ~Qt::ShiftModifier)) {
    if (!c.hasSelection() && c.atBlockStart())
      c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
  } else if (e->matches(QKeySequence::Delete)) {
    // What Qt's Delete takes: the next character, or the break at the end.
    if (!c.hasSelection()) c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
    if (!c.hasSelection()) c.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
  } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
    if (!c.hasSelection()) c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
  } else if (quillet::typesText(e)) {
    typed = e->text();
  } else {
    return false;
  }
  const bool widened = typed.isEmpty() && !breakTyped && takeWholeCharacters(c);
  // Characters no document holds (a byte-order mark, say) are not typed;
  // a line or paragraph separator is a break like Enter's.
  const bool dropped = quillet::removeDroppedCharacters(typed);
  if (dropped && typed.isEmpty()) {
    e->accept();
    return true;
  }
  const bool separator = std::any_of(typed.begin(), typed.end(), quillet::isBreakChar);
  // Typed text takes the insertion format as Qt finds it before the
  // selection goes; in a symbol face, a glyph's private-use form is held as
  // the glyph's character.
  const QTextCharFormat format = c.charFormat();
  const bool glyphs = quillet::mapGlyphForms(typed, format);
  if (!breakTyped && !dropped && !separator && !glyphs && !widened && !spansParagraphs(c))
    return false;

  d->positions.forget();
  c.beginEditBlock();
  if (breakTyped) {
    QTextCharFormat next;
    const bool ruled = !c.hasSelection() && d->breakRule &&
                       d->breakRule(c.block(), c.position() - c.block().position(), next);
    quillet::insertText(c, QStringLiteral("\r"), format);
    if (ruled) {
      quillet::setBreakFormat(c, next);
      c.setCharFormat(next);
    }
  } else if (!typed.isEmpty())
    quillet::insertText(c, typed, format);
  else
    quillet::removeSelection(c);
  endEdit([&] {
    c.endEditBlock();
    setSelection(c);
  });
  if (!LayoutCatchingUp()) ensureCursorVisible();
  e->accept();
  return true;
}
