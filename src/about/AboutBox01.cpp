#include "about/AboutBox01.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "about/JpegImage.h"
#include "platform/Prompts.h"
#include "platform/VirtualKeys.h"
#include "settings/qt/FormPlacement.h"

// The picture lives in a static library: its resources must be registered by
// name before use.
static void registerAboutResources() {
  Q_INIT_RESOURCE(AboutBox01);
}

QString WebPageAddress;
TAboutBox* AboutBox = nullptr;

namespace {

QPushButton* makeButton(const QString& caption, QWidget* parent, int left) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(left, 156, 75, 25);
  // No button acts on Enter: the box has no default button.
  button->setAutoDefault(false);
  return button;
}

QPixmap picture() {
  QFile file(":/about/Quillet.jpg");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QPixmap::fromImage(quillet::decodeJpeg(file.readAll()));
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
  registerAboutResources();
  setFixedSize(381, 191);
  QFont font("MS Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  setFont(font);

  Image1 = new QLabel(this);
  const QPixmap pixmap = picture();
  Image1->setPixmap(pixmap);
  Image1->setAccessibleName("Quillet");
  Image1->setGeometry(QRect(QPoint(0, 0), pixmap.isNull() ? QSize(100, 191) : pixmap.size()));

  reProduct = new QPlainTextEdit(this);
  reProduct->setGeometry(108, 8, 265, 133);
  reProduct->setFrameShape(QFrame::NoFrame);
  reProduct->setReadOnly(true);
  reProduct->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  reProduct->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  reProduct->setFocusPolicy(Qt::ClickFocus);
  reProduct->viewport()->setCursor(Qt::ArrowCursor);
  reProduct->setAccessibleName("Product information");

  ebDummy = new QLineEdit("ebDummy", this);
  ebDummy->setGeometry(144, 120, 0, 21);
  ebDummy->setFocusPolicy(Qt::ClickFocus);

  btnWebpage = makeButton("Webpage", this, 156);
  btnClose = makeButton("Close", this, 252);
  connect(btnWebpage, &QPushButton::clicked, this, &TAboutBox::btnWebpageClick);
  connect(btnClose, &QPushButton::clicked, this, &TAboutBox::btnCloseClick);

  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TAboutBox::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  FormPaint();
}

void TAboutBox::FormPaint() {
  if (ebDummy->hasFocus()) return;
  ebDummy->setFocus(Qt::OtherFocusReason);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (!previewKey(event)) QDialog::keyPressEvent(event);
}

void TAboutBox::keyReleaseEvent(QKeyEvent* event) {
  if (!previewKey(event)) QDialog::keyReleaseEvent(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    return previewKey(static_cast<QKeyEvent*>(event));
  return QDialog::eventFilter(watched, event);
}

bool TAboutBox::previewKey(QKeyEvent* event) {
  if (virtualKeyFromQt(event->key()) != vk::Escape) return false;
  // Escape acts on release, not on press as a dialog's Escape usually does.
  // A held key repeats presses only.
  if (event->type() == QEvent::KeyRelease && !event->isAutoRepeat()) FormKeyUp(vk::Escape);
  event->accept();
  return true;
}

void TAboutBox::FormKeyUp(int key) {
  if (key == vk::Escape) done(QDialog::Accepted);
}

void TAboutBox::btnWebpageClick() {
  prompts::openUrl(WebPageAddress);
}

void TAboutBox::btnCloseClick() {
  done(QDialog::Accepted);
}

void ShowAboutBox(QWidget* owner, const QString& productName, const QString& description,
                  const QString& notice, const QString& webPageAddress) {
  // Held by a guarded pointer: the owner may free its children first.
  QPointer<TAboutBox> box = new TAboutBox(owner);
  AboutBox = box;
  CenterFormOver(owner, box);
  box->setWindowTitle("About " + productName);
  // The invisible box that holds the focus is what a screen reader reads
  // first: it says where the user is.
  box->ebDummy->setAccessibleName(box->windowTitle());
  box->reProduct->setPlainText(description + "\n\n" + notice + "\n\n");
  WebPageAddress = webPageAddress;
  struct Forget {
    ~Forget() { AboutBox = nullptr; }
  } forget;
  box->exec();
  delete box;
}
