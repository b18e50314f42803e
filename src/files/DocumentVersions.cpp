// The document's earlier versions and the document as a copy: the parts of
// DocumentFiles that DocumentGuard's lock and versions call for.
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QWidget>

#include "files/DocumentFiles.h"
#include "files/DocumentGuard.h"
#include "files/EarlierVersions.h"
#include "formats/DocumentFile.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"

namespace {

std::string local(const QString& s) {
  return QFile::encodeName(s).toStdString();
}

}  // namespace

void DocumentFiles::becomeUntitledCopy() {
  state_.CurrentFileName = "untitled.rtf";
  ownFile_.clear();
  guard_->closed();
  state_.DocumentModified = true;
}

void DocumentFiles::DocumentClosed() {
  guard_->closed();
}

void DocumentFiles::AdoptRecovered(const QString& path) {
  if (ownFile_.isEmpty()) guard_->adopt(path);
}

void DocumentFiles::loadVersion(const QString& path, quillet::DocumentInfo* details) {
  quillet::LineEnd ends = textLineEnds_;
  if (path.endsWith(".txt", Qt::CaseInsensitive)) {
    const std::string text = quillet::readPlainTextFile(local(path), &ends);
    reEditor_->setTextInPlainFormat(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  } else if (details) {
    quillet::Document doc = quillet::loadDocumentFile(local(path), &ends);
    reEditor_->loadDocument(doc);
    *details = std::move(doc.info);
  } else {
    reEditor_->LinesLoadFromFile(path, &ends);
  }
  textLineEnds_ = ends;
}

void DocumentFiles::ShowEarlierVersions() {
  const QString name = state_.CurrentFileName;
  const std::vector<quillet::KeptVersion> kept = ownFile_.isEmpty()
                                                     ? std::vector<quillet::KeptVersion>()
                                                     : guard_->versions().list(local(ownFile_));
  if (kept.empty()) {
    prompts::showMessage(window_, "There are no earlier versions of " + name + ".");
    return;
  }
  QList<EarlierVersion> rows;
  for (const quillet::KeptVersion& v : kept) {
    EarlierVersion row;
    row.path = QFile::decodeName(v.path.c_str());
    row.saved = QDateTime::fromMSecsSinceEpoch(v.modifiedNs / 1'000'000);
    row.size = qint64(v.size);
    row.firstLine = firstLineOf(row.path);
    rows << row;
  }
  const VersionChoice choice = chooseEarlierVersion(window_, name, rows);
  if (choice.action == VersionAction::Cancel || choice.row < 0 || choice.row >= rows.size()) return;
  const EarlierVersion& version = rows[choice.row];
  if (choice.action == VersionAction::ReplaceCurrent) {
    const QString question = "Replace the text of " + name + " with its version saved " +
                             QLocale().toString(version.saved, QLocale::ShortFormat) + "?";
    if (prompts::askYesNo(window_, window_ ? window_->windowTitle() : QString(), question) !=
        prompts::Answer::Yes)
      return;
    loadVersion(version.path);
    // The file on the disk is as it was: the document differs from it.
    state_.DocumentModified = true;
    refresh_();
    return;
  }
  if (!QuerySaveChanges()) return;
  // A copy of the version as it was saved: its book's details too.
  quillet::DocumentInfo details;
  loadVersion(version.path, &details);
  info_ = std::move(details);
  ended();
  becomeUntitledCopy();
  refresh_();
}
