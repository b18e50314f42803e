// Book Properties through its keys and buttons: what OK takes, what it
// refuses (the dialog stays with what was typed), Esc, the cover chosen and
// removed, and "changed" only when something was; and the covers the book
// gets (the author's fitted, a bomb refused, a drawn one).
#include <gtest/gtest.h>

#include <zlib.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "book/qt/BookProperties.h"
#include "book/qt/CoverPicture.h"
#include "platform/Prompts.h"
#include "util/Errors.h"

using namespace quillet;

namespace {

std::string pictureFile(int w, int h, const char* format) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

void type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

/// Runs `act` once the dialog is shown modally, then the test goes on.
void whenShown(std::function<void(TBookProperties&)> act) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [=] {
    auto* d = qobject_cast<TBookProperties*>(QApplication::activeModalWidget());
    if (!d) return QTimer::singleShot(10, *poll);
    act(*d);
  };
  QTimer::singleShot(0, *poll);
}

}  // namespace

TEST(BookProperties, OkTakesWhatWasTypedEscKeepsTheOld) {
  DocumentInfo info;
  info.title = "Old";
  whenShown([](TBookProperties& d) {
    type(d.ebTitle, "Tides");
    type(d.ebAuthors, "Ann Example; Bo Other");
    type(d.ebSortAs, "; Other, B.");
    type(d.ebKeywords, "sea, boats,");
    type(d.ebIsbn, "0-306-40615-2");
    d.cbParagraphs->setCurrentIndex(2);
    d.cbExempt->setChecked(true);
    // Enter in any box is OK.
    QTest::keyClick(d.ebTitle, Qt::Key_Return);
  });
  ASSERT_TRUE(ShowBookProperties(nullptr, info, {"en-US", "de-DE"}, "en-US", QString()));
  EXPECT_EQ(info.title, "Tides");
  EXPECT_EQ(info.authors, (std::vector<Author>{{"Ann Example", ""}, {"Bo Other", "Other, B."}}));
  EXPECT_EQ(info.subjects, (std::vector<std::string>{"sea", "boats"}));
  EXPECT_EQ(info.isbn, "0-306-40615-2");
  EXPECT_EQ(info.paragraphs, BookParagraphs::Spaced);
  EXPECT_TRUE(info.accessibilityExempt);
  EXPECT_EQ(info.language, "") << "the default shown is no change";

  const DocumentInfo before = info;
  whenShown([](TBookProperties& d) {
    type(d.ebTitle, "Something else");
    QTest::keyClick(d.ebTitle, Qt::Key_Escape);
  });
  EXPECT_FALSE(ShowBookProperties(nullptr, info, {}, "en-US", QString()));
  EXPECT_EQ(info, before);
  // OK with nothing changed is no change either: the document stays unmodified.
  whenShown([](TBookProperties& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); });
  EXPECT_FALSE(ShowBookProperties(nullptr, info, {}, "en-US", QString()));
}

TEST(BookProperties, ADetailThatCannotGoIntoABookKeepsTheDialogOpen) {
  const struct {
    QLineEdit* TBookProperties::*field;
    const char* typed;
    const char* message;
  } cases[] = {
      {&TBookProperties::ebIsbn, "978-0-306-40615-8",
       "The ISBN \"978-0-306-40615-8\" is not valid"},
      {&TBookProperties::ebDate, "2026-13", "The publication date \"2026-13\" is no date"},
      {&TBookProperties::ebSeriesIndex, "second", "The number in the series \"second\""},
  };
  for (const auto& c : cases) {
    DocumentInfo info;
    bool stayed = false;
    whenShown([&](TBookProperties& d) {
      type(d.*c.field, c.typed);
      type(d.ebTitle, "Kept");
      QTest::keyClick(d.ebTitle, Qt::Key_Return);
      stayed = d.isVisible();
      EXPECT_TRUE(d.lbProblem->isVisible());
      EXPECT_TRUE(d.lbProblem->text().startsWith(c.message)) << d.lbProblem->text().toStdString();
      EXPECT_EQ(d.focusWidget(), d.*c.field) << "the caret goes to the field";
      EXPECT_EQ(d.ebTitle->text(), "Kept") << "what was typed stays";
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowBookProperties(nullptr, info, {}, "en", QString()));
    EXPECT_TRUE(stayed) << c.typed;
  }
  // A language that is no tag, typed into the language box.
  DocumentInfo info;
  whenShown([](TBookProperties& d) {
    d.cbLanguage->setEditText("english please");
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.cbLanguage);
    d.cbLanguage->setEditText("pt-BR");
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
  });
  ASSERT_TRUE(ShowBookProperties(nullptr, info, {}, "en", QString()));
  EXPECT_EQ(info.language, "pt-BR");
}

TEST(BookProperties, TheCoverIsCheckedShownAndRemoved) {
  std::vector<QString> errors;
  prompts::hooks().error = [&](const QString& text) { errors.push_back(text); };
  DocumentInfo info;
  const std::string png = pictureFile(40, 64, "PNG");
  whenShown([&](TBookProperties& d) {
    EXPECT_FALSE(d.btnRemoveCover->isEnabled());
    EXPECT_FALSE(d.setCover("not a picture"));
    EXPECT_TRUE(d.setCover(png));
    EXPECT_FALSE(d.imgCover->pixmap().isNull()) << "a thumbnail";
    std::string broken = png;
    broken[broken.size() / 2] ^= 0x55;
    EXPECT_FALSE(d.setCover(broken));
    EXPECT_TRUE(d.btnRemoveCover->isEnabled());
    QTest::keyClick(d.ebTitle, Qt::Key_Return);
  });
  ASSERT_TRUE(ShowBookProperties(nullptr, info, {}, "en", QString()));
  EXPECT_EQ(info.coverImage, png) << "the damaged one did not replace it";
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "The cover is no JPEG or PNG picture.");
  EXPECT_TRUE(errors[1].startsWith("The cover picture is damaged")) << errors[1].toStdString();

  whenShown([&](TBookProperties& d) {
    d.btnRemoveCover->click();
    EXPECT_TRUE(d.imgCover->pixmap().isNull());
    QTest::keyClick(d.ebTitle, Qt::Key_Return);
  });
  ASSERT_TRUE(ShowBookProperties(nullptr, info, {}, "en", QString()));
  EXPECT_TRUE(info.coverImage.empty());
  prompts::hooks() = {};
}

TEST(CoverPicture, TheAuthorsPictureFittedOrRefused) {
  // Within 3.2 million pixels: the same bytes. Beyond: scaled in its own
  // format, its shape kept.
  const std::string small = pictureFile(1000, 1600, "JPEG");
  const epub::CoverPicture same = book::fittedCover(small);
  EXPECT_EQ(same.bytes, small);
  EXPECT_EQ(same.mediaType, "image/jpeg");
  EXPECT_EQ(same.width, 1000);

  const epub::CoverPicture scaled = book::fittedCover(pictureFile(2000, 3200, "PNG"));
  EXPECT_EQ(scaled.mediaType, "image/png");
  EXPECT_LE(static_cast<long long>(scaled.width) * scaled.height, book::kMaxCoverPixels);
  EXPECT_NEAR(double(scaled.height) / scaled.width, 1.6, 0.01);
  QImage back;
  ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(scaled.bytes.data()),
                                int(scaled.bytes.size())));
  EXPECT_EQ(back.width(), scaled.width);

  // A picture that claims 30,000 x 30,000 pixels is refused before decoding.
  std::string bomb = pictureFile(8, 8, "PNG");
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bomb[at + k] = char(v >> (24 - 8 * k));
  };
  put32(16, 30000);
  put32(20, 30000);
  // The header's CRC made right again, so that only the size is wrong.
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bomb.data() + 12), 17);
  put32(29, std::uint32_t(crc));
  try {
    book::fittedCover(bomb);
    ADD_FAILURE() << "a bomb was taken";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("The cover picture is too large: 30000 x 30000 pixels"),
              std::string::npos)
        << e.what();
  }
}

TEST(CoverPicture, DrawnWithTheTitleAndAuthors) {
  epub::BookInfo info;
  info.title = "Tides";
  info.details.authors = {{"Ann Example", ""}};
  const epub::CoverPicture cover = book::drawnCover(info);
  EXPECT_EQ(cover.mediaType, "image/png");
  EXPECT_EQ(cover.width, 1400);
  EXPECT_EQ(cover.height, 2240);
  const QImage image = book::drawnCoverImage(info);
  // Type was drawn: the top third has pixels of the ink, not only the ground.
  int ink = 0;
  for (int y = 300; y < 800; y += 4)
    for (int x = 0; x < 1400; x += 4) ink += image.pixelColor(x, y).lightness() > 200;
  EXPECT_GT(ink, 100);
}
