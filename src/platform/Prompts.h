#pragma once
// Every modal question and message the program shows goes through here, so
// tests can answer them and the rest of the code never builds a message box.
// A test sets a hook; with no hook the real dialog is shown.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace prompts {

enum class Answer { Yes, No, Cancel };

/// Information icon, the given caption, buttons "&Yes" (default), "&No" and
/// "Cancel"; Escape and the close box answer Cancel.
Answer askYesNoCancel(QWidget* parent, const QString& caption, const QString& text);

/// Warning icon, the given caption, buttons "&Yes" and "&No", No the
/// default; Escape and the close box answer No. Answers Yes or No.
Answer askYesNo(QWidget* parent, const QString& caption, const QString& text);

/// Question icon, the given caption, one button a text of `buttons` (with
/// their "&" accelerators), `defaultButton` the default; Escape and the close
/// box answer `escapeButton`. Returns the index of the button chosen.
int askChoice(QWidget* parent, const QString& caption, const QString& text,
              const QStringList& buttons, int defaultButton, int escapeButton);

/// The error box: error icon, OK, captioned with the application title.
/// The text is the message with "." appended when its last character sorts
/// after ".".
void showError(QWidget* parent, const QString& message);
QString errorBoxText(const QString& message);

/// A plain message box captioned with the application title.
void showMessage(QWidget* parent, const QString& text);

/// A warning box with the given caption and OK: what a command that did its
/// work found worth saying.
void showWarning(QWidget* parent, const QString& caption, const QString& text);

/// An input box; returns false when cancelled.
bool inputText(QWidget* parent, const QString& caption, const QString& prompt, QString& value);

/// Opens a web address with the desktop's handler.
void openUrl(const QString& url);

/// Test hooks: when set, they answer instead of the dialog.
struct Hooks {
  std::function<Answer(const QString& caption, const QString& text)> yesNoCancel;
  std::function<Answer(const QString& caption, const QString& text)> yesNo;
  std::function<int(const QString& caption, const QString& text, const QStringList& buttons)>
      choice;
  std::function<void(const QString& text)> error;
  std::function<void(const QString& text)> message;
  std::function<void(const QString& caption, const QString& text)> warning;
  std::function<bool(const QString& caption, const QString& prompt, QString& value)> input;
  std::function<void(const QString& url)> url;
};
Hooks& hooks();

}  // namespace prompts
