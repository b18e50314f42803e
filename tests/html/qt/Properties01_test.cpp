// The "HTML Properties" dialog: layout, keys, and how each way of closing it
// sets the document title.
#include "html/qt/Properties01.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

/// Runs `act` on the dialog once it is the active modal window. If `act`
/// leaves it open, the test fails and the dialog is closed so the run ends.
void whenShown(std::function<void(TProperties*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<TProperties*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    act(dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      dialog->reject();
    }
  });
  timer->start();
}

enum class Close { Ok, Cancel, CloseBox };

void closeWith(TProperties* d, Close how) {
  switch (how) {
    case Close::Ok:
      QTest::mouseClick(d->btnOK, Qt::LeftButton);
      break;
    case Close::Cancel:
      QTest::mouseClick(d->btnCancel, Qt::LeftButton);
      break;
    case Close::CloseBox:
      d->close();  // what the frame's close button sends
      break;
  }
}

TEST(Properties01, TitleAfterClosing) {
  struct Row {
    const char* name;
    QString before;
    bool emptyFirst;  ///< delete the box's text before typing
    QString typed;
    Close how;
    QString after;
  };
  const Row rows[] = {
      {"OK untouched at start", "", false, "", Close::Ok, ""},
      {"OK with typed text", "", false, "My Book", Close::Ok, "My Book"},
      {"typing replaces the selected title", "Old", false, "New", Close::Ok, "New"},
      {"OK with an emptied box keeps the title", "Old", true, "", Close::Ok, "Old"},
      {"Cancel after editing keeps the title", "Old", true, "New", Close::Cancel, "Old"},
      {"close box takes the typed text", "Old", true, "New", Close::CloseBox, "New"},
      {"close box with an emptied box keeps the title", "Old", true, "", Close::CloseBox, "Old"},
      {"spaces only are a title", "Old", true, "   ", Close::Ok, "   "},
      {"taken as typed", "", false, " A & <b> \"x\" ", Close::Ok, " A & <b> \"x\" "},
  };
  for (const Row& r : rows) {
    HTMLTitle = r.before;
    QString shown;
    whenShown([&](TProperties* d) {
      shown = d->ebTitle->text();
      if (r.emptyFirst) QTest::keyClick(d->ebTitle, Qt::Key_Delete);  // the text is selected
      QTest::keyClicks(d->ebTitle, r.typed);
      closeWith(d, r.how);
    });
    ShowHTMLProperties();
    EXPECT_EQ(shown, r.before) << r.name;
    EXPECT_EQ(HTMLTitle, r.after) << r.name;
    EXPECT_EQ(Properties, nullptr) << r.name;
  }
}

TEST(Properties01, LayoutFocusAndTabOrder) {
  HTMLTitle = "Kept";
  QPointer<TProperties> seen;
  whenShown([&](TProperties* d) {
    seen = d;
    EXPECT_EQ(d, Properties);
    EXPECT_EQ(d->windowTitle(), "HTML Properties");
    EXPECT_EQ(d->Label2->text(), "What is the title of this document?");
    EXPECT_EQ(d->Label2->pos(), QPoint(20, 20));
    EXPECT_EQ(d->ebTitle->geometry(), QRect(16, 44, 297, 21));
    EXPECT_EQ(d->btnOK->text(), "OK");
    EXPECT_EQ(d->btnOK->geometry(), QRect(74, 80, 75, 25));
    EXPECT_EQ(d->btnCancel->text(), "Cancel");
    EXPECT_EQ(d->btnCancel->geometry(), QRect(170, 80, 75, 25));
    EXPECT_GT(d->ebTitle->maxLength(), 1000000);

    // The box has the focus with its whole text selected.
    EXPECT_EQ(QApplication::focusWidget(), d->ebTitle);
    EXPECT_EQ(d->ebTitle->selectedText(), "Kept");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->btnOK);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->btnCancel);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->ebTitle);
    closeWith(d, Close::Ok);
  });
  ShowHTMLProperties();
  EXPECT_TRUE(seen.isNull()) << "the dialog is freed when it closes";
  EXPECT_EQ(HTMLTitle, "Kept");
}

TEST(Properties01, EnterAndEscDoNothing) {
  HTMLTitle = "Old";
  whenShown([](TProperties* d) {
    QTest::keyClicks(d->ebTitle, "New");
    for (QWidget* w : {static_cast<QWidget*>(d->ebTitle), static_cast<QWidget*>(d->btnOK),
                       static_cast<QWidget*>(d->btnCancel)}) {
      w->setFocus();
      for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(w, key);
        EXPECT_TRUE(d->isVisible()) << w->objectName().toStdString() << " key " << key;
      }
    }
    EXPECT_EQ(d->ebTitle->text(), "New") << "no button was pressed";
    closeWith(d, Close::Ok);
  });
  ShowHTMLProperties();
  EXPECT_EQ(HTMLTitle, "New");
}

}  // namespace
