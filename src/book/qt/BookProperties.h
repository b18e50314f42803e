#pragma once
// "Book Properties": the book's details of the document (title, authors,
// language, publisher, ISBN, series, cover...), which the RTF file keeps
// and the EPUB book shows. A dialog of its own beside "HTML Properties",
// which stays as it is. Enter is OK and Esc Cancel; every control has a
// name for a screen reader and a key (Alt and the label's letter); Tab goes
// through them in the order shown. OK takes the details only when every
// one can go into a book: otherwise the dialog stays open with what was
// typed, says what is wrong and puts the caret in that field.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <string>

#include "document/DocumentInfo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TBookProperties : public QDialog {
  Q_OBJECT
 public:
  /// `languages`: BCP 47 tags offered in the language box (the installed
  /// dictionaries'); `defaultLanguage` is shown when the details have none
  /// and kept out of them unless changed. `pictureFolder`: where the cover's
  /// file dialog starts.
  TBookProperties(const quillet::DocumentInfo& info, const QStringList& languages,
                  const QString& defaultLanguage, const QString& pictureFolder,
                  QWidget* parent = nullptr);

  /// The details as the dialog holds them now.
  quillet::DocumentInfo details() const;
  /// Takes a cover picture's bytes, as choosing a file does: false (and a
  /// message) when they cannot be a cover; the old one stays then.
  bool setCover(const std::string& bytes);

  QLineEdit* ebTitle;
  QLineEdit* ebSubtitle;
  QLineEdit* ebAuthors;
  QLineEdit* ebSortAs;
  QComboBox* cbLanguage;
  QLineEdit* ebPublisher;
  QLineEdit* ebDate;
  QLineEdit* ebIsbn;
  QLineEdit* ebDescription;
  QLineEdit* ebSubject;
  QLineEdit* ebKeywords;
  QLineEdit* ebSeries;
  QLineEdit* ebSeriesIndex;
  QLineEdit* ebRights;
  QLabel* imgCover;
  QPushButton* btnChooseCover;
  QPushButton* btnRemoveCover;
  QLineEdit* ebCoverAlt;
  QComboBox* cbParagraphs;
  QCheckBox* cbExempt;
  QLabel* lbProblem;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  void accept() override;

 private:
  void chooseCover();
  void showCover();
  QLineEdit* fieldNamed(const std::string& field) const;

  quillet::DocumentInfo original_;
  std::string cover_;
  QString defaultLanguage_;
  QString pictureFolder_;
};

/// The file dialog's line for the cover picture.
inline constexpr const char* kPictureFilters =
    "Open Picture|Pictures (*.jpg;*.jpeg;*.png)|*.jpg;*.jpeg;*.png";

/// Shows Book Properties for `info`; true when OK changed it (the
/// document is then modified), false when it was cancelled or nothing
/// changed. `info` is left alone then.
bool ShowBookProperties(QWidget* parent, quillet::DocumentInfo& info, const QStringList& languages,
                        const QString& defaultLanguage, const QString& pictureFolder);
