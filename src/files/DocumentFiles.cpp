#include "files/DocumentFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <exception>

#include "book/qt/CoverPicture.h"
#include "filedialog/qt/FileDialog01.h"
#include "files/BackgroundSave.h"
#include "files/DocumentGuard.h"
#include "files/FileKinds.h"
#include "files/ReadWhileFilling.h"
#include "files/SaveTarget.h"
#include "formats/ContentKind.h"
#include "formats/DocumentFile.h"
#include "formats/epub/EpubWriter.h"
#include "formats/html/HtmlWriter.h"
#include "html/qt/Properties01.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"
#include "util/ByteSink.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

namespace {

// Splits a full path into its folder (with the trailing separator) and name.
void splitPath(const QString& path, QString& folder, QString& name) {
  const int slash = path.lastIndexOf('/');
  folder = path.left(slash + 1);
  name = path.mid(slash + 1);
}

std::string local(const QString& s) {
  return s.toUtf8().toStdString();
}

}  // namespace

DocumentFiles::DocumentFiles(QWidget* window, TRichEdit* editor, EditorState& state,
                             QString& currentFolder, std::function<void()> refresh)
    : window_(window),
      reEditor_(editor),
      state_(state),
      currentFolder_(currentFolder),
      refresh_(std::move(refresh)),
      save_(std::make_unique<BackgroundSave>(editor)),
      guard_(std::make_unique<DocumentGuard>(
          window, [this] { return state_.DocumentModified; }, [this] { return save_->busy(); })) {
  guard_->reload = [this] { openAs(QString(ownFile_), okRichText); };
}

DocumentFiles::~DocumentFiles() = default;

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
  // Another file is replaced only when the user says so.
  FileDialogInfo.MayAcceptSave = [this](int kind, const QString& path) {
    return savetarget::mayReplace(FileDialog, kind, path, ownFile_) &&
           guard_->mayWrite(savetarget::writtenFile(kind, path));
  };
  const int result = ExecuteFileDialog();
  FileDialogInfo.MayAcceptSave = nullptr;
  if (result == fdCancelled) return false;

  // An export writes another file and leaves the document as it was: its
  // name, its own file and its unsaved changes, which a close still asks
  // about. The document itself is not saved by it.
  if (savetarget::isExport(FileDialogInfo.SaveFilterIndex)) {
    {
      const InputHold::Scope held(save_->input());
      WriteEPUB(savetarget::writtenFile(FileDialogInfo.SaveFilterIndex, FileDialogInfo.FileName));
    }
    // The book check, once the input held back is the user's again.
    if (!bookWarnings_.empty()) {
      QStringList lines;
      for (const std::string& w : bookWarnings_) lines << QString::fromStdString(w);
      prompts::showWarning(window_, "Save As EPUB", lines.join('\n'));
    }
    return false;
  }

  splitPath(FileDialogInfo.FileName, currentFolder_, state_.CurrentFileName);
  const QString path = currentFolder_ + state_.CurrentFileName;
  // Keys typed from here on follow once the outcome is recorded: they
  // neither reach the file nor lose their modified flag.
  const InputHold::Scope held(save_->input());
  // The document's own kinds keep what they replace; it counts once written.
  // Copied on the worker: a long book's copy takes as long as its save.
  quillet::VersionStore::Pending kept;
  if (FileDialogInfo.SaveFilterIndex == skRichText || FileDialogInfo.SaveFilterIndex == skPlainText)
    save_->onWorker([&] { kept = guard_->keepVersion(path); });
  switch (FileDialogInfo.SaveFilterIndex) {
    case skHtm:
    case skHtml:
      WriteHTML();
      break;
    case skRichText: {
      // As TRichEdit::LinesSaveToFile writes it, with the book's details.
      quillet::Document model = save_->readModel();
      model.info = info_;
      const std::string file = QFile::encodeName(path).toStdString();
      save_->onWorker([&] {
        quillet::saveRtfFile(file, model);
        model = quillet::Document();  // a novel's model is freed here, not on the window's thread
      });
      break;
    }
    case skPlainText:
    default: {
      QByteArray text = save_->readText();  // Text() as UTF-8
      const std::string file = local(path);
      save_->onWorker([&] {
        quillet::writePlainTextFile(
            file, std::string_view(text.constData(), std::size_t(text.size())), textLineEnds_);
        text = QByteArray();
      });
      break;
    }
  }
  if (kept) save_->onWorker([&] { guard_->keptVersion(kept); });
  ownFile_ = savetarget::writtenFile(FileDialogInfo.SaveFilterIndex, path);
  guard_->written(ownFile_);
  state_.DocumentModified = false;
  ended();
  return true;
}

void DocumentFiles::sbNewClick() {
  if (!QuerySaveChanges()) return;
  reEditor_->Clear();
  state_.CurrentFileName = "untitled.rtf";
  textLineEnds_ = quillet::LineEnd::Lf;
  ownFile_.clear();
  info_ = quillet::DocumentInfo{};
  guard_->closed();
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

void DocumentFiles::OpenFile(const QString& path) {
  openAs(path, okRichText);
}

void DocumentFiles::openAs(const QString& path, int kind) {
  // A file someone else is editing opens only when the user says how.
  const DocumentGuard::OpenChoice choice = guard_->prepareOpen(path);
  if (choice == DocumentGuard::OpenChoice::Cancel) return;
  struct DropUnlessOpened {
    DocumentGuard& guard;
    bool opened = false;
    ~DropUnlessOpened() {
      if (!opened) guard.dropPrepared();
    }
  } prepared{*guard_};
  // The document is replaced only once the new file has been read whole.
  quillet::LineEnd ends = quillet::LineEnd::Lf;  // an RTF file's text gets the system's
  quillet::DocumentInfo info;
  if (kind == okPlainText) {
    if (!mayOpenAsText(path)) return;
    const std::string text = quillet::readPlainTextFile(local(path), &ends);
    reEditor_->setTextInPlainFormat(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  } else {
    // By what the file holds; on the HTML line, markup that does not say
    // it is HTML (a fragment) is read as HTML all the same.
    const std::string file = QFile::encodeName(path).toStdString();
    quillet::InputFormat format = quillet::detectInputFormat(file);
    if (kind == okHtml && format == quillet::InputFormat::Text) format = quillet::InputFormat::Html;
    if (format == quillet::InputFormat::Docx || format == quillet::InputFormat::Odt) {
      // A package takes as long to read as the editor to fill: read on a
      // thread of its own while the editor fills with what is read.
      info = readWhileFilling(*reEditor_, file, format);
    } else {
      quillet::DocumentBuilder builder;
      quillet::readDocumentFile(file, builder, format, {}, quillet::plainTextFormat(),
                                [&](quillet::LineEnd e) { ends = e; });
      quillet::Document& doc = builder.document();
      info = std::move(doc.info);
      reEditor_->loadDocument(doc);
    }
  }
  textLineEnds_ = ends;
  info_ = std::move(info);
  splitPath(path, currentFolder_, state_.CurrentFileName);
  if (choice == DocumentGuard::OpenChoice::OpenCopy) {
    ended();
    becomeUntitledCopy();
    refresh_();
    return;
  }
  ownFile_ = path;
  guard_->opened(path);
  prepared.opened = true;
  state_.DocumentModified = false;
  ended();
  refresh_();
}

bool DocumentFiles::mayOpenAsText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return true;  // the reader reports it
  const QByteArray head = file.read(qint64(quillet::kContentHeadBytes));
  if (!quillet::plainlyNotText(std::string_view(head.constData(), std::size_t(head.size()))))
    return true;
  const QString name = path.mid(path.lastIndexOf('/') + 1);
  return prompts::askYesNo(window_, "Confirm",
                           name + " does not look like text. Open it as text anyway?") ==
         prompts::Answer::Yes;
}

// --- The HTML export, as the save command's HTML kinds write it ---

QString DocumentFiles::htmlFileName(const QString& name) {
  if (name.isEmpty()) return QString();
  if (name.endsWith(".html", Qt::CaseInsensitive)) return name;
  const int dot = name.lastIndexOf('.');
  if (dot < 0) return name + ".htm";
  return name.left(dot) + ".htm";
}

QString DocumentFiles::epubFileName(const QString& name) {
  if (name.isEmpty()) return QString();
  if (name.endsWith(".epub", Qt::CaseInsensitive)) return name;
  const int dot = name.lastIndexOf('.');
  if (dot <= 0) return name + ".epub";
  return name.left(dot) + ".epub";
}

void DocumentFiles::WriteEPUB(const QString& path) {
  if (QFileInfo(path).fileName().isEmpty()) throw quillet::cannotCreate(local(path));
  quillet::epub::BookInfo info =
      quillet::epub::bookInfoOf(info_, local(HTMLTitle), local(QFileInfo(path).fileName()),
                                quillet::epub::defaultLanguage(), quillet::epub::modifiedNow());
  // The author's picture, checked and fitted, or one drawn from the title.
  info.cover = quillet::book::coverPicture(info);
  // Read in slices and written on a worker, as the other saves are.
  bookWarnings_.clear();
  quillet::Document model = save_->readModel();
  const std::string target = local(path);
  save_->onWorker([&] {
    quillet::SafeFileWriter file(target);
    quillet::FileSink sink(file);
    bookWarnings_ = quillet::epub::writeEpub(model, info, sink);
    model = quillet::Document();
    file.commit();
  });
}

void DocumentFiles::WriteHTML() {
  const int savedStart = reEditor_->SelStart();
  const InputHold::Scope held(save_->input());

  // Whatever happens while writing, the editor comes back as the user left
  // it: visible, editable, with a caret at the old selection start.
  struct Restore {
    TRichEdit* e;
    int start;
    ~Restore() {
      e->setSelStart(start);
      e->setSelLength(0);
      e->setHideSelection(false);
      e->setReadOnly(false);
      e->setVisible(true);
      e->setFocus();
    }
  } restore{reEditor_, savedStart};

  const QString name = htmlFileName(state_.CurrentFileName);
  if (name.isEmpty()) throw quillet::cannotCreate(currentFolder_.toUtf8().toStdString());

  // Streamed straight into the file on a worker thread; the file replaces
  // an old one only once it is complete. The editor shows the document
  // meanwhile and is hidden, read-only, only for the moment in which the
  // tags' last format is taken over below.
  quillet::Document model = save_->readModel();
  const std::string target = (currentFolder_ + name).toUtf8().toStdString();
  const std::string title = HTMLTitle.toUtf8().toStdString();
  quillet::HtmlLastFormat last;
  bool written = false;
  std::exception_ptr failure;
  try {
    save_->onWorker([&] {
      quillet::SafeFileWriter file(target);
      quillet::FileSink sink(file);
      quillet::writeHtml(model, title, sink, &last);
      written = true;
      model = quillet::Document();
      file.commit();
    });
  } catch (...) {
    failure = std::current_exception();
  }
  reEditor_->setHideSelection(true);
  reEditor_->setReadOnly(true);
  reEditor_->setVisible(false);

  // The tags describe the document's last character; it becomes the current
  // format, as it would have while the tags were built.
  if (written) {
    state_.CurrentColor = last.format.color;
    state_.CurrentFontName = QString::fromStdString(last.format.name);
    state_.CurrentFontSize = last.format.points();
    state_.CurrentStyle = last.format.style;
    state_.CurrentAlignment = last.alignment;
  }
  if (failure) std::rethrow_exception(failure);
}
