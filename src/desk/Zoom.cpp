#include "desk/Zoom.h"

#include <QWheelEvent>
#include <algorithm>
#include <array>

#include "richedit/qt/TRichEdit.h"

namespace {

constexpr std::array<int, 14> kSteps{50,  67,  75,  80,  90,  100, 110,
                                     125, 150, 175, 200, 250, 300, 400};

}  // namespace

Zoom::Zoom(TRichEdit* editor)
    : QObject(editor), editor_(editor), device_(1, 1, QImage::Format_RGB32) {
  editor_->viewport()->installEventFilter(this);
}

void Zoom::setPercent(int percent) {
  percent = std::clamp(percent, kMinimum, kMaximum);
  if (percent == percent_) return;
  percent_ = percent;
  apply();
  if (changed) changed(percent_);
}

void Zoom::step(int direction) {
  if (direction == 0) return setPercent(100);
  if (direction > 0) {
    const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), percent_);
    setPercent(next == kSteps.end() ? kMaximum : *next);
  } else {
    const auto below = std::lower_bound(kSteps.begin(), kSteps.end(), percent_);
    setPercent(below == kSteps.begin() ? kMinimum : *(below - 1));
  }
}

void Zoom::apply() {
  if (percent_ == 100) return editor_->setLayoutDevice(nullptr);
  const double dpi = editor_->viewport()->logicalDpiY() * percent_ / 100.0;
  const int dotsPerMeter = int(dpi / 0.0254 + 0.5);
  device_.setDotsPerMeterX(dotsPerMeter);
  device_.setDotsPerMeterY(dotsPerMeter);
  editor_->setLayoutDevice(&device_);
}

bool Zoom::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_->viewport() && e->type() == QEvent::Wheel) {
    auto* w = static_cast<QWheelEvent*>(e);
    if (w->modifiers() & Qt::ControlModifier) {
      wheel_ += w->angleDelta().y();
      while (wheel_ >= 120) {
        wheel_ -= 120;
        step(+1);
      }
      while (wheel_ <= -120) {
        wheel_ += 120;
        step(-1);
      }
      return true;
    }
  }
  return QObject::eventFilter(watched, e);
}
