#include "app/Quillet01.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QPaintEvent>
#include <QTimer>

#include "about/AboutBox01.h"
#include "app/ToolBarWidths.h"
#include "desk/BookPanel.h"
#include "desk/Desk.h"
#include "editing/CharacterFormatting.h"
#include "editing/EditCommands.h"
#include "editing/ParagraphFormatting.h"
#include "editing/SelectionTracking.h"
#include "editing/StartingFormat.h"
#include "editing/StatusBar.h"
#include "editing/TStatusBar.h"
#include "filedialog/qt/FileDialog01.h"
#include "files/DocumentFiles.h"
#include "files/FileKinds.h"
#include "html/qt/Properties01.h"
#include "platform/TApplication.h"
#include "platform/TSpeedButton.h"
#include "platform/TToolBar.h"
#include "platform/WindowFrame.h"
#include "recovery/qt/DocumentRecovery.h"
#include "richedit/qt/TRichEdit.h"
#include "search/SearchCommands.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"
#include "settings/qt/FormPlacement.h"

TForm1::TForm1(const QString& programFolder, QWidget* parent)
    : QWidget(parent), programFolderOverride_(programFolder) {
  buildLayout();
  wireEvents();
  guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  FileDialogInfo.OpenFilters = kOpenFilters;
  FileDialogInfo.SaveFilters = kSaveFilters;

  applyStartingFormat(*reEditor);
  reEditor->Paragraph().setAlignment(quillet::taLeftJustify);

  ProgramFolder = programFolderOverride_.isEmpty() ? QCoreApplication::applicationDirPath()
                                                   : programFolderOverride_;
  if (!ProgramFolder.endsWith('/')) ProgramFolder += '/';

  // Installed, or where the user may not write, the program keeps its
  // settings in the user's configuration folder and starts in the home folder.
  quillet::UserFolders user = quillet::UserFolders::fromEnvironment();
  // A window given its program folder keeps its settings by that folder.
  if (!programFolderOverride_.isEmpty()) user.settingsFolder.clear();
  const quillet::SettingsLocation where =
      quillet::locateSettings(QFile::encodeName(ProgramFolder).toStdString(), user);
  SettingsPath = QFile::decodeName(where.iniPath.c_str());
  // Kept when the settings file cannot be read: the error is shown and the
  // program starts in the first folder.
  CurrentFolder = QFile::decodeName(where.firstFolder.c_str());
  CurrentFolder =
      QFile::decodeName(quillet::prepareSettings(where.iniPath, where.firstFolder).c_str());

  tbAbout->resize(kAboutBarWidth, tbAbout->height());
  State.CurrentFileName = "untitled.rtf";
}

void TForm1::FormShow() {
  // The designed bounds are outer bounds too, as the stored ones are.
  quillet::setOuterGeometry(this, QRect(pos(), size()));
  LoadFormPlacement(this, settingsPath(), "Form");
  const auto [num, den] = quillet::formScale(this);
  editing_.statusBar->setScale(num, den);
}

void TForm1::FormPaint() {
  UpdateCaption(State.CurrentFileName);
  // The book panel keeps the keyboard it was given.
  if (!desk->bookPanel()->isAncestorOf(QApplication::focusWidget())) reEditor->setFocus();
  UpdateStatusBar();
}

bool TForm1::FormClose() {
  const bool mayClose = QuerySaveChanges();
  if (mayClose) {
    documentRecovery->discard();
    documentFiles->DocumentClosed();
    desk->save();
  }
  // The folder and the placement are remembered on every attempt; a settings
  // file that cannot be written is reported but never keeps the window open.
  guarded([this] {
    quillet::writeSettings(QFile::encodeName(settingsPath()).toStdString(),
                           QFile::encodeName(CurrentFolder).toStdString());
    // A full-screen window is remembered at its normal place.
    if (isFullScreen()) setWindowState(windowState() & ~Qt::WindowFullScreen);
    SaveFormPlacement(this, settingsPath(), "Form");
  });
  return mayClose;
}

void TForm1::tbFormatResize(TToolBar* sender) {
  int width = 0;
  if (sender == tbStandard)
    width = kStandardBarWidth;
  else if (sender == tbFormat)
    width = kFormatBarWidth;
  else if (sender == tbEdit)
    width = kEditBarWidth;
  else if (sender == tbAbout)
    width = kAboutBarWidth;
  else
    return;
  if (sender->width() != width) sender->resize(width, sender->height());
}

void TForm1::UpdateCaption(const QString& fileName) {
  // Qt reads "[*]" in a title as the place of its modified marker; doubled,
  // it shows as it is.
  QString caption = fileName + " - Quillet";
  caption.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
  setWindowTitle(caption);
}

void TForm1::UpdateStatusBar() {
  editing_.statusBar->UpdateStatusBar();
}

void TForm1::SyncToolBar() {
  editing_.selectionTracking->SyncToolBar();
}

bool TForm1::QuerySaveChanges() {
  return documentFiles->QuerySaveChanges();
}

void TForm1::SaveDocument() {
  documentFiles->SaveDocument();
}

void TForm1::ShowFindDialog() {
  searchCommands->ShowFindDialog();
}

void TForm1::ShowReplaceDialog() {
  searchCommands->ShowReplaceDialog();
}

void TForm1::sbNewClick() {
  documentFiles->sbNewClick();
}

void TForm1::sbOpenClick() {
  documentFiles->sbOpenClick();
}

void TForm1::sbSaveClick() {
  SaveDocument();
  UpdateCaption(State.CurrentFileName);
  UpdateStatusBar();
  reEditor->setFocus();
}

void TForm1::sbPropertiesClick() {
  ShowHTMLProperties(this);
}

void TForm1::sbAboutClick() {
  // The About box names the program by its fixed title, as the application
  // object does, not by QUILLET_VERSION.
  ShowAboutBox(this, "Quillet 1.0", ProductDescription, MakerNotice, ProductWebPageAddress);
}

void TForm1::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!shownOnce_) {
    shownOnce_ = true;
    guarded([this] { FormShow(); });
    // Work left by a program that ended without saving is offered once the
    // window is on the screen.
    QTimer::singleShot(0, this, [this] { guarded([this] { documentRecovery->offerRecovery(); }); });
  }
}

void TForm1::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  guarded([this] { FormPaint(); });
}

void TForm1::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // A window manager that composites never repaints a window uncovered by a
  // dialog; coming back to the window counts as such a repaint.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) update();
}

void TForm1::closeEvent(QCloseEvent* e) {
  bool close = false;
  guarded([&] { close = FormClose(); });
  if (close)
    e->accept();
  else
    e->ignore();
}
