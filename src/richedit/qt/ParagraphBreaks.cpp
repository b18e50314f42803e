#include "richedit/qt/ParagraphBreaks.h"

#include <QAbstractUndoItem>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "richedit/qt/DocumentBridge.h"

namespace quillet {

namespace {

// The first block's char format, put back and set again by undo and redo.
class FirstBreakFormat : public QAbstractUndoItem {
 public:
  FirstBreakFormat(QTextDocument* doc, QTextCharFormat before, QTextCharFormat after)
      : doc_(doc), before_(std::move(before)), after_(std::move(after)) {}
  void undo() override { set(before_); }
  void redo() override { set(after_); }

 private:
  void set(const QTextCharFormat& f) {
    if (doc_) QTextCursor(doc_.data()).setBlockCharFormat(f);
  }
  QPointer<QTextDocument> doc_;
  QTextCharFormat before_, after_;
};

}  // namespace

void setBreakFormat(QTextCursor& c, const QTextCharFormat& format) {
  const QTextBlock b = c.block();
  const QTextCharFormat before = b.charFormat();
  if (before == format) return;
  c.setBlockCharFormat(format);
  QTextDocument* doc = c.document();
  if (b.position() == 0 && doc->isUndoRedoEnabled())
    doc->appendUndoItem(new FirstBreakFormat(doc, before, format));
}

bool isBreakChar(QChar c) {
  return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

void insertText(QTextCursor& c, const QString& text, const QTextCharFormat& format) {
  c.beginEditBlock();
  removeSelection(c);
  // The paragraph the text goes into, noted at the first break.
  int hostStart = -1;
  QTextCharFormat hostMark;
  bool atEnd = false;
  qsizetype start = 0;
  auto flush = [&](qsizetype end) {
    if (end <= start) return;
    QString part = text.mid(start, end - start);
    removeDroppedCharacters(part);
    mapGlyphForms(part, format);
    if (!part.isEmpty()) c.insertText(part, format);
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isBreakChar(text.at(i))) continue;
    flush(i);
    if (hostStart < 0) {
      hostStart = c.block().position();
      hostMark = c.block().charFormat();
      atEnd = c.atEnd();
    }
    c.insertBlock(c.blockFormat(), format);
    if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  flush(text.size());
  if (hostStart >= 0) {
    // Qt gave every new block the format of the separator inserted before
    // it and left the host block its old one. The host's text now ends with
    // the first inserted break, and the last new block with the host's
    // break: only those two formats move.
    if (!atEnd) setBreakFormat(c, hostMark);
    QTextCursor host(c.document());
    host.setPosition(hostStart);
    setBreakFormat(host, format);
    // Typing goes on in the format of the break, as after any typed character.
    if (start == text.size()) c.setCharFormat(format);
  }
  c.endEditBlock();
}

void removeSelection(QTextCursor& c) {
  if (!c.hasSelection()) return;
  // Most selections lie in one paragraph: one look-up of a block tells.
  const QTextBlock end = c.block();
  if (c.anchor() >= end.position() && c.anchor() < end.position() + end.length())
    return c.removeSelectedText();
  const QTextDocument* doc = c.document();
  const int s = c.selectionStart();
  const QTextBlock first = doc->findBlock(s), last = doc->findBlock(c.selectionEnd());
  // Qt's joined block keeps the first block's mark, which belonged to a
  // break now removed. Its paragraph format Qt already chooses by the same
  // rule; it is set here too, so that the rule does not rest on Qt's inner
  // working.
  const QTextCharFormat mark = last.charFormat();
  const QTextBlockFormat para = s == first.position() ? last.blockFormat() : first.blockFormat();
  c.beginEditBlock();
  c.removeSelectedText();
  setBreakFormat(c, mark);
  if (c.blockFormat() != para) c.setBlockFormat(para);
  c.endEditBlock();
}

}  // namespace quillet
