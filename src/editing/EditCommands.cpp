#include "editing/EditCommands.h"

#include <QAction>
#include <QKeySequence>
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

EditPopupMenu buildPopupMenu(QWidget* parent, CommandTargets& commands) {
  EditPopupMenu m;
  QMenu* menu = m.menu = new QMenu(parent);
  menu->setObjectName("PopupMenu1");
  int group = 0, separators = 0;
  for (const CommandRow& row : commandTable()) {
    if (!row.menuItem) continue;
    if (group != 0 && row.menuGroup != group)
      menu->addSeparator()->setObjectName(QString("pm%1").arg(++separators));
    group = row.menuGroup;
    QAction* a = menu->addAction(row.menuCaption);
    a->setObjectName(row.menuItem);
    // The action itself is the connection's context: a menu drops every
    // connection to itself from an action taken out of it (keepLast).
    QObject::connect(a, &QAction::triggered, a, [&commands, id = row.id] { commands.run(id); });
    if (row.windowKey) {
      a->setShortcut(QKeySequence(row.key));
      a->setShortcutContext(Qt::WindowShortcut);
      parent->addAction(a);
    }
    m.items[row.id] = a;
  }
  return m;
}

void keepLast(EditPopupMenu& m, Command id) {
  QAction* item = m.items.at(id);
  const QList<QAction*> actions = m.menu->actions();
  const qsizetype at = actions.indexOf(item);
  if (at > 0 && actions[at - 1]->isSeparator()) {
    QAction* separator = actions[at - 1];
    m.menu->removeAction(separator);
    m.menu->addAction(separator);
  }
  m.menu->removeAction(item);
  m.menu->addAction(item);
}

void EditCommands::AttachPopupMenu(TRichEdit* editor, QMenu* menu) {
  editor->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(
      editor, &QWidget::customContextMenuRequested, menu,
      [editor, menu](const QPoint& pos) { menu->popup(editor->viewport()->mapToGlobal(pos)); });
}
