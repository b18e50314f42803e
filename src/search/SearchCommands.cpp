#include "search/SearchCommands.h"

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

void SearchCommands::select(int pos, int length) {
  reEditor_->Select(pos, length);  // SelStart, then SelLength
}

void SearchCommands::FindNextMatch(const TFindDialog& D) {
  const QString text = D.FindText();
  if (text.isEmpty()) return;
  const int selLength = reEditor_->SelLength();
  int start = selLength == 0 ? 0 : reEditor_->SelStart();
  // A selection holding exactly the search text (case included) is the
  // previous match. The length test spares reading a large selection.
  if (selLength == text.size() && reEditor_->SelText() == text) start += selLength;
  const int pos =
      reEditor_->FindText(text, start, reEditor_->TextLength() - start, searchTypes(D.Options()));
  if (pos < 0) return;
  focusEditor();
  select(pos, text.size());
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

  focusEditor();
  if (options & frReplace) {
    select(pos, text.size());
    reEditor_->setSelText(replacement);
    DocumentModified_ = true;
    return;
  }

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
