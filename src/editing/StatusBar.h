#pragma once
// The status bar of the main window: caret line and column, line and
// character counts, and the Caps Lock and Num Lock states. It is refreshed
// only when UpdateStatusBar is called (after mouse and key releases in the
// editor, on repaint, after New, Open and Save), not continuously.
//
// The main window hands in the editor and its TStatusBar (the constructor
// gives the bar its five panels), connects the bar's resized() to
// StatusBar1Resize and calls UpdateStatusBar at those moments. Tests may
// hand in their own reading of the lock keys.
#include <QMetaObject>
#include <QString>
#include <functional>

#include "platform/LockKeys.h"

class TRichEdit;
class TStatusBar;

class StatusBar {
 public:
  using LockReader = std::function<lockkeys::State()>;

  StatusBar(TRichEdit* editor, TStatusBar* bar, LockReader readLocks = lockkeys::current);
  ~StatusBar();
  StatusBar(const StatusBar&) = delete;
  StatusBar& operator=(const StatusBar&) = delete;

  /// Panel 0: "line : column" of the selection's end, both from 1.
  /// Panel 1: "Lines: n     Chars: m", laid-out lines without an empty last
  /// one, characters with each break counted as two. Panels 2 and 3: "CAPS"
  /// and "NUM" when those locks are on, else empty.
  /// While the editor lays a large edit out in the background, the refresh
  /// waits until it is done: the caret's line and the line count need all of
  /// the layout, which would otherwise be made at once.
  void UpdateStatusBar();
  /// Shares the bar's width out: panels 0 and 1 get (width - 110) / 2 each,
  /// never less than 0; the other three keep 50, 50 and 10. On a scaled
  /// window the 50, 50, 10 and 110 are scaled too (setScale).
  void StatusBar1Resize();
  /// The tooltip of panel 1: "Words: N" for the document, "Words: N of M"
  /// while text is selected (N words of it). Counted when asked for, from
  /// counts the editor keeps per paragraph.
  QString WordsText() const;

  /// The window's contents were scaled by num : den (wide screens): the
  /// fixed panel widths follow, so that their texts in the scaled font fit,
  /// and the bar asks for room for the usual texts of the two text panels.
  /// 1 : 1 restores the widths as designed.
  void setScale(int num, int den);

 private:
  int scaled(int pixels) const;
  int num_ = 1, den_ = 1;
  TRichEdit* editor_;
  TStatusBar* bar_;
  LockReader readLocks_;
  bool refreshWaiting_ = false;
  QMetaObject::Connection caughtUp_;
};
