#include "book/FittedCover.h"

// jpeglib.h needs stdio's FILE and size_t first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "book/CoverBytes.h"
#include "util/Errors.h"

namespace quillet::book {

namespace {

struct Size {
  int width = 0;
  int height = 0;
};

[[noreturn]] void unreadable(const char* why) {
  throw FileError(std::string("The cover picture cannot be read: ") + why + ".");
}

/// Most memory a picture may take to decode where its rows cannot come one
/// at a time: a progressive JPEG's coefficients, an interlaced PNG's pixels.
/// Enough for a camera's progressive JPEG of 40 million pixels (colour
/// sampled at half, 3 bytes a pixel), well below what a hostile file may
/// make the program take.
constexpr long kMaxDecodeMemory = 128L << 20;
constexpr const char* kNeedsTooMuch = "it would need more than 128 MB to decode";

/// Refuses a picture too large to decode, by the size its header claims.
void checkDecodable(long long width, long long height) {
  if (width <= 0 || height <= 0) unreadable("it has no pixels");
  if (width * height > kMaxDecodedPixels)
    throw FileError("The cover picture is too large: " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels; a cover has at most " +
                    std::to_string(kMaxCoverPixels) + ".");
}

/// The largest size of the picture's shape within kMaxCoverPixels.
Size fittedSize(int width, int height) {
  const double scale = std::sqrt(double(kMaxCoverPixels) / (double(width) * height));
  Size s{std::max(1, int(width * scale)), std::max(1, int(height * scale))};
  while ((long long)s.width * s.height > kMaxCoverPixels) {
    s.width = std::max(1, s.width - 1);
    s.height = std::max(1, s.height - 1);
  }
  return s;
}

/// Scales rows down, each output pixel the average of the input area it
/// covers, as the input rows come: it holds one input row and two output
/// rows. With an alpha channel (the last one) the colours are weighted by
/// it, so that transparent pixels lend no colour to their neighbours.
class AreaScaler {
 public:
  using Emit = std::function<void(const unsigned char*)>;

  AreaScaler(Size in, Size out, int channels, bool alpha, Emit emit)
      : out_(out),
        channels_(channels),
        alpha_(alpha),
        sy_(double(in.height) / out.height),
        emit_(std::move(emit)) {
    const double sx = double(in.width) / out.width;
    for (int x = 0; x < out.width; ++x) {
      const double left = x * sx, right = (x + 1) * sx;
      first_.push_back(int(left));
      weightAt_.push_back(int(weights_.size()));
      float sum = 0;
      const std::size_t start = weights_.size();
      for (int i = int(left); i < in.width && i < right; ++i) {
        const float w = float(std::min<double>(i + 1, right) - std::max<double>(i, left));
        weights_.push_back(w);
        sum += w;
      }
      for (std::size_t k = start; k < weights_.size(); ++k) weights_[k] /= sum;
      count_.push_back(int(weights_.size() - start));
    }
    line_.resize(std::size_t(out.width) * channels);
    for (auto& a : acc_) a.assign(line_.size(), 0.0f);
    row_.resize(line_.size());
  }

  void row(const unsigned char* in) {
    across(in);
    const double top = inRow_, bottom = inRow_ + 1.0;
    for (int k = 0; k < 2 && outRow_ + k < out_.height; ++k) {
      const double a = std::max(top, (outRow_ + k) * sy_);
      const double b = std::min(bottom, (outRow_ + k + 1) * sy_);
      if (b > a) add(k, float(b - a));
    }
    ++inRow_;
    if (outRow_ < out_.height && inRow_ >= (outRow_ + 1) * sy_ - 1e-6) next();
  }

  /// Writes what rounding left of the last output row.
  void finish() {
    while (outRow_ < out_.height) next();
  }

 private:
  /// The input row scaled across into line_, its colours weighted by alpha.
  void across(const unsigned char* in) {
    switch (channels_) {
      case 1:
        return acrossAs<1, false>(in);
      case 2:
        return acrossAs<2, true>(in);
      case 3:
        return acrossAs<3, false>(in);
      default:
        return acrossAs<4, true>(in);
    }
  }

  template <int C, bool Alpha>
  void acrossAs(const unsigned char* in) {
    float* o = line_.data();
    for (int x = 0; x < out_.width; ++x, o += C) {
      float sum[C] = {};
      const float* w = &weights_[std::size_t(weightAt_[x])];
      const unsigned char* p = in + std::size_t(first_[x]) * C;
      for (int k = 0; k < count_[x]; ++k, p += C) {
        const float alpha = Alpha ? w[k] * (p[C - 1] / 255.0f) : w[k];
        for (int j = 0; j < (Alpha ? C - 1 : C); ++j) sum[j] += alpha * p[j];
        if constexpr (Alpha) sum[C - 1] += w[k] * p[C - 1];
      }
      for (int j = 0; j < C; ++j) o[j] = sum[j];
    }
  }

  void add(int k, float w) {
    std::vector<float>& a = acc_[k];
    for (std::size_t i = 0; i < a.size(); ++i) a[i] += w * line_[i];
    weight_[k] += w;
  }

  void next() {
    const int c = channels_;
    const float w = weight_[0] > 0 ? weight_[0] : 1.0f;
    const std::vector<float>& a = acc_[0];
    const auto byte = [](float v) {
      return static_cast<unsigned char>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    };
    for (std::size_t i = 0; i < a.size(); i += std::size_t(c)) {
      if (alpha_) {
        const float alpha = a[i + c - 1];
        for (int j = 0; j < c - 1; ++j) row_[i + j] = alpha > 0 ? byte(a[i + j] * 255 / alpha) : 0;
        row_[i + c - 1] = byte(alpha / w);
      } else {
        for (int j = 0; j < c; ++j) row_[i + j] = byte(a[i + j] / w);
      }
    }
    emit_(row_.data());
    std::swap(acc_[0], acc_[1]);
    std::fill(acc_[1].begin(), acc_[1].end(), 0.0f);
    weight_[0] = weight_[1];
    weight_[1] = 0;
    ++outRow_;
  }

  Size out_;
  int channels_;
  bool alpha_;
  double sy_;
  Emit emit_;
  std::vector<int> first_, count_, weightAt_;
  std::vector<float> weights_;
  std::vector<float> line_;
  std::vector<float> acc_[2];
  float weight_[2] = {0, 0};
  std::vector<unsigned char> row_;
  int inRow_ = 0;
  int outRow_ = 0;
};

// libjpeg and libpng report a fatal error by jumping back to where the call
// began (setjmp); each call is made through guarded(), whose own frame is
// the one jumped to, so that no C++ object is skipped on the way.

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
};

void jpegFailed(j_common_ptr c) {
  auto* e = reinterpret_cast<JpegError*>(c->err);
  c->err->format_message(c, e->message);
  std::longjmp(e->jump, 1);
}

/// Warnings (data that a decoder makes good) are no reason to refuse a
/// picture, nor to write to stderr.
void jpegQuiet(j_common_ptr) {}

template <class F>
void guarded(JpegError& e, F&& f) {
  if (setjmp(e.jump))
    unreadable(e.mgr.msg_code == JERR_NO_BACKING_STORE ? kNeedsTooMuch : e.message);
  f();
}

jpeg_error_mgr* jpegErrors(JpegError& e) {
  jpeg_error_mgr* mgr = jpeg_std_error(&e.mgr);
  mgr->error_exit = jpegFailed;
  mgr->output_message = jpegQuiet;
  return mgr;
}

struct JpegReader {
  JpegError error;
  jpeg_decompress_struct d{};
  JpegReader() {
    d.err = jpegErrors(error);
    jpeg_create_decompress(&d);
    // Beyond it libjpeg would need a backing store, which it has not: an
    // error rather than the memory.
    d.mem->max_memory_to_use = kMaxDecodeMemory;
  }
  ~JpegReader() { jpeg_destroy_decompress(&d); }
};

/// libjpeg's output appended to a string a block at a time. (libjpeg's own
/// memory destination tells where its buffer is only once it is finished,
/// so that a picture that fails halfway leaves a buffer nobody can free.)
struct StringDestination {
  jpeg_destination_mgr mgr{};
  std::string file;
  std::vector<unsigned char> block = std::vector<unsigned char>(65536);

  static StringDestination& of(j_compress_ptr c) {
    return *static_cast<StringDestination*>(c->client_data);
  }
  static void start(j_compress_ptr c) {
    c->dest->next_output_byte = of(c).block.data();
    c->dest->free_in_buffer = of(c).block.size();
  }
  static boolean full(j_compress_ptr c) {
    StringDestination& d = of(c);
    d.file.append(reinterpret_cast<const char*>(d.block.data()), d.block.size());
    start(c);
    return TRUE;
  }
  static void end(j_compress_ptr c) {
    StringDestination& d = of(c);
    d.file.append(reinterpret_cast<const char*>(d.block.data()),
                  d.block.size() - c->dest->free_in_buffer);
  }
};

struct JpegWriter {
  JpegError error;
  jpeg_compress_struct c{};
  StringDestination out;
  JpegWriter(Size s, int components) {
    c.err = jpegErrors(error);
    jpeg_create_compress(&c);
    out.mgr.init_destination = StringDestination::start;
    out.mgr.empty_output_buffer = StringDestination::full;
    out.mgr.term_destination = StringDestination::end;
    c.dest = &out.mgr;
    c.client_data = &out;
    guarded(error, [&] {
      c.image_width = JDIMENSION(s.width);
      c.image_height = JDIMENSION(s.height);
      c.input_components = components;
      c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
      jpeg_set_defaults(&c);
      jpeg_set_quality(&c, 90, TRUE);
      jpeg_start_compress(&c, TRUE);
    });
  }
  ~JpegWriter() { jpeg_destroy_compress(&c); }
  void row(const unsigned char* r) {
    guarded(error, [&] {
      JSAMPROW rows[1] = {const_cast<JSAMPROW>(r)};
      jpeg_write_scanlines(&c, rows, 1);
    });
  }
  std::string finish() {
    guarded(error, [&] { jpeg_finish_compress(&c); });
    return std::move(out.file);
  }
};

CoverPicture fittedJpeg(std::string_view bytes) {
  JpegReader in;
  jpeg_decompress_struct& d = in.d;
  guarded(in.error, [&] {
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
  });
  const Size size{int(d.image_width), int(d.image_height)};
  checkDecodable(size.width, size.height);
  CoverPicture out;
  out.mediaType = "image/jpeg";
  if ((long long)size.width * size.height <= kMaxCoverPixels) {
    // Decoded once at an eighth of its size, so that a picture a reader
    // cannot show is refused here rather than in the book: the decoder
    // still reads all of its data.
    guarded(in.error, [&] {
      d.scale_num = 1;
      d.scale_denom = 8;
      d.dct_method = JDCT_IFAST;
      jpeg_start_decompress(&d);
    });
    std::vector<unsigned char> row(std::size_t(d.output_width) * d.output_components);
    while (d.output_scanline < d.output_height)
      guarded(in.error, [&] {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&d, rows, 1);
      });
    guarded(in.error, [&] { jpeg_finish_decompress(&d); });
    out.bytes = bytes;
    out.width = size.width;
    out.height = size.height;
    return out;
  }

  // Decoded at the smallest of libjpeg's eighths that is not smaller than
  // the fitted size, then averaged down to it.
  const Size fitted = fittedSize(size.width, size.height);
  const bool cmyk = d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK;
  const bool grey = d.num_components == 1;
  guarded(in.error, [&] {
    d.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    d.scale_denom = 8;
    for (d.scale_num = 1; d.scale_num < 8; ++d.scale_num) {
      jpeg_calc_output_dimensions(&d);
      if (int(d.output_width) >= fitted.width && int(d.output_height) >= fitted.height) break;
    }
    jpeg_start_decompress(&d);
  });
  const int channels = grey ? 1 : 3;
  JpegWriter writer(fitted, channels);
  AreaScaler scaler({int(d.output_width), int(d.output_height)}, fitted, channels, false,
                    [&](const unsigned char* r) { writer.row(r); });
  std::vector<unsigned char> row(std::size_t(d.output_width) * d.output_components);
  std::vector<unsigned char> rgb(cmyk ? std::size_t(d.output_width) * 3 : 0);
  while (d.output_scanline < d.output_height) {
    guarded(in.error, [&] {
      JSAMPROW rows[1] = {row.data()};
      jpeg_read_scanlines(&d, rows, 1);
    });
    if (cmyk) {
      // Adobe's CMYK, as libjpeg gives it, is stored inverted: each ink's
      // byte is how much light it lets through.
      for (std::size_t x = 0; x < d.output_width; ++x) {
        const unsigned k = row[4 * x + 3];
        for (int j = 0; j < 3; ++j) rgb[3 * x + j] = (unsigned char)(row[4 * x + j] * k / 255);
      }
      scaler.row(rgb.data());
    } else {
      scaler.row(row.data());
    }
  }
  guarded(in.error, [&] { jpeg_finish_decompress(&d); });
  scaler.finish();
  out.bytes = writer.finish();
  out.width = fitted.width;
  out.height = fitted.height;
  return out;
}

struct PngState {
  std::string_view bytes;
  std::size_t at = 0;
  std::string* written = nullptr;
  char message[256] = "";
};

void pngFailed(png_structp png, png_const_charp message) {
  auto* s = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", message);
  png_longjmp(png, 1);
}

void pngQuiet(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep data, png_size_t length) {
  auto* s = static_cast<PngState*>(png_get_io_ptr(png));
  if (length > s->bytes.size() - s->at) png_error(png, "it ends before its last part");
  std::memcpy(data, s->bytes.data() + s->at, length);
  s->at += length;
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
  static_cast<PngState*>(png_get_io_ptr(png))
      ->written->append(reinterpret_cast<char*>(data), length);
}

void pngFlush(png_structp) {}

template <class F>
void guarded(png_structp png, PngState& state, F&& f) {
  if (setjmp(png_jmpbuf(png))) unreadable(state.message);
  f();
}

struct PngReader {
  PngState state;
  png_structp png = nullptr;
  png_infop info = nullptr;
  explicit PngReader(std::string_view bytes) {
    state.bytes = bytes;
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngFailed, pngQuiet);
    if (png) info = png_create_info_struct(png);
    if (!png || !info) throw FileError("The cover picture cannot be read: out of memory.");
    png_set_read_fn(png, &state, pngRead);
  }
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct PngWriter {
  PngState state;
  std::string file;
  png_structp png = nullptr;
  png_infop info = nullptr;
  /// Rows of `channels` bytes a pixel, or with a palette (RGB triples) of
  /// one index a pixel.
  PngWriter(Size s, int channels, const std::vector<unsigned char>& palette = {}) {
    state.written = &file;
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, pngFailed, pngQuiet);
    if (png) info = png_create_info_struct(png);
    if (!png || !info) throw FileError("The cover picture cannot be written: out of memory.");
    static constexpr int kColourType[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                          PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    guarded(png, state, [&] {
      png_set_write_fn(png, &state, pngWrite, pngFlush);
      png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), 8,
                   palette.empty() ? kColourType[channels] : PNG_COLOR_TYPE_PALETTE,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      if (!palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette.data()),
                     int(palette.size() / 3));
      png_write_info(png, info);
    });
  }
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
  void row(const unsigned char* r) {
    guarded(png, state, [&] { png_write_row(png, r); });
  }
  std::string finish() {
    guarded(png, state, [&] { png_write_end(png, nullptr); });
    return std::move(file);
  }
};

CoverPicture fittedPng(std::string_view bytes) {
  PngReader in(bytes);
  png_structp png = in.png;
  png_infop info = in.info;
  png_uint_32 width = 0, height = 0;
  guarded(png, in.state, [&] {
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
  });
  checkDecodable(width, height);
  int passes = 1;
  guarded(png, in.state, [&] {
    // Every kind of PNG as 8-bit grey or RGB, with an alpha channel when it
    // has transparency (a palette's or a single transparent colour's).
    png_set_expand(png);
    png_set_strip_16(png);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
  });
  const int channels = png_get_channels(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  CoverPicture out;
  out.mediaType = "image/png";
  if ((long long)width * height <= kMaxCoverPixels) {
    // Decoded once, so that data its checksums do not cover (what the
    // compressed rows say) is checked too; the rows are not kept.
    std::vector<unsigned char> row(rowBytes);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y)
        guarded(png, in.state, [&] { png_read_row(png, row.data(), nullptr); });
    guarded(png, in.state, [&] { png_read_end(png, nullptr); });
    out.bytes = bytes;
    out.width = int(width);
    out.height = int(height);
    return out;
  }

  const Size fitted = fittedSize(int(width), int(height));
  PngWriter writer(fitted, channels);
  AreaScaler scaler({int(width), int(height)}, fitted, channels, channels % 2 == 0,
                    [&](const unsigned char* r) { writer.row(r); });
  if (passes > 1) {
    // An interlaced picture's rows are whole only after its last pass.
    if (rowBytes * height > std::size_t(kMaxDecodeMemory)) unreadable(kNeedsTooMuch);
    std::vector<unsigned char> image(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = &image[rowBytes * y];
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y)
        guarded(png, in.state, [&] { png_read_row(png, rows[y], nullptr); });
    for (png_bytep r : rows) scaler.row(r);
  } else {
    std::vector<unsigned char> row(rowBytes);
    for (png_uint_32 y = 0; y < height; ++y) {
      guarded(png, in.state, [&] { png_read_row(png, row.data(), nullptr); });
      scaler.row(row.data());
    }
  }
  guarded(png, in.state, [&] { png_read_end(png, nullptr); });
  scaler.finish();
  out.bytes = writer.finish();
  out.width = fitted.width;
  out.height = fitted.height;
  return out;
}

}  // namespace

CoverPicture fittedCover(std::string_view bytes) {
  if (const std::string problem = coverBytesProblem(bytes); !problem.empty())
    throw FileError(problem);
  return pictureKindOf(bytes) == PictureKind::Png ? fittedPng(bytes) : fittedJpeg(bytes);
}

struct PngRowWriter::Impl {
  PngWriter writer;
  Impl(int width, int height, const std::vector<unsigned char>& palette)
      : writer({width, height}, 3, palette) {}
};

PngRowWriter::PngRowWriter(int width, int height, const std::vector<unsigned char>& palette)
    : impl_(std::make_unique<Impl>(width, height, palette)) {
  if (palette.empty() || palette.size() % 3 != 0 || palette.size() > 3 * 256)
    throw std::invalid_argument("a PNG's palette has 1 to 256 colours");
}
PngRowWriter::~PngRowWriter() = default;
void PngRowWriter::row(const unsigned char* pixels) {
  impl_->writer.row(pixels);
}
std::string PngRowWriter::finish() {
  return impl_->writer.finish();
}

}  // namespace quillet::book
