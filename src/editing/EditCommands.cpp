#include "editing/EditCommands.h"

#include <QMenu>

#include "richedit/qt/TRichEdit.h"

EditCommands::EditCommands(TRichEdit* editor, EditorState& state)
    : editor_(editor), state_(state) {}

void EditCommands::sbUndoClick() {
  if (editor_->Undo()) state_.DocumentModified = true;
}

void EditCommands::RedoEdit() {
  if (editor_->Redo()) state_.DocumentModified = true;
}

void EditCommands::sbDeleteClick() {
  if (editor_->SelLength() == 0) return;
  editor_->setSelText(QString());
  state_.DocumentModified = true;
}

void EditCommands::sbSelectAllClick() {
  editor_->SelectAll();
}

void EditCommands::CutSelection() {
  editor_->CutToClipboard();
  state_.DocumentModified = true;
}

void EditCommands::CopySelection() {
  editor_->CopyToClipboard();
}

void EditCommands::PasteClipboard() {
  editor_->PasteFromClipboard();
  state_.DocumentModified = true;
}

EditPopupMenu EditCommands::BuildPopupMenu(QWidget* parent) {
  EditPopupMenu m;
  QMenu* menu = m.menu = new QMenu(parent);
  menu->setObjectName("PopupMenu1");
  auto add = [&](const char* name, const char* caption, void (EditCommands::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, menu, [this, handler] { (this->*handler)(); });
    return a;
  };
  m.pmUndo = add("pmUndo", "Undo", &EditCommands::sbUndoClick);
  menu->addSeparator()->setObjectName("pm1");
  m.pmCut = add("pmCut", "Cut", &EditCommands::sbCutClick);
  m.pmCopy = add("pmCopy", "Copy", &EditCommands::sbCopyClick);
  m.pmPaste = add("pmPaste", "Paste", &EditCommands::sbPasteClick);
  m.pmDelete = add("pmDelete", "Delete", &EditCommands::sbDeleteClick);
  menu->addSeparator()->setObjectName("pm2");
  m.pmSelectAll = add("pmSelectAll", "Select All", &EditCommands::sbSelectAllClick);
  return m;
}

void EditCommands::AttachPopupMenu(TRichEdit* editor, QMenu* menu) {
  editor->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(
      editor, &QWidget::customContextMenuRequested, menu,
      [editor, menu](const QPoint& pos) { menu->popup(editor->viewport()->mapToGlobal(pos)); });
}
