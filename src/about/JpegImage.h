#pragma once
// JPEG (JFIF) pictures decoded with libjpeg. Only reading is needed: the About
// box shows one picture compiled into the program.
#include <QByteArray>
#include <QImage>

namespace quillet {

/// The picture held in `data`, in RGB. A null image when libjpeg cannot read it.
QImage decodeJpeg(const QByteArray& data);

}  // namespace quillet
