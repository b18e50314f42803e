#pragma once
// The window's commands, one row each: its tool-bar button (picture or
// caption, hint, group), its key and when the key acts, its item in the
// editor's context menu, and its handler. The tool bar's layout, the wiring
// of buttons and menu items, the context menu and both key layers (the
// editor's press, SelectionTracking's release) read the rows; none of them
// names a command's key, hint or caption again.
//
// A new command is one row in CommandTable.cpp plus its handler:
//  - add its name to `Command`;
//  - add its row to kCommands (designated fields; leave out what it has not:
//    no button, no key, no menu item);
//  - its handler is a function of the row (`run`) that calls the subsystem
//    doing the work. A command of the window itself (files, dialogs, the
//    book, the desk) calls a routine of MainWindowRoutines below, which the
//    main window sets to its handler (app/Quillet01Wiring.cpp); an empty
//    routine is skipped, so the editing tests' stand-in window may leave it.
//  - a button is placed on its bar by app/Quillet01Layout.cpp; a menu item
//    goes into the context menu in the rows' order, after a separator when
//    its menuGroup differs from the item before.
// Keys may be any combination (Ctrl+X, F5, Ctrl+Shift+P, Ctrl+Plus). Most
// act on their release (`release`); only the editor's own editing keys act
// on their press (`press`), for the reason docs/architecture.md gives. A
// command that only opens a window of its own may instead be the window's
// shortcut (`windowKey`), which works wherever the keyboard is.
#include <QKeyCombination>
#include <QString>
#include <functional>
#include <map>
#include <span>

#include "document/DocumentModel.h"
#include "editing/Glyphs.h"
#include "platform/VirtualKeys.h"

class TRichEdit;
class TSpeedButton;
class EditCommands;
class CharacterFormatting;
class ParagraphFormatting;

enum class Command {
  New,
  Open,
  Save,
  Undo,
  Redo,
  Find,
  Replace,
  Properties,
  Cut,
  Copy,
  Paste,
  Delete,
  SelectAll,
  About,
  Bold,
  Italic,
  Underline,
  StrikeOut,
  Color,
  AlignLeft,
  AlignCenter,
  AlignRight,
  IndentIncrease,
  IndentDecrease,
  Help,
  BookPanel,
  FullScreen,
  ZoomIn,
  ZoomOut,
  ZoomReset,
  EarlierVersions,
  SmartPunctuationInSelection,
  BookProperties
};

/// The main window's own routines that commands and the key handler run; an
/// empty one is skipped.
struct MainWindowRoutines {
  std::function<void()> NewDocument;
  std::function<void()> OpenDocument;
  /// The Save button's work (sbSaveClick): the save, the caption, the status
  /// bar and the editor's focus.
  std::function<void()> SaveDocument;
  std::function<void()> ShowFindDialog;
  std::function<void()> ShowReplaceDialog;
  std::function<void()> ShowProperties;
  std::function<void()> ShowAbout;
  std::function<void()> ToggleBookPanel;
  /// "Smart Punctuation in Selection": the selected text made typographic.
  std::function<void()> ConvertPunctuation;
  std::function<void()> ToggleFullScreen;
  std::function<void()> ShowHelp;
  /// "Earlier Versions..." of the document's file.
  std::function<void()> ShowEarlierVersions;
  /// "Book Properties...": the book's details of the document.
  std::function<void()> ShowBookProperties;
  /// +1 larger, -1 smaller, 0 back to the document's own size.
  std::function<void(int step)> Zoom;
  std::function<void(const QString& fileName)> UpdateCaption;
  std::function<void()> UpdateStatusBar;
};

/// A window's buttons by their command.
using CommandButtons = std::map<Command, TSpeedButton*>;

/// What the handlers act on: the window's editing subsystems, its own
/// routines, and its buttons (a key flips a toggle button as a click does).
struct CommandTargets {
  EditCommands& edits;
  CharacterFormatting& chars;
  ParagraphFormatting& paras;
  MainWindowRoutines window;
  CommandButtons buttons;

  /// Runs `command` as its button or menu item does.
  void run(Command command);
  /// Runs `command` for its key: a toggle button of the window's is flipped
  /// first, as a click flips it, since the handler reads its state.
  void runByKey(Command command);
};

/// When the key release runs a command (SelectionTracking::reEditorKeyUp).
enum class OnRelease {
  Nothing,        ///< the key works on its press (the editor's) or is the editor's own
  First,          ///< before a selection counts as an edit: it ends the document (New, Open)
  WithSelection,  ///< only while text is selected, before it counts as an edit
  Always,         ///< after that, with or without a selection
  /// once the editor has the keyboard back, and only with exactly the key's
  /// modifiers held: the command may give the keyboard elsewhere (F5)
  Last,
};

struct CommandRow {
  Command id;
  /// Its tool-bar button's object name ("sbCut"), or nullptr.
  const char* button = nullptr;
  Glyph glyph = Glyph::None;
  /// A button without a picture shows this letter, bold, in `captionStyle`.
  const char* caption = nullptr;
  quillet::TFontStyles captionStyle = 0;
  /// 0: a plain button. Otherwise the buttons of one group are toggles of
  /// which at most one is down; `allowAllUp` lets that one be raised too.
  int group = 0;
  bool allowAllUp = false;
  /// The button's hint without its key ("Cut"); the key follows in
  /// brackets ("Cut (Ctrl+X)").
  const char* hint = nullptr;
  /// What a screen reader calls the button, where it is not the hint.
  const char* spokenName = nullptr;
  /// The command's key, and a second one; none when empty.
  QKeyCombination key{};
  QKeyCombination otherKey{};
  /// What the editor does itself on the key's press, or nullptr.
  void (*press)(TRichEdit&) = nullptr;
  OnRelease release = OnRelease::Nothing;
  /// A command of the view alone: neither its key nor letting go of the
  /// modifiers held for it counts as an edit.
  bool view = false;
  /// The key is the window's shortcut, set on the menu item's action: it
  /// acts on its press wherever the keyboard is in the window (the book
  /// panel too), not only in the editor, and in whatever order the chord's
  /// keys are let go; neither key layer of the editor runs it. For a
  /// command that opens a dialog and changes nothing by its key itself.
  bool windowKey = false;
  /// Its item in the editor's context menu ("pmCut", "Cut"), or nullptr.
  const char* menuItem = nullptr;
  const char* menuCaption = nullptr;
  int menuGroup = 0;
  /// The handler: button, menu item and key alike.
  void (*run)(CommandTargets&) = nullptr;
};

/// Every command, in the context menu's order.
std::span<const CommandRow> commandTable();
const CommandRow& commandRow(Command id);

/// The hint of `row`'s button: "Cut (Ctrl+X)", or "Font Color" with no key.
QString commandHint(const CommandRow& row);
/// What a screen reader calls `row`'s button: its spoken name, else its hint
/// without the dots ("About..." is "About").
QString commandSpokenName(const CommandRow& row);

/// The command a key release runs: `key` a virtual-key code, `held` the
/// modifiers still held. A row's key matches when its modifiers are held;
/// of several rows the one that asks for the most of them wins (Ctrl+Shift+Z
/// is Redo, not Undo). nullptr for none.
const CommandRow* commandForRelease(int key, TShiftState held);
/// One of `row`'s keys is `key` with exactly `held` (OnRelease::Last).
bool heldExactly(const CommandRow& row, int key, TShiftState held);
