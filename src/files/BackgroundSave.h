#pragma once
// The slow parts of a save without freezing the window. Qt's document may be
// read only on the window's thread, so the document is read into memory a
// slice of paragraphs at a time, each slice a few milliseconds of the event
// loop, and the file is then encoded and written on a worker thread while
// the loop goes on. Each call returns only when its work is done, like the
// plain call it stands for, so a save still reports its outcome once the
// file is on the disk.
//
// The caller holds the user's input (input(), an InputHold::Scope) from
// before the read until the save's outcome is recorded: the bytes are the
// document as it was when the command was given, and keys typed meanwhile
// follow afterwards. A document of up to atOnceChars characters is read and
// written at once, as quickly as a slice.
#include <QByteArray>
#include <QObject>
#include <functional>

#include "document/DocumentModel.h"
#include "files/InputHold.h"

class TRichEdit;

class BackgroundSave : public QObject {
  Q_OBJECT
 public:
  explicit BackgroundSave(TRichEdit* editor, QObject* parent = nullptr);

  InputHold& input() { return input_; }
  /// True while a read or a write is under way.
  bool busy() const { return busy_; }

  /// The document as TRichEdit::toDocument() gives it.
  quillet::Document readModel();
  /// The document's text as TRichEdit::Text() gives it, in UTF-8.
  QByteArray readText();
  /// Runs `job` on a worker thread; returns once it has, throwing what it
  /// threw. The job must not touch the editor.
  void onWorker(const std::function<void()>& job);

  int atOnceChars = 100'000;
  /// Milliseconds of the event loop each slice of the read may take (at
  /// least one piece is read each time)...
  int sliceBudgetMs = 15;
  /// ...in pieces of whole paragraphs of about this many characters.
  int pieceChars = 32 * 1024;

 private:
  /// Hands `take` the document's blocks in runs of whole paragraphs, as Qt
  /// positions [from, to) (to -1 for the rest), a few per turn of the event
  /// loop. Should the document change meanwhile, `restart` is called and
  /// the reading starts over.
  void readInSlices(const std::function<void(int from, int to)>& take,
                    const std::function<void()>& restart);
  bool small() const;

  TRichEdit* editor_;
  InputHold input_;
  bool busy_ = false;
};
