#include "desk/BookPanel.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "editing/BodyAfterHeading.h"
#include "richedit/qt/TRichEdit.h"

namespace {

/// A slice of the scan lasts about this long.
constexpr qint64 kSliceMs = 4;
/// The typing rests this long before the list is made again.
constexpr int kRestMs = 400;
/// A document this short is counted at once when the panel shows.
constexpr int kAtOnce = 200'000;

QString number(int n) {
  return QLocale(QLocale::English).toString(n);
}

QString words(int n) {
  return number(n) + (n == 1 ? " word" : " words");
}

}  // namespace

BookPanel::BookPanel(TRichEdit* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName("BookPanel");
  setAccessibleName("Book Panel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 8, 4);
  list_ = new QListWidget(this);
  list_->setObjectName("BookPanelChapters");
  list_->setAccessibleName("Chapters");
  list_->installEventFilter(this);
  column->addWidget(list_, 1);
  auto label = [this, column](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    l->setFocusPolicy(Qt::TabFocus);  // a screen reader reaches the counts by Tab
    l->installEventFilter(this);
    column->addWidget(l);
    return l;
  };
  documentWords_ = label("BookPanelDocumentWords");
  selectionWords_ = label("BookPanelSelectionWords");
  sessionWords_ = label("BookPanelSessionWords");
  goalProgress_ = label("BookPanelGoal");
  auto* goalLabel = new QLabel("Daily &goal:", this);
  goalBox_ = new QSpinBox(this);
  goalBox_->setObjectName("BookPanelGoalBox");
  goalBox_->setAccessibleName("Daily goal in words");
  goalBox_->setRange(0, 1000000);
  goalBox_->setSingleStep(100);
  goalBox_->setSpecialValueText("None");
  goalBox_->installEventFilter(this);
  goalLabel->setBuddy(goalBox_);
  column->addWidget(goalLabel);
  column->addWidget(goalBox_);
  connect(goalBox_, &QSpinBox::valueChanged, this, [this](int v) {
    goal_ = v;
    showCounts();
    if (settingsChanged) settingsChanged();
  });

  // The right edge widens and narrows the panel.
  grip_ = new QWidget(this);
  grip_->setCursor(Qt::SplitHCursor);
  grip_->installEventFilter(this);

  rest_.setSingleShot(true);
  rest_.setInterval(kRestMs);
  connect(&rest_, &QTimer::timeout, this, &BookPanel::startScan);
  step_.setSingleShot(true);
  step_.setInterval(0);
  connect(&step_, &QTimer::timeout, this, &BookPanel::scanStep);
  // Enter is the filter's; a double click activates as well.
  connect(list_, &QListWidget::itemDoubleClicked, this, &BookPanel::go);
  connect(list_, &QListWidget::itemClicked, this, &BookPanel::go);
  connect(editor_, &TRichEdit::documentReplaced, this, &BookPanel::documentChanged);
  connect(editor_->document(), &QTextDocument::contentsChange, this, &BookPanel::edited);
  connect(editor_, &QTextEdit::selectionChanged, this, &BookPanel::schedule);
}

void BookPanel::setWordsEarlierToday(int words) {
  earlierToday_ = words;
  showCounts();
}

void BookPanel::setDailyGoal(int words) {
  goal_ = words;
  const QSignalBlocker quiet(goalBox_);
  goalBox_->setValue(words);
  showCounts();
}

int BookPanel::sessionWords() const {
  return std::max(0, sessionCarry_ + (baseline_ < 0 ? 0 : documentWords_n - baseline_));
}

void BookPanel::documentChanged() {
  if (baseline_ >= 0) sessionCarry_ += std::max(0, documentWords_n - baseline_);
  baseline_ = -1;
  documentWords_n = 0;
  shown_.clear();
  rescan_ = true;
  edited_.clear();
  connect(editor_->document(), &QTextDocument::contentsChange, this, &BookPanel::edited,
          Qt::UniqueConnection);
  // No typing to wait for: the list is made from the start, between events.
  if (!isVisible()) return;
  rest_.stop();
  startScan();
}

void BookPanel::edited(int from, int removed, int added) {
  QTextDocument* doc = editor_->document();
  if (sender() != doc) return;  // a document no longer shown
  if (!rescan_ && isVisible()) {
    const int last = doc->characterCount() - 1;
    const QTextBlock first = doc->findBlock(std::min(from, last));
    const int b0 = first.blockNumber();
    const int b1 = doc->findBlock(std::min(from + added, last)).blockNumber();
    const int grown = doc->blockCount() - blockCount_;
    // Within one paragraph, or paragraphs made inside it (Enter): those are
    // followed; every other change makes the list again.
    if (grown == 0 ? b1 == b0 : removed == 0 && grown > 0 && b1 - b0 == grown) {
      const auto known = [this](int block) {
        return std::any_of(edited_.begin(), edited_.end(),
                           [block](const Edited& e) { return e.block == block; });
      };
      const bool split = known(b0);
      for (Edited& e : edited_)
        if (e.block > b0) e.block += grown;
      for (Heading& h : shown_)
        if (h.block > b0) h.block += grown;
      // A paragraph split off one already noted holds none of its own words
      // yet; otherwise the count its paragraph had is still on one of them.
      QTextBlock b = first;
      for (int n = b0; n <= b1; ++n, b = b.next())
        if (!known(n)) edited_.push_back({n, split && n > b0 ? 0 : std::max(0, b.userState())});
    } else {
      rescan_ = true;
    }
  } else {
    rescan_ = true;
  }
  blockCount_ = doc->blockCount();
  schedule();
}

void BookPanel::schedule() {
  if (!isVisible()) return;
  // A key costs no more than this; a scan under way starts again later.
  scanBlock_ = -1;
  step_.stop();
  rest_.start();
}

void BookPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  grip_->setGeometry(width() - 6, 0, 6, height());
}

void BookPanel::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // At once for a short document; a long one fills in between events.
  if (editor_->document()->characterCount() < kAtOnce)
    refreshNow();
  else
    startScan();
}

void BookPanel::refreshNow() {
  rest_.stop();
  startScan();
  while (scanBlock_ >= 0) scanStep();
}

void BookPanel::startScan() {
  found_.clear();
  counting_ = true;
  scanBlock_ = 0;
  step_.start();
}

bool BookPanel::follow() {
  QTextDocument* doc = editor_->document();
  for (const Edited& e : edited_) {
    const QTextBlock b = doc->findBlockByNumber(e.block);
    // The heading the paragraph belongs to: the last one at or before it.
    const auto after = std::upper_bound(shown_.begin(), shown_.end(), e.block,
                                        [](int n, const Heading& h) { return n < h.block; });
    if (!b.isValid() || quillet::headingLevel(b) != 0 ||
        (after != shown_.begin() && std::prev(after)->block == e.block))
      return false;
    const int delta = std::max(0, b.userState()) - e.words;
    documentWords_n += delta;
    if (after == shown_.begin()) continue;
    const auto owner = std::prev(after);
    owner->words += delta;
    // A chapter's words take in its sections'.
    if (owner->level == 2)
      for (auto h = std::make_reverse_iterator(owner); h != shown_.rend(); ++h)
        if (h->level == 1) {
          h->words += delta;
          break;
        }
  }
  edited_.clear();
  return true;
}

void BookPanel::scanStep() {
  if (scanBlock_ < 0) return;
  // First the words of the paragraphs edited since (all of a document just
  // opened), a slice at a time; then the headings.
  if (counting_) {
    if (!editor_->CountWordsFor(int(kSliceMs))) return step_.start();
    counting_ = false;
    if (!rescan_) {
      if (follow()) {
        scanBlock_ = -1;
        showCounts();
        showList();
        return;
      }
      rescan_ = true;
    }
    documentWords_n = editor_->WordCount();  // adds up only
    if (baseline_ < 0) baseline_ = documentWords_n;
    showCounts();
  }
  QTextDocument* doc = editor_->document();
  QElapsedTimer clock;
  clock.start();
  QTextBlock b = doc->findBlockByNumber(scanBlock_);
  int n = 0;
  for (; b.isValid(); b = b.next()) {
    if (++n % 256 == 0 && clock.elapsed() >= kSliceMs) {
      scanBlock_ = b.blockNumber();
      return step_.start();
    }
    // The word counts are the editor's, brought up to date by WordCount.
    const int w = std::max(0, b.userState());
    if (const int level = quillet::headingLevel(b)) {
      found_.push_back({level, b.blockNumber(), b.text().simplified(), 0});
    }
    if (!found_.empty()) {
      found_.back().words += w;
      // A chapter's words take in its sections'.
      if (found_.back().level == 2)
        for (auto h = found_.rbegin() + 1; h != found_.rend(); ++h)
          if (h->level == 1) {
            h->words += w;
            break;
          }
    }
  }
  scanBlock_ = -1;
  shown_ = std::move(found_);
  found_.clear();
  rescan_ = false;
  edited_.clear();
  blockCount_ = doc->blockCount();
  showList();
}

void BookPanel::showList() {
  const int current = list_->currentRow();
  const QSignalBlocker quiet(list_);
  // Items are kept where they can be, so that the list does not jump.
  while (list_->count() > int(shown_.size())) delete list_->takeItem(list_->count() - 1);
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const Heading& h = shown_[i];
    const QString name = h.title + ", " + words(h.words);
    QListWidgetItem* item = list_->item(int(i));
    if (!item) item = new QListWidgetItem(list_);
    item->setText((h.level == 2 ? "    " : "") + h.title + "  (" + number(h.words) + ")");
    item->setData(Qt::AccessibleTextRole, name);
    item->setToolTip(name);
    item->setData(Qt::UserRole, h.block);
  }
  if (list_->count() > 0) list_->setCurrentRow(std::clamp(current, 0, list_->count() - 1));
}

void BookPanel::showCounts() {
  documentWords_->setText("Document: " + words(documentWords_n));
  selectionWords_->setText("Selection: " + words(editor_->SelWordCount()));
  sessionWords_->setText("This session: " + words(sessionWords()));
  const int today = wordsToday();
  goalProgress_->setText(goal_ > 0 ? number(today) + " of " + number(goal_) + " words today"
                                   : words(today) + " today");
}

QStringList BookPanel::itemNames() const {
  QStringList names;
  for (int i = 0; i < list_->count(); ++i)
    names << list_->item(i)->data(Qt::AccessibleTextRole).toString();
  return names;
}

void BookPanel::go(QListWidgetItem* item) {
  if (!item) return;
  QTextDocument* doc = editor_->document();
  const QTextBlock b = doc->findBlockByNumber(item->data(Qt::UserRole).toInt());
  if (!b.isValid()) return;
  // Program positions count each break before the paragraph as two.
  editor_->setSelStart(b.position() + b.blockNumber());
  const QRectF r = doc->documentLayout()->blockBoundingRect(b);
  editor_->verticalScrollBar()->setValue(int(r.top()));
  editor_->setFocus(Qt::OtherFocusReason);
  if (caretMoved) caretMoved();
}

bool BookPanel::eventFilter(QObject* watched, QEvent* e) {
  if (watched == grip_) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonPress) {
      gripStart_ = int(m->globalPosition().x());
      widthStart_ = width();
      return true;
    }
    if (e->type() == QEvent::MouseMove && gripStart_ >= 0) {
      setFixedWidth(std::clamp(widthStart_ + int(m->globalPosition().x()) - gripStart_, 120, 800));
      grip_->setGeometry(width() - 6, 0, 6, height());
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && gripStart_ >= 0) {
      gripStart_ = -1;
      if (settingsChanged) settingsChanged();
      return true;
    }
    return false;
  }
  // The panel's own keys act on their release, as the window's do: the
  // editor, which has the keyboard by then, must not see a release of a key
  // whose press it never had (Enter would count as an edit there).
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    const bool release = e->type() == QEvent::KeyRelease;
    if (release && k->isAutoRepeat()) return true;
    const auto run = [release](const std::function<void()>& f) {
      if (release && f) f();
      return true;
    };
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (watched != list_) return false;
        if (release) go(list_->currentItem());
        return true;
      case Qt::Key_Escape:
      case Qt::Key_F5:
        return run(hideRequested);
      case Qt::Key_F11:
        return run(fullScreenRequested);
      case Qt::Key_F1:
        return run(helpRequested);
      default:
        break;
    }
  }
  return false;
}
