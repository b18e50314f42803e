// What a recovery snapshot costs the window: the longest pause of the event
// loop while one is taken (a 1 ms timer measures the gaps between its ticks),
// and the time until it is on the disk. For comparison, the pause of reading
// the whole document at once on the event loop's thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <map>

#include "generator/NovelGenerator.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/qt/SnapshotWriter.h"
#include "richedit/RtfWriter.h"
#include "richedit/qt/TRichEdit.h"
#include "util/SafeFile.h"

namespace {

TRichEdit& editorWith(std::size_t bytes) {
  static std::map<std::size_t, std::unique_ptr<TRichEdit>> cache;
  auto& e = cache[bytes];
  if (!e) {
    e = std::make_unique<TRichEdit>();
    e->resize(800, 600);
    e->loadDocument(quillet::generateNovel(bytes));
  }
  return *e;
}

/// Runs `work` from the event loop and measures the loop's longest gap until
/// `done` says it is over.
double longestPauseMs(const std::function<void()>& work, const std::function<bool()>& done) {
  QElapsedTimer clock;
  double longest = 0;
  qint64 last = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, (now - last) / 1e6);
    last = now;
  });
  QEventLoop loop;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  clock.start();
  tick.start();
  check.start();
  QTimer::singleShot(0, [&] { work(); });
  loop.exec();
  return longest;
}

void BM_SnapshotInSlices(benchmark::State& state) {
  TRichEdit& editor = editorWith(static_cast<std::size_t>(state.range(0)));
  QTemporaryDir dir;
  quillet::RecoveryFolder folder((dir.path() + "/").toStdString());
  double worst = 0;
  for (auto _ : state) {
    SnapshotWriter writer;
    bool finished = false;
    QObject::connect(&writer, &SnapshotWriter::finished, [&] { finished = true; });
    QElapsedTimer total;
    total.start();
    worst = std::max(worst, longestPauseMs(
                                [&] { writer.start(&editor, folder, "bench", quillet::SnapshotRecord{}); },
                                [&] { return finished; }));
    state.SetIterationTime(total.nsecsElapsed() / 1e9);
  }
  state.counters["pause_ms"] = worst;
}
BENCHMARK(BM_SnapshotInSlices)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The same snapshot read and written whole on the event loop's thread.
void BM_SnapshotAtOnce(benchmark::State& state) {
  TRichEdit& editor = editorWith(static_cast<std::size_t>(state.range(0)));
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/bench.rtf").toStdString();
  double worst = 0;
  for (auto _ : state) {
    bool finished = false;
    QElapsedTimer total;
    total.start();
    worst = std::max(worst, longestPauseMs(
                                [&] {
                                  quillet::writeWholeFile(path, quillet::writeRtf(editor.toDocument()));
                                  finished = true;
                                },
                                [&] { return finished; }));
    state.SetIterationTime(total.nsecsElapsed() / 1e9);
  }
  state.counters["pause_ms"] = worst;
}
BENCHMARK(BM_SnapshotAtOnce)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
