#pragma once
// Steps of real X input through xdotool, each sent once its condition holds.
// The steps run from a timer, so they go on while a modal dialog (the file
// dialog, a question) runs its own event loop.
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <vector>

namespace desktop {

class KeyScript {
 public:
  struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<QStringList()> xdotool;  ///< asked when the step is ready
  };

  explicit KeyScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(20);
  }
  ~KeyScript() { process_.waitForFinished(5000); }

  bool done() const { return next_ == steps_.size() && !running(); }
  /// The step waited for, or "" when done.
  QString waitingFor() const { return next_ < steps_.size() ? steps_[next_].what : ""; }

 private:
  bool running() const { return process_.state() != QProcess::NotRunning; }
  void poll() {
    if (running() || next_ == steps_.size()) return;
    Step& s = steps_[next_];
    if (s.ready && !s.ready()) return;
    ++next_;
    // A short pause, as a person takes between two keys.
    process_.start("xdotool", QStringList{"sleep", "0.15"} + s.xdotool());
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QProcess process_;
  QTimer timer_;
};

/// A chord as a person plays it: the modifier down, the key, the modifier up.
inline QStringList scriptChord(const char* modifier, const char* key) {
  return {"keydown", modifier, "sleep", "0.05", "key", key, "sleep", "0.05", "keyup", modifier};
}

/// Keys one after another.
inline QStringList scriptKeys(std::initializer_list<const char*> names) {
  QStringList args{"key", "--delay", "80"};
  for (const char* n : names) args << n;
  return args;
}

}  // namespace desktop
