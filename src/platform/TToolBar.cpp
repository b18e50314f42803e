#include "platform/TToolBar.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>

namespace {

/// The bar as a tool bar whose children are its controls alone.
class TToolBarAccessible : public QAccessibleWidget {
 public:
  explicit TToolBarAccessible(TToolBar* bar) : QAccessibleWidget(bar, QAccessible::ToolBar) {}

  int childCount() const override { return int(bar()->controls().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> controls = bar()->controls();
    if (index < 0 || index >= controls.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(controls.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child ? int(bar()->controls().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
  }

 private:
  TToolBar* bar() const { return static_cast<TToolBar*>(widget()); }
};

QAccessibleInterface* toolBarAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("TToolBar"))
    return new TToolBarAccessible(static_cast<TToolBar*>(object));
  return nullptr;
}

}  // namespace

TToolBar::TToolBar(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
  static const bool installed = (QAccessible::installFactory(toolBarAccessible), true);
  (void)installed;
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addStretch(1);
  setFixedHeight(24);
  setAutoFillBackground(true);
}

void TToolBar::place(QWidget* w) {
  w->setParent(this);
  layout_->insertWidget(layout_->count() - 1, w);
}

void TToolBar::add(QWidget* w) {
  place(w);
  controls_.append(w);
}

void TToolBar::addSpacer(QWidget* w) {
  place(w);
}

QList<QWidget*> TToolBar::controls() const {
  QList<QWidget*> out;
  for (const auto& w : controls_)
    if (w) out.append(w);
  return out;
}

QWidget* TToolBar::addDivider() {
  auto* holder = new QWidget(this);
  holder->setFixedSize(12, 24);
  auto* line = new QFrame(holder);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(5, 2, 2, 20);
  place(holder);
  return holder;
}

void TToolBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  emit resized(this);
}
