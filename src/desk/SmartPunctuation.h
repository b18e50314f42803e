#pragma once
// Typographic punctuation in the editor (text/SmartPunctuation): each
// character typed is looked at once the editor holds it, and what it turns
// into replaces it as an undo step of its own, so that Ctrl+Z gives back
// exactly what was typed and a second Ctrl+Z takes the typing back; a mark
// that becomes one other character (a quote, an apostrophe) is typed as that
// character at once, so the key lays out the paragraph once. Pasted,
// dropped and input-method text is left as it came. Text in a symbol face
// (Symbol, Wingdings, Webdings), whose quotes and dots are other glyphs, is
// left alone too.
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "text/SmartPunctuation.h"

class QTextCharFormat;
class QTextCursor;
class TRichEdit;

class SmartPunctuation : public QObject {
  Q_OBJECT
 public:
  /// `language` gives the document's language tag (the spelling's).
  SmartPunctuation(TRichEdit* editor, std::function<std::string()> language);

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  /// Makes the selected text typographic as if it had been typed, as one
  /// undo step; the converted text stays selected. False when nothing
  /// changed (nothing selected, or nothing to convert).
  bool convertSelection();

 private:
  /// What `text` typed at the caret `c` in `format` turns into, with the
  /// paragraph before it.
  std::optional<quillet::PunctuationEdit> editFor(const QTextCursor& c, const QString& text,
                                                  const QTextCharFormat& format) const;
  void typed(const QString& text);

  TRichEdit* editor_;
  std::function<std::string()> language_;
  bool enabled_ = true;
};
