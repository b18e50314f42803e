#include "desk/SmartPunctuation.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "formats/rtf/SymbolFonts.h"
#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/TRichEdit.h"
#include "text/SmartPunctuation.h"

namespace {

std::u16string_view utf16(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())};
}

bool inSymbolFace(const QTextCharFormat& f) {
  return quillet::symbolFontOf(quillet::fromQt(f, quillet::CharFormat{}).name) !=
         quillet::SymbolFont::None;
}

}  // namespace

SmartPunctuation::SmartPunctuation(TRichEdit* editor, std::function<std::string()> language)
    : QObject(editor), editor_(editor), language_(std::move(language)) {
  // A mark that becomes another of its length is typed so at once, the
  // key's one edit; the rest is replaced once the editor holds the typing.
  editor_->setTypedTextRule([this](const QTextCursor& caret, const QString& text) {
    const auto edit = editFor(caret, text, caret.charFormat());
    if (!edit || edit->length != 1 || edit->text.size() != 1) return QString();
    return QString::fromStdU16String(edit->text);
  });
  connect(editor_, &TRichEdit::textTyped, this, &SmartPunctuation::typed);
}

std::optional<quillet::PunctuationEdit> SmartPunctuation::editFor(
    const QTextCursor& c, const QString& text, const QTextCharFormat& format) const {
  // Characters beyond the BMP and composed text are never punctuation.
  if (!enabled_ || text.size() != 1) return std::nullopt;
  if (c.hasSelection() || inSymbolFace(format)) return std::nullopt;
  const std::size_t wanted = quillet::punctuationContext(text.at(0).unicode());
  if (wanted == 0) return std::nullopt;
  // The paragraph before the caret, as far as the rules look, and the
  // character typed there.
  const int offset = c.positionInBlock();
  const int from = std::max(0, offset - int(wanted - 1));
  QString before;
  if (wanted <= 8) {
    const QTextDocument* doc = editor_->document();
    const int blockStart = c.block().position();
    for (int q = blockStart + from; q < blockStart + offset; ++q) before += doc->characterAt(q);
  } else {
    before = c.block().text().mid(from, offset - from);
  }
  before += text;
  return quillet::punctuationFor(utf16(before), quillet::punctuationRules(language_()));
}

void SmartPunctuation::typed(const QString& text) {
  // The editor holds the typing now: the paragraph before it.
  QTextCursor c = editor_->textCursor();
  const QTextCharFormat format = c.charFormat();
  if (c.hasSelection() || text.size() != 1 || !c.movePosition(QTextCursor::PreviousCharacter))
    return;
  const auto edit = editFor(c, text, format);
  if (!edit) return;
  // Every edit ends at the caret.
  editor_->ReplaceBeforeCaret(int(edit->length), QString::fromStdU16String(edit->text));
}

bool SmartPunctuation::convertSelection() {
  const int start = editor_->SelStart(), length = editor_->SelLength();
  if (length == 0) return false;
  const QTextCursor c = editor_->textCursor();
  const QTextBlock first = editor_->document()->findBlock(c.selectionStart());
  const QString context = first.text().left(c.selectionStart() - first.position());
  const QString text = editor_->SelText();
  const std::vector<quillet::PunctuationEdit> edits =
      quillet::punctuateText(utf16(context), utf16(text), quillet::punctuationRules(language_()));
  bool changed = false;
  int grown = 0;
  editor_->BeginUndoGroup();
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
    editor_->Select(start + int(e->start), std::max(1, int(e->length)));
    if (quillet::symbolFontOf(editor_->SelAttributes().Name().toStdString()) !=
        quillet::SymbolFont::None)
      continue;
    editor_->Select(start + int(e->start), int(e->length));
    editor_->setSelText(QString::fromStdU16String(e->text));
    grown += int(e->text.size()) - int(e->length);
    changed = true;
  }
  editor_->Select(start, length + grown);
  editor_->EndUndoGroup();
  return changed;
}
