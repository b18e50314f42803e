#pragma once
// The document's life: New, Open, Save, the HTML and EPUB exports and the question
// that guards unsaved changes. One document at a time lives in the editor;
// its name, folder and modified flag are the main window's. The file kind of
// a transfer is the filter line chosen in the file dialog, never the name's
// extension.
//
// Nothing is lost: Open replaces the document only once the new file has
// been read, every save replaces its target whole, and a prompt answered Yes
// whose save was cancelled or failed stops the command that asked.
//
// A save of a long document reads it in slices and writes it on a worker
// thread (BackgroundSave): the window goes on painting meanwhile, while the
// user's input waits until the save's outcome is recorded; the command
// returns once the file is on the disk, as a quick one does.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentInfo.h"
#include "document/LineEnd.h"
#include "editing/EditorState.h"

class BackgroundSave;
class DocumentGuard;
class QWidget;
class TRichEdit;

class DocumentFiles {
 public:
  /// `refresh` updates the caption and the status bar and gives the editor
  /// the focus.
  DocumentFiles(QWidget* window, TRichEdit* editor, EditorState& state, QString& currentFolder,
                std::function<void()> refresh);
  ~DocumentFiles();

  /// True when the caller may replace or drop the document.
  bool QuerySaveChanges();
  /// Asks for a name and kind and writes the document. Returns false when
  /// the document was not saved: the dialog was cancelled (nothing written,
  /// nothing changed), or an export kind was chosen (the book is written,
  /// the document keeps its name and its unsaved changes).
  bool SaveDocument();
  void sbNewClick();
  void sbOpenClick();
  /// Opens `path` as Open does with "Open Rich Text" chosen: by what the
  /// file holds (RTF, Word, OpenDocument text, HTML, plain text otherwise;
  /// an error for other kinds); the folder, name and caption follow. Used for a file named on the
  /// command line. Throws when the file cannot be read, leaving the document, its name and folder
  /// as they were.
  void OpenFile(const QString& path);
  /// Writes the document as HTML beside CurrentFolder + CurrentFileName.
  void WriteHTML();
  /// Writes the document as an EPUB book at `path`, with the book's details
  /// and its cover (the author's picture, or one drawn). An export, not a
  /// save: the document's name, folder, own file and modified flag stay as
  /// they were, and so does the editor. Throws when the book cannot be
  /// made (a cover that is no picture) or written; nothing is written then.
  void WriteEPUB(const QString& path);

  /// The book's details of the document: read with an RTF file, written
  /// with it, put into its books; emptied by New and by opening a file
  /// without any.
  quillet::DocumentInfo& bookInfo() { return info_; }

  /// The HTML file's name for a document name: "x.rtf" gives "x.htm", a
  /// name ending in ".html" stays, a name without extension gets ".htm".
  /// Empty for an empty name.
  static QString htmlFileName(const QString& documentName);
  /// The book's file name for a document name: "x.epub" stays, "x.rtf"
  /// gives "x.epub", a name without extension gets ".epub".
  static QString epubFileName(const QString& documentName);

  /// The slow parts of the saves; busy() while one is under way.
  BackgroundSave& background() { return *save_; }
  /// The document file's lock, its watch for changes by other programs and
  /// its earlier versions.
  DocumentGuard& guard() { return *guard_; }

  /// "Earlier Versions...": lists the versions kept of the document's file
  /// and opens the one chosen as a new untitled document, or puts it in place
  /// of the current text after asking.
  void ShowEarlierVersions();
  /// The window closes with the document let go: its lock goes.
  void DocumentClosed();
  /// A document recovered after a crash names `path`: it is locked again.
  void AdoptRecovered(const QString& path);

  /// Called when the document ended cleanly: saved, dropped by New, replaced
  /// by Open, or let go after the save question.
  std::function<void()> documentEnded;

 private:
  /// Reads `path` as `kind` (an OpenKind: a line of the open filter list)
  /// into the editor.
  void openAs(const QString& path, int kind);
  /// For the "Open Text" line: true unless the file plainly is not text and
  /// the user answers No to opening it as text anyway.
  bool mayOpenAsText(const QString& path);

  void ended();
  /// Puts the kept copy `path` in the editor as unsaved text.
  /// Loads a kept version's text; `details`, when given, gets its book's
  /// details as well.
  void loadVersion(const QString& path, quillet::DocumentInfo* details = nullptr);
  /// The document just read becomes a new untitled one with its text.
  void becomeUntitledCopy();
  QWidget* window_;
  TRichEdit* reEditor_;
  EditorState& state_;
  QString& currentFolder_;
  std::function<void()> refresh_;
  std::unique_ptr<BackgroundSave> save_;
  /// What the book check said of the last book written.
  std::vector<std::string> bookWarnings_;
  std::unique_ptr<DocumentGuard> guard_;
  /// How a save as text ends its lines: as the text file the document was
  /// opened from did, LF for any other document.
  quillet::LineEnd textLineEnds_ = quillet::LineEnd::Lf;
  /// The file the document was opened from or last written to; empty for a
  /// new document. A save may replace it without asking.
  QString ownFile_;
  quillet::DocumentInfo info_;
};
