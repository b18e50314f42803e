#include "search/SearchCommands.h"

#include <QScreen>
#include <QScrollBar>
#include <array>
#include <cstdlib>

#include "platform/WindowFrame.h"
#include "richedit/qt/TRichEdit.h"

namespace {

unsigned searchTypes(TFindOptions options) {
  unsigned types = 0;
  if (options & frWholeWord) types |= stWholeWord;
  if (options & frMatchCase) types |= stMatchCase;
  return types;
}

/// Keeps the edits made in its lifetime one undo step, also when one throws.
class UndoGroup {
 public:
  explicit UndoGroup(TRichEdit* editor) : editor_(editor) { editor_->BeginUndoGroup(); }
  ~UndoGroup() { editor_->EndUndoGroup(); }
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

 private:
  TRichEdit* editor_;
};

}  // namespace

SearchCommands::SearchCommands(TRichEdit* editor, bool& documentModified,
                               AnchorFunction dialogAnchor, QWidget* mainWindow)
    : reEditor_(editor),
      DocumentModified_(documentModified),
      DialogAnchor_(std::move(dialogAnchor)),
      FindDialog1_(new TFindDialog(mainWindow)),
      ReplaceDialog1_(new TReplaceDialog(mainWindow)) {
  // The dialogs are deleted with this object, so the handlers never outlive it.
  QObject::connect(FindDialog1_, &TFindDialog::Find, FindDialog1_, [this] { FindDialog1Find(); });
  QObject::connect(ReplaceDialog1_, &TFindDialog::Find, ReplaceDialog1_,
                   [this] { ReplaceDialog1Find(); });
  QObject::connect(ReplaceDialog1_, &TReplaceDialog::Replace, ReplaceDialog1_,
                   [this] { ReplaceDialog1Replace(); });
  // Closed by Esc, Cancel or its frame: the keyboard goes back to the editor,
  // where the last match is still selected.
  for (QDialog* d : {static_cast<QDialog*>(FindDialog1_), static_cast<QDialog*>(ReplaceDialog1_)})
    QObject::connect(d, &QDialog::finished, d, [this] { focusEditor(); });
}

SearchCommands::~SearchCommands() {
  // Either may already be gone with the main window.
  delete FindDialog1_.data();
  delete ReplaceDialog1_.data();
}

void SearchCommands::ShowFindDialog() {
  FindDialog1_->setPosition(DialogAnchor_());
  FindDialog1_->Execute();
}

void SearchCommands::ShowReplaceDialog() {
  ReplaceDialog1_->setPosition(DialogAnchor_());
  ReplaceDialog1_->Execute();
}

void SearchCommands::focusEditor() {
  // The editor takes the keyboard focus from the dialog, as a click on it would.
  reEditor_->activateWindow();
  reEditor_->setFocus();
}

void SearchCommands::showClearOf(QWidget* dialog) {
  if (!reEditor_->LayoutCatchingUp()) reEditor_->ensureCursorVisible();
  if (!dialog->isVisible()) return;
  const QRect frame = quillet::outerGeometry(dialog);
  QWidget* view = reEditor_->viewport();
  const QRect match = reEditor_->SelectionRect().translated(view->mapToGlobal(QPoint(0, 0)));
  if (!frame.intersects(match)) return;
  constexpr int margin = 8;

  // The text scrolls, if it can, so that the match shows above or below the
  // dialog, whichever is nearer: the dialog stays where the user left it.
  const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
  QScrollBar* bar = reEditor_->verticalScrollBar();
  const int up = match.bottom() - (frame.top() - margin);    // scroll by this to be above
  const int down = match.top() - (frame.bottom() + margin);  // by this (negative) to be below
  for (const int by :
       std::abs(up) <= std::abs(down) ? std::array{up, down} : std::array{down, up}) {
    const QRect after = match.translated(0, -by);
    const int value = bar->value() + by;
    if (shown.contains(after) && value >= bar->minimum() && value <= bar->maximum()) {
      bar->setValue(value);
      return;
    }
  }
  // Otherwise the dialog moves below the match, or above it, on the screen.
  const QScreen* screen = dialog->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  if (match.bottom() + margin + frame.height() <= area.bottom() + 1)
    quillet::moveFrame(dialog, QPoint(frame.left(), match.bottom() + margin));
  else if (match.top() - margin - frame.height() >= area.top())
    quillet::moveFrame(dialog, QPoint(frame.left(), match.top() - margin - frame.height()));
}

void SearchCommands::select(int pos, int length) {
  reEditor_->Select(pos, length);  // SelStart, then SelLength
}

void SearchCommands::FindNextMatch(TFindDialog& D) {
  const QString text = D.FindText();
  if (text.isEmpty()) return;
  const int selLength = reEditor_->SelLength();
  int start = selLength == 0 ? 0 : reEditor_->SelStart();
  // A selection that the search itself would match (ignoring case unless
  // match case is on) is the previous match, so the search goes on behind
  // it. The length test spares reading a large selection.
  const Qt::CaseSensitivity cs =
      D.Options() & frMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  if (selLength == text.size() && reEditor_->SelText().compare(text, cs) == 0) start += selLength;
  const int pos =
      reEditor_->FindText(text, start, reEditor_->TextLength() - start, searchTypes(D.Options()));
  if (pos < 0) return;
  // The keyboard stays in the dialog, so that Enter means Find Next again;
  // the editor shows its selection without the focus.
  select(pos, text.size());
  showClearOf(&D);
}

void SearchCommands::ReplaceDialog1Replace() {
  const TReplaceDialog& D = *ReplaceDialog1_;
  const QString text = D.FindText();
  const QString replacement = D.ReplaceText();
  const TFindOptions options = D.Options();
  if (text.isEmpty() || !(options & (frReplace | frReplaceAll))) return;
  const unsigned types = searchTypes(options);

  const int start = reEditor_->SelLength() == 0 ? 0 : reEditor_->SelStart();
  int pos = reEditor_->FindText(text, start, reEditor_->TextLength() - start, types);
  if (pos < 0) return;

  if (options & frReplace) {
    select(pos, text.size());
    reEditor_->setSelText(replacement);
    DocumentModified_ = true;
    showClearOf(ReplaceDialog1_);
    return;
  }

  {
    UndoGroup group(reEditor_);
    while (pos >= 0) {
      select(pos, text.size());
      reEditor_->setSelText(replacement);
      DocumentModified_ = true;
      // Behind the replacement: it is never searched again, so a replacement
      // holding the search text cannot make this loop run forever.
      const int next = reEditor_->SelStart();
      pos = reEditor_->FindText(text, next, reEditor_->TextLength() - next, types);
    }
  }
  showClearOf(ReplaceDialog1_);
}
