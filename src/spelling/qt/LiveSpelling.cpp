// Spelling as you type: per-paragraph checks kept on the blocks, marks drawn
// as extra selections of the view.
#include "spelling/qt/LiveSpelling.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <climits>
#include <vector>

#include "richedit/qt/TRichEdit.h"
#include "spelling/SpellEngine.h"
#include "text/WordRule.h"

namespace {

/// The misspelled words of a paragraph, as checked in one generation of the
/// engine. `current` goes false when an edit touches the paragraph.
struct SpellingMarks : QTextBlockUserData {
  unsigned generation = 0;
  bool current = true;
  std::vector<quillet::TextSpan> words;
};

SpellingMarks* marksOf(const QTextBlock& b) {
  return static_cast<SpellingMarks*>(b.userData());
}

/// Time a background slice may take: well below a frame, so that on a
/// loaded machine (a slice's wall time grows with the load) an event still
/// waits less than 50 ms.
constexpr qint64 kSliceNanoseconds = 4'000'000;

}  // namespace

LiveSpelling::LiveSpelling(TRichEdit* editor, quillet::SpellEngine& engine)
    : QObject(editor), editor_(editor), engine_(engine) {
  showTimer_.setSingleShot(true);
  showTimer_.setInterval(0);
  connect(&showTimer_, &QTimer::timeout, this, &LiveSpelling::show);
  sliceTimer_.setInterval(0);
  connect(&sliceTimer_, &QTimer::timeout, this, &LiveSpelling::checkSlice);
  connect(editor_, &TRichEdit::documentReplaced, this, &LiveSpelling::attach);
  connect(editor_, &TRichEdit::layoutCaughtUp, this, &LiveSpelling::scheduleShow);
  connect(editor_, &QTextEdit::cursorPositionChanged, this, [this] {
    // A caret that left the place of the last edit left the word typed.
    if (editor_->textCursor().position() != typing_) typing_ = -1;
    scheduleShow();
  });
  connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &LiveSpelling::scheduleShow);
  connect(editor_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          &LiveSpelling::scheduleShow);
  editor_->viewport()->installEventFilter(this);
  attach();
}

LiveSpelling::~LiveSpelling() = default;

void LiveSpelling::attach() {
  QTextDocument* doc = editor_->document();
  connect(doc, &QTextDocument::contentsChange, this, &LiveSpelling::changed, Qt::UniqueConnection);
  typing_ = -1;
  nextCheck_ = 0;
  edited_.clear();
  scheduleShow();
}

void LiveSpelling::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  nextCheck_ = 0;
  edited_.clear();
  if (!on) sliceTimer_.stop();
  scheduleShow();
}

void LiveSpelling::restart() {
  nextCheck_ = 0;
  edited_.clear();
  scheduleShow();
}

bool LiveSpelling::allChecked() const {
  return !enabled_ || !engine_.hasDictionary() ||
         (edited_.empty() && nextCheck_ >= editor_->document()->characterCount());
}

bool LiveSpelling::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_->viewport() && e->type() == QEvent::Resize) scheduleShow();
  return QObject::eventFilter(watched, e);
}

void LiveSpelling::changed(int from, int removed, int added) {
  QTextDocument* doc = editor_->document();
  if (sender() != doc) return;  // a document no longer shown
  const int last = doc->characterCount() - 1;
  for (QTextBlock b = doc->findBlock(std::min(from, last)); b.isValid(); b = b.next()) {
    if (b.position() > from + added) break;
    if (SpellingMarks* m = marksOf(b)) m->current = false;
  }
  // The ranges after the edit move with the text.
  const auto moved = [&](int q) { return q <= from ? q : std::max(from, q + added - removed); };
  for (Range& r : edited_) r = {moved(r.from), moved(r.to)};
  if (nextCheck_ != INT_MAX) nextCheck_ = moved(nextCheck_);
  if (from < nextCheck_) {
    if (!edited_.empty() && edited_.back().from <= from + added && from <= edited_.back().to)
      edited_.back() = {std::min(from, edited_.back().from),
                        std::max(from + added, edited_.back().to)};
    else
      edited_.push_back({from, from + added});
  }
  // Edits all over the text: the pass goes over it again instead.
  if (edited_.size() > 64) {
    for (const Range& r : edited_) nextCheck_ = std::min(nextCheck_, r.from);
    edited_.clear();
  }
  typing_ = from + added;
  scheduleShow();
}

void LiveSpelling::scheduleShow() {
  if (!showTimer_.isActive()) showTimer_.start();
}

bool LiveSpelling::stale(const QTextBlock& b) const {
  const SpellingMarks* m = marksOf(b);
  return !m || !m->current || m->generation != engine_.generation();
}

void LiveSpelling::ensureChecked(const QTextBlock& b) {
  if (!stale(b)) return;
  const QString text = b.text();
  const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                 std::size_t(text.size()));
  std::vector<quillet::TextSpan> spans;
  quillet::checkedSpans(view, spans);
  auto* m = new SpellingMarks;
  m->generation = engine_.generation();
  for (const quillet::TextSpan& s : spans)
    if (!engine_.correct(view.substr(s.start, s.length))) m->words.push_back(s);
  if (m->words.empty()) m->words.shrink_to_fit();
  const_cast<QTextBlock&>(b).setUserData(m);  // deletes the old result
}

void LiveSpelling::show() {
  const bool on = enabled_ && engine_.hasDictionary();
  // Finding the visible paragraphs asks the layout, which would lay out at
  // once what the editor lays out in the background after a large edit:
  // the marks wait for it (layoutCaughtUp), the check goes on meanwhile.
  if (on && editor_->LayoutCatchingUp()) {
    if (!allChecked() && !sliceTimer_.isActive()) sliceTimer_.start();
    return;
  }
  QList<QTextEdit::ExtraSelection> marks;
  if (on) {
    QTextDocument* doc = editor_->document();
    const QTextCursor caret = editor_->textCursor();
    const int caretPos = caret.hasSelection() ? -1 : caret.position();
    QTextCharFormat underline;
    underline.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    underline.setUnderlineColor(Qt::red);
    const int bottom = editor_->viewport()->height();
    const int dy = editor_->verticalScrollBar()->value();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock b = editor_->cursorForPosition(QPoint(0, 0)).block(); b.isValid();
         b = b.next()) {
      if (layout->blockBoundingRect(b).top() - dy > bottom) break;
      ensureChecked(b);
      for (const quillet::TextSpan& w : marksOf(b)->words) {
        const int start = b.position() + int(w.start), end = start + int(w.length);
        if (typing_ >= start && typing_ <= end && caretPos >= start && caretPos <= end) continue;
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(doc);
        s.cursor.setPosition(start);
        s.cursor.setPosition(end, QTextCursor::KeepAnchor);
        s.format = underline;
        marks.push_back(s);
      }
    }
    if (!allChecked() && !sliceTimer_.isActive()) sliceTimer_.start();
  }
  if (!marks.isEmpty() || !editor_->extraSelections().isEmpty()) editor_->setExtraSelections(marks);
}

void LiveSpelling::checkSlice() {
  QTextDocument* doc = editor_->document();
  if (!enabled_ || !engine_.hasDictionary()) return sliceTimer_.stop();
  QElapsedTimer clock;
  clock.start();
  // The edited paragraphs behind the pass first: most are checked already,
  // being the ones in view.
  int n = 0;
  while (!edited_.empty()) {
    Range& r = edited_.back();
    const int last = doc->characterCount() - 1;
    QTextBlock e = doc->findBlock(std::min(r.from, last));
    for (; e.isValid() && e.position() <= r.to; e = e.next()) {
      ensureChecked(e);
      if (++n % 16 == 0 && clock.nsecsElapsed() > kSliceNanoseconds) {
        e = e.next();
        break;
      }
    }
    if (e.isValid() && e.position() <= r.to) {
      r.from = e.position();  // the rest of it in the next slice
      return;
    }
    edited_.pop_back();
  }
  QTextBlock b = doc->findBlock(nextCheck_);
  for (; b.isValid(); b = b.next()) {
    ensureChecked(b);
    // The clock is read every few paragraphs: reading it costs more than
    // skipping a checked one.
    if (++n % 16 == 0 && clock.nsecsElapsed() > kSliceNanoseconds) {
      b = b.next();
      break;
    }
  }
  nextCheck_ = b.isValid() ? b.position() : INT_MAX;
  if (nextCheck_ == INT_MAX) {
    sliceTimer_.stop();
    emit finished();
  }
}

bool LiveSpelling::misspelledAt(int q, int& start, int& end) {
  if (!enabled_ || !engine_.hasDictionary()) return false;
  const QTextBlock b = editor_->document()->findBlock(q);
  if (!b.isValid()) return false;
  ensureChecked(b);
  for (const quillet::TextSpan& w : marksOf(b)->words) {
    start = b.position() + int(w.start);
    end = start + int(w.length);
    if (q >= start && q <= end) return true;
  }
  return false;
}
