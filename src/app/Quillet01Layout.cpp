// The main window's controls, built once at creation: the control bar with
// its four tool bars, the editor, the status bar and the editor's menu.
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/Glyphs.h"
#include "app/Quillet01.h"
#include "app/ToolBarWidths.h"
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

/// What a screen reader calls a button: its hint without the key and the
/// dots ("Open (Ctrl+O)" is "Open", "About..." is "About").
QString spokenName(QString hint) {
  const qsizetype key = hint.indexOf(QLatin1String(" ("));
  if (key > 0) hint.truncate(key);
  while (hint.endsWith('.')) hint.chop(1);
  return hint;
}

TSpeedButton* glyphButton(TToolBar* bar, Glyph g, const QString& hint) {
  auto* b = new TSpeedButton(bar);
  b->setIcon(glyphIcon(g));
  b->setIconSize(QSize(20, 20));
  b->setToolTip(hint);
  b->setAccessibleName(spokenName(hint));
  bar->add(b);
  return b;
}

TSpeedButton* styleButton(TToolBar* bar, const QString& caption, const QString& name,
                          const QString& hint, void (*style)(QFont&)) {
  auto* b = new TSpeedButton(bar);
  b->setText(caption);
  QFont f = sansSerif8();
  f.setBold(true);
  style(f);
  b->setFont(f);
  b->setToolTip(hint);
  b->setAccessibleName(name);  // the caption is a single letter
  bar->add(b);
  return b;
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

  FormatControls& f = controls_.format;
  sbNew = glyphButton(tbStandard, Glyph::New, "New document (Ctrl+N)");
  sbOpen = glyphButton(tbStandard, Glyph::Open, "Open (Ctrl+O)");
  sbSave = glyphButton(tbStandard, Glyph::Save, "Save (Ctrl+S)");

  controls_.sbUndo = glyphButton(tbEdit, Glyph::Undo, "Undo (Ctrl+Z)");
  sbFind = glyphButton(tbEdit, Glyph::Find, "Find (Ctrl+F)");
  sbReplace = glyphButton(tbEdit, Glyph::Replace, "Replace (Ctrl+H)");
  sbProperties = glyphButton(tbEdit, Glyph::Properties, "HTML Properties");
  tbEdit->addDivider()->setObjectName("ToolButton5");
  controls_.sbSelectAll = glyphButton(tbEdit, Glyph::SelectAll, "Select All (Ctrl+A)");
  controls_.sbCut = glyphButton(tbEdit, Glyph::Cut, "Cut (Ctrl+X)");
  controls_.sbCopy = glyphButton(tbEdit, Glyph::Copy, "Copy (Ctrl+C)");
  controls_.sbPaste = glyphButton(tbEdit, Glyph::Paste, "Paste (Ctrl+V)");
  tbEdit->addDivider()->setObjectName("ToolButton1");
  controls_.sbDelete = glyphButton(tbEdit, Glyph::Delete, "Delete (Del)");

  sbAbout = glyphButton(tbAbout, Glyph::About, "About...");

  f.cbFontName =
      comboBox(tbFormat, "Font family", 109, {"Monospace", "Sans Serif", "Serif"}, "Sans Serif");
  f.cbFontSize = comboBox(tbFormat, "Font size", 76,
                          {"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large",
                           "H1", "H2", "H3", "H4", "H5", "H6"},
                          "small");
  SpeedButton1 = new TSpeedButton(tbFormat);
  SpeedButton1->setFixedSize(12, 24);
  SpeedButton1->setEnabled(false);
  tbFormat->addSpacer(SpeedButton1);
  f.sbBold = styleButton(tbFormat, "B", "Bold", "Bold (Ctrl+B)", [](QFont&) {});
  f.sbItalic =
      styleButton(tbFormat, "I", "Italic", "Italic (Ctrl+T)", [](QFont& f) { f.setItalic(true); });
  f.sbUnderline = styleButton(tbFormat, "U", "Underline", "Underline (Ctrl+U)",
                              [](QFont& f) { f.setUnderline(true); });
  f.sbStrikeOut = styleButton(tbFormat, "S", "Strike-out", "Strikeout (Ctrl+K)",
                              [](QFont& f) { f.setStrikeOut(true); });
  tbFormat->addDivider()->setObjectName("ToolButton4");
  controls_.sbColor = glyphButton(tbFormat, Glyph::Color, "Font Color");
  tbFormat->addDivider()->setObjectName("ToolButton3");
  f.sbAlignLeft = glyphButton(tbFormat, Glyph::AlignLeft, "Align Left (Ctrl+L)");
  f.sbAlignCenter = glyphButton(tbFormat, Glyph::AlignCenter, "Center");
  f.sbAlignRight = glyphButton(tbFormat, Glyph::AlignRight, "Align Right (Ctrl+R)");
  tbFormat->addDivider()->setObjectName("ToolButton2");
  controls_.sbIndentIncrease = glyphButton(tbFormat, Glyph::IndentIncrease, "Increase Indent");
  controls_.sbindentDecrease = glyphButton(tbFormat, Glyph::IndentDecrease, "Decrease Indent");

  for (auto* b : {f.sbBold, f.sbItalic, f.sbUnderline, f.sbStrikeOut}) b->setAllowAllUp(true);
  f.sbBold->setGroupIndex(1);
  f.sbItalic->setGroupIndex(2);
  f.sbUnderline->setGroupIndex(3);
  f.sbStrikeOut->setGroupIndex(3);
  for (auto* b : {f.sbAlignLeft, f.sbAlignCenter, f.sbAlignRight}) b->setGroupIndex(5);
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
