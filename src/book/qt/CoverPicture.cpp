#include "book/qt/CoverPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "book/BookDetails.h"
#include "util/Errors.h"

namespace quillet::book {

namespace {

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
/// its session (XDG_RUNTIME_DIR) or on fonts: the cover's own failures are
/// exceptions.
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

const QColor kGround(0x24, 0x3b, 0x55);
const QColor kInk(0xf6, 0xf1, 0xe4);
/// Rows drawn and encoded at a time: 0.9 MB of canvas.
constexpr int kBandRows = 160;

/// Where the drawn cover's type and rule go, found once for all its bands.
struct CoverLayout {
  struct Text {
    QFont font;
    QRect box;
    int flags = 0;
    QString text;
    QRect reach;  ///< what its glyphs may touch, the box's overflow included
  };
  std::vector<Text> texts;
  QRect rule;
};

CoverLayout layoutOf(const epub::BookInfo& info, QPainter& painter) {
  CoverLayout layout;
  const int margin = 140;
  const int width = kDrawnCoverWidth - 2 * margin;
  const auto place = [&](const QFont& font, const QRect& box, int flags, const QString& text) {
    painter.setFont(font);
    const QRect drawn = painter.boundingRect(box, flags, text);
    // Italic overhangs and antialiasing reach a little past the drawn box.
    layout.texts.push_back({font, box, flags, text, box.united(drawn).adjusted(-40, -40, 40, 40)});
    return drawn;
  };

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
  const int wrapped = Qt::TextWordWrap | Qt::AlignHCenter;
  const QRect titleDrawn =
      place(fitting(serif, 180, 60, title, titleBox), titleBox, wrapped, title);

  int y = titleDrawn.bottom() + 60;
  // A rule between the title and what follows.
  layout.rule = QRect(kDrawnCoverWidth / 2 - 160, y, 320, 6);
  y += 90;
  if (!subtitle.isEmpty()) {
    QFont italic("serif");
    italic.setStyleHint(QFont::Serif);
    italic.setItalic(true);
    const QRect box(margin, y, width, 420);
    place(fitting(italic, 90, 40, subtitle, box), box, wrapped, subtitle);
  }
  if (!authors.isEmpty()) {
    QFont plain("serif");
    plain.setStyleHint(QFont::Serif);
    const QRect box(margin, kDrawnCoverHeight - 560, width, 380);
    place(fitting(plain, 100, 40, authors, box), box, wrapped | Qt::AlignBottom, authors);
  }
  return layout;
}

/// Draws the rows from `top` down of the cover onto `image`, whose first
/// row is the cover's row `top`.
void drawBand(QImage& image, int top, const CoverLayout& layout) {
  image.fill(kGround);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(0, -top);
  const QRect band(0, top, image.width(), image.height());
  painter.setPen(kInk);
  for (const CoverLayout::Text& t : layout.texts) {
    if (!t.reach.intersects(band)) continue;
    painter.setFont(t.font);
    painter.drawText(t.box, t.flags, t.text);
  }
  if (layout.rule.intersects(band)) painter.fillRect(layout.rule, kInk);
}

CoverLayout layoutOn(QImage& image, const epub::BookInfo& info) {
  QPainter painter(&image);
  return layoutOf(info, painter);
}

}  // namespace

QImage drawnCoverImage(const epub::BookInfo& info) {
  QImage image(kDrawnCoverWidth, kDrawnCoverHeight, QImage::Format_RGB32);
  drawBand(image, 0, layoutOn(image, info));
  return image;
}

epub::CoverPicture drawnCover(const epub::BookInfo& info) {
  ensureGuiForFonts();
  QImage band(kDrawnCoverWidth, kBandRows, QImage::Format_RGB32);
  const CoverLayout layout = layoutOn(band, info);
  // Every pixel is the ink over the ground, partly where type is smoothed:
  // a palette of 256 steps from one to the other holds them all, in a third
  // of the bytes of RGB.
  const int d[3] = {kInk.red() - kGround.red(), kInk.green() - kGround.green(),
                    kInk.blue() - kGround.blue()};
  const int g[3] = {kGround.red(), kGround.green(), kGround.blue()};
  const int span = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  std::vector<unsigned char> palette;
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      palette.push_back(
          static_cast<unsigned char>(g[c] + (d[c] * i + (d[c] < 0 ? -127 : 127)) / 255));
  PngRowWriter png(kDrawnCoverWidth, kDrawnCoverHeight, palette);
  std::vector<unsigned char> indices(kDrawnCoverWidth);
  for (int top = 0; top < kDrawnCoverHeight; top += kBandRows) {
    drawBand(band, top, layout);
    for (int y = 0; y < kBandRows && top + y < kDrawnCoverHeight; ++y) {
      const auto* pixels = reinterpret_cast<const QRgb*>(band.constScanLine(y));
      for (int x = 0; x < kDrawnCoverWidth; ++x) {
        const QRgb p = pixels[x];
        const int along =
            (qRed(p) - g[0]) * d[0] + (qGreen(p) - g[1]) * d[1] + (qBlue(p) - g[2]) * d[2];
        indices[x] =
            static_cast<unsigned char>(std::clamp((along * 255 + span / 2) / span, 0, 255));
      }
      png.row(indices.data());
    }
  }
  epub::CoverPicture out;
  out.bytes = png.finish();
  out.mediaType = "image/png";
  out.width = kDrawnCoverWidth;
  out.height = kDrawnCoverHeight;
  return out;
}

epub::CoverPicture coverPicture(const epub::BookInfo& info) {
  if (!info.details.coverImage.empty()) return fittedCover(info.details.coverImage);
  return drawnCover(info);
}

}  // namespace quillet::book
