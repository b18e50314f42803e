// The main window's controls, built once at creation: the control bar with
// its four tool bars, the editor, the status bar and the editor's menu.
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/Quillet01.h"
#include "app/ToolBarWidths.h"
#include "editing/FormatBoxItems.h"
#include "editing/Glyphs.h"
#include "editing/TComboBox.h"
#include "editing/TStatusBar.h"
#include "platform/TSpeedButton.h"
#include "platform/TToolBar.h"
#include "richedit/qt/TRichEdit.h"

namespace {

QFont sansSerif8() {
  QFont f("MS Sans Serif");
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(11);
  return f;
}

TComboBox* comboBox(TToolBar* bar, const QString& name, int width, const QStringList& items,
                    const QString& text) {
  auto* cb = new TComboBox(bar);
  cb->setAccessibleName(name);
  cb->lineEdit()->setAccessibleName(name);  // what has the focus while typing
  cb->setItems(items);
  cb->setText(text);
  cb->setFixedSize(width, 22);
  bar->add(cb);
  return cb;
}

/// The main window is a plain widget; screen readers are told it is the
/// program's frame, named by its title.
QAccessibleInterface* mainWindowAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("TForm1"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  return nullptr;
}

}  // namespace

void TForm1::buildLayout() {
  static const bool installed = (QAccessible::installFactory(mainWindowAccessible), true);
  (void)installed;
  setWindowTitle("Quillet");
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(201, 223, 245));
  setPalette(pal);
  setAutoFillBackground(true);
  setFont(sansSerif8());
  move(167, 107);
  resize(521, 426);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Two rows of 28 pixels; the tool bars sit at fixed places in them.
  ControlBar1 = new QWidget(this);
  ControlBar1->setFixedHeight(60);
  ControlBar1->setAutoFillBackground(true);
  ControlBar1->setProperty("quilletNoScale", true);
  column->addWidget(ControlBar1);

  auto makeBar = [this](int left, int top) {
    auto* bar = new TToolBar(ControlBar1);
    bar->move(left, top);
    bar->setProperty("quilletNoScale", true);
    return bar;
  };
  tbStandard = makeBar(11, 2);
  tbEdit = makeBar(102, 2);
  tbAbout = makeBar(360, 2);
  tbFormat = makeBar(11, 32);

  // The buttons come from the command table (editing/CommandTable.cpp);
  // this places them.
  const QFont captionFont = sansSerif8();
  auto add = [&](TToolBar* bar, Command command) {
    bar->add(controls_.addButton(bar, command, captionFont));
  };
  for (Command c : {Command::New, Command::Open, Command::Save}) add(tbStandard, c);

  for (Command c : {Command::Undo, Command::Find, Command::Replace, Command::Properties})
    add(tbEdit, c);
  tbEdit->addDivider()->setObjectName("ToolButton5");
  for (Command c : {Command::SelectAll, Command::Cut, Command::Copy, Command::Paste})
    add(tbEdit, c);
  tbEdit->addDivider()->setObjectName("ToolButton1");
  add(tbEdit, Command::Delete);

  add(tbAbout, Command::About);

  FormatControls& f = controls_.format;
  f.cbFontName = comboBox(tbFormat, "Font family", 109, formatboxes::familyItems(), "Sans Serif");
  f.cbFontSize = comboBox(tbFormat, "Font size", 76, formatboxes::sizeItems(), "small");
  SpeedButton1 = new TSpeedButton(tbFormat);
  SpeedButton1->setFixedSize(12, 24);
  SpeedButton1->setEnabled(false);
  tbFormat->addSpacer(SpeedButton1);
  for (Command c : {Command::Bold, Command::Italic, Command::Underline, Command::StrikeOut})
    add(tbFormat, c);
  tbFormat->addDivider()->setObjectName("ToolButton4");
  add(tbFormat, Command::Color);
  tbFormat->addDivider()->setObjectName("ToolButton3");
  for (Command c : {Command::AlignLeft, Command::AlignCenter, Command::AlignRight})
    add(tbFormat, c);
  tbFormat->addDivider()->setObjectName("ToolButton2");
  for (Command c : {Command::IndentIncrease, Command::IndentDecrease}) add(tbFormat, c);
  f.sbAlignLeft->setDown(true);

  // Pin the designed widths once; tbFormatResize keeps them.
  tbStandard->resize(kStandardBarWidth, 24);
  tbEdit->resize(kEditBarWidth, 24);
  tbAbout->resize(kAboutBarWidth, 24);
  tbFormat->resize(kFormatBarWidth, 24);

  reEditor = new TRichEdit(this);
  reEditor->setObjectName("reEditor");
  reEditor->setAccessibleName("Document");
  reEditor->setProperty("quilletNoScale", true);
  reEditor->setContextMenuPolicy(Qt::CustomContextMenu);
  // The editor's row: the book panel goes in before it when shown.
  EditorRow = new QHBoxLayout;
  EditorRow->setContentsMargins(0, 0, 0, 0);
  EditorRow->setSpacing(0);
  EditorRow->addWidget(reEditor, 1);
  column->addLayout(EditorRow, 1);

  StatusBar1 = new TStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  column->addWidget(StatusBar1);
  controls_.editor = reEditor;
  controls_.statusBar = StatusBar1;
}
