// The About box: picture, caption and text, placement, Escape on release and
// the web page button.
#include "about/AboutBox01.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "about/JpegImage.h"
#include "platform/Prompts.h"
#include "settings/qt/FormPlacement.h"

namespace {

// Collects the addresses the program asks to open. The hook captures this, so the destructor must
// clear it before the object goes away.
struct UrlHook {
  QStringList opened;
  UrlHook() {
    prompts::hooks().url = [this](const QString& url) { opened << url; };
  }
  ~UrlHook() { prompts::hooks().url = nullptr; }
};

}  // namespace

TEST(AboutBox, PictureAndLayout) {
  TAboutBox box;
  EXPECT_EQ(box.size(), QSize(381, 191));
  EXPECT_EQ(box.Image1->geometry(), QRect(0, 0, 100, 191));
  EXPECT_EQ(box.Image1->pixmap().size(), QSize(100, 191)) << "the picture failed to decode";
  EXPECT_TRUE(box.reProduct->isReadOnly());
  EXPECT_EQ(box.ebDummy->width(), 0);
  EXPECT_EQ(box.btnWebpage->text(), "Webpage");
  EXPECT_EQ(box.btnClose->text(), "Close");

  // Empty data and data with nothing usable after the JPEG start marker must both give a null
  // image rather than an error.
  EXPECT_TRUE(quillet::decodeJpeg(QByteArray()).isNull());
  EXPECT_TRUE(quillet::decodeJpeg(QByteArray("\xff\xd8 not really a picture")).isNull());
}

TEST(AboutBox, ShownModallyOverTheOwner) {
  UrlHook hook;
  QWidget owner;
  owner.setGeometry(100, 100, 521, 426);
  // A fixed screen size keeps the expected position independent of the machine running the test.
  quillet::setScreenSizeSource([] { return QSize(1024, 768); });

  bool checked = false;
  // Queued before ShowAboutBox, which blocks while the box is open; the checks then run inside its
  // event loop.
  QTimer::singleShot(0, [&] {
    TAboutBox* box = AboutBox;
    ASSERT_TRUE(box);
    ASSERT_EQ(QApplication::activeModalWidget(), box);
    // Set only after both assertions. A failed ASSERT leaves just this lambda, and the check of
    // this flag after the call shows that the rest was skipped.
    checked = true;
    EXPECT_EQ(box->windowTitle(), "About Quillet 1.0");
    EXPECT_EQ(box->reProduct->toPlainText(),
              QString(ProductDescription) + "\n\n" + MakerNotice + "\n\n");
    EXPECT_EQ(box->reProduct->document()->blockCount(), 5);
    // Centred over the owner: 100 + (521 - 381) / 2 = 170 across, and 100 + (426 - 191) / 2 = 217
    // down, rounded down.
    EXPECT_EQ(box->frameGeometry().topLeft(), QPoint(170, 217));

    QTest::mouseClick(box->btnWebpage, Qt::LeftButton);
    // Comparing the whole list also proves that one click opens the address just once.
    EXPECT_EQ(hook.opened, QStringList{ProductWebPageAddress});
    EXPECT_TRUE(box->isVisible()) << "Webpage leaves the box open";

    QCoreApplication::processEvents();  // the repaint takes the focus back
    EXPECT_EQ(QApplication::focusWidget(), box->ebDummy);
    QTest::keyPress(box->ebDummy, Qt::Key_Escape);
    EXPECT_TRUE(box->isVisible()) << "Escape acts on release only";
    QTest::keyRelease(box->ebDummy, Qt::Key_Escape);
  });
  // Should the box stay open after a failure, close it rather than hang.
  QTimer::singleShot(5000, [] {
    // After a normal close AboutBox is null, so a late timer does nothing.
    if (AboutBox) AboutBox->reject();
  });
  ShowAboutBox(&owner, "Quillet 1.0", ProductDescription, MakerNotice, ProductWebPageAddress);
  // Removes the fixed size so that it does not carry over into other tests.
  quillet::setScreenSizeSource({});
  EXPECT_TRUE(checked);
  EXPECT_EQ(AboutBox, nullptr);
  EXPECT_EQ(WebPageAddress, ProductWebPageAddress);
}

// Sends Escape to the box and to each control in turn, since a control with the focus sees the key
// first and could swallow it.
TEST(AboutBox, EscapeClosesOnReleaseWhereverTheFocusIs) {
  using Control = QWidget* (*)(TAboutBox&);
  const std::pair<const char*, Control> rows[] = {
      {"box", [](TAboutBox& b) -> QWidget* { return &b; }},
      {"ebDummy", [](TAboutBox& b) -> QWidget* { return b.ebDummy; }},
      {"btnWebpage", [](TAboutBox& b) -> QWidget* { return b.btnWebpage; }},
      {"btnClose", [](TAboutBox& b) -> QWidget* { return b.btnClose; }},
      {"reProduct", [](TAboutBox& b) -> QWidget* { return b.reProduct; }},
  };
  for (const auto& [name, control] : rows) {
    // Each row needs a fresh box, because the release closes it.
    TAboutBox box;
    box.show();
    QWidget* target = control(box);
    QTest::keyPress(target, Qt::Key_Escape);
    EXPECT_TRUE(box.isVisible()) << name;
    QTest::keyRelease(target, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(box.isVisible()) << name;
    // Qt's own handling of Escape rejects a dialog, so Accepted shows that the box closed through
    // its own path.
    EXPECT_EQ(box.result(), QDialog::Accepted) << name;
  }
}

TEST(AboutBox, EnterOpensNothingAndCloseCloses) {
  UrlHook hook;
  TAboutBox box;
  box.show();
  // Push buttons in a QDialog are auto-default unless told otherwise, so Return in another control
  // could press one of them.
  QTest::keyClick(box.ebDummy, Qt::Key_Return);
  EXPECT_TRUE(hook.opened.isEmpty()) << "Webpage must not act as a default button";
  EXPECT_TRUE(box.isVisible());
  QTest::mouseClick(box.btnClose, Qt::LeftButton);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.result(), QDialog::Accepted);
}
