#include "app/DocumentFiles.h"

#include <QFileInfo>

#include "app/FileKinds.h"
#include "filedialog/qt/FileDialog01.h"
#include "platform/Prompts.h"
#include "richedit/DocumentFile.h"
#include "richedit/qt/TRichEdit.h"

namespace {

// Splits a full path into its folder (with the trailing separator) and name.
void splitPath(const QString& path, QString& folder, QString& name) {
  const int slash = path.lastIndexOf('/');
  folder = path.left(slash + 1);
  name = path.mid(slash + 1);
}

std::string local(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

DocumentFiles::DocumentFiles(QWidget* window, TRichEdit* editor, EditorState& state,
                             QString& currentFolder, std::function<void()> refresh)
    : window_(window),
      reEditor_(editor),
      state_(state),
      currentFolder_(currentFolder),
      refresh_(std::move(refresh)) {}

void DocumentFiles::ended() {
  if (documentEnded) documentEnded();
}

bool DocumentFiles::QuerySaveChanges() {
  if (!state_.DocumentModified || reEditor_->TextLength() == 0) return true;
  switch (prompts::askYesNoCancel(window_, "Information", "Save current document?")) {
    case prompts::Answer::Cancel:
      return false;
    case prompts::Answer::No:
      return true;
    case prompts::Answer::Yes:
      // A cancelled save keeps the document: the command that asked stops.
      // A failed save throws and ends that command as well.
      return SaveDocument();
  }
  return false;
}

bool DocumentFiles::SaveDocument() {
  FileDialogInfo.Mode = fdSave;
  FileDialogInfo.SaveFilterIndex = skHtml;
  FileDialogInfo.Folder = currentFolder_;
  FileDialogInfo.FileName = currentFolder_ + state_.CurrentFileName;
  if (ExecuteFileDialog() == fdCancelled) return false;

  splitPath(FileDialogInfo.FileName, currentFolder_, state_.CurrentFileName);
  const QString path = currentFolder_ + state_.CurrentFileName;
  switch (FileDialogInfo.SaveFilterIndex) {
    case skHtm:
    case skHtml:
      WriteHTML();
      break;
    case skRichText:
      reEditor_->LinesSaveToFile(path);
      break;
    case skPlainText:
    default: {
      const QByteArray text = reEditor_->Text().toUtf8();  // a novel is not copied once more
      quillet::writePlainTextFile(local(path),
                                  std::string_view(text.constData(), std::size_t(text.size())));
      break;
    }
  }
  state_.DocumentModified = false;
  ended();
  return true;
}

void DocumentFiles::sbNewClick() {
  if (!QuerySaveChanges()) return;
  reEditor_->Clear();
  state_.CurrentFileName = "untitled.rtf";
  ended();
  refresh_();
}

void DocumentFiles::sbOpenClick() {
  if (!QuerySaveChanges()) return;
  FileDialogInfo.Mode = fdOpen;
  FileDialogInfo.OpenFilterIndex = okRichText;
  FileDialogInfo.Folder = currentFolder_;
  FileDialogInfo.FileName.clear();
  if (ExecuteFileDialog() == fdCancelled) return;

  openAs(FileDialogInfo.FileName, FileDialogInfo.OpenFilterIndex);
}

void DocumentFiles::OpenFile(const QString& path) { openAs(path, okRichText); }

void DocumentFiles::openAs(const QString& path, int kind) {
  // The document is replaced only once the new file has been read whole.
  if (kind == okPlainText) {
    const std::string text = quillet::readPlainTextFile(local(path));
    reEditor_->setTextInPlainFormat(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  } else {
    reEditor_->LinesLoadFromFile(path);
  }
  splitPath(path, currentFolder_, state_.CurrentFileName);
  state_.DocumentModified = false;
  ended();
  refresh_();
}
