#pragma once
// The modeless replace dialog: the find dialog's text and options plus
// "Replace with:", "Replace" and "Replace All". Replace and Replace All both
// announce Replace(); Options() then holds frReplace or frReplaceAll.
#include "search/TFindDialog.h"

class TReplaceDialog : public TFindDialog {
  Q_OBJECT
 public:
  explicit TReplaceDialog(QWidget* parent);

  /// The replacement: at most 255 characters, may be empty.
  QString ReplaceText() const;
  void setReplaceText(const QString& text);

 signals:
  /// "Replace" or "Replace All" with a non-empty search text.
  void Replace();

 protected:
  void updateCommands() override;

 private:
  QLineEdit* replaceEdit_ = nullptr;
  QPushButton* replaceButton_ = nullptr;
  QPushButton* replaceAllButton_ = nullptr;
};
