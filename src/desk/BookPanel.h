#pragma once
// The book panel beside the editor: the chapters (H1) and sections (H2) as
// the book cuts them, each with its words, and the counts: the document's
// words, the selection's, those written this session, and the daily goal's
// progress ("412 of 1,000 words today").
//
// It follows typing at no cost per key: a change notes the paragraph it
// touched and restarts a timer, and once the typing rests the edited
// paragraphs are counted again (TRichEdit keeps the counts per paragraph)
// and their chapters' words move by the difference. Only a change that
// touches a heading, or joins or removes paragraphs, makes the list again
// from all the paragraphs, a slice of them at a time between events, as a
// document just opened does. Hidden, it does nothing at all.
//
// Up and Down move through the list; Enter (or a click) takes the caret to
// the heading, scrolls it to the top of the view and gives the keyboard back
// to the text. Esc and F5 hide the panel. A screen reader reads a list whose
// items are named by heading and words, and the counts as text.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class TRichEdit;

class BookPanel : public QWidget {
  Q_OBJECT
 public:
  BookPanel(TRichEdit* editor, QWidget* parent);

  /// Words written today before this session, and the goal (0: none).
  void setWordsEarlierToday(int words);
  void setDailyGoal(int words);
  int dailyGoal() const { return goal_; }
  /// Words written this session: what the documents gained since they were
  /// opened or begun (or, for one opened while the panel was hidden, since
  /// the panel was first shown for it).
  int sessionWords() const;
  int wordsToday() const { return earlierToday_ + sessionWords(); }

  /// Makes the list and the counts again at once (tests; showing the panel).
  void refreshNow();
  /// True while a refresh waits for the typing to rest or is under way.
  bool refreshing() const { return scanBlock_ >= 0 || rest_.isActive(); }
  /// The list's items' names, as a screen reader hears them.
  QStringList itemNames() const;
  QListWidget* list() const { return list_; }

  /// Hide asked for (Esc, F5), and the other view keys pressed in the panel.
  std::function<void()> hideRequested, fullScreenRequested, helpRequested;
  /// The caret was moved to a heading.
  std::function<void()> caretMoved;
  /// The goal or the width was changed by the user.
  std::function<void()> settingsChanged;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Heading {
    int level;  ///< 1 chapter, 2 section
    int block;  ///< its paragraph's number
    QString title;
    int words;
  };
  void documentChanged();
  /// Qt positions [from, from + removed) became `added` characters.
  void edited(int from, int removed, int added);
  void schedule();
  /// The edited paragraphs' words into the list and the counts; false when
  /// a heading changed, and the list must be made again.
  bool follow();
  void startScan();
  void scanStep();
  void showList();
  void showCounts();
  void go(QListWidgetItem* item);

  TRichEdit* editor_;
  QListWidget* list_;
  QLabel *documentWords_, *selectionWords_, *sessionWords_, *goalProgress_;
  QSpinBox* goalBox_;
  QWidget* grip_;
  QTimer rest_;  ///< waits for the typing to rest
  QTimer step_;  ///< the next slice of the scan
  int goal_ = 0, earlierToday_ = 0;
  int sessionCarry_ = 0;  ///< words gained in documents closed this session
  int baseline_ = -1;     ///< the document's words when it was opened; -1 unknown
  int documentWords_n = 0;
  /// A paragraph edited since the list was made, by its number, and the
  /// words it had then.
  struct Edited {
    int block, words;
  };
  std::vector<Edited> edited_;
  /// The list is to be made again from all the paragraphs (a document
  /// opened, edits while hidden, a change of headings or paragraphs).
  bool rescan_ = true;
  int blockCount_ = 0;  ///< the document's paragraphs at the last change seen
  // The scan in progress.
  std::vector<Heading> found_, shown_;
  int scanBlock_ = -1;     ///< next paragraph to look at; -1 none
  bool counting_ = false;  ///< the scan counts the edited paragraphs' words first
  int gripStart_ = -1, widthStart_ = 0;
};
