// The cover as the window makes it and as the converter makes it: a book
// gets the same picture file from either, drawn or the author's.
#include "book/qt/CoverPicture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "support/ZipEntries.h"

namespace quillet {
namespace {

epub::BookInfo tides() {
  epub::BookInfo info;
  // Long enough to wrap to several lines.
  info.title = "The Tides of the Northern Harbour and What They Brought In";
  info.details.subtitle = "A Tale of Boats";
  info.details.authors = {{"Ann Example", ""}, {"Bo Other", ""}};
  return info;
}

std::string pictureFile(int w, int h, const char* format) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  for (int y = 0; y < h; y += 7) image.setPixel(y % w, y, qRgb(250, 200, 20));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

TEST(CoverPicture, TheWindowAndTheConverterPutTheSameFileInTheBook) {
  QTemporaryDir dir;
  const QString rtf = dir.filePath("tides.rtf");
  {
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const epub::BookInfo info = tides();
    f.write(("{\\rtf1{\\info{\\title " + info.title +
             "}{\\author Ann Example; Bo Other}}"
             "{\\*\\userprops{\\propname Subtitle}\\proptype30{\\staticval A Tale of Boats}}"
             "Text\\par}")
                .c_str());
  }
  const struct {
    const char* name;
    std::string picture;  ///< none: the drawn cover
    const char* entry;
  } cases[] = {
      {"drawn", "", "EPUB/cover.png"},
      {"JPEG as it is", pictureFile(1000, 1600, "JPEG"), "EPUB/cover.jpg"},
      {"JPEG scaled", pictureFile(2000, 3200, "JPEG"), "EPUB/cover.jpg"},
      {"PNG scaled", pictureFile(2000, 3200, "PNG"), "EPUB/cover.png"},
  };
  for (const auto& c : cases) {
    epub::BookInfo info = tides();
    info.details.coverImage = c.picture;
    const std::string window = book::coverPicture(info).bytes;

    QString args;
    if (!c.picture.empty()) {
      QFile f(dir.filePath("picture"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.picture.data(), qint64(c.picture.size()));
      args = " --cover '" + f.fileName() + "'";
    }
    const QString book = dir.filePath("tides.epub");
    QFile::remove(book);
    const QString command =
        QString(QUILLET_CONVERT) + " --to epub" + args + " -o '" + book + "' '" + rtf + "'";
    ASSERT_EQ(std::system(command.toLocal8Bit().constData()), 0) << c.name;
    const std::string converter = testzip::entryOfFile(book.toStdString(), c.entry);
    EXPECT_FALSE(converter.empty()) << c.name;
    EXPECT_TRUE(converter == window)
        << c.name << ": " << converter.size() << " against " << window.size() << " bytes";
  }
}

}  // namespace
}  // namespace quillet
