#pragma once
// A status bar made of panels laid side by side from the left, each with its
// own width, text alignment and frame. Texts and widths are set by the
// program; the bar reports every resize so its owner can share the width
// out between the panels.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

struct TStatusPanel {
  QString Text;
  int Width = 50;
  Qt::Alignment Alignment = Qt::AlignLeft;
  bool Bevel = true;  ///< a sunken frame; false draws the panel without one
};

class TStatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit TStatusBar(QWidget* parent = nullptr);

  void setPanels(std::vector<TStatusPanel> panels);
  int PanelCount() const { return int(panels_.size()); }
  const TStatusPanel& Panel(int i) const { return panels_.at(std::size_t(i)); }
  void setPanelText(int i, const QString& text);
  /// Negative widths count as 0.
  void setPanelWidth(int i, int width);

  QSize sizeHint() const override;
  /// Width a panel needs to show `text` whole in the bar's font.
  int textWidth(const QString& text) const;
  /// Hovering over panel i shows source(i) as its tooltip (none when empty);
  /// asked only then, so a costly text costs nothing until wanted.
  void setToolTipSource(std::function<QString(int)> source) { toolTips_ = std::move(source); }

 signals:
  void resized();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  /// The bar's height follows its font, never below the designed 19 pixels.
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  std::vector<TStatusPanel> panels_;
  std::function<QString(int)> toolTips_;
};
