#pragma once
// Spelling checked as the user types, shown as a red wavy underline under
// each misspelled word. The underline is a decoration of the view
// (QTextEdit's extra selections), never a character format: the document,
// its undo stack, its modified state, the positions, the current format and
// everything that reads them stay as they are, and no saved or exported
// file can hold it.
//
// Each paragraph keeps the result of its check on its block
// (QTextBlockUserData) and is checked again only when an edit touches it, or
// when the language or the accepted words change (the engine's generation).
// After every change the visible paragraphs are checked first and their
// words marked; the rest are checked in slices of a few milliseconds between
// events, so a novel is checked without a pause of the window. While the
// editor lays a long document out in the background, the marks wait for the
// layout and the check goes on. The word being typed is not marked while the
// caret is in it.
#include <QObject>
#include <QTextBlock>
#include <QTimer>
#include <string>
#include <vector>

class TRichEdit;

namespace quillet {
class SpellEngine;
}

class LiveSpelling : public QObject {
  Q_OBJECT
 public:
  LiveSpelling(TRichEdit* editor, quillet::SpellEngine& engine);
  ~LiveSpelling() override;

  /// Checking on or off; off removes every underline.
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }
  /// The engine's language or accepted words changed: every paragraph is
  /// checked again, the visible ones at once.
  void restart();
  /// True once every paragraph is checked (or checking is off).
  bool allChecked() const;

  /// The misspelled word at Qt position q (or ending there): its Qt start
  /// and end. False when there is none, or checking is off.
  bool misspelledAt(int q, int& start, int& end);

 signals:
  /// Every paragraph is checked (the background pass ended).
  void finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void attach();
  void changed(int from, int removed, int added);
  void scheduleShow();
  /// Checks the visible paragraphs and shows their marks.
  void show();
  /// Checks the paragraphs below the visible ones for a few milliseconds.
  void checkSlice();
  /// Checks b when its kept result is stale.
  void ensureChecked(const QTextBlock& b);
  bool stale(const QTextBlock& b) const;

  TRichEdit* editor_;
  quillet::SpellEngine& engine_;
  bool enabled_ = true;
  QTimer showTimer_;   ///< one show after a burst of changes
  QTimer sliceTimer_;  ///< background slices, between events
  /// Qt position from which paragraphs may still be unchecked; past the end
  /// when all are checked.
  int nextCheck_ = 0;
  /// The Qt ranges edited before nextCheck_ and not checked since: an edit
  /// behind the pass checks its own paragraphs, not all those after it.
  struct Range {
    int from, to;
  };
  std::vector<Range> edited_;
  /// Qt position of the last edit, while the caret has stayed by it: the
  /// word there is being typed. -1 when there is none.
  int typing_ = -1;
};
