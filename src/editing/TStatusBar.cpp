#include "editing/TStatusBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <algorithm>

#include "editing/TStatusBarAccessible.h"

namespace {
constexpr int kHeight = 19;
constexpr int kTextMargin = 2;

int heightFor(const QFont& font) {
  // The designed 19 pixels hold the 8-point text (14 pixels high) with
  // room above and below; a larger font keeps that room.
  return std::max(kHeight, QFontMetrics(font).height() + kHeight - 14);
}
}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
  TStatusBarAccessible::install();
  setFixedHeight(heightFor(font()));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TStatusBar::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    setFixedHeight(heightFor(font()));
    updateGeometry();
  }
}

int TStatusBar::textWidth(const QString& text) const {
  return fontMetrics().horizontalAdvance(text) + 2 * kTextMargin + 2;
}

void TStatusBar::setPanels(std::vector<TStatusPanel> panels) {
  for (auto& p : panels) p.Width = std::max(0, p.Width);
  panels_ = std::move(panels);
  update();
}

void TStatusBar::setPanelText(int i, const QString& text) {
  auto& p = panels_.at(std::size_t(i));
  if (p.Text == text) return;
  p.Text = text;
  update();
  TStatusBarAccessible::panelTextChanged(this, i);
}

void TStatusBar::setPanelWidth(int i, int width) {
  auto& p = panels_.at(std::size_t(i));
  width = std::max(0, width);
  if (p.Width == width) return;
  p.Width = width;
  update();
}

QSize TStatusBar::sizeHint() const {
  int w = 0;
  for (const auto& p : panels_) w += p.Width;
  return QSize(w, height());
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  int x = 0;
  for (const auto& p : panels_) {
    if (p.Width > 0) {
      const QRect r(x, 0, p.Width, height());
      if (p.Bevel) {
        QStyleOptionFrame opt;
        opt.initFrom(this);
        opt.rect = r.adjusted(0, 1, -1, -1);
        opt.state |= QStyle::State_Sunken;
        opt.lineWidth = 1;
        opt.frameShape = QFrame::Panel;
        style()->drawPrimitive(QStyle::PE_Frame, &opt, &painter, this);
      }
      painter.drawText(r.adjusted(kTextMargin, 0, -kTextMargin, 0),
                       int(p.Alignment | Qt::AlignVCenter), p.Text);
    }
    x += p.Width;
  }
}

void TStatusBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  emit resized();
}

bool TStatusBar::event(QEvent* e) {
  if (e->type() != QEvent::ToolTip || !toolTips_) return QWidget::event(e);
  const auto* help = static_cast<QHelpEvent*>(e);
  int x = 0;
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect r(x, 0, panels_[std::size_t(i)].Width, height());
    x += r.width();
    if (!r.contains(help->pos())) continue;
    const QString text = toolTips_(i);
    if (text.isEmpty()) break;
    QToolTip::showText(help->globalPos(), text, this, r);
    return true;
  }
  QToolTip::hideText();
  e->ignore();
  return true;
}
