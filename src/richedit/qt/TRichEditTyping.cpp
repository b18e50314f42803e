// Typed text shown as something else at once (setTypedTextRule). Qt lays
// out every edit of a long document down to its end, some milliseconds for
// a novel; the shown text is typed in the key's own edit, so the key costs
// one layout, and the step that gives back what was typed is one of our own
// on Qt's undo stack, made by its undo and redo with Qt's recording off.
#include <QAbstractUndoItem>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "richedit/qt/TRichEdit.h"
#include "richedit/qt/TRichEditPrivate.h"

namespace {

using Undone = std::vector<std::pair<const void*, int>>;

/// Replaces the text at `pos` (Qt position) by `text` of the same length,
/// in the format of the text there, unless it shows `text` already.
void showAt(QTextDocument& doc, int pos, const QString& text) {
  QTextCursor c(&doc);
  const int end = pos + int(text.size());
  if (pos < 0 || end >= doc.characterCount()) return;
  c.setPosition(pos);
  c.setPosition(end, QTextCursor::KeepAnchor);
  if (c.selectedText() == text) return;
  QTextCursor at(&doc);
  at.setPosition(pos + 1);  // the format of the first character
  c.insertText(text, at.charFormat());
}

/// The step after typed text that was shown as another: its undo brings
/// back what was typed, its redo the shown text.
class TypedBack : public QAbstractUndoItem {
 public:
  TypedBack(QTextDocument* doc, int pos, QString typed, QString shown, std::weak_ptr<Undone> undone)
      : doc_(doc),
        pos_(pos),
        typed_(std::move(typed)),
        shown_(std::move(shown)),
        undone_(std::move(undone)) {}
  ~TypedBack() override { forget(); }

  void undo() override {
    if (!doc_) return;
    showAt(*doc_, pos_, typed_);
    // Qt counts no steps while it undoes: Undo notes them once it is done.
    if (auto u = undone_.lock()) u->emplace_back(this, -1);
  }
  void redo() override {
    forget();
    if (doc_) showAt(*doc_, pos_, shown_);
  }

 private:
  void forget() {
    if (auto u = undone_.lock())
      u->erase(
          std::remove_if(u->begin(), u->end(), [this](const auto& e) { return e.first == this; }),
          u->end());
  }
  QPointer<QTextDocument> doc_;
  int pos_;
  QString typed_, shown_;
  std::weak_ptr<Undone> undone_;
};

}  // namespace

void TRichEdit::setTypedTextRule(TypedTextRule rule) {
  d->typedRule = std::move(rule);
}

bool TRichEdit::typeShown(QKeyEvent* e, QString& typed) {
  QTextDocument* doc = document();
  if (!d->typedRule || d->undoGroupDepth > 0 || overwriteMode() || !doc->isUndoRedoEnabled())
    return false;
  const QTextCursor caret = textCursor();
  if (caret.hasSelection()) return false;
  const QString shown = d->typedRule(caret, typed);
  if (shown.isEmpty() || shown == typed || shown.size() != typed.size()) return false;
  QKeyEvent as(e->type(), e->key(), e->modifiers(), shown, e->isAutoRepeat(), ushort(e->count()));
  const unsigned changes = d->changes;
  if (!editParagraphsByKey(&as)) QTextEdit::keyPressEvent(&as);
  e->setAccepted(as.isAccepted());
  if (d->changes == changes) return true;
  const int end = textCursor().position();
  doc->appendUndoItem(
      new TypedBack(doc, end - int(shown.size()), typed, shown, d->typedBackUndone));
  typed = shown;
  return true;
}

void TRichEdit::noteTypedBackUndone() {
  for (auto& e : *d->typedBackUndone)
    if (e.second < 0) e.second = document()->availableUndoSteps();
}

void TRichEdit::redoTypedBack() {
  // The typing just done again shows its text as it was shown; its step
  // back to the typed text has nothing to do but follow.
  const int steps = document()->availableUndoSteps();
  const Undone& undone = *d->typedBackUndone;
  if (std::any_of(undone.begin(), undone.end(),
                  [steps](const auto& e) { return e.second == steps; }))
    redo();
}
