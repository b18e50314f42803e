// Replace All and Find Next over a 5 MB document: the time of Replace All
// must grow with the number of matches, not with matches times text.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>

#include "QtBenchMain.h"
#include "richedit/qt/TRichEdit.h"
#include "search/SearchCommands.h"

namespace {

constexpr int kDocumentChars = 5'000'000;

/// About kDocumentChars of prose in paragraphs of some 80 characters, with
/// `matches` occurrences of "cat" spread evenly and no other.
QString makeDocument(int matches) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit",   "amet",
                                       "quill", "ink",   "page",  "novel", "margin"};
  const int gap = kDocumentChars / matches - 4;
  QString doc;
  doc.reserve(kDocumentChars + 1024);
  int word = 0;
  int lineChars = 0;
  for (int m = 0; m < matches; ++m) {
    const qsizetype segmentStart = doc.size();
    while (doc.size() - segmentStart < gap) {
      doc += QLatin1String(kWords[word++ % 10]);
      lineChars += 6;
      if (lineChars > 80) {
        doc += QLatin1String("\r\n");
        lineChars = 0;
      } else {
        doc += QLatin1Char(' ');
      }
    }
    doc += QLatin1String("cat ");
  }
  return doc;
}

struct Editor {
  QWidget window;
  TRichEdit* editor = new TRichEdit(&window);
  bool modified = false;
  SearchCommands search{editor, modified, [] { return QPoint(200, 110); }, &window};

  Editor() {
    window.resize(800, 600);
    editor->setGeometry(0, 60, 800, 520);
    window.show();
    QApplication::processEvents();
  }
};

// The document is laid out before each run, as it is once the program has
// opened a file and shown its line count. Measured: Replace All from the start,
// then the events until the view shows the caret after the last replacement
// (a large change is laid out in the background; the caret is revealed when
// the text up to it is laid out). Counters: "call" is Replace All alone (the
// window does not respond meanwhile), "longest" the longest single pass of the
// event loop afterwards (the longest wait for a key press or a repaint).
void BM_ReplaceAll(benchmark::State& state) {
  const int matches = static_cast<int>(state.range(0));
  const QString doc = makeDocument(matches);
  Editor e;
  TReplaceDialog* d = e.search.ReplaceDialog1();
  d->setFindText("cat");
  d->setReplaceText("kitten");
  d->setOptions(frDown | frReplaceAll);
  const int expected = static_cast<int>(doc.size()) + matches * 3;
  double callSeconds = 0, longestSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.editor->setText(doc);
    e.editor->LinesCount();  // lays the whole document out
    e.editor->setSelStart(0);
    QApplication::processEvents();
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    e.search.ReplaceDialog1Replace();
    callSeconds += clock.nsecsElapsed() / 1e9;
    // Passes of the event loop until the layout has caught up, and one more
    // for the repaint that shows the caret.
    for (bool more = true; more;) {
      more = e.editor->LayoutCatchingUp();
      clock.start();
      QApplication::processEvents();
      longestSeconds = std::max(longestSeconds, clock.nsecsElapsed() / 1e9);
    }
    state.PauseTiming();
    if (e.editor->TextLength() != expected) state.SkipWithError("wrong number of replacements");
    if (!e.editor->viewport()->rect().contains(e.editor->cursorRect().center()))
      state.SkipWithError("the caret is not in view");
    state.ResumeTiming();
  }
  state.counters["call_ms"] = 1e3 * callSeconds / double(state.iterations());
  state.counters["longest_ms"] = 1e3 * longestSeconds;
  state.counters["MB"] = doc.size() / 1e6;
}
BENCHMARK(BM_ReplaceAll)
    ->Arg(1)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_FindNextThroughDocument(benchmark::State& state) {
  const int matches = static_cast<int>(state.range(0));
  Editor e;
  e.editor->setText(makeDocument(matches));
  TFindDialog* d = e.search.FindDialog1();
  d->setFindText("cat");
  for (auto _ : state) {
    e.editor->setSelStart(0);
    int found = 0;
    for (int last = -1; e.editor->SelStart() != last; ++found) {
      last = e.editor->SelStart();
      e.search.FindNextMatch(*d);
    }
    if (found != matches + 1) state.SkipWithError("wrong number of matches");
  }
  state.SetComplexityN(matches);
}
BENCHMARK(BM_FindNextThroughDocument)
    ->Arg(25'000)
    ->Arg(100'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
