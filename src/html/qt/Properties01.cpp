#include "html/qt/Properties01.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include <limits>
#include "platform/WindowFrame.h"

QString HTMLTitle;
TProperties* Properties = nullptr;

namespace {

// The window is 335 x 146 with its frame.
constexpr int kOuterWidth = 335;
constexpr int kOuterHeight = 146;

QFont dialogFont() {
  QFont f("MS Sans Serif");
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(11);  // 8 points
  return f;
}

QPushButton* pushButton(QWidget* parent, const QString& text, int left) {
  auto* b = new QPushButton(text, parent);
  b->setGeometry(left, 80, 75, 25);
  // Not default, not auto-default: Enter must not press it.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

}  // namespace

TProperties::TProperties(QWidget* parent) : QDialog(parent) {
  setObjectName("Properties");
  setWindowTitle("HTML Properties");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFont(dialogFont());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  QRect outer(0, 0, kOuterWidth, kOuterHeight);
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    const QRect r = screen->geometry();
    outer.moveTo(r.left() + (r.width() - kOuterWidth) / 2,
                 r.top() + (r.height() - kOuterHeight) / 2);
  }
  quillet::setOuterGeometry(this, outer);

  Label2 = new QLabel("What is the title of this document?", this);
  Label2->setObjectName("Label2");
  // The label sizes itself to its text, as 160 x 13 does in the dialog's
  // own font; a wider substitute font must not clip the question.
  Label2->setGeometry(20, 20, std::max(160, Label2->sizeHint().width()), 13);

  ebTitle = new QLineEdit(this);
  ebTitle->setObjectName("ebTitle");
  ebTitle->setGeometry(16, 44, 297, 21);
  ebTitle->setMaxLength(std::numeric_limits<int>::max());
  Label2->setBuddy(ebTitle);  // names the field for screen readers

  btnOK = pushButton(this, "OK", 74);
  btnOK->setObjectName("btnOK");
  btnCancel = pushButton(this, "Cancel", 170);
  btnCancel->setObjectName("btnCancel");

  setTabOrder(btnOK, btnCancel);
  setTabOrder(btnCancel, ebTitle);

  connect(btnOK, &QPushButton::clicked, this, &TProperties::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &TProperties::btnCancelClick);
}

void TProperties::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TProperties::keyPressEvent(QKeyEvent* event) {
  // QDialog closes on Esc; this dialog has no cancel button, so Esc does
  // nothing. Enter finds no default button and does nothing either.
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TProperties::FormShow() {
  ebTitle->setFocus();
  ebTitle->selectAll();
}

void TProperties::btnOKClick() {
  accept();
}

void TProperties::btnCancelClick() {
  ebTitle->clear();
  reject();
}

void ShowHTMLProperties(QWidget* parent) {
  Properties = new TProperties(parent);
  struct Free {
    ~Free() {
      delete Properties;
      Properties = nullptr;
    }
  } freeOnReturn;
  Properties->ebTitle->setText(HTMLTitle);
  Properties->exec();
  const QString typed = Properties->ebTitle->text();
  if (!typed.isEmpty()) HTMLTitle = typed;
}
