#include "files/BackgroundSave.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <exception>
#include <thread>

#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/TRichEdit.h"
#include "richedit/qt/TextPositions.h"

namespace {

/// Sets a flag for the length of a scope.
struct Busy {
  bool& flag;
  explicit Busy(bool& f) : flag(f) { flag = true; }
  ~Busy() { flag = false; }
};

}  // namespace

BackgroundSave::BackgroundSave(TRichEdit* editor, QObject* parent)
    : QObject(parent), editor_(editor) {}

bool BackgroundSave::small() const {
  return editor_->document()->characterCount() <= atOnceChars;
}

void BackgroundSave::readInSlices(const std::function<void(int, int)>& take,
                                  const std::function<void()>& restart) {
  QTextDocument* doc = editor_->document();
  if (small()) return take(0, -1);
  const Busy busy(busy_);
  bool changed = false;
  struct Watch {
    QMetaObject::Connection c;
    ~Watch() { QObject::disconnect(c); }
  } watch{connect(doc, &QTextDocument::contentsChange, this, [&] { changed = true; })};
  QEventLoop loop;
  QTimer slices;
  slices.setSingleShot(true);
  // A timer, not a posted call: posted calls run before waiting input and
  // timers, and one after another they would starve them. A zero timer
  // runs once the loop has nothing else to do, without sleeping.
  slices.setInterval(0);
  QTextBlock b = doc->begin();
  std::exception_ptr error;
  // Reads for `budgetMs`, at least one piece; false once all is read.
  auto readFor = [&](qint64 budgetMs) {
    if (changed) {
      // Nothing should edit while the input is held; should something
      // still, the bytes are one state of the document, the latest.
      changed = false;
      restart();
      b = doc->begin();
    }
    QElapsedTimer clock;
    clock.start();
    do {
      QTextBlock last = b;
      int chars = b.length();
      while (chars < pieceChars && last.next().isValid()) {
        last = last.next();
        chars += last.length();
      }
      const QTextBlock next = last.next();
      take(b.position(), next.isValid() ? next.position() : -1);
      b = next;
    } while (b.isValid() && clock.elapsed() < budgetMs);
    return b.isValid();
  };
  connect(&slices, &QTimer::timeout, &loop, [&] {
    try {
      if (readFor(sliceBudgetMs)) return slices.start();
    } catch (...) {
      error = std::current_exception();
    }
    loop.quit();
  });
  if (readFor(sliceBudgetMs)) {
    slices.start();
    loop.exec();
  }
  if (error) std::rethrow_exception(error);
  // The loop also ends when the program quits: the rest is read at once.
  while (b.isValid() && readFor(1000)) {
  }
}

quillet::Document BackgroundSave::readModel() {
  const QTextDocument& doc = *editor_->document();
  const quillet::CharFormat fallback = editor_->DefAttributes().format();
  quillet::Document model{std::vector<quillet::Paragraph>{}};
  // A piece ends with its last paragraph's break, whose format is that
  // paragraph's mark: the pieces' paragraphs are those of a whole read.
  readInSlices(
      [&](int from, int to) {
        quillet::Document part = quillet::readDocument(doc, from, to < 0 ? -1 : to - 1, fallback);
        if (model.paragraphs.empty()) model.paragraphs.reserve(std::size_t(doc.blockCount()));
        for (quillet::Paragraph& p : part.paragraphs) model.paragraphs.push_back(std::move(p));
      },
      [&] { model.paragraphs.clear(); });
  if (model.paragraphs.empty()) model.paragraphs.emplace_back();
  return model;
}

QByteArray BackgroundSave::readText() {
  const QTextDocument& doc = *editor_->document();
  QByteArray utf8;
  // Room for the longest text there can be, three bytes for each UTF-16
  // unit (a break's CR LF is two): the array is never copied as it grows,
  // which for a novel would take some 100 ms of one slice. Pages never
  // written to take no memory.
  utf8.reserve(3 * qsizetype(doc.characterCount()));
  // Pieces end after a break, so no character is split between two.
  readInSlices(
      [&](int from, int to) {
        utf8 += quillet::textRange(doc, from, to < 0 ? doc.characterCount() - 1 : to).toUtf8();
      },
      [&] { utf8.clear(); });
  return utf8;
}

void BackgroundSave::onWorker(const std::function<void()>& job) {
  if (small()) return job();
  const Busy busy(busy_);
  std::exception_ptr error;
  QEventLoop loop;
  std::thread worker([&] {
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  // The loop may also end because the program is quitting: the file is
  // finished all the same, never left half written.
  worker.join();
  if (error) std::rethrow_exception(error);
}
