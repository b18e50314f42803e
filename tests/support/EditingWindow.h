#pragma once
// A stand-in for the main window in the editing tests and the editor's fuzz
// target: a real editor, tool bar buttons, combo boxes and status bar, wired
// by the main window's own wiring (editing/EditingWiring.h) and started in
// its starting format, with the main window's routines counted.
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <ostream>

#include "editing/EditingWiring.h"
#include "editing/EditorState.h"
#include "editing/FormatBoxItems.h"
#include "editing/StartingFormat.h"
#include "editing/TComboBox.h"
#include "editing/TStatusBar.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"
#include "support/CharFormats.h"
#include "support/QtPrinters.h"

/// The controls the stand-in hands the editing wiring: the format tool bar's
/// two boxes and a button for every command of the table, grouped as the
/// main window groups them; the boxes and the style and alignment buttons
/// laid out in a row of `toolBar`, the other buttons, which only the caller
/// clicks, kept out of the layout so that the window can be made as narrow
/// as tests of wrapped lines need.
inline EditingControls standInControls(QWidget* toolBar, TRichEdit* editor, TStatusBar* statusBar) {
  EditingControls controls;
  controls.editor = editor;
  controls.statusBar = statusBar;
  toolBar->setFixedHeight(30);
  auto* row = new QHBoxLayout(toolBar);
  FormatControls& c = controls.format;
  c.cbFontName = new TComboBox(toolBar);
  c.cbFontName->setItems(formatboxes::familyItems());
  c.cbFontSize = new TComboBox(toolBar);
  c.cbFontSize->setItems(formatboxes::sizeItems());
  row->addWidget(c.cbFontName);
  row->addWidget(c.cbFontSize);
  for (const CommandRow& command : commandTable()) {
    if (!command.button) continue;
    TSpeedButton* b = controls.addButton(toolBar, command.id, toolBar->font());
    if (command.group != 0) row->addWidget(b);
  }
  return controls;
}

struct EditingWindow {
  QWidget window;
  QWidget* toolBar = new QWidget(&window);
  TRichEdit* editor = new TRichEdit(&window);
  TStatusBar* statusBar1 = new TStatusBar(&window);
  EditingControls controls;
  FormatControls& c = controls.format;
  EditorState state;
  lockkeys::State locks;  ///< what the status bar reads as the lock keys

  // Calls the main-window routines received.
  int finds = 0, replaces = 0, saves = 0, news = 0, opens = 0;
  QString caption;

  std::unique_ptr<CharacterFormatting> chars;
  std::unique_ptr<ParagraphFormatting> paras;
  std::unique_ptr<EditCommands> edits;
  std::unique_ptr<StatusBar> status;
  std::unique_ptr<SelectionTracking> tracking;
  std::unique_ptr<CommandTargets> commands;
  /// Context of the connections; destroyed first, so no signal reaches a
  /// subsystem while the widgets are torn down.
  std::unique_ptr<QObject> wiring;

  EditingWindow() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(toolBar);
    layout->addWidget(editor);
    layout->addWidget(statusBar1);
    controls = standInControls(toolBar, editor, statusBar1);
    c.cbFontName->setText("Sans Serif");
    c.cbFontSize->setText("small");
    c.sbAlignLeft->setDown(true);

    applyStartingFormat(*editor);
    editor->Paragraph().setAlignment(quillet::taLeftJustify);

    MainWindowRoutines r;
    r.ShowFindDialog = [this] { ++finds; };
    r.ShowReplaceDialog = [this] { ++replaces; };
    r.SaveDocument = [this] { ++saves; };
    r.NewDocument = [this] { ++news; };
    r.OpenDocument = [this] { ++opens; };
    r.UpdateCaption = [this](const QString& name) { caption = name + " - Quillet"; };
    r.UpdateStatusBar = [this] { status->UpdateStatusBar(); };
    wire(r);

    window.resize(521, 300);
  }

  /// Wires the controls as the main window does, with routines `r`; a
  /// second call replaces the first wiring.
  void wire(const MainWindowRoutines& r) {
    wiring = std::make_unique<QObject>();
    EditingSubsystems s =
        wireEditing(&window, wiring.get(), controls, state, r, [this] { return locks; });
    chars = std::move(s.characterFormatting);
    paras = std::move(s.paragraphFormatting);
    edits = std::move(s.editCommands);
    status = std::move(s.statusBar);
    tracking = std::move(s.selectionTracking);
    commands = std::move(s.commands);
  }

  /// The button of `command`.
  TSpeedButton* button(Command command) const { return controls.button(command); }

  /// Shows the window and gives the editor the focus, for tests of focus.
  void showActive() {
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window);
    editor->setFocus();
  }

  // Raw key events, so a test decides which modifiers each release reports.
  void press(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(editor, &e);
  }
  void release(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyRelease, key, m, text);
    QApplication::sendEvent(editor, &e);
  }

  /// Loads a document with one run per paragraph, each in its own format.
  void load(const std::vector<std::pair<std::string, quillet::CharFormat>>& paragraphs,
            quillet::ParaFormat para = {}) {
    quillet::Document doc;
    doc.paragraphs.clear();
    for (const auto& [text, format] : paragraphs) {
      quillet::Paragraph p;
      p.format = para;
      quillet::appendText(p, text, format);
      p.mark = format;
      doc.paragraphs.push_back(p);
    }
    editor->loadDocument(doc);
  }

  void select(int start, int length) {
    editor->setSelStart(start);
    editor->setSelLength(length);
  }
};
