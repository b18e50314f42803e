#pragma once
// Spelling in the editor: the engine, the checking as you type
// (LiveSpelling), its entries in the editor's context menu and their
// settings (SpellingSettings, in "Spelling.ini" beside the settings file).
//
// PopupMenu1 gets, on a right-click on a marked word, up to six suggestions
// at the top, then "Add to Dictionary" and "Ignore All", then a separator,
// before its own items; at its bottom, after a separator, always "Check
// Spelling" (a check item) and the "Language" submenu of the installed
// dictionaries by readable name. Without a dictionary "Check Spelling" is
// disabled and the submenu says "No dictionaries installed".
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TRichEdit;
class LiveSpelling;

namespace quillet {
class SpellEngine;
}

class EditorSpelling : public QObject {
  Q_OBJECT
 public:
  /// Must be made before the popup menu is attached to the editor
  /// (EditCommands::AttachPopupMenu): its entries are put in when the menu
  /// is asked for, before it shows. `settingsPath` gives the settings file;
  /// the spelling settings are read from beside it once the event loop runs
  /// (the path is known by then). `replaced` follows a word replaced by a
  /// suggestion (an edit of the document).
  EditorSpelling(TRichEdit* editor, QMenu* popup, std::function<QString()> settingsPath,
                 std::function<void()> replaced);
  ~EditorSpelling() override;

  /// Reads the settings and starts checking (done once by itself).
  void load();
  LiveSpelling& live() { return *live_; }
  quillet::SpellEngine& engine() { return *engine_; }
  /// "English (United States)" for "en_US"; the tag when Qt knows no name.
  static QString readableName(const QString& tag);
  /// Switches checking on or off, as the menu's check item does.
  void setChecking(bool on);
  /// Switches the language, as the Language submenu does.
  void setLanguage(const QString& tag);

 private:
  /// Puts the entries for the word at `pos` (viewport coordinates) in.
  void prepare(const QPoint& pos);
  void removeWordEntries();
  void rebuildLanguages();
  void save();

  TRichEdit* editor_;
  QMenu* popup_;
  std::function<QString()> settingsPath_;
  std::function<void()> replaced_;
  std::unique_ptr<quillet::SpellEngine> engine_;
  LiveSpelling* live_;
  bool loaded_ = false;
  QList<QAction*> wordEntries_;  ///< the entries of the last marked word
  QAction* checkSpelling_;
  QMenu* languages_;
};
