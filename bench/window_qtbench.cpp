// The window's own paths on a whole novel, as a user meets them: the main
// window, its file dialog and its keys. Each figure runs from the user's
// action (the dialog's OK, a key) until the window has painted the result,
// or has come back to its event loop. A timer ticking every millisecond
// meanwhile gives the longest the window left an event waiting.
//
//   window_qtbench [--runs N] [--keys N] [--desk] [--docx] [SIZE_MB ...]   (sizes: 1 4 16)
//
// --docx opens the novel as a Word document (bench/generator's, with a word
// processor's markup) through the dialog's "Open Word" line instead of RTF.
//
// --desk shows the book panel (F5) before the open and keeps typographic
// punctuation on (its default): open_panel_listed_ms is the open's OK until
// the panel has listed the chapters, panel_show_ms is F5 (hidden, then shown
// again) on the open novel, the quote keys are typed where they turn into
// typographic quotes, and panel_refresh_longest_ms is the longest wait while
// the panel follows a key.
//
// Each size runs with spelling off, then on (Enchant with en_US): with it on,
// spell_done_ms is the time from the open's OK until every paragraph is
// checked (open_longest_ms then runs until both the layout and the check are
// done), and the keys are typed once all is checked.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (xcb under Xvfb).
#include <malloc.h>
#include <time.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Quillet01.h"
#include "desk/BookPanel.h"
#include "desk/Desk.h"
#include "filedialog/qt/FileDialog01.h"
#include "generator/NovelGenerator.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"
#include "spelling/qt/EditorSpelling.h"
#include "spelling/qt/LiveSpelling.h"

namespace {

QElapsedTimer wall;

double nowMs() {
  return static_cast<double>(wall.nsecsElapsed()) / 1e6;
}

/// CPU time of the calling thread.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// The longest wait of an event between start() and stop(): the largest gap
/// between two ticks of a 1 ms timer. busiest() is the most CPU time the
/// window's thread spent between two ticks: the wait the program itself
/// caused, without the time the thread waited for a processor on a loaded
/// machine.
class GapMeter {
 public:
  GapMeter() {
    timer_.setInterval(1);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  }
  void start() {
    longest_ = busiest_ = 0;
    last_ = nowMs();
    lastCpu_ = threadCpuMs();
    timer_.start();
  }
  double stop() {
    tick();
    timer_.stop();
    return longest_;
  }
  double busiest() const { return busiest_; }

 private:
  void tick() {
    const double t = nowMs(), cpu = threadCpuMs();
    longest_ = std::max(longest_, t - last_);
    busiest_ = std::max(busiest_, cpu - lastCpu_);
    last_ = t;
    lastCpu_ = cpu;
  }
  QTimer timer_;
  double last_ = 0, longest_ = 0, lastCpu_ = 0, busiest_ = 0;
};

/// Notes when a widget paints.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~PaintWatch() override { w_->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QWidget* w_;
};

/// Runs the event loop until `done`, or gives up after `limitMs`.
bool spinUntil(const std::function<bool()>& done, double limitMs = 120'000) {
  const double end = nowMs() + limitMs;
  while (!done()) {
    if (nowMs() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

/// Time until the editor's view has painted after `act` (which may itself
/// take long), measured from `start`.
double untilPainted(TRichEdit* editor, double start, const std::function<void()>& act) {
  PaintWatch watch(editor->viewport());
  act();
  // A paint made inside the action counts too; either way the window has
  // shown the result once the event loop has been through its queue.
  if (!spinUntil([&] { return watch.paints > 0; })) return -1;
  QCoreApplication::processEvents();
  return nowMs() - start;
}

/// Until the event loop has run once after the call returned.
double untilResponding(double start) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  spinUntil([&] { return ran; });
  return nowMs() - start;
}

double okStamp = 0;

/// Operates the file dialog once it is up: type filter `filter`, name
/// `name`, then OK; okStamp is the moment of the click.
void answerFileDialog(const QString& name, int filter) {
  auto operate = std::make_shared<std::function<void()>>();
  *operate = [=] {
    if (!FileDialog || !FileDialog->isVisible()) {
      QTimer::singleShot(5, *operate);
      return;
    }
    FileDialog->cbFilters->setCurrentIndex(filter);
    emit FileDialog->cbFilters->activated(filter);
    FileDialog->ebFilename->setText(name);
    okStamp = nowMs();
    QTest::mouseClick(FileDialog->btnOK, Qt::LeftButton);
  };
  QTimer::singleShot(0, *operate);
}

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

using Figures = std::map<std::string, double>;

/// With --keys N a run only opens the novel and types N keys in its middle,
/// for a profiler to see where a keystroke goes.
int keysOnly = 0;
/// --desk: the book panel shown, punctuation on.
bool deskOn = false;
/// --docx: the novel opened as a Word document.
bool docxOn = false;

enum SaveKind { kHtm = 0, kRtf = 2, kText = 3, kEpub = 4 };

Figures runOnce(const QString& folder, const QString& novelName, double textBytes, bool spelling) {
  Figures f;
  TForm1 form(folder);
  form.CurrentFolder = folder;
  form.resize(1000, 700);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "the window was not shown\n");
  TRichEdit* ed = form.reEditor;
  auto* speller = ed->findChild<EditorSpelling*>();
  speller->setChecking(spelling);
  double checkedAt = 0;
  QObject::connect(&speller->live(), &LiveSpelling::finished, [&] { checkedAt = nowMs(); });
  BookPanel* panel = form.desk->bookPanel();
  // With the desk the panel is shown before the open, as a writer who keeps
  // it open finds it (it is remembered, so a run may start with it shown).
  if (deskOn && panel->isHidden()) form.desk->toggleBookPanel();
  ed->setFocus();
  QCoreApplication::processEvents();
  GapMeter gaps;
  malloc_trim(0);
  const long rssBefore = statusKb("VmRSS");
  f["rss_window_mb"] = rssBefore / 1024.0;

  // Open through the dialog, as the user does.
  answerFileDialog(novelName, docxOn ? 2 : 0);
  f["open_ms"] = untilPainted(ed, 0, [&] { form.sbOpenClick(); }) - okStamp;
  f["open_to_idle_ms"] = untilResponding(okStamp);
  gaps.start();
  const double t0 = okStamp;
  // The panel lists the chapters meanwhile.
  double listedAt = 0;
  spinUntil(
      [&] {
        if (deskOn && listedAt == 0 && !panel->refreshing()) listedAt = nowMs();
        return !ed->LayoutCatchingUp() && (!deskOn || listedAt > 0);
      },
      60'000);
  f["open_layout_done_ms"] = nowMs() - t0;
  if (deskOn) f["open_panel_listed_ms"] = listedAt - t0;
  // With spelling on, the check runs beside the layout: the longest wait
  // covers both, until the last paragraph is checked.
  if (spelling) {
    spinUntil([&] { return speller->live().allChecked(); }, 600'000);
    f["spell_done_ms"] = checkedAt - t0;
  }
  f["open_longest_ms"] = gaps.stop();
  if (deskOn) {
    // F5 hides the panel, and once the wider text is laid out F5 shows it
    // again on the open novel.
    form.desk->toggleBookPanel();
    spinUntil([&] { return !ed->LayoutCatchingUp(); });
    // What a narrower view costs alone, as the panel makes it.
    const double narrowed = nowMs();
    form.resize(780, 700);
    f["narrower_view_ms"] = untilPainted(ed, narrowed, [] {});
    form.resize(1000, 700);
    untilPainted(ed, nowMs(), [] {});
    const double shown = nowMs();
    form.desk->toggleBookPanel();
    f["panel_show_ms"] = untilPainted(ed, shown, [] {});
    gaps.start();
    ed->setFocus();
    // The narrower text is laid out again between events.
    spinUntil([&] { return !panel->refreshing() && !ed->LayoutCatchingUp(); });
    f["panel_show_laid_out_ms"] = nowMs() - shown;
    f["panel_show_longest_ms"] = gaps.stop();
  }
  f["rss_open_mb"] = statusKb("VmRSS") / 1024.0;
  f["rss_open_growth_b_per_b"] = (statusKb("VmRSS") - rssBefore) * 1024.0 / textBytes;
  f["rss_open_b_per_b"] = statusKb("VmRSS") * 1024.0 / textBytes;

  if (keysOnly > 0) {
    ed->setSelStart(ed->TextLength() / 2);
    untilPainted(ed, nowMs(), [] {});
    const double s = nowMs(), cpu = threadCpuMs();
    for (int i = 0; i < keysOnly; ++i)
      untilPainted(ed, nowMs(), [&] { QTest::keyClick(ed, Qt::Key_X); });
    f["key_middle_ms"] = (nowMs() - s) / keysOnly;
    // The window thread's own time per key, whatever else the machine runs.
    f["key_middle_cpu_ms"] = (threadCpuMs() - cpu) / keysOnly;
    form.State.DocumentModified = false;
    return f;
  }

  double s = nowMs();
  f["ctrl_end_ms"] =
      untilPainted(ed, s, [&] { QTest::keyClick(ed, Qt::Key_End, Qt::ControlModifier); });
  s = nowMs();
  f["key_end_ms"] = untilPainted(ed, s, [&] { QTest::keyClick(ed, Qt::Key_X); });
  ed->setSelStart(ed->TextLength() / 2);
  untilPainted(ed, nowMs(), [] {});
  s = nowMs();
  f["key_middle_ms"] = untilPainted(ed, s, [&] { QTest::keyClick(ed, Qt::Key_X); });
  s = nowMs();
  f["key_middle_2nd_ms"] = untilPainted(ed, s, [&] { QTest::keyClick(ed, Qt::Key_Y); });
  if (deskOn) {
    // A quote after a space opens, after a letter closes: both replaced.
    QTest::keyClick(ed, Qt::Key_Space);
    s = nowMs();
    f["key_middle_quote_ms"] = untilPainted(ed, s, [&] { QTest::keyClicks(ed, "\""); });
    QTest::keyClick(ed, Qt::Key_A);
    s = nowMs();
    f["key_middle_quote_2nd_ms"] = untilPainted(ed, s, [&] { QTest::keyClicks(ed, "\""); });
    // The panel follows once the typing rests, in slices.
    gaps.start();
    s = nowMs();
    spinUntil([&] { return !panel->refreshing(); });
    f["panel_refresh_done_ms"] = nowMs() - s;
    f["panel_refresh_longest_ms"] = gaps.stop();
  }

  struct Save {
    const char* name;
    QString file;
    int kind;
  };
  for (const Save& sv :
       {Save{"save_rtf", "out.rtf", kRtf}, Save{"save_text", "out.txt", kText},
        Save{"export_html", "out.rtf", kHtm}, Save{"export_epub", "out.epub", kEpub}}) {
    answerFileDialog(sv.file, sv.kind);
    gaps.start();
    form.sbSaveClick();
    f[std::string(sv.name) + "_ms"] = untilResponding(okStamp);
    f[std::string(sv.name) + "_longest_ms"] = gaps.stop();
    f[std::string(sv.name) + "_busiest_ms"] = gaps.busiest();
  }

  s = nowMs();
  gaps.start();
  QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
  f["select_all_copy_ms"] = untilResponding(s);
  f["select_all_copy_longest_ms"] = gaps.stop();

  s = nowMs();
  gaps.start();
  f["paste_painted_ms"] =
      untilPainted(ed, s, [&] { QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier); });
  spinUntil([&] { return !ed->LayoutCatchingUp(); }, 60'000);
  f["paste_layout_done_ms"] = nowMs() - s;
  f["paste_longest_ms"] = gaps.stop();

  f["rss_end_mb"] = statusKb("VmRSS") / 1024.0;
  f["peak_mb"] = statusKb("VmHWM") / 1024.0;
  QApplication::clipboard()->clear();
  form.State.DocumentModified = false;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Every run saves over the files of the run before.
  prompts::hooks().yesNo = [](const QString&, const QString&) { return prompts::Answer::Yes; };
  // The book check's warnings after the EPUB export (no author, no cover)
  // would wait for an OK.
  prompts::hooks().warning = [](const QString&, const QString&) {};
  wall.start();
  int runs = 1;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (a == "--desk")
      deskOn = true;
    else if (a == "--docx")
      docxOn = true;
    else if (a == "--keys" && i + 1 < argc)
      keysOnly = std::atoi(argv[++i]);
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {1, 4, 16};

  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  // Recovery snapshots left by another run of the program are not offered
  // here: the window's state folder is the driver's own.
  qputenv("XDG_STATE_HOME", QFile::encodeName(folder + "state"));
  for (int mb : sizes) {
    const std::size_t bytes = static_cast<std::size_t>(mb) << 20;
    const QString name = QString(docxOn ? "novel%1.docx" : "novel%1.rtf").arg(mb);
    double textBytes = 0, rtfBytes = 0;
    {
      const std::string rtf =
          docxOn ? quillet::generateNovelDocx(bytes) : quillet::generateNovelRtf(bytes);
      textBytes = static_cast<double>(quillet::generateNovel(bytes).plainText().size());
      rtfBytes = static_cast<double>(rtf.size());
      QFile out(folder + name);
      out.open(QIODevice::WriteOnly);
      out.write(rtf.data(), static_cast<qint64>(rtf.size()));
    }
    // The generator's memory goes back to the system: the window's figures
    // are the window's own.
    malloc_trim(0);
    for (bool spelling : {false, true}) {
      std::vector<Figures> all;
      for (int r = 0; r < runs; ++r) all.push_back(runOnce(folder, name, textBytes, spelling));
      std::printf(
          "== %d MB of text (%.1f MB of text, %.1f MB of %s), spelling %s, %d run(s), median\n", mb,
          textBytes / 1048576.0, rtfBytes / 1048576.0, docxOn ? "DOCX" : "RTF",
          spelling ? "on" : "off", runs);
      for (const auto& [key, unused] : all.front()) {
        std::vector<double> v;
        for (const Figures& f : all) v.push_back(f.at(key));
        std::sort(v.begin(), v.end());
        std::printf("  %-28s %10.1f\n", key.c_str(), v[v.size() / 2]);
      }
      std::fflush(stdout);
    }
  }
  return 0;
}
