// The author's picture as a book gets it, without Qt: refused with a clear
// message when it cannot be a cover, taken as it is within the limit, and
// scaled (its colours and transparency kept) beyond it.
#include "book/FittedCover.h"

#include <gtest/gtest.h>
#include <zlib.h>

// jpeglib.h needs stdio's FILE and size_t first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "util/Errors.h"

namespace quillet::book {
namespace {

struct Rgba {
  int r, g, b, a;
};

/// The pictures here are two halves, left and right, of one colour each.
enum class Jpeg { Rgb, Grey, Cmyk, Progressive };

std::string jpegFile(int w, int h, Jpeg kind) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  const int n = kind == Jpeg::Grey ? 1 : kind == Jpeg::Cmyk ? 4 : 3;
  c.input_components = n;
  c.in_color_space = n == 1 ? JCS_GRAYSCALE : n == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (kind == Jpeg::Progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  // Left red, right blue; in grey dark and light. CMYK as Adobe stores it,
  // inverted: red is no cyan, full magenta and yellow, no black.
  const unsigned char left[4][4] = {{60}, {200, 30, 30}, {}, {255, 0, 0, 255}};
  const unsigned char right[4][4] = {{190}, {30, 40, 200}, {}, {0, 0, 255, 255}};
  const int pick = n == 4 ? 3 : n == 3 ? 1 : 0;
  std::vector<unsigned char> row(std::size_t(w) * n);
  for (int x = 0; x < w; ++x)
    for (int k = 0; k < n; ++k) row[std::size_t(x) * n + k] = (x < w / 2 ? left : right)[pick][k];
  while (c.next_scanline < c.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string file(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return file;
}

enum class Png { Rgb, GreyAlpha, PaletteAlpha };

/// Left opaque, right transparent white (or blue, without transparency);
/// the halves meet inside a pixel of the scaled picture.
std::string pngFile(int w, int h, Png kind) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  std::vector<unsigned char> pixels, colormap;
  if (kind == Png::PaletteAlpha) {
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    colormap = {200, 30, 30, 255, 255, 255, 255, 0};
    image.colormap_entries = 2;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(x <= w / 2 ? 0 : 1);
  } else {
    const bool grey = kind == Png::GreyAlpha;
    image.format = grey ? PNG_FORMAT_GA : PNG_FORMAT_RGB;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool l = x <= w / 2;
        if (grey)
          pixels.insert(pixels.end(), {static_cast<unsigned char>(l ? 90 : 255),
                                       static_cast<unsigned char>(l ? 255 : 0)});
        else
          pixels.insert(pixels.end(), {static_cast<unsigned char>(l ? 200 : 30),
                                       static_cast<unsigned char>(l ? 30 : 40),
                                       static_cast<unsigned char>(l ? 30 : 200)});
      }
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0,
                            colormap.empty() ? nullptr : colormap.data());
  std::string file(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0,
                                        colormap.empty() ? nullptr : colormap.data()));
  file.resize(size);
  return file;
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Rgba at(int x, int y) const {
    const unsigned char* p = &rgba[(std::size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

Decoded decoded(const CoverPicture& c) {
  Decoded d;
  if (c.mediaType == "image/png") {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, c.bytes.data(), c.bytes.size()));
    image.format = PNG_FORMAT_RGBA;
    d.width = int(image.width);
    d.height = int(image.height);
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr));
    return d;
  }
  jpeg_decompress_struct j{};
  jpeg_error_mgr err{};
  j.err = jpeg_std_error(&err);
  jpeg_create_decompress(&j);
  jpeg_mem_src(&j, reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
  jpeg_read_header(&j, TRUE);
  EXPECT_NE(j.jpeg_color_space, JCS_CMYK) << "a scaled picture is RGB or grey";
  j.out_color_space = JCS_RGB;
  jpeg_start_decompress(&j);
  d.width = int(j.output_width);
  d.height = int(j.output_height);
  std::vector<unsigned char> row(std::size_t(d.width) * 3);
  while (j.output_scanline < j.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&j, rows, 1);
    for (int x = 0; x < d.width; ++x)
      d.rgba.insert(d.rgba.end(), {row[3 * x], row[3 * x + 1], row[3 * x + 2], 255});
  }
  jpeg_finish_decompress(&j);
  jpeg_destroy_decompress(&j);
  return d;
}

/// Near in every channel; a transparent pixel's colour is not looked at.
void expectNear(Rgba got, Rgba want, int tolerance, const std::string& where) {
  EXPECT_NEAR(got.a, want.a, tolerance) << where;
  if (want.a == 0) return;
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

std::string message(std::string_view bytes) {
  try {
    fittedCover(bytes);
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = char(v >> (24 - 8 * k));
}

/// A PNG whose chunk at `at` was changed and given its checksum again, so
/// that only what the chunk says is wrong.
void rechecksum(std::string& png, std::size_t at) {
  const std::size_t length = std::uint8_t(png[at]) << 24 | std::uint8_t(png[at + 1]) << 16 |
                             std::uint8_t(png[at + 2]) << 8 | std::uint8_t(png[at + 3]);
  put32(png, at + 8 + length,
        std::uint32_t(
            crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4), uInt(length + 4))));
}

TEST(FittedCover, RefusesWhatCannotBeACover) {
  std::string pngBomb = pngFile(8, 8, Png::Rgb);
  put32(pngBomb, 16, 30000);
  put32(pngBomb, 20, 30000);
  rechecksum(pngBomb, 8);

  // A JPEG's frame header claims its size: SOF0, its length, precision,
  // height and width.
  std::string jpegBomb = jpegFile(8, 8, Jpeg::Rgb);
  const std::size_t sof = jpegBomb.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  jpegBomb[sof + 5] = char(30000 >> 8);
  jpegBomb[sof + 6] = char(30000 & 0xFF);
  jpegBomb[sof + 7] = char(30000 >> 8);
  jpegBomb[sof + 8] = char(30000 & 0xFF);

  // Within the pixels decoded at all, but with rows that do not come one at
  // a time: a progressive JPEG's coefficients and an interlaced PNG's pixels
  // are held whole, and these would take more than 128 MB: 49 million
  // pixels with colour at full resolution, or with transparency.
  std::string progressive = jpegFile(8, 8, Jpeg::Progressive);
  const std::size_t sof2 = progressive.find("\xFF\xC2");
  ASSERT_NE(sof2, std::string::npos);
  for (std::size_t at : {sof2 + 5, sof2 + 7}) {
    progressive[at] = char(7000 >> 8);
    progressive[at + 1] = char(7000 & 0xFF);
  }
  progressive[sof2 + 11] = char(0x11);  // the first component not subsampled either
  std::string interlaced = pngFile(8, 8, Png::Rgb);
  put32(interlaced, 16, 7000);
  put32(interlaced, 20, 7000);
  interlaced[25] = 6;
  interlaced[28] = 1;
  rechecksum(interlaced, 8);

  std::string brokenChunk = pngFile(40, 64, Png::Rgb);
  brokenChunk[brokenChunk.size() / 2] ^= 0x55;

  // Every chunk's checksum right, but the compressed rows are not a
  // stream: only decoding finds it.
  std::string brokenRows = pngFile(1200, 1000, Png::Rgb);
  const std::size_t idat = brokenRows.find("IDAT") - 4;
  for (std::size_t k = idat + 10; k < idat + 40; ++k) brokenRows[k] = char(0xFF);
  rechecksum(brokenRows, idat);

  // Scaled, and broken halfway: a second scan where a baseline JPEG has
  // one, once half of the fitted picture has been encoded.
  std::string brokenHalfway = jpegFile(2000, 3200, Jpeg::Rgb);
  {
    const std::size_t sos = brokenHalfway.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    const std::size_t length =
        std::uint8_t(brokenHalfway[sos + 2]) << 8 | std::uint8_t(brokenHalfway[sos + 3]);
    brokenHalfway.insert(brokenHalfway.size() / 2, brokenHalfway.substr(sos, length + 2));
  }

  const std::string jpeg = jpegFile(100, 160, Jpeg::Rgb);
  std::string noFrame = jpeg.substr(0, 2) + "\xFF\xD9";

  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "The cover picture is empty."},
      {"no picture", "GIF89a not at all", "The cover is no JPEG or PNG picture."},
      {"PNG bomb", pngBomb, "The cover picture is too large: 30000 x 30000 pixels"},
      {"JPEG bomb", jpegBomb, "The cover picture is too large: 30000 x 30000 pixels"},
      {"progressive JPEG, 7000 x 7000", progressive,
       "The cover picture cannot be read: it would need more than 128 MB to decode."},
      {"interlaced PNG, 7000 x 7000", interlaced,
       "The cover picture cannot be read: it would need more than 128 MB to decode."},
      {"PNG, broken chunk", brokenChunk, "The cover picture is damaged: the chunk "},
      {"PNG, broken rows", brokenRows, "The cover picture cannot be read: "},
      {"JPEG, truncated", jpeg.substr(0, jpeg.size() / 2),
       "The cover picture is damaged: it ends before its last part."},
      {"JPEG without a frame", noFrame, "The cover picture cannot be read: "},
      {"JPEG, scaled, broken halfway", brokenHalfway, "The cover picture cannot be read: "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message(c.bytes).rfind(c.message, 0), 0u) << c.name << ": " << message(c.bytes);
}

TEST(FittedCover, WithinTheLimitTakenAsItIs) {
  const struct {
    const char* name;
    std::string bytes;
    const char* mediaType;
    int width, height;
  } cases[] = {
      {"JPEG", jpegFile(1000, 1600, Jpeg::Rgb), "image/jpeg", 1000, 1600},
      {"CMYK JPEG", jpegFile(1000, 1600, Jpeg::Cmyk), "image/jpeg", 1000, 1600},
      {"progressive JPEG", jpegFile(1400, 2240, Jpeg::Progressive), "image/jpeg", 1400, 2240},
      {"palette PNG with transparency", pngFile(1400, 2240, Png::PaletteAlpha), "image/png", 1400,
       2240},
  };
  for (const auto& c : cases) {
    const CoverPicture got = fittedCover(c.bytes);
    EXPECT_TRUE(got.bytes == c.bytes) << c.name;
    EXPECT_EQ(got.mediaType, c.mediaType) << c.name;
    EXPECT_EQ(got.width, c.width) << c.name;
    EXPECT_EQ(got.height, c.height) << c.name;
  }
}

TEST(FittedCover, BeyondTheLimitScaledWithItsColours) {
  const Rgba red{200, 30, 30, 255}, blue{30, 40, 200, 255}, clear{0, 0, 0, 0};
  const struct {
    const char* name;
    std::string bytes;
    const char* mediaType;
    Rgba left, right;
    int tolerance;
  } cases[] = {
      {"progressive JPEG", jpegFile(2000, 3200, Jpeg::Progressive), "image/jpeg", red, blue, 6},
      // A camera's 26 million pixels, whose coefficients take some 77 MB.
      {"progressive JPEG, 4000 x 6400", jpegFile(4000, 6400, Jpeg::Progressive), "image/jpeg", red,
       blue, 6},
      {"CMYK JPEG",
       jpegFile(2000, 3200, Jpeg::Cmyk),
       "image/jpeg",
       {255, 0, 0, 255},
       {0, 0, 255, 255},
       6},
      {"grey JPEG",
       jpegFile(2400, 2400, Jpeg::Grey),
       "image/jpeg",
       {60, 60, 60, 255},
       {190, 190, 190, 255},
       4},
      {"RGB PNG", pngFile(2000, 3200, Png::Rgb), "image/png", red, blue, 0},
      {"grey PNG with alpha",
       pngFile(2400, 2400, Png::GreyAlpha),
       "image/png",
       {90, 90, 90, 255},
       clear,
       0},
      {"palette PNG with transparency", pngFile(2000, 3200, Png::PaletteAlpha), "image/png", red,
       clear, 0},
  };
  for (const auto& c : cases) {
    const CoverPicture got = fittedCover(c.bytes);
    EXPECT_EQ(got.mediaType, c.mediaType) << c.name;
    EXPECT_LE((long long)got.width * got.height, kMaxCoverPixels) << c.name;
    EXPECT_GT((long long)got.width * got.height, kMaxCoverPixels * 99 / 100) << c.name;
    const Decoded back = decoded(got);
    ASSERT_EQ(back.width, got.width) << c.name;
    ASSERT_EQ(back.height, got.height) << c.name;
    EXPECT_NEAR(double(got.height) / got.width, c.name[0] == 'g' ? 1.0 : 1.6, 0.002) << c.name;
    for (int y : {0, got.height / 2, got.height - 1}) {
      expectNear(back.at(got.width / 4, y), c.left, c.tolerance, std::string(c.name) + " left");
      expectNear(back.at(got.width * 3 / 4, y), c.right, c.tolerance,
                 std::string(c.name) + " right");
    }
    // Where the halves meet, a pixel partly transparent keeps the opaque
    // half's colour: transparency lends no colour of its own.
    if (c.right.a == 0)
      for (int x = got.width / 2 - 2; x <= got.width / 2 + 2; ++x)
        if (const Rgba p = back.at(x, got.height / 2); p.a > 0)
          expectNear({p.r, p.g, p.b, 255}, c.left, 1, std::string(c.name) + " edge");
  }
}

}  // namespace
}  // namespace quillet::book
