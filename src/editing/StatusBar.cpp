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
  bar_->setToolTipSource([this](int panel) { return panel == 1 ? WordsText() : QString(); });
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

QString StatusBar::WordsText() const {
  const int all = editor_->WordCount();
  if (editor_->SelLength() == 0) return QString("Words: %1").arg(all);
  return QString("Words: %1 of %2").arg(editor_->SelWordCount()).arg(all);
}

void StatusBar::StatusBar1Resize() {
  // Truncated toward zero like the division it stands for; a bar of 111
  // pixels or less leaves the two text panels empty rather than negative.
  const int w = std::max(0, (bar_->width() - scaled(kFixedPanelsWidth)) / 2);
  bar_->setPanelWidth(0, w);
  bar_->setPanelWidth(1, w);
}

int StatusBar::scaled(int pixels) const {
  return static_cast<int>(static_cast<long long>(pixels) * num_ / den_);
}

void StatusBar::setScale(int num, int den) {
  if (num <= 0 || den <= 0) return;
  num_ = num;
  den_ = den;
  bar_->setPanelWidth(2, scaled(50));
  bar_->setPanelWidth(3, scaled(50));
  bar_->setPanelWidth(4, scaled(10));
  // Room for a long chapter's figures in both text panels, which share the
  // rest equally; only where the window was scaled, so that a window on a
  // small screen may be as narrow as ever.
  int minimum = 0;
  if (num_ > den_) {
    const int text =
        std::max(bar_->textWidth("9999 : 999"), bar_->textWidth("Lines: 9999     Chars: 999999"));
    minimum = 2 * text + scaled(kFixedPanelsWidth);
  }
  bar_->setMinimumWidth(minimum);
  StatusBar1Resize();
}
