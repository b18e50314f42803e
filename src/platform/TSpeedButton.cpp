#include "platform/TSpeedButton.h"

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(24, 24);
  connect(this, &QToolButton::clicked, this, [this] { emit Click(); });
}

void TSpeedButton::setGroupIndex(int g) {
  groupIndex_ = g;
  setCheckable(g != 0);
}

void TSpeedButton::setDown(bool down) {
  if (groupIndex_ == 0) return;
  if (down == isChecked()) return;
  if (!down && !allowAllUp_) return;
  setChecked(down);
  if (down) releaseOthers();
}

void TSpeedButton::nextCheckState() {
  if (groupIndex_ == 0) return;
  if (isChecked()) {
    if (allowAllUp_) setChecked(false);
  } else {
    setChecked(true);
    releaseOthers();
  }
}

void TSpeedButton::releaseOthers() {
  if (!parentWidget()) return;
  for (auto* b : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
    if (b != this && b->groupIndex_ == groupIndex_) b->setChecked(false);
}
