#pragma once
// The modeless find dialog: "Find what:", "Match whole word only",
// "Match case", "Find Next" and "Cancel". It only collects the search text
// and options and announces Find Next; SearchCommands does the searching.
//
// The dialog lives as long as its owner: Cancel, Esc and the close button
// only hide it, so its text and options are there at the next opening.
#include <QDialog>
#include <QPoint>
#include <QString>

class KeysBeforeActivation;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

/// Option bits of the find and replace dialogs.
enum TFindOption : unsigned {
  frDown = 0x01,        ///< forward search; kept but never read
  frWholeWord = 0x02,   ///< "Match whole word only"
  frMatchCase = 0x04,   ///< "Match case"
  frReplace = 0x10,     ///< the last command was Replace
  frReplaceAll = 0x20,  ///< the last command was Replace All
  frHideUpDown = 0x40,  ///< no direction choice (ours never shows one)
};
using TFindOptions = unsigned;

class TFindDialog : public QDialog {
  Q_OBJECT
 public:
  /// A find dialog, a tool window of `parent` (the main window).
  explicit TFindDialog(QWidget* parent);

  /// The search text: at most 255 characters, empty at start.
  QString FindText() const;
  void setFindText(const QString& text);

  /// The option bits: the two check boxes plus whatever else was set.
  TFindOptions Options() const;
  void setOptions(TFindOptions options);

  /// Where the top-left corner of the frame goes at the next opening; the
  /// window's own position while it is open.
  QPoint Position() const;
  void setPosition(QPoint screenPoint);

  /// Opens the dialog at Position() with the focus in "Find what:"; an open
  /// dialog is only brought to the front, wherever the user left it, and
  /// does not take the focus.
  void Execute();

  static constexpr int kMaxTextLength = 255;

 signals:
  /// "Find Next" (or Enter) with a non-empty search text.
  void Find();

 protected:
  enum class Layout { Find, Replace };
  TFindDialog(QWidget* parent, Layout layout);

  /// Enables the commands that need a search text; the replace dialog adds
  /// its own buttons.
  virtual void updateCommands();
  /// Sets the command bits (frReplace, frReplaceAll) for the press at hand.
  void setCommand(TFindOptions command);

  QGridLayout* grid_ = nullptr;
  QLineEdit* findEdit_ = nullptr;
  /// Keys typed after the opening shortcut, before the dialog is active.
  KeysBeforeActivation* keysBeforeActivation_ = nullptr;
  QPushButton* findNextButton_ = nullptr;

 private:
  QCheckBox* wholeWordBox_ = nullptr;
  QCheckBox* matchCaseBox_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  /// Option bits other than the two check boxes.
  TFindOptions otherOptions_ = 0;
  QPoint position_;
};
