// The file dialog opened on folders of 1,000, 10,000 and 100,000 empty
// files: how soon the window first paints, how soon the complete list is on
// the screen, and the longest the window went without handling its events
// in between.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>

#include "QtBenchMain.h"
#include "filedialog/qt/FileDialog01.h"
#include "filedialog/qt/TLsFilelistView27.h"

namespace {

const QString kOpenFilters =
    "Open Rich Text|Rich Text Documents (*.rtf)|*.rtf\r\nOpen Text|Text Documents (*.txt)|*.txt";
const QString kSaveFilters = "Save As Rich Text|Rich Text Documents (*.rtf)|*.rtf";

/// A folder of `files` empty files, every tenth a ".rtf", the rest ".txt";
/// made once per size and kept until the program ends.
QString folderOf(int files) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> made;
  auto& dir = made[files];
  if (!dir) {
    dir = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < files; ++i) {
      const QString name =
          dir->path() + QString("/n%1.%2").arg(i, 6, 10, QChar('0')).arg(i % 10 ? "txt" : "rtf");
      const int fd = ::open(QFile::encodeName(name).constData(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  return dir->path() + '/';
}

/// Watches one run of the dialog: the first paint of any of its widgets,
/// and the first paint of the file list once it has read the whole folder,
/// after which it closes the dialog.
class Watch : public QObject {
 public:
  QElapsedTimer clock;
  qint64 firstPaint = -1;
  qint64 complete = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !FileDialog) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != FileDialog) return false;
    if (firstPaint < 0) firstPaint = clock.nsecsElapsed();
    if (complete < 0 && widget == FileDialog->lbFiles->currentView()->viewport() &&
        !FileDialog->lbFiles->Reading()) {
      complete = clock.nsecsElapsed();
      QTimer::singleShot(0, FileDialog, [] { FileDialog->done(2); });
    }
    return false;
  }
};

void BM_OpenDialogOnFolder(benchmark::State& state) {
  const QString folder = folderOf(static_cast<int>(state.range(0)));
  double firstPaint = 0, complete = 0, longest = 0;
  for (auto _ : state) {
    FileDialogInfo = TFileDialogInfo{};
    FileDialogInfo.OpenFilters = kOpenFilters;
    FileDialogInfo.SaveFilters = kSaveFilters;
    FileDialogInfo.Mode = 1;
    FileDialogInfo.OpenFilterIndex = 2;  // the text files: nine in ten are listed
    FileDialogInfo.Folder = folder;

    Watch watch;
    qApp->installEventFilter(&watch);
    // The gaps between the ticks of a 1 ms timer: how long the window
    // could not have answered a key or a click.
    QElapsedTimer tick;
    qint64 stall = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      // Counted from the first paint until the complete list is painted.
      if (watch.firstPaint >= 0 && watch.complete < 0) stall = std::max(stall, tick.nsecsElapsed());
      tick.restart();
    });
    watch.clock.start();
    tick.start();
    ticker.start();
    ExecuteFileDialog();
    ticker.stop();
    qApp->removeEventFilter(&watch);

    state.SetIterationTime(static_cast<double>(watch.complete) / 1e9);
    firstPaint += static_cast<double>(watch.firstPaint) / 1e6;
    complete += static_cast<double>(watch.complete) / 1e6;
    longest = std::max(longest, static_cast<double>(stall) / 1e6);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["first_paint_ms"] = firstPaint / runs;
  state.counters["complete_ms"] = complete / runs;
  state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_OpenDialogOnFolder)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

// One run first, so that fonts, icons and the type database are loaded
// before anything is timed.
const QtBenchSetup warmUp([] {
  FileDialogInfo.OpenFilters = kOpenFilters;
  FileDialogInfo.SaveFilters = kSaveFilters;
  FileDialogInfo.Folder = folderOf(10);
  QTimer::singleShot(100, [] { FileDialog->done(2); });
  ExecuteFileDialog();
});
