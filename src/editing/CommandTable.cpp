#include "editing/CommandTable.h"

#include <QKeySequence>
#include <bit>
#include <stdexcept>

#include "editing/CharacterFormatting.h"
#include "editing/EditCommands.h"
#include "editing/ParagraphFormatting.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"

namespace {

void run(const std::function<void()>& routine) {
  if (routine) routine();
}

void zoom(CommandTargets& t, int step) {
  if (t.window.Zoom) t.window.Zoom(step);
}

// How to add a command: CommandTable.h, at the top.
const CommandRow kCommands[] = {
    {.id = Command::New,
     .button = "sbNew",
     .glyph = Glyph::New,
     .hint = "New document",
     .key = Qt::CTRL | Qt::Key_N,
     .release = OnRelease::First,
     .run = [](CommandTargets& t) { run(t.window.NewDocument); }},
    {.id = Command::Open,
     .button = "sbOpen",
     .glyph = Glyph::Open,
     .hint = "Open",
     .key = Qt::CTRL | Qt::Key_O,
     .release = OnRelease::First,
     .run = [](CommandTargets& t) { run(t.window.OpenDocument); }},
    {.id = Command::Save,
     .button = "sbSave",
     .glyph = Glyph::Save,
     .hint = "Save",
     .key = Qt::CTRL | Qt::Key_S,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { run(t.window.SaveDocument); }},
    {.id = Command::Undo,
     .button = "sbUndo",
     .glyph = Glyph::Undo,
     .hint = "Undo",
     .key = Qt::CTRL | Qt::Key_Z,
     .press =
         [](TRichEdit& e) {
           if (!e.isReadOnly()) e.Undo();
         },
     .menuItem = "pmUndo",
     .menuCaption = "Undo",
     .menuGroup = 1,
     .run = [](CommandTargets& t) { t.edits.sbUndoClick(); }},
    {.id = Command::Redo,
     .key = Qt::CTRL | Qt::Key_Y,
     .otherKey = Qt::CTRL | Qt::SHIFT | Qt::Key_Z,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { t.edits.RedoEdit(); }},
    {.id = Command::Find,
     .button = "sbFind",
     .glyph = Glyph::Find,
     .hint = "Find",
     .key = Qt::CTRL | Qt::Key_F,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { run(t.window.ShowFindDialog); }},
    {.id = Command::Replace,
     .button = "sbReplace",
     .glyph = Glyph::Replace,
     .hint = "Replace",
     .key = Qt::CTRL | Qt::Key_H,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { run(t.window.ShowReplaceDialog); }},
    {.id = Command::Properties,
     .button = "sbProperties",
     .glyph = Glyph::Properties,
     .hint = "HTML Properties",
     .run = [](CommandTargets& t) { run(t.window.ShowProperties); }},
    {.id = Command::Cut,
     .button = "sbCut",
     .glyph = Glyph::Cut,
     .hint = "Cut",
     .key = Qt::CTRL | Qt::Key_X,
     .press = [](TRichEdit& e) { e.CutToClipboard(); },
     .release = OnRelease::WithSelection,
     .menuItem = "pmCut",
     .menuCaption = "Cut",
     .menuGroup = 2,
     .run = [](CommandTargets& t) { t.edits.sbCutClick(); }},
    {.id = Command::Copy,
     .button = "sbCopy",
     .glyph = Glyph::Copy,
     .hint = "Copy",
     .key = Qt::CTRL | Qt::Key_C,
     .press = [](TRichEdit& e) { e.CopyToClipboard(); },
     .release = OnRelease::WithSelection,
     .menuItem = "pmCopy",
     .menuCaption = "Copy",
     .menuGroup = 2,
     .run = [](CommandTargets& t) { t.edits.sbCopyClick(); }},
    {.id = Command::Paste,
     .button = "sbPaste",
     .glyph = Glyph::Paste,
     .hint = "Paste",
     .key = Qt::CTRL | Qt::Key_V,
     .press = [](TRichEdit& e) { e.PasteFromClipboard(); },
     .release = OnRelease::WithSelection,
     .menuItem = "pmPaste",
     .menuCaption = "Paste",
     .menuGroup = 2,
     .run = [](CommandTargets& t) { t.edits.sbPasteClick(); }},
    // Del is the editor's own key; the hint names it.
    {.id = Command::Delete,
     .button = "sbDelete",
     .glyph = Glyph::Delete,
     .hint = "Delete",
     .key = QKeyCombination(Qt::Key_Delete),
     .menuItem = "pmDelete",
     .menuCaption = "Delete",
     .menuGroup = 2,
     .run = [](CommandTargets& t) { t.edits.sbDeleteClick(); }},
    {.id = Command::SelectAll,
     .button = "sbSelectAll",
     .glyph = Glyph::SelectAll,
     .hint = "Select All",
     .key = Qt::CTRL | Qt::Key_A,
     .press = [](TRichEdit& e) { e.SelectAll(); },
     .menuItem = "pmSelectAll",
     .menuCaption = "Select All",
     .menuGroup = 3,
     .run = [](CommandTargets& t) { t.edits.sbSelectAllClick(); }},
    // The document's file: the versions its saves kept.
    {.id = Command::EarlierVersions,
     .menuItem = "pmEarlierVersions",
     .menuCaption = "Earlier Versions...",
     .menuGroup = 4,
     .run = [](CommandTargets& t) { run(t.window.ShowEarlierVersions); }},
    {.id = Command::About,
     .button = "sbAbout",
     .glyph = Glyph::About,
     .hint = "About...",
     .run = [](CommandTargets& t) { run(t.window.ShowAbout); }},
    {.id = Command::Bold,
     .button = "sbBold",
     .caption = "B",
     .group = 1,
     .allowAllUp = true,
     .hint = "Bold",
     .key = Qt::CTRL | Qt::Key_B,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { t.chars.sbBoldClick(); }},
    {.id = Command::Italic,
     .button = "sbItalic",
     .caption = "I",
     .captionStyle = quillet::fsItalic,
     .group = 2,
     .allowAllUp = true,
     .hint = "Italic",
     .key = Qt::CTRL | Qt::Key_T,
     .otherKey = Qt::CTRL | Qt::Key_I,  // the italic key of other programs
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { t.chars.sbItalicClick(); }},
    {.id = Command::Underline,
     .button = "sbUnderline",
     .caption = "U",
     .captionStyle = quillet::fsUnderline,
     .group = 3,
     .allowAllUp = true,
     .hint = "Underline",
     .key = Qt::CTRL | Qt::Key_U,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { t.chars.sbUnderlineClick(); }},
    {.id = Command::StrikeOut,
     .button = "sbStrikeOut",
     .caption = "S",
     .captionStyle = quillet::fsStrikeOut,
     .group = 3,
     .allowAllUp = true,
     .hint = "Strikeout",
     .spokenName = "Strike-out",
     .key = Qt::CTRL | Qt::Key_K,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { t.chars.sbStrikeOutClick(); }},
    {.id = Command::Color,
     .button = "sbColor",
     .glyph = Glyph::Color,
     .hint = "Font Color",
     .run = [](CommandTargets& t) { t.chars.sbColorClick(); }},
    // The three alignment buttons share one handler, which reads which of
    // them is down.
    {.id = Command::AlignLeft,
     .button = "sbAlignLeft",
     .glyph = Glyph::AlignLeft,
     .group = 5,
     .hint = "Align Left",
     .key = Qt::CTRL | Qt::Key_L,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { t.paras.sbAlignLeftClick(); }},
    {.id = Command::AlignCenter,
     .button = "sbAlignCenter",
     .glyph = Glyph::AlignCenter,
     .group = 5,
     .hint = "Center",
     .key = Qt::CTRL | Qt::Key_E,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { t.paras.sbAlignLeftClick(); }},
    {.id = Command::AlignRight,
     .button = "sbAlignRight",
     .glyph = Glyph::AlignRight,
     .group = 5,
     .hint = "Align Right",
     .key = Qt::CTRL | Qt::Key_R,
     .release = OnRelease::Always,
     .run = [](CommandTargets& t) { t.paras.sbAlignLeftClick(); }},
    {.id = Command::IndentIncrease,
     .button = "sbIndentIncrease",
     .glyph = Glyph::IndentIncrease,
     .hint = "Increase Indent",
     .run = [](CommandTargets& t) { t.paras.sbIndentIncreaseClick(); }},
    {.id = Command::IndentDecrease,
     .button = "sbindentDecrease",
     .glyph = Glyph::IndentDecrease,
     .hint = "Decrease Indent",
     .run = [](CommandTargets& t) { t.paras.sbindentDecreaseClick(); }},
    {.id = Command::Help,
     .key = QKeyCombination(Qt::Key_F1),
     .release = OnRelease::Last,
     .view = true,
     .run = [](CommandTargets& t) { run(t.window.ShowHelp); }},
    // The writer's desk (desk/Desk.h).
    {.id = Command::BookPanel,
     .key = QKeyCombination(Qt::Key_F5),
     .release = OnRelease::Last,
     .view = true,
     .menuItem = "pmBookPanel",
     .menuCaption = "Book Panel",
     .menuGroup = 5,
     .run = [](CommandTargets& t) { run(t.window.ToggleBookPanel); }},
    {.id = Command::SmartPunctuationInSelection,
     .menuItem = "pmSmartPunctuationInSelection",
     .menuCaption = "Smart Punctuation in Selection",
     .menuGroup = 5,
     .run = [](CommandTargets& t) { run(t.window.ConvertPunctuation); }},
    {.id = Command::FullScreen,
     .key = QKeyCombination(Qt::Key_F11),
     .release = OnRelease::Last,
     .view = true,
     .run = [](CommandTargets& t) { run(t.window.ToggleFullScreen); }},
    // Ctrl+Plus is Ctrl+= too, and the keypad's plus: one key code.
    {.id = Command::ZoomIn,
     .key = Qt::CTRL | Qt::Key_Plus,
     .release = OnRelease::Always,
     .view = true,
     .run = [](CommandTargets& t) { zoom(t, +1); }},
    {.id = Command::ZoomOut,
     .key = Qt::CTRL | Qt::Key_Minus,
     .release = OnRelease::Always,
     .view = true,
     .run = [](CommandTargets& t) { zoom(t, -1); }},
    {.id = Command::ZoomReset,
     .key = Qt::CTRL | Qt::Key_0,
     .release = OnRelease::Always,
     .view = true,
     .run = [](CommandTargets& t) { zoom(t, 0); }},
    // The book's details (book/qt/BookProperties), the menu's last section.
    // Its key opens them from anywhere in the window; the dialog's OK marks
    // the document when it changed something.
    {.id = Command::BookProperties,
     .key = Qt::CTRL | Qt::SHIFT | Qt::Key_P,
     .view = true,
     .windowKey = true,
     .menuItem = "pmBookProperties",
     .menuCaption = "Book Properties...",
     .menuGroup = 6,
     .run = [](CommandTargets& t) { run(t.window.ShowBookProperties); }},
};

/// A row's key field holds a key (an empty QKeyCombination is Key_unknown).
bool isKey(QKeyCombination k) {
  return k.key() != Qt::Key_unknown && k.key() != Qt::Key(0);
}

TShiftState shiftBits(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

}  // namespace

std::span<const CommandRow> commandTable() {
  return kCommands;
}

const CommandRow& commandRow(Command id) {
  for (const CommandRow& row : kCommands)
    if (row.id == id) return row;
  throw std::logic_error("a command without a row");
}

QString commandHint(const CommandRow& row) {
  QString hint = QString::fromUtf8(row.hint);
  if (isKey(row.key))
    hint += " (" + QKeySequence(row.key).toString(QKeySequence::PortableText) + ")";
  return hint;
}

QString commandSpokenName(const CommandRow& row) {
  if (row.spokenName) return QString::fromUtf8(row.spokenName);
  QString name = QString::fromUtf8(row.hint);
  while (name.endsWith('.')) name.chop(1);
  return name;
}

const CommandRow* commandForRelease(int key, TShiftState held) {
  if (key == 0) return nullptr;  // a key without a virtual-key code
  const CommandRow* best = nullptr;
  int bestBits = -1;
  for (const CommandRow& row : kCommands) {
    for (QKeyCombination k : {row.key, row.otherKey}) {
      if (!isKey(k) || virtualKeyFromQt(k.key()) != key) continue;
      const TShiftState wanted = shiftBits(k.keyboardModifiers());
      if ((wanted & held) != wanted) continue;
      const int bits = std::popcount(unsigned(wanted));
      if (bits > bestBits) best = &row, bestBits = bits;
    }
  }
  return best;
}

bool heldExactly(const CommandRow& row, int key, TShiftState held) {
  for (QKeyCombination k : {row.key, row.otherKey})
    if (isKey(k) && virtualKeyFromQt(k.key()) == key && shiftBits(k.keyboardModifiers()) == held)
      return true;
  return false;
}

void CommandTargets::run(Command command) {
  commandRow(command).run(*this);
}

void CommandTargets::runByKey(Command command) {
  const auto b = buttons.find(command);
  if (b != buttons.end() && b->second->isCheckable()) b->second->setDown(!b->second->Down());
  run(command);
}
