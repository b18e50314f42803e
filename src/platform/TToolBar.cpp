#include "platform/TToolBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>

TToolBar::TToolBar(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addStretch(1);
  setFixedHeight(24);
  setAutoFillBackground(true);
}

void TToolBar::add(QWidget* w) {
  w->setParent(this);
  layout_->insertWidget(layout_->count() - 1, w);
}

QWidget* TToolBar::addDivider() {
  auto* holder = new QWidget(this);
  holder->setFixedSize(12, 24);
  auto* line = new QFrame(holder);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(5, 2, 2, 20);
  add(holder);
  return holder;
}

void TToolBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  emit resized(this);
}
