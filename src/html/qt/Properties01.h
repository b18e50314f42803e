#pragma once
// The document title: the "HTML Properties" dialog that sets HTMLTitle, the
// text every HTML export puts into its title element. The title lives for
// the whole run; it is never saved, and New and Open keep it.
#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

/// The document title; empty at start, changed only by ShowHTMLProperties.
extern QString HTMLTitle;

/// A small modal window with one question and one text box. Neither button
/// is a default or cancel button: Enter and Esc do nothing in it.
class TProperties : public QDialog {
  Q_OBJECT
 public:
  explicit TProperties(QWidget* parent = nullptr);

  QLabel* Label2;
  QLineEdit* ebTitle;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormShow();
  void btnOKClick();
  /// Empties the box first, so that closing keeps the old title.
  void btnCancelClick();
};

/// The dialog while it is open; null otherwise.
extern TProperties* Properties;

/// Shows the dialog with the current title and, however it is closed, takes
/// the box's text as the new title unless the box is empty. Cancel empties
/// the box, so it keeps the old title; once set, the title cannot be made
/// empty again.
void ShowHTMLProperties(QWidget* parent = nullptr);
