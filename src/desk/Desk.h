#pragma once
// The writer's desk: typographic punctuation as you type, the book panel,
// the zoom, full screen and the user guide, with their settings kept with
// the spelling's (Spelling.ini), never in the settings file. Its commands
// are rows of the table of commands (editing/CommandTable: "Book Panel" and
// "Smart Punctuation in Selection" in the context menu, the keys); the
// setting "Smart Punctuation", a check item, is its own at the bottom of the
// context menu, beside the spelling's.
//
// Hidden (the default), the book panel takes no room: the window is the one
// without it. Its keys: F5 the panel, F11 full screen, F1 the guide,
// Ctrl+plus, Ctrl+minus and Ctrl+0 the zoom (the window's key releases call
// the operations below).
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QAction;
class QBoxLayout;
class QMenu;
class QWidget;
class TRichEdit;
class BookPanel;
class SmartPunctuation;
class Zoom;

class Desk : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<QString()> settingsPath;  ///< the settings file
    std::function<std::string()> language;  ///< the document's language tag
    std::function<void()> edited;           ///< a command changed the document
    std::function<void()> caretMoved;       ///< the panel moved the caret
  };
  /// The panel goes first into `editorRow`, the layout the editor is in.
  /// Must be made after the spelling's entries are in `popup`.
  Desk(QWidget* window, TRichEdit* editor, QBoxLayout* editorRow, QMenu* popup, Hooks hooks);
  ~Desk() override;

  /// Reads the settings (once; done by itself when the event loop runs).
  void load();
  /// Keeps the words written today, for the next session (at the close).
  void save();

  void toggleBookPanel();
  /// "Smart Punctuation in Selection"; hooks.edited follows a change.
  void convertSelection();
  void toggleFullScreen();
  /// Opens the user guide in the desktop's browser; an error box when it is
  /// not installed.
  void showHelp();
  void zoom(int step);

  /// The installed guide: share/quillet/guide.html beside the program's
  /// folder, else the source tree's (a build run in place).
  static QString guidePath();

  BookPanel* bookPanel() const { return panel_; }
  SmartPunctuation& punctuation() const { return *punctuation_; }
  Zoom& zoomControl() const { return *zoom_; }

 private:
  void saveSettings();

  QWidget* window_;
  TRichEdit* editor_;
  Hooks hooks_;
  BookPanel* panel_;
  SmartPunctuation* punctuation_;
  Zoom* zoom_;
  QAction* smartPunctuation_;
  bool loaded_ = false;
  QString today_;
};
