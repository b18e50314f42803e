#pragma once
// The program's own modal open/save dialog. A caller fills the request record
// FileDialogInfo (mode, the mode's filter index, folder, proposed name; the two
// filter specifications are set once at start-up), calls ExecuteFileDialog and
// reads the record back: FileName is the chosen file's full path, and the
// mode's filter index is the line of the filter specification the user left
// selected, which names the file kind. The kind never follows from the
// extension of the typed name.
//
// The dialog browses folders with its own file list (TLsFilelistView27) and
// path combo (TPathComboBox). Folders are absolute and end in "/"; while the
// list shows the drive view, the list, the combo and Folder hold "Drives" and
// there is no folder to put a file in.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filedialog/qt/FileDialogCodes.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TLsFilelistView27;
class TPathComboBox;
class TSpeedButton;

/// The request and result of one run of the file dialog.
struct TFileDialogInfo {
  /// fdOpen or fdSave; any other value becomes fdOpen when the dialog starts.
  std::int32_t Mode = 0;
  /// In: only the name part is used (the name box). Out: the name box's
  /// text as a full path, kept up to date while the dialog runs: a typed
  /// "/..." as it is, "~/..." from the home folder, anything else joined
  /// behind the shown folder.
  QString FileName;
  /// Out: the full path of the file picked in the list; after a pick of
  /// several, each full path followed by CR LF.
  QString FileList;
  /// In: the folder to show first ("" is "/"). Out: the path combo's folder,
  /// ending in "/".
  QString Folder;
  /// Allows several files to be highlighted in the list.
  bool MultiSelect = false;
  /// Filter specifications, lines of "title|description|mask". Both must be
  /// set whatever the mode.
  QString OpenFilters;
  /// 1-based line of OpenFilters shown first, and the line picked in open mode.
  std::int32_t OpenFilterIndex = 0;
  QString SaveFilters;
  /// 1-based line of SaveFilters shown first, and the line picked in save mode.
  std::int32_t SaveFilterIndex = 0;
  /// Save mode: asked before the dialog accepts a name (OK, a double-click
  /// on a file) with the filter index and the full path; false keeps the
  /// dialog open with the name as it stands. Unset: every name is accepted.
  std::function<bool(std::int32_t saveFilterIndex, const QString& fileName)> MayAcceptSave;
};

/// The one request record; its fields keep their values between runs.
extern TFileDialogInfo FileDialogInfo;

/// Shows the dialog modally on FileDialogInfo and returns fdAccepted when the
/// user accepted a file (OK, or a double-click on a file) and fdCancelled when
/// the user cancelled (Cancel or the close box). Returns fdCancelled without
/// showing anything when either filter specification is empty.
int ExecuteFileDialog();

class TFileDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TFileDialog(QWidget* parent = nullptr);
  ~TFileDialog() override;

  QLabel* Label1;
  TPathComboBox* cbDir;
  TSpeedButton* sbUp;
  TSpeedButton* sbNewFolder;
  TSpeedButton* sbViews;
  TLsFilelistView27* lbFiles;
  QLabel* Label2;
  QLineEdit* ebFilename;
  QPushButton* btnOK;
  QLabel* Label3;
  QComboBox* cbFilters;
  QPushButton* btnCancel;
  QMenu* PopupMenu1;
  QAction* puTiles;
  QAction* puIcons;
  QAction* puList;
  QAction* puDetails;

  /// The lines of the two filter specifications, for the time of one run.
  std::vector<std::string> OpenFilterLines;
  std::vector<std::string> SaveFilterLines;

  void FormShow();
  void ebFilenameChange();
  void cbDirChange();
  void lbFilesMouseUp();
  void sbUpClick();
  void sbNewFolderClick();
  void sbViewsClick();
  void puTilesClick();
  void puIconsClick();
  void puListClick();
  void puDetailsClick();
  void lbFilesClick();
  void lbFilesDblClick();
  /// k is the picked entry from 0, line k + 1 of the mode's lines.
  void cbFiltersChange(int k);
  void btnOKClick();
  void btnCancelClick();

  /// The close box (and anything else that rejects) counts as Cancel.
  void reject() override;
  /// Every way of accepting in save mode asks MayAcceptSave first.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  /// Enter and Esc press no button and do not close the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend int ExecuteFileDialog();

  bool saveMode() const;
  const std::vector<std::string>& modeLines() const;
  /// Fills the controls from FileDialogInfo once the window exists.
  void start();
  /// The list's folder, or "" in the drive view.
  QString shownFolder() const;
  /// The name box's text as a path: a text starting with "/" as it is, one
  /// starting with "~/" from the home folder, anything else joined behind
  /// the shown folder.
  QString typedPath() const;
  /// FileName := the name box's text as a path.
  void updateFileName();
  /// Shows the folder the user typed in the list and empties the name box.
  void openTypedFolder(const QString& path);
  /// OK refused: says why and keeps the typed text.
  void refuse(const QString& why);
  /// The combo and Folder follow the list's folder.
  void followList();
  void checkView(QAction* item);
  /// True when item i of the list is a file whose name has an extension.
  bool itemIsPickable(int i) const;
  void pickItem(int i);

  bool started_ = false;
};

/// The dialog window while ExecuteFileDialog runs; null otherwise.
extern TFileDialog* FileDialog;
