#pragma once
// Find and replace: the modeless find and replace dialogs and the search
// step over the editing control. The dialogs only collect the texts and
// options; every search and replacement is made here.
//
// Usage: the main window creates one SearchCommands after its editor and
// keeps it as long as the window lives, handing in
//   - the editing control (reEditor),
//   - its DocumentModified flag, which Replace and Replace All set,
//   - a function giving the point where a dialog opened anew is placed
//     (DialogAnchor: the editor's left + 200, top + 50 inside the main
//     window, used as a screen point as it is),
//   - the main window, whose tool windows the dialogs become.
// Then it routes sbFindClick and Ctrl+F to ShowFindDialog, sbReplaceClick
// and Ctrl+H to ShowReplaceDialog. The dialogs' buttons are wired here.
//
// The keyboard stays in a dialog while the user works in it, so that Enter
// is Find Next again and never types into the document; the editor shows
// the match selected meanwhile, and takes the keyboard back when the dialog
// closes.
//
// No command reports anything (no message when nothing is found, no count)
// and none refreshes the tool bar or the status bar.
#include <QPointer>
#include <functional>
#include <utility>

#include "search/TFindDialog.h"
#include "search/TReplaceDialog.h"

class TRichEdit;

class SearchCommands {
 public:
  using AnchorFunction = std::function<QPoint()>;

  SearchCommands(TRichEdit* editor, bool& documentModified, AnchorFunction dialogAnchor,
                 QWidget* mainWindow);
  ~SearchCommands();
  SearchCommands(const SearchCommands&) = delete;
  SearchCommands& operator=(const SearchCommands&) = delete;

  /// Opens the find dialog at the anchor; an open one is only brought to the
  /// front where it is.
  void ShowFindDialog();
  /// The same for the replace dialog.
  void ShowReplaceDialog();

  /// Finds the next match of D's text with D's options and selects it. The
  /// search starts at the selection's start (at 0 when nothing is selected),
  /// or behind the selection when the selected text is D's text by D's own
  /// rule, ignoring case unless match case is on (the previous match). It
  /// never wraps around: when nothing is found, the selection stays as it
  /// is. The keyboard stays where it is (in the dialog, so that Enter finds
  /// on); the match is scrolled into view, clear of D where the screen
  /// allows (the text scrolls, or else D moves).
  void FindNextMatch(TFindDialog& D);

  /// Find Next of the find dialog.
  void FindDialog1Find() { FindNextMatch(*FindDialog1_); }
  /// Find Next of the replace dialog, with its own text and options.
  void ReplaceDialog1Find() { FindNextMatch(*ReplaceDialog1_); }
  /// Replace or Replace All of the replace dialog, whichever its options
  /// name. Searching starts at the selection's start (at 0 when nothing is
  /// selected), so a selected match is itself replaced. Replace changes the
  /// first match only; Replace All goes once through the text to its end,
  /// each search starting behind the replacement just inserted, and is
  /// undone as one step. The caret ends after the last replacement; the
  /// keyboard stays in the dialog. DocumentModified is set only when
  /// something was replaced.
  void ReplaceDialog1Replace();

  TFindDialog* FindDialog1() const { return FindDialog1_; }
  TReplaceDialog* ReplaceDialog1() const { return ReplaceDialog1_; }

 private:
  /// Gives the editor the keyboard focus, taking it from a dialog: run when
  /// a dialog closes.
  void focusEditor();
  /// Shows the selection in the editor, clear of `dialog` where the screen
  /// allows.
  void showClearOf(QWidget* dialog);
  void select(int pos, int length);

  TRichEdit* reEditor_;
  bool& DocumentModified_;
  AnchorFunction DialogAnchor_;
  QPointer<TFindDialog> FindDialog1_;
  QPointer<TReplaceDialog> ReplaceDialog1_;
};
