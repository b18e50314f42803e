#include "filedialog/qt/FileDialog01.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "filedialog/FilterRoutines.h"
#include "filedialog/qt/FolderPath.h"
#include "filedialog/qt/TLsFilelistView27.h"
#include "filedialog/qt/TPathComboBox.h"
#include "platform/Prompts.h"
#include "platform/TSpeedButton.h"
#include "platform/WindowFrame.h"

TFileDialogInfo FileDialogInfo;
TFileDialog* FileDialog = nullptr;

namespace {

std::string bytes(const QString& s) {
  return s.toUtf8().toStdString();
}
QString text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

TFileDialog::TFileDialog(QWidget* parent) : QDialog(parent) {
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  setFixedSize(414, 264);

  auto place = [](QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
  };
  auto label = [this, &place](const char* name, const char* caption, int l, int t, int w, int h) {
    auto* lbl = new QLabel(QString::fromLatin1(caption), this);
    lbl->setObjectName(QString::fromLatin1(name));
    // The desktop's substitute for the dialog font may run wider; a label
    // grows rather than cut its text.
    place(lbl, l, t, std::max(w, lbl->sizeHint().width()), h);
    return lbl;
  };
  auto speedButton = [this](const char* name, QStyle::StandardPixmap pic, const char* hint, int l,
                            int t, int w, int h) {
    auto* b = new TSpeedButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(style()->standardIcon(pic));
    b->setToolTip(QString::fromLatin1(hint));
    b->setAccessibleName(QString::fromLatin1(hint));
    b->setFixedSize(w, h);
    b->move(l, t);
    return b;
  };
  auto button = [this, &place](const char* name, const char* caption, int l, int t) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Neither button is pressed by Enter, not even while it has the focus.
    b->setAutoDefault(false);
    b->setDefault(false);
    place(b, l, t, 75, 25);
    return b;
  };

  Label1 = label("Label1", "Look in: ", 12, 12, 41, 13);
  cbDir = new TPathComboBox(this);
  cbDir->setObjectName(QStringLiteral("cbDir"));
  place(cbDir, 60, 8, 230, 22);
  sbUp = speedButton("sbUp", QStyle::SP_FileDialogToParent, "Up One Level", 320, 8, 23, 22);
  sbNewFolder = speedButton("sbNewFolder", QStyle::SP_FileDialogNewFolder, "Create New Folder", 344,
                            8, 23, 22);
  sbViews = speedButton("sbViews", QStyle::SP_FileDialogDetailedView, "View Menu", 368, 8, 33, 22);
  lbFiles = new TLsFilelistView27(this);
  lbFiles->setObjectName(QStringLiteral("lbFiles"));
  place(lbFiles, 12, 40, 389, 146);
  Label2 = label("Label2", "File name:", 12, 200, 48, 13);
  ebFilename = new QLineEdit(this);
  ebFilename->setObjectName(QStringLiteral("ebFilename"));
  place(ebFilename, 68, 196, 225, 21);
  btnOK = button("btnOK", "OK", 324, 196);
  Label3 = label("Label3", "File type: ", 12, 232, 45, 13);
  cbFilters = new QComboBox(this);  // not editable: entries are for picking only
  cbFilters->setObjectName(QStringLiteral("cbFilters"));
  place(cbFilters, 68, 228, 225, 21);
  btnCancel = button("btnCancel", "Cancel", 324, 228);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto item = [this](const char* name, const char* caption) {
    QAction* a = PopupMenu1->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    return a;
  };
  puTiles = item("puTiles", "Tiles");
  puIcons = item("puIcons", "Icons");
  puList = item("puList", "List");
  puDetails = item("puDetails", "Details");

  // The labels name their fields for screen readers.
  Label1->setBuddy(cbDir);
  Label2->setBuddy(ebFilename);
  Label3->setBuddy(cbFilters);

  setTabOrder(ebFilename, cbFilters);
  setTabOrder(cbFilters, btnOK);
  setTabOrder(btnOK, btnCancel);
  // The list's two views take its place in the chain; one of them is hidden.
  setTabOrder(btnCancel, lbFiles->listPane());
  setTabOrder(lbFiles->listPane(), lbFiles->detailsPane());
  setTabOrder(lbFiles->detailsPane(), cbDir);

  connect(cbDir, &TPathComboBox::Change, this, &TFileDialog::cbDirChange);
  connect(sbUp, &TSpeedButton::Click, this, &TFileDialog::sbUpClick);
  connect(sbNewFolder, &TSpeedButton::Click, this, &TFileDialog::sbNewFolderClick);
  connect(sbViews, &TSpeedButton::Click, this, &TFileDialog::sbViewsClick);
  connect(lbFiles, &TLsFilelistView27::Click, this, &TFileDialog::lbFilesClick);
  connect(lbFiles, &TLsFilelistView27::SelectedByKey, this, &TFileDialog::lbFilesClick);
  connect(lbFiles, &TLsFilelistView27::DblClick, this, &TFileDialog::lbFilesDblClick);
  connect(lbFiles, &TLsFilelistView27::MouseUp, this, &TFileDialog::lbFilesMouseUp);
  // Folders the list opens by keys or its context menu are followed at once,
  // not only at the next mouse release.
  connect(lbFiles, &TLsFilelistView27::Navigated, this, &TFileDialog::followList);
  connect(ebFilename, &QLineEdit::textChanged, this, &TFileDialog::ebFilenameChange);
  connect(cbFilters, &QComboBox::activated, this, &TFileDialog::cbFiltersChange);
  connect(btnOK, &QPushButton::clicked, this, &TFileDialog::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &TFileDialog::btnCancelClick);
  connect(puTiles, &QAction::triggered, this, &TFileDialog::puTilesClick);
  connect(puIcons, &QAction::triggered, this, &TFileDialog::puIconsClick);
  connect(puList, &QAction::triggered, this, &TFileDialog::puListClick);
  connect(puDetails, &QAction::triggered, this, &TFileDialog::puDetailsClick);
}

TFileDialog::~TFileDialog() = default;

bool TFileDialog::saveMode() const {
  return FileDialogInfo.Mode == fdSave;
}

const std::vector<std::string>& TFileDialog::modeLines() const {
  return saveMode() ? SaveFilterLines : OpenFilterLines;
}

QString TFileDialog::shownFolder() const {
  const QString dir = lbFiles->Directory();
  return filelist::isDrives(dir) ? QString() : dir;
}

QString TFileDialog::typedPath() const {
  const QString typed = ebFilename->text();
  // A path typed or pasted whole is taken as it is, or from the home folder.
  if (typed.startsWith('/')) return typed;
  if (typed.startsWith(QLatin1String("~/"))) {
    QString home = QDir::homePath();
    if (home.endsWith('/')) home.chop(1);
    return home + typed.mid(1);
  }
  return shownFolder() + typed;
}

void TFileDialog::updateFileName() {
  // Until the name box is filled, FileName still holds the caller's name.
  if (started_) FileDialogInfo.FileName = typedPath();
}

void TFileDialog::start() {
  TFileDialogInfo& info = FileDialogInfo;
  if (info.Mode != fdOpen && info.Mode != fdSave) info.Mode = fdOpen;
  OpenFilterLines = quillet::splitFilterLines(bytes(info.OpenFilters));
  SaveFilterLines = quillet::splitFilterLines(bytes(info.SaveFilters));
  if (info.OpenFilterIndex < 1) info.OpenFilterIndex = 1;
  if (info.SaveFilterIndex < 1) info.SaveFilterIndex = 1;
  lbFiles->setMultiSelect(info.MultiSelect);

  // A relative folder is taken from where the program stands now, before
  // the current directory moves.
  if (!info.Folder.isEmpty()) info.Folder = filelist::folderPath(info.Folder);
  QDir::setCurrent(info.Folder);  // a failure is ignored
  if (info.Folder.isEmpty()) info.Folder = QStringLiteral("/");
  cbDir->setPath(info.Folder);  // its change points the list there
  info.Folder = cbDir->Path();
  // The list shows the requested folder if it exists and the root otherwise;
  // the combo and Folder keep the requested path either way. Each folder is
  // read once: the list is pointed only where it is not yet.
  if (lbFiles->Directory() != cbDir->Path()) lbFiles->setDirectory(cbDir->Path());
  if (lbFiles->Directory() != cbDir->Path()) lbFiles->setDirectory(QStringLiteral("/"));

  // A caller's index beyond its specification is held to the last line.
  std::int32_t& index = saveMode() ? info.SaveFilterIndex : info.OpenFilterIndex;
  const auto& lines = modeLines();
  if (index > static_cast<std::int32_t>(lines.size()))
    index = static_cast<std::int32_t>(lines.size());
  const std::string line = lines[static_cast<std::size_t>(index - 1)];

  setWindowTitle(text(quillet::FilterTitle(line)));
  cbFilters->clear();
  cbFilters->addItems(
      QString::fromStdString(quillet::FilterDescriptions(lines)).split(QStringLiteral("\r\n")));
  cbFilters->removeItem(cbFilters->count() - 1);  // behind the last line's CR LF
  cbFilters->setCurrentIndex(index - 1);
  const std::string name(quillet::fileNamePart(bytes(info.FileName)));
  started_ = true;
  ebFilename->setText(saveMode() ? text(quillet::ApplyFilterExt(name, line)) : text(name));
  updateFileName();
  lbFiles->setMask(text(quillet::FilterMask(line)));
}

int ExecuteFileDialog() {
  if (FileDialogInfo.OpenFilters.isEmpty() || FileDialogInfo.SaveFilters.isEmpty())
    return fdCancelled;
  TFileDialog dialog;
  FileDialog = &dialog;
  struct Reset {
    ~Reset() { FileDialog = nullptr; }
  } reset;
  dialog.start();
  // Centred by its outer bounds, and again once the window manager has
  // framed it and the frame is known exactly.
  quillet::placeWhenFramed(&dialog, [&dialog] {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      const QSize outer = quillet::outerSize(&dialog);
      quillet::moveFrame(&dialog, QPoint(area.left() + (area.width() - outer.width()) / 2,
                                         area.top() + (area.height() - outer.height()) / 2));
    }
  });
  return dialog.exec() == fdAccepted ? fdAccepted : fdCancelled;
}

void TFileDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFileDialog::FormShow() {
  ebFilename->setFocus();
  puListClick();
}

void TFileDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
  }
  QDialog::keyPressEvent(event);
}

void TFileDialog::reject() {
  done(fdCancelled);
}

void TFileDialog::done(int result) {
  const TFileDialogInfo& info = FileDialogInfo;
  if (result == fdAccepted && saveMode() && info.MayAcceptSave &&
      !info.MayAcceptSave(info.SaveFilterIndex, info.FileName)) {
    ebFilename->setFocus();  // the user goes on with the name
    return;
  }
  QDialog::done(result);
}

void TFileDialog::ebFilenameChange() {
  updateFileName();
}

void TFileDialog::cbDirChange() {
  FileDialogInfo.Folder = cbDir->Path();
  lbFiles->setDirectory(FileDialogInfo.Folder);
  updateFileName();
}

void TFileDialog::followList() {
  FileDialogInfo.Folder = lbFiles->Directory();
  cbDir->setPath(FileDialogInfo.Folder);
  FileDialogInfo.Folder = cbDir->Path();
  updateFileName();
}

void TFileDialog::lbFilesMouseUp() {
  followList();
}

void TFileDialog::sbUpClick() {
  lbFiles->OneLevelUp();
  followList();
}

void TFileDialog::sbNewFolderClick() {
  lbFiles->NewFolder();
}

void TFileDialog::sbViewsClick() {
  // The menu hangs below the button's right edge, measured from the outer frame.
  const QRect frame = frameGeometry();
  PopupMenu1->popup(QPoint(frame.left() + sbViews->x() + sbViews->width(),
                           frame.top() + sbViews->y() + sbViews->height()));
}

void TFileDialog::checkView(QAction* item) {
  for (QAction* a : {puTiles, puIcons, puList, puDetails}) a->setChecked(a == item);
}

void TFileDialog::puTilesClick() {
  checkView(puTiles);
  lbFiles->setViewStyle(TLsFilelistView27::vsIcon);
}

void TFileDialog::puIconsClick() {
  checkView(puIcons);
  lbFiles->setViewStyle(TLsFilelistView27::vsSmallIcon);
}

void TFileDialog::puListClick() {
  checkView(puList);
  lbFiles->setViewStyle(TLsFilelistView27::vsList);
}

void TFileDialog::puDetailsClick() {
  checkView(puDetails);
  lbFiles->setViewStyle(TLsFilelistView27::vsReport);
}

bool TFileDialog::itemIsPickable(int i) const {
  // Folders, drives and the parent entry are never taken, whatever their names.
  if (lbFiles->ItemKindAt(i) != TLsFilelistView27::ItemKind::File) return false;
  const std::string name = bytes(lbFiles->ItemCaption(i));
  return name != ".." && !quillet::fileExtension(name).empty();
}

void TFileDialog::pickItem(int i) {
  ebFilename->setText(lbFiles->ItemCaption(i));
  FileDialogInfo.FileName = shownFolder() + lbFiles->ItemCaption(i);
  FileDialogInfo.FileList = FileDialogInfo.FileName;
}

void TFileDialog::lbFilesClick() {
  const std::vector<int> rows = lbFiles->SelectedItems();
  if (rows.size() == 1) {
    if (itemIsPickable(rows.front())) pickItem(rows.front());
  } else if (rows.size() > 1) {
    QString names, list;
    for (int i : rows) {
      if (!itemIsPickable(i)) continue;
      names += '"' + lbFiles->ItemCaption(i) + QStringLiteral("\" ");
      list += shownFolder() + lbFiles->ItemCaption(i) + QStringLiteral("\r\n");
    }
    ebFilename->setText(names);
    FileDialogInfo.FileList = list;
  }
}

void TFileDialog::lbFilesDblClick() {
  // A double-click on a folder has already opened it and left nothing highlighted.
  const std::vector<int> rows = lbFiles->SelectedItems();
  if (rows.size() != 1 || !itemIsPickable(rows.front())) return;
  pickItem(rows.front());
  done(fdAccepted);
}

void TFileDialog::cbFiltersChange(int k) {
  const auto& lines = modeLines();
  if (k < 0 || k >= static_cast<int>(lines.size())) return;
  const std::string& line = lines[static_cast<std::size_t>(k)];
  if (saveMode()) {
    // Keeps the typed name and swaps its extension for the line's.
    ebFilename->setText(text(quillet::ApplyFilterExt(bytes(ebFilename->text()), line)));
    updateFileName();
    setWindowTitle(text(quillet::FilterTitle(line)));
    lbFiles->setMask(text(quillet::FilterMask(line)));
    FileDialogInfo.SaveFilterIndex = k + 1;
  } else {
    setWindowTitle(text(quillet::FilterTitle(line)));
    lbFiles->setMask(text(quillet::FilterMask(line)));
    ebFilename->clear();
    updateFileName();
    FileDialogInfo.OpenFilterIndex = k + 1;
  }
}

void TFileDialog::btnOKClick() {
  const QString typed = ebFilename->text();
  const QString path = FileDialogInfo.FileName;
  // The drive view with a name that is no full path: there is no folder to
  // take it from or put it in. The name stays for the user to go on with.
  if (!QDir::isAbsolutePath(path)) return;
  const QFileInfo target(path);
  if (saveMode()) {
    // Any name is taken, but only into a folder that exists: the caller
    // would otherwise fail after the dialog has gone.
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) return refuse(folder + QStringLiteral(" does not exist"));
    return done(fdAccepted);
  }
  if (target.isFile()) return done(fdAccepted);
  if (typed.isEmpty()) return;  // nothing named
  if (target.isDir()) return openTypedFolder(path);
  refuse(path +
         (target.exists() ? QStringLiteral(" is not a file") : QStringLiteral(" does not exist")));
}

void TFileDialog::openTypedFolder(const QString& path) {
  lbFiles->setDirectory(path);
  if (lbFiles->Directory() != filelist::folderPath(path))
    return refuse(path + QStringLiteral(" cannot be opened"));
  ebFilename->clear();
  followList();
}

void TFileDialog::refuse(const QString& why) {
  // The typed text stays, so that the user can correct it.
  prompts::showMessage(this, why);
  ebFilename->setFocus();
}

void TFileDialog::btnCancelClick() {
  done(fdCancelled);
}
