#include "editing/TColorDialog.h"

#include <QColorDialog>

using quillet::TColor;

namespace {

QColor toQColor(TColor c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor fromQColor(const QColor& q) {
  return TColor(q.red()) | (TColor(q.green()) << 8) | (TColor(q.blue()) << 16);
}

}  // namespace

TColorDialog::TColorDialog(QWidget* parent) : parent_(parent) {}

TColorDialog::~TColorDialog() {
  delete dialog_.data();
}

bool TColorDialog::Execute() {
  if (!dialog_) {
    dialog_ = new QColorDialog(parent_);
    // The platform's own picker may hide the mixing controls; ours shows them.
    dialog_->setOption(QColorDialog::DontUseNativeDialog, true);
    dialog_->setWindowTitle("Color");
  }
  dialog_->setCurrentColor(toQColor(color_));
  if (dialog_->exec() != QDialog::Accepted) return false;
  color_ = fromQColor(dialog_->currentColor());
  return true;
}
