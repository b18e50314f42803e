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
#include <ctime>
#include <map>

#include "QtBenchMain.h"
#include "formats/rtf/RtfWriter.h"
#include "generator/NovelGenerator.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/qt/SnapshotWriter.h"
#include "richedit/qt/TRichEdit.h"
#include "util/SafeFile.h"

namespace {

struct Pause;
Pause longestPause(const std::function<void()>& work, const std::function<bool()>& done);

/// An editor holding a novel of `bytes`, once the editor has laid it out in
/// the background (that layout takes the loop's time in pieces of its own,
/// which are no part of a snapshot's cost).
TRichEdit& editorWith(std::size_t bytes);

/// CPU time of the calling thread, in milliseconds.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Pause {
  double wallMs = 0;  ///< longest gap between two ticks
  double busyMs = 0;  ///< longest CPU time of the loop's thread between two ticks
};

/// Runs `work` from the event loop and measures the loop's longest gap until
/// `done` says it is over. On a loaded machine the wall-clock gap includes
/// the time the thread waited for a processor; the CPU time between two
/// ticks is the work the loop itself did meanwhile.
Pause longestPause(const std::function<void()>& work, const std::function<bool()>& done) {
  QElapsedTimer clock;
  Pause longest;
  qint64 last = 0;
  double lastCpu = threadCpuMs();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const double cpu = threadCpuMs();
    longest.wallMs = std::max(longest.wallMs, (now - last) / 1e6);
    longest.busyMs = std::max(longest.busyMs, cpu - lastCpu);
    last = now;
    lastCpu = cpu;
  });
  QEventLoop loop;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  clock.start();
  lastCpu = threadCpuMs();
  tick.start();
  check.start();
  QTimer::singleShot(0, [&] { work(); });
  loop.exec();
  return longest;
}

// The floor: the longest gap of an idle event loop over half a second on
// this machine (scheduling, timer slack).
TRichEdit& editorWith(std::size_t bytes) {
  static std::map<std::size_t, std::unique_ptr<TRichEdit>> cache;
  auto& e = cache[bytes];
  if (!e) {
    e = std::make_unique<TRichEdit>();
    e->resize(800, 600);
    e->show();
    e->loadDocument(quillet::generateNovel(bytes));
    for (int i = 0; i < 600; ++i) {
      QElapsedTimer quiet;
      quiet.start();
      if (longestPause([] {}, [&] { return quiet.elapsed() >= 200; }).busyMs < 5) break;
    }
  }
  return *e;
}

void record(Pause& worst, const Pause& p) {
  worst.wallMs = std::max(worst.wallMs, p.wallMs);
  worst.busyMs = std::max(worst.busyMs, p.busyMs);
}

void BM_IdleLoop(benchmark::State& state) {
  if (state.range(0)) editorWith(static_cast<std::size_t>(state.range(0)));
  Pause worst;
  for (auto _ : state) {
    QElapsedTimer total;
    total.start();
    record(worst, longestPause([] {}, [&] { return total.elapsed() >= 500; }));
    state.SetIterationTime(total.nsecsElapsed() / 1e9);
  }
  state.counters["pause_ms"] = worst.wallMs;
  state.counters["busy_ms"] = worst.busyMs;
}
BENCHMARK(BM_IdleLoop)
    ->Arg(0)
    ->Arg(4 << 20)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_SnapshotInSlices(benchmark::State& state) {
  TRichEdit& editor = editorWith(static_cast<std::size_t>(state.range(0)));
  QTemporaryDir dir;
  quillet::RecoveryFolder folder((dir.path() + "/").toStdString());
  Pause worst;
  for (auto _ : state) {
    SnapshotWriter writer;
    bool finished = false;
    QObject::connect(&writer, &SnapshotWriter::finished, [&] { finished = true; });
    QElapsedTimer total;
    total.start();
    record(worst,
           longestPause([&] { writer.start(&editor, folder, "bench", quillet::SnapshotRecord{}); },
                        [&] { return finished; }));
    state.SetIterationTime(total.nsecsElapsed() / 1e9);
  }
  state.counters["pause_ms"] = worst.wallMs;
  state.counters["busy_ms"] = worst.busyMs;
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
  Pause worst;
  for (auto _ : state) {
    bool finished = false;
    QElapsedTimer total;
    total.start();
    record(worst, longestPause(
                      [&] {
                        quillet::writeWholeFile(path, quillet::writeRtf(editor.toDocument()));
                        finished = true;
                      },
                      [&] { return finished; }));
    state.SetIterationTime(total.nsecsElapsed() / 1e9);
  }
  state.counters["pause_ms"] = worst.wallMs;
  state.counters["busy_ms"] = worst.busyMs;
}
BENCHMARK(BM_SnapshotAtOnce)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
