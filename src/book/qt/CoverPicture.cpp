#include "book/qt/CoverPicture.h"

namespace quillet::book {

QImage drawnCoverImage(const epub::BookInfo& info) {
  const epub::CoverPicture cover = drawnCover(info);
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(cover.bytes.data()), int(cover.bytes.size()),
                     "PNG");
  return image;
}

epub::CoverPicture drawnCover(const epub::BookInfo& info) {
  return drawnCover(info.title, info.details);
}

epub::CoverPicture coverPicture(const epub::BookInfo& info) {
  if (!info.details.coverImage.empty()) return fittedCover(info.details.coverImage);
  return drawnCover(info);
}

}  // namespace quillet::book
