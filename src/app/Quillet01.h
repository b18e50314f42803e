#pragma once
// The main window: tool bars, the editing area and the status bar, and the
// program-wide state (document name and folder, modified flag, current
// character and paragraph format). It owns the subsystems and routes each
// control's event to the subsystem that does the work; what only the window
// itself uses is private.
#include <QString>
#include <QWidget>
#include <memory>

#include "editing/EditingWiring.h"
#include "editing/EditorState.h"

class TRichEdit;
class TSpeedButton;
class TToolBar;
class TStatusBar;
class SearchCommands;
class DocumentFiles;
class DocumentRecovery;
class Desk;
class QHBoxLayout;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  /// `programFolder` replaces the executable's folder (for tests); empty
  /// means the executable's folder.
  explicit TForm1(const QString& programFolder = QString(), QWidget* parent = nullptr);
  ~TForm1() override;

  // --- Program-wide state ----------------------------------------------
  /// Folder of the executable, ending in a separator.
  QString ProgramFolder;
  /// Folder of the current document, ending in a separator.
  QString CurrentFolder;
  /// Modified flag, document name and current format.
  EditorState State;

  /// The settings file: in the user's configuration folder for an installed
  /// program or an unwritable folder, beside the executable otherwise
  /// (SettingsLocation.h). Set by FormCreate.
  QString settingsPath() const { return SettingsPath; }

  // --- Routines used across subsystems -----------------------------------
  /// Caption: the name followed by " - Quillet".
  void UpdateCaption(const QString& fileName);
  void UpdateStatusBar();
  void SyncToolBar();
  bool QuerySaveChanges();
  void SaveDocument();
  void ShowFindDialog();
  void ShowReplaceDialog();

  // --- Controls --------------------------------------------------------
  TToolBar* tbStandard = nullptr;
  TToolBar* tbEdit = nullptr;
  TToolBar* tbAbout = nullptr;
  TToolBar* tbFormat = nullptr;
  TRichEdit* reEditor = nullptr;
  /// The editor's row, where the book panel joins it.
  QHBoxLayout* EditorRow = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  /// The editor's context menu and its items (pmUndo, pmCut...).
  EditPopupMenu PopupMenu1;
  /// The format tool bar's boxes and buttons (cbFontName, sbBold...) and
  /// every command's button (controls().button(Command::Cut) is sbCut).
  const EditingControls& controls() const { return controls_; }

  // --- Subsystems ------------------------------------------------------
  std::unique_ptr<SearchCommands> searchCommands;
  std::unique_ptr<DocumentFiles> documentFiles;
  /// Snapshots of unsaved work, and their recovery after a crash.
  DocumentRecovery* documentRecovery = nullptr;
  /// Punctuation as you type, the book panel, zoom, full screen, help.
  Desk* desk = nullptr;

  // --- Event handlers --------------------------------------------------
  void FormCreate();
  void FormShow();
  void FormPaint();
  /// Returns false when the close was aborted.
  bool FormClose();
  void tbFormatResize(TToolBar* sender);
  void sbNewClick();
  void sbOpenClick();
  void sbSaveClick();
  void sbPropertiesClick();
  void sbAboutClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void buildLayout();
  void wireEvents();

  QString SettingsPath;
  QWidget* ControlBar1 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  /// The editing controls (the boxes and the command buttons).
  EditingControls controls_;
  /// Formatting, edit commands, selection tracking and the status bar.
  EditingSubsystems editing_;
  QString programFolderOverride_;
  bool shownOnce_ = false;
};
