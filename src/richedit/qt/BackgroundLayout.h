#pragma once
// Layout after large edits and of long documents just loaded. Qt lays out a
// change to the document at once: the changed text, and before it whatever
// its background layout of a loaded document has not reached yet. After a
// change that spans much of a long document (a Replace All over a novel) the
// window would freeze for as long as that takes. Such a change is laid out
// like a freshly loaded document instead: Qt starts again from the top, the
// text up to the caret is laid out in short slices between events, and once
// the caret is reached the view scrolls to it; then the rest follows in
// slices too. Qt's own background steps wait meanwhile: they grow to
// 200,000 characters, far longer than a slice.
//
// Meanwhile the caret may lie in text without a layout. Qt's text control
// lays out everything before the caret whenever it measures the caret: when
// the caret blinks, when the control gains or loses the focus, when an input
// method asks where the caret is. These wait until the text up to the caret
// is laid out (holdFocus); the control then hears of the focus
// as it is.
//
// Qt (6.4) must not see an edit while its layout is incomplete: it lays out
// the changed text, then takes the blocks after it, which have no layout
// yet, for laid out with no height, and ends there; the rest of the text
// would never show. So an edit of the text made through endEdit while the
// layout is incomplete starts the layout afresh as well. A format change,
// which leaves the view where it is, and input of the user's that may edit
// (a key, an input method, a drop, the context menu) first complete the
// layout at once (complete), as the program's next refresh of the line
// count would anyway.
#include <QObject>
#include <QTimer>
#include <functional>

class QFocusEvent;
class QTextEdit;

class BackgroundLayout : public QObject {
  Q_OBJECT
 public:
  /// `view` is the editor; `tellFocus` hands its text control a focus
  /// event that was held back.
  BackgroundLayout(QTextEdit& view, std::function<void(QFocusEvent*)> tellFocus);
  ~BackgroundLayout() override;

  /// True while the layout catches up in slices.
  bool catchingUp() const { return catchingUp_; }
  /// True while the text up to the caret is not laid out yet.
  bool caretPending() const { return caretPending_; }

  /// Runs `edit`, which ends an edit block of the document (and may move
  /// the shown caret). When Qt would have to lay out much text at once for
  /// it, or its layout is incomplete, the layout starts afresh instead, and
  /// the text up to the caret follows in slices.
  void endEdit(const std::function<void()>& edit);
  /// A document was just put in the view: a long one is laid out in slices.
  void documentLoaded();
  /// The whole document is to be laid out again (another resolution): a
  /// long one in slices, and the view goes back to the caret.
  void relayout();
  /// Lays out all text Qt has not yet, and ends catching up.
  void complete();
  /// Ends catching up (the layout is complete, or starts afresh anyway).
  void stop();
  /// The user placed the caret or scrolled: the view is not moved to it.
  void keepView() { revealCaret_ = false; }

  /// Notes a focus change of the view; true when the text control must not
  /// hear of it yet.
  bool holdFocus(const QFocusEvent* e);

 signals:
  /// The background layout is complete.
  void caughtUp();

 protected:
  /// Holds back the caret's blink and Qt's own layout steps while catching
  /// up.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  /// Starts the slices from the top; `reveal` scrolls to the caret once
  /// the text up to it is laid out.
  void start(bool reveal);
  void step();
  /// Lays out the text up to the caret now and lets the text control
  /// measure the caret again; `reveal` scrolls to it.
  void caretLaidOut(bool reveal);
  /// Tells the text control of a focus change it did not hear of.
  void syncControlFocus();

  QTextEdit& view_;
  std::function<void(QFocusEvent*)> tellFocus_;
  bool catchingUp_ = false;
  bool caretPending_ = false;
  bool revealCaret_ = false;
  int laidOutTo_ = 0;               ///< Qt position the slices have laid out to
  QTimer timer_;                    ///< the next slice
  QObject* textControl_ = nullptr;  ///< Qt's text control, whose caret blink waits
  bool controlHasFocus_ = false;    ///< what the text control was last told
  Qt::FocusReason heldFocusReason_ = Qt::OtherFocusReason;
};
