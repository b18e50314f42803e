#pragma once
// The editor's zoom: the text on screen drawn from 50% to 400% of its size.
// Only the screen changes: the document is laid out for a paint device of
// that many more dots per inch (TRichEdit::setLayoutDevice), so its formats, undo history and
// modified state never see the zoom, and the text still wraps at the window's edge. Ctrl with the
// mouse wheel steps it too.
#include <QImage>
#include <QObject>
#include <functional>

class TRichEdit;

class Zoom : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMinimum = 50, kMaximum = 400;

  explicit Zoom(TRichEdit* editor);

  int percent() const { return percent_; }
  /// Sets the zoom, brought into 50 to 400.
  void setPercent(int percent);
  /// One step up (+1) or down (-1) of 50, 67, 75, 80, 90, 100, 110, 125,
  /// 150, 175, 200, 250, 300, 400; 0 goes back to 100%.
  void step(int direction);

  /// Follows every change of the zoom.
  std::function<void(int percent)> changed;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void apply();

  TRichEdit* editor_;
  int percent_ = 100;
  QImage device_;  ///< the zoomed screen's resolution
  int wheel_ = 0;  ///< wheel turns not yet a whole step
};
