#include "about/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace quillet {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// It jumps back to decodeJpeg; nothing between the two owns C++ objects, so
// no destructor is skipped.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  unsigned char* volatile pixels;  // malloc'ed; freed on error
};

[[noreturn]] void onError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void ignoreMessage(j_common_ptr) {}

struct Size {
  int width;
  int height;
  int stride;
};

// May leave by onError.
Size decodeInto(jpeg_decompress_struct* cinfo, ErrorManager* err, const QByteArray& data) {
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(cinfo, TRUE);
  cinfo->out_color_space = JCS_RGB;
  jpeg_start_decompress(cinfo);
  const Size size{static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height),
                  static_cast<int>((cinfo->output_width * 3 + 3) & ~3u)};
  err->pixels = static_cast<unsigned char*>(
      std::malloc(static_cast<std::size_t>(size.stride) * static_cast<std::size_t>(size.height)));
  if (!err->pixels) {
    jpeg_abort_decompress(cinfo);
    return {0, 0, 0};
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = err->pixels + static_cast<std::size_t>(cinfo->output_scanline) * size.stride;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return size;
}

}  // namespace

QImage decodeJpeg(const QByteArray& data) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  err.pixels = nullptr;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.output_message = ignoreMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(err.pixels);
    return QImage();
  }
  jpeg_create_decompress(&cinfo);
  const Size size = decodeInto(&cinfo, &err, data);
  jpeg_destroy_decompress(&cinfo);
  if (!err.pixels || size.width == 0 || size.height == 0) {
    std::free(err.pixels);
    return QImage();
  }
  return QImage(err.pixels, size.width, size.height, size.stride, QImage::Format_RGB888, std::free,
                err.pixels);
}

}  // namespace quillet
