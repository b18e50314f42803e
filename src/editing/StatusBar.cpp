#include "editing/StatusBar.h"

#include <algorithm>

#include "editing/TStatusBar.h"
#include "richedit/qt/TRichEdit.h"

namespace {
/// Width taken by the CAPS, NUM and end panels together.
constexpr int kFixedPanelsWidth = 50 + 50 + 10;
}  // namespace

StatusBar::StatusBar(TRichEdit* editor, TStatusBar* bar, LockReader readLocks)
    : editor_(editor), bar_(bar), readLocks_(std::move(readLocks)) {
  bar_->setPanels({
      {"", 100, Qt::AlignHCenter, true},
      {"", 100, Qt::AlignHCenter, true},
      {"CAPS", 50, Qt::AlignHCenter, true},
      {"NUM", 50, Qt::AlignHCenter, true},
      {"", 10, Qt::AlignLeft, false},
  });
  caughtUp_ = QObject::connect(editor_, &TRichEdit::layoutCaughtUp, [this] {
    if (refreshWaiting_) UpdateStatusBar();
  });
}

StatusBar::~StatusBar() {
  QObject::disconnect(caughtUp_);
}

void StatusBar::UpdateStatusBar() {
  refreshWaiting_ = editor_->LayoutCatchingUp();
  if (refreshWaiting_) return;
  const QPoint caret = editor_->CaretPos();
  bar_->setPanelText(0, QString("%1 : %2").arg(caret.y() + 1).arg(caret.x() + 1));

  const int chars = editor_->TextLength();
  int lines = editor_->LinesCount();
  // The line after a final break (or the only line of an empty document) is
  // not counted.
  if (chars == 0 || editor_->EndsWithParagraphBreak()) --lines;
  bar_->setPanelText(1, QString("Lines: %1     Chars: %2").arg(std::max(0, lines)).arg(chars));

  const lockkeys::State locks = readLocks_ ? readLocks_() : lockkeys::State{};
  bar_->setPanelText(2, locks.capsLock ? "CAPS" : "");
  bar_->setPanelText(3, locks.numLock ? "NUM" : "");
}

void StatusBar::StatusBar1Resize() {
  // Truncated toward zero like the division it stands for; a bar of 111
  // pixels or less leaves the two text panels empty rather than negative.
  const int w = std::max(0, (bar_->width() - kFixedPanelsWidth) / 2);
  bar_->setPanelWidth(0, w);
  bar_->setPanelWidth(1, w);
}
