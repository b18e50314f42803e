#pragma once
// A stand-in for the main window in the editing tests: a real editor, format
// tool bar, combo boxes and status bar, wired to the editing subsystems the
// way the main window wires them (key releases through the virtual-key
// mapping, button clicks and box changes to their handlers).
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <ostream>

#include "editing/CharacterFormatting.h"
#include "editing/EditCommands.h"
#include "editing/EditorState.h"
#include "editing/FormatControls.h"
#include "editing/ParagraphFormatting.h"
#include "editing/SelectionTracking.h"
#include "editing/StatusBar.h"
#include "editing/TComboBox.h"
#include "editing/TStatusBar.h"
#include "platform/TSpeedButton.h"
#include "platform/VirtualKeys.h"
#include "richedit/qt/TRichEdit.h"

struct EditingWindow {
  QWidget window;
  QWidget* toolBar = new QWidget(&window);
  TRichEdit* editor = new TRichEdit(&window);
  TStatusBar* statusBar1 = new TStatusBar(&window);
  FormatControls c;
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
  /// Context of the connections below; destroyed first, so no signal reaches
  /// a subsystem while the widgets are torn down.
  QObject wiring;

  EditingWindow() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(toolBar);
    layout->addWidget(editor);
    layout->addWidget(statusBar1);
    toolBar->setFixedHeight(30);
    auto* row = new QHBoxLayout(toolBar);

    c.cbFontName = new TComboBox(toolBar);
    c.cbFontName->setItems({"Monospace", "Sans Serif", "Serif"});
    c.cbFontName->setText("Sans Serif");
    c.cbFontSize = new TComboBox(toolBar);
    c.cbFontSize->setItems({"xx-small", "x-small", "small", "medium", "large", "x-large",
                            "xx-large", "H1", "H2", "H3", "H4", "H5", "H6"});
    c.cbFontSize->setText("small");
    row->addWidget(c.cbFontName);
    row->addWidget(c.cbFontSize);
    auto button = [&](int group, bool allowAllUp) {
      auto* b = new TSpeedButton(toolBar);
      b->setGroupIndex(group);
      b->setAllowAllUp(allowAllUp);
      row->addWidget(b);
      return b;
    };
    c.sbBold = button(1, true);
    c.sbItalic = button(2, true);
    c.sbUnderline = button(3, true);
    c.sbStrikeOut = button(3, true);
    c.sbAlignLeft = button(5, false);
    c.sbAlignCenter = button(5, false);
    c.sbAlignRight = button(5, false);
    c.sbAlignLeft->setDown(true);

    // Start values as the main window sets them.
    quillet::CharFormat start;
    start.color = quillet::clBlack;
    editor->DefAttributes().setFormat(start);
    editor->setSelStart(0);
    editor->SelAttributes().Assign(editor->DefAttributes());
    editor->Paragraph().setAlignment(quillet::taLeftJustify);

    chars = std::make_unique<CharacterFormatting>(editor, state, c, &window);
    paras = std::make_unique<ParagraphFormatting>(editor, state, c);
    edits = std::make_unique<EditCommands>(editor, state);
    status = std::make_unique<StatusBar>(editor, statusBar1, [this] { return locks; });
    MainWindowRoutines r;
    r.ShowFindDialog = [this] { ++finds; };
    r.ShowReplaceDialog = [this] { ++replaces; };
    r.SaveDocument = [this] { ++saves; };
    r.NewDocument = [this] { ++news; };
    r.OpenDocument = [this] { ++opens; };
    r.UpdateCaption = [this](const QString& name) { caption = name + " - Quillet"; };
    r.UpdateStatusBar = [this] { status->UpdateStatusBar(); };
    tracking = std::make_unique<SelectionTracking>(editor, state, c, *chars, *paras, *edits, r);

    QObject::connect(editor, &TRichEdit::keyReleased, &wiring,
                     [this](int key, Qt::KeyboardModifiers m) {
                       tracking->reEditorKeyUp(virtualKeyFromQt(key), shiftStateOfRelease(key, m));
                     });
    QObject::connect(editor, &TRichEdit::mouseReleased, &wiring,
                     [this] { tracking->reEditorMouseUp(); });
    QObject::connect(c.cbFontName, &TComboBox::Change, &wiring,
                     [this] { chars->cbFontNameChange(); });
    QObject::connect(c.cbFontSize, &TComboBox::Change, &wiring,
                     [this] { chars->cbFontSizeChange(); });
    QObject::connect(c.sbBold, &TSpeedButton::Click, &wiring, [this] { chars->sbBoldClick(); });
    QObject::connect(c.sbItalic, &TSpeedButton::Click, &wiring, [this] { chars->sbItalicClick(); });
    QObject::connect(c.sbUnderline, &TSpeedButton::Click, &wiring,
                     [this] { chars->sbUnderlineClick(); });
    QObject::connect(c.sbStrikeOut, &TSpeedButton::Click, &wiring,
                     [this] { chars->sbStrikeOutClick(); });
    for (TSpeedButton* b : {c.sbAlignLeft, c.sbAlignCenter, c.sbAlignRight})
      QObject::connect(b, &TSpeedButton::Click, &wiring, [this] { paras->sbAlignLeftClick(); });
    QObject::connect(statusBar1, &TStatusBar::resized, &wiring,
                     [this] { status->StatusBar1Resize(); });

    window.resize(521, 300);
  }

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

/// Lets test failures show QStrings as text.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

inline quillet::CharFormat fmt(const char* face, int points, quillet::TFontStyles style = 0,
                               quillet::TColor color = quillet::clBlack) {
  quillet::CharFormat f;
  f.name = face;
  f.setPoints(points);
  f.style = style;
  f.color = color;
  return f;
}
