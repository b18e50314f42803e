#include "book/qt/CoverPicture.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cmath>
#include <cstdio>

#include "book/BookDetails.h"
#include "book/CoverBytes.h"
#include "util/Errors.h"

namespace quillet::book {

namespace {

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (std::string_view(format) == "jpeg") writer.setQuality(90);
  if (!writer.write(image))
    throw FileError("The cover picture cannot be written: " + writer.errorString().toStdString());
  return out;
}

/// A font of `points` in which `text`, wrapped, fits `box`, going down
/// from `points` as far as `smallest`.
QFont fitting(QFont font, int points, int smallest, const QString& text, const QRect& box) {
  for (; points > smallest; points -= 4) {
    font.setPixelSize(points);
    const QRect need =
        QFontMetrics(font).boundingRect(box, Qt::TextWordWrap | Qt::AlignHCenter, text);
    if (need.height() <= box.height() && need.width() <= box.width()) break;
  }
  font.setPixelSize(std::max(points, smallest));
  return font;
}

/// A program without a window (the converter) has no use for Qt's notes on
/// its session (XDG_RUNTIME_DIR) or on pictures: the cover's own failures
/// are exceptions.
void quietWithoutWindow() {
  if (QCoreApplication::instance()) return;
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
  });
}

/// The drawn cover needs fonts, which need a QGuiApplication; the converter
/// has none and makes an offscreen one for this alone.
void ensureGuiForFonts() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (QCoreApplication::instance())
    throw FileError("The cover cannot be drawn without Qt's GUI module.");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  quietWithoutWindow();
  static int argc = 1;
  static char name[] = "quillet";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace

epub::CoverPicture fittedCover(const std::string& bytes) {
  if (const std::string problem = coverBytesProblem(bytes); !problem.empty())
    throw FileError(problem);
  quietWithoutWindow();
  const bool png = pictureKindOf(bytes) == PictureKind::Png;
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, png ? "png" : "jpeg");
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty())
    throw FileError("The cover picture cannot be read: " + reader.errorString().toStdString());
  const long long pixels = (long long)size.width() * size.height();
  if (pixels > kMaxDecodedPixels)
    throw FileError("The cover picture is too large: " + std::to_string(size.width()) + " x " +
                    std::to_string(size.height()) + " pixels; a cover has at most " +
                    std::to_string(kMaxCoverPixels) + ".");
  epub::CoverPicture out;
  out.mediaType = png ? "image/png" : "image/jpeg";
  if (pixels <= kMaxCoverPixels) {
    // Decoded once, so that a picture a reader cannot show is refused here
    // rather than in the book: a JPEG at an eighth of its size (its decoder
    // still reads all of its data), a PNG whole only when it is small (its
    // chunks' checksums, checked above, cover all of its data).
    if (!png)
      reader.setScaledSize(QSize(std::max(1, size.width() / 8), std::max(1, size.height() / 8)));
    if ((!png || pixels <= 1'000'000) && reader.read().isNull())
      throw FileError("The cover picture cannot be read: " + reader.errorString().toStdString());
    out.bytes = bytes;
    out.width = size.width();
    out.height = size.height();
    return out;
  }
  const double scale = std::sqrt(double(kMaxCoverPixels) / double(pixels));
  QSize fitted(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
  while ((long long)fitted.width() * fitted.height() > kMaxCoverPixels)
    fitted = QSize(std::max(1, fitted.width() - 1), std::max(1, fitted.height() - 1));
  reader.setScaledSize(fitted);
  const QImage image = reader.read();
  if (image.isNull())
    throw FileError("The cover picture cannot be read: " + reader.errorString().toStdString());
  const QByteArray file = encoded(image, png ? "png" : "jpeg");
  out.bytes.assign(file.constData(), std::size_t(file.size()));
  out.width = image.width();
  out.height = image.height();
  return out;
}

QImage drawnCoverImage(const epub::BookInfo& info) {
  QImage image(kDrawnCoverWidth, kDrawnCoverHeight, QImage::Format_RGB32);
  image.fill(QColor(0x24, 0x3b, 0x55));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::Antialiasing);
  const int margin = 140;
  const int width = kDrawnCoverWidth - 2 * margin;
  const QColor ink(0xf6, 0xf1, 0xe4);
  painter.setPen(ink);

  const QString title = QString::fromStdString(info.title);
  const QString subtitle = QString::fromStdString(info.details.subtitle).simplified();
  // One author a line, so that no name is broken between two.
  QStringList names;
  for (const Author& a : info.details.authors)
    if (const QString n = QString::fromStdString(a.name).simplified(); !n.isEmpty()) names << n;
  const QString authors = names.join('\n');

  QFont serif("serif");
  serif.setStyleHint(QFont::Serif);
  serif.setBold(true);
  const QRect titleBox(margin, 360, width, 900);
  const QFont titleFont = fitting(serif, 180, 60, title, titleBox);
  painter.setFont(titleFont);
  const QRect titleDrawn =
      painter.boundingRect(titleBox, Qt::TextWordWrap | Qt::AlignHCenter, title);
  painter.drawText(titleBox, Qt::TextWordWrap | Qt::AlignHCenter, title);

  int y = titleDrawn.bottom() + 60;
  // A rule between the title and what follows.
  painter.fillRect(QRect(kDrawnCoverWidth / 2 - 160, y, 320, 6), ink);
  y += 90;
  if (!subtitle.isEmpty()) {
    QFont italic("serif");
    italic.setStyleHint(QFont::Serif);
    italic.setItalic(true);
    const QRect box(margin, y, width, 420);
    painter.setFont(fitting(italic, 90, 40, subtitle, box));
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignHCenter, subtitle);
  }
  if (!authors.isEmpty()) {
    QFont plain("serif");
    plain.setStyleHint(QFont::Serif);
    const QRect box(margin, kDrawnCoverHeight - 560, width, 380);
    painter.setFont(fitting(plain, 100, 40, authors, box));
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignBottom, authors);
  }
  painter.end();
  return image;
}

epub::CoverPicture drawnCover(const epub::BookInfo& info) {
  ensureGuiForFonts();
  const QImage image = drawnCoverImage(info);
  const QByteArray file = encoded(image, "png");
  epub::CoverPicture out;
  out.bytes.assign(file.constData(), std::size_t(file.size()));
  out.mediaType = "image/png";
  out.width = image.width();
  out.height = image.height();
  return out;
}

epub::CoverPicture coverPicture(const epub::BookInfo& info) {
  if (!info.details.coverImage.empty()) return fittedCover(info.details.coverImage);
  return drawnCover(info);
}

}  // namespace quillet::book
