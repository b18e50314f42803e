#pragma once
// The About box: the product's name in the caption, a one-sentence
// description and the maker's notice, a picture, and a button that opens the
// product's web page in the desktop's browser. It exists only while shown:
// ShowAboutBox creates it, runs it modally and frees it.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/// The product's web page on the maker's site.
inline constexpr const char ProductWebPageAddress[] =
    "https://www.quillet-software.example/view.php?software=Quillet";
/// The description the main window shows in the box.
inline constexpr const char ProductDescription[] =
    "A WYSIWYG editor for creating Reader ebook source documents.";
/// The maker's notice, one line.
inline constexpr const char MakerNotice[] = "Copyright (c) 2026 The Quillet developers";

/// The address "Webpage" opens; set each time the box is shown.
extern QString WebPageAddress;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  /// Builds the layout; the caption and the text are ShowAboutBox's to set.
  explicit TAboutBox(QWidget* owner = nullptr);

  QLabel* Image1;
  /// Read-only plain text without a border; takes no tab stop.
  QPlainTextEdit* reProduct;
  /// Zero pixels wide: holds the keyboard focus so that no caret shows in the
  /// text and no button carries the focus frame.
  QLineEdit* ebDummy;
  QPushButton* btnWebpage;
  QPushButton* btnClose;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// Every paint gives the focus to ebDummy.
  void FormPaint();
  /// Releasing Escape closes the box, whichever control has the focus.
  void FormKeyUp(int key);
  /// Opens WebPageAddress; the box stays open.
  void btnWebpageClick();
  void btnCloseClick();
  /// The box sees keys before its controls do.
  bool previewKey(QKeyEvent* event);
};

/// The box while ShowAboutBox runs it, otherwise null.
extern TAboutBox* AboutBox;

/// Shows the About box modally, centred over `owner`, with the caption "About "
/// + `productName` and the text: description, blank line, notice, blank line.
/// Returns when the box has closed.
void ShowAboutBox(QWidget* owner, const QString& productName, const QString& description,
                  const QString& notice, const QString& webPageAddress);
