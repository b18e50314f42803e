#include "book/drawn/DrawnCover.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "util/Errors.h"

namespace quillet::book {

namespace {

constexpr unsigned char kGround[3] = {0x24, 0x3b, 0x55};
constexpr unsigned char kInk[3] = {0xf6, 0xf1, 0xe4};
/// Rows drawn and encoded at a time: 220 kB of coverage.
constexpr int kBandRows = 160;

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  int bottom() const { return top + height - 1; }
};

/// One face of a font file, opened when a character first needs it.
class Face {
 public:
  Face(FT_Library library, const std::string& file, int index) {
    if (FT_New_Face(library, file.c_str(), index, &face_) != 0) face_ = nullptr;
    if (face_) hb_ = hb_ft_font_create_referenced(face_);
  }
  ~Face() {
    if (hb_) hb_font_destroy(hb_);
    if (face_) FT_Done_Face(face_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  bool ok() const { return face_ && hb_; }
  FT_Face ft() const { return face_; }
  hb_font_t* hb() const { return hb_; }
  void setPixels(int pixels) {
    if (pixels == pixels_) return;
    pixels_ = pixels;
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixels));
    hb_ft_font_changed(hb_);
    hb_ft_font_set_load_flags(hb_, FT_LOAD_NO_HINTING);
  }

 private:
  FT_Face face_ = nullptr;
  hb_font_t* hb_ = nullptr;
  int pixels_ = 0;
};

/// The faces fontconfig ranks for one style, best first, each used for the
/// characters the ones before it lack.
class FontChoice {
 public:
  FontChoice(FcConfig* config, FT_Library library, const char* pattern) : library_(library) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    set_ = FcFontSort(config, p, FcTrue, nullptr, &result);
    FcPatternDestroy(p);
    if (set_) faces_.resize(std::size_t(set_->nfont));
    if (!primary()) throw FileError("The cover cannot be drawn: no font was found.");
  }
  ~FontChoice() {
    faces_.clear();
    if (set_) FcFontSetDestroy(set_);
  }
  FontChoice(const FontChoice&) = delete;
  FontChoice& operator=(const FontChoice&) = delete;

  /// The first face that opens: the one for characters no face has.
  Face* primary() {
    for (int i = 0; set_ && i < set_->nfont; ++i)
      if (Face* f = face(i)) return f;
    return nullptr;
  }

  /// The face for `c`: `current` for a mark it has (so that a mark stays
  /// with its letter), else the best-ranked face that has it.
  Face* faceFor(char32_t c, Face* current) {
    const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    const bool mark = category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                      category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
                      category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
    if (mark && current && FT_Get_Char_Index(current->ft(), c) != 0) return current;
    for (int i = 0; set_ && i < set_->nfont; ++i) {
      FcCharSet* chars = nullptr;
      if (FcPatternGetCharSet(set_->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
          !FcCharSetHasChar(chars, c))
        continue;
      if (Face* f = face(i)) return f;
    }
    return current ? current : primary();
  }

 private:
  Face* face(int i) {
    std::unique_ptr<Face>& slot = faces_[std::size_t(i)];
    if (!slot) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(set_->fonts[i], FC_FILE, 0, &file) != FcResultMatch) return nullptr;
      FcPatternGetInteger(set_->fonts[i], FC_INDEX, 0, &index);
      slot = std::make_unique<Face>(library_, reinterpret_cast<const char*>(file), index);
    }
    return slot->ok() ? slot.get() : nullptr;
  }

  FT_Library library_;
  FcFontSet* set_ = nullptr;
  std::vector<std::unique_ptr<Face>> faces_;
};

/// A glyph where it goes on the cover: its pen position, x in 64ths of a
/// pixel, y the baseline's row.
struct Glyph {
  Face* face;
  unsigned id;
  int pixels;
  long x64;
  int baseline;
};

/// A run of glyphs shaped together, its pen positions from 0.
struct Shaped {
  std::vector<Glyph> glyphs;
  long advance64 = 0;
};

std::u32string codepoints(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int extra = b < 0x80 ? 0 : b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1f : extra == 2 ? b & 0x0f : b & 0x07;
    bool good = extra >= 0;
    for (int k = 1; good && k <= extra; ++k) {
      if (i + std::size_t(k) >= utf8.size()) {
        good = false;
        break;
      }
      const auto n = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
      if ((n & 0xc0) != 0x80) good = false;
      c = (c << 6) | (n & 0x3f);
    }
    if (!good || c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    out.push_back(c);
    i += std::size_t(extra) + 1;
  }
  return out;
}

/// A word shaped at `pixels`, each stretch of it in the face that has its
/// characters.
Shaped shape(FontChoice& fonts, const std::u32string& word, int pixels) {
  Shaped out;
  hb_buffer_t* buffer = hb_buffer_create();
  for (std::size_t start = 0; start < word.size();) {
    Face* face = fonts.faceFor(word[start], nullptr);
    std::size_t end = start + 1;
    while (end < word.size() && fonts.faceFor(word[end], face) == face) ++end;
    face->setPixels(pixels);
    hb_buffer_reset(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(word.data()),
                        int(word.size()), unsigned(start), int(end - start));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face->hb(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
      out.glyphs.push_back({face, info[i].codepoint, pixels, out.advance64 + pos[i].x_offset,
                            -int((pos[i].y_offset + 32) >> 6)});
      out.advance64 += pos[i].x_advance;
    }
    start = end;
  }
  hb_buffer_destroy(buffer);
  return out;
}

bool isSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0xa0 || c == 0x3000;
}
bool breaksAround(char32_t c) {
  return (c >= 0x2e80 && c <= 0x2fff) || (c >= 0x3040 && c <= 0x30ff) ||
         (c >= 0x3400 && c <= 0x4dbf) || (c >= 0x4e00 && c <= 0x9fff) ||
         (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xff60) ||
         (c >= 0x20000 && c <= 0x3ffff);
}
bool isBreak(char32_t c) {
  return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

/// A text wrapped at spaces to `width` pixels, a line for each line break
/// too, as lines of glyphs from pen position 0 and baseline 0.
struct Wrapped {
  std::vector<Shaped> lines;
  int lineHeight = 0;
  int ascent = 0;
  int width() const {
    long widest = 0;
    for (const Shaped& l : lines) widest = std::max(widest, l.advance64);
    return int((widest + 63) >> 6);
  }
  int height() const { return int(lines.size()) * lineHeight; }
};

Wrapped wrap(FontChoice& fonts, const std::u32string& text, int pixels, int width) {
  Wrapped out;
  Face* primary = fonts.primary();
  primary->setPixels(pixels);
  const FT_Size_Metrics& m = primary->ft()->size->metrics;
  out.ascent = int((m.ascender + 63) >> 6);
  out.lineHeight = out.ascent + int((-m.descender + 63) >> 6);
  const long space64 = shape(fonts, U" ", pixels).advance64;
  const long width64 = long(width) * 64;
  if (text.empty()) return out;

  std::size_t i = 0;
  while (true) {
    // One paragraph: the words up to the next line break.
    Shaped line;
    bool lineHasWord = false;
    long pendingSpace = 0;
    while (i < text.size() && !isBreak(text[i])) {
      if (isSpace(text[i])) {
        if (lineHasWord) pendingSpace += space64;
        ++i;
        continue;
      }
      std::size_t end = i;
      // Chinese and Japanese are written without spaces: a line may break
      // before or after any of their characters.
      while (end < text.size() && !isSpace(text[end]) && !isBreak(text[end]) &&
             !(end > i && (breaksAround(text[end]) || breaksAround(text[end - 1]))))
        ++end;
      Shaped word = shape(fonts, text.substr(i, end - i), pixels);
      i = end;
      if (lineHasWord && line.advance64 + pendingSpace + word.advance64 > width64) {
        out.lines.push_back(std::move(line));
        line = Shaped{};
        lineHasWord = false;
        pendingSpace = 0;
      }
      const long at = line.advance64 + pendingSpace;
      for (Glyph g : word.glyphs) {
        g.x64 += at;
        line.glyphs.push_back(g);
      }
      line.advance64 = at + word.advance64;
      lineHasWord = true;
      pendingSpace = 0;
    }
    out.lines.push_back(std::move(line));
    if (i >= text.size()) break;
    // "\r\n" is one break.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
  }
  return out;
}

/// The largest size from `pixels` down in steps of 4 at which `text`,
/// wrapped, fits `box`, but no smaller than `smallest`.
int fitting(FontChoice& fonts, int pixels, int smallest, const std::u32string& text,
            const Rect& box) {
  for (; pixels > smallest; pixels -= 4) {
    const Wrapped w = wrap(fonts, text, pixels, box.width);
    if (w.height() <= box.height && w.width() <= box.width) break;
  }
  return std::max(pixels, smallest);
}

/// The text's glyphs centred line by line in `box`, from its top or, with
/// `fromBottom`, up from its foot; returns the rectangle the lines take.
Rect place(std::vector<Glyph>& glyphs, const Wrapped& w, const Rect& box, bool fromBottom) {
  const int top = fromBottom ? box.top + box.height - w.height() : box.top;
  for (std::size_t n = 0; n < w.lines.size(); ++n) {
    const Shaped& line = w.lines[n];
    const long left64 = long(box.left) * 64 + (long(box.width) * 64 - line.advance64) / 2;
    const int baseline = top + int(n) * w.lineHeight + w.ascent;
    for (Glyph g : line.glyphs) {
      g.x64 += left64;
      g.baseline += baseline;
      glyphs.push_back(g);
    }
  }
  const int width = w.width();
  return {box.left + (box.width - width) / 2, top, width, w.height()};
}

std::string simplified(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::string_view(" \t\n\r\f\v").find(s[i]) != std::string_view::npos)
      ++i;
    std::size_t end = i;
    while (end < s.size() && std::string_view(" \t\n\r\f\v").find(s[end]) == std::string_view::npos)
      ++end;
    if (end > i) {
      if (!out.empty()) out += ' ';
      out.append(s.substr(i, end - i));
    }
    i = end;
  }
  return out;
}

/// Where the cover's type and rule go, found once for all its bands.
struct Layout {
  std::vector<Glyph> glyphs;
  Rect rule;
};

Layout layoutOf(std::string_view title, const DocumentInfo& info, FontChoice& bold,
                FontChoice& italic, FontChoice& plain) {
  Layout layout;
  const int margin = 140;
  const int width = kDrawnCoverWidth - 2 * margin;
  const std::u32string titleText = codepoints(title);
  const std::u32string subtitle = codepoints(simplified(info.subtitle));
  // One author a line, so that no name is broken between two.
  std::string names;
  for (const Author& a : info.authors)
    if (const std::string n = simplified(a.name); !n.empty())
      names += (names.empty() ? "" : "\n") + n;
  const std::u32string authors = codepoints(names);

  const Rect titleBox{margin, 360, width, 900};
  const int titlePixels = fitting(bold, 180, 60, titleText, titleBox);
  const Rect titleDrawn =
      place(layout.glyphs, wrap(bold, titleText, titlePixels, width), titleBox, false);

  int y = titleDrawn.bottom() + 60;
  // A rule between the title and what follows.
  layout.rule = {kDrawnCoverWidth / 2 - 160, y, 320, 6};
  y += 90;
  if (!subtitle.empty()) {
    const Rect box{margin, y, width, 420};
    const int pixels = fitting(italic, 90, 40, subtitle, box);
    place(layout.glyphs, wrap(italic, subtitle, pixels, width), box, false);
  }
  if (!authors.empty()) {
    const Rect box{margin, kDrawnCoverHeight - 560, width, 380};
    const int pixels = fitting(plain, 100, 40, authors, box);
    place(layout.glyphs, wrap(plain, authors, pixels, width), box, true);
  }
  return layout;
}

/// `over` laid on `under`, both coverages of the ink.
inline unsigned char combined(unsigned under, unsigned over) {
  return static_cast<unsigned char>(under + over - (under * over + 127) / 255);
}

/// Draws the cover's rows from `top` into `band` (coverage of the ink, one
/// byte a pixel, kBandRows rows).
void drawBand(std::vector<unsigned char>& band, int top, int rows, const Layout& layout) {
  std::fill(band.begin(), band.end(), 0);
  const int end = top + rows;
  for (const Glyph& g : layout.glyphs) {
    const FT_Face ft = g.face->ft();
    // What the face's largest glyph may reach above and below its baseline.
    const long units = std::max<long>(ft->units_per_EM, 1);
    const int above = int(long(ft->bbox.yMax) * g.pixels / units) + 4;
    const int below = int(-long(ft->bbox.yMin) * g.pixels / units) + 4;
    if (g.baseline + below < top || g.baseline - above >= end) continue;
    g.face->setPixels(g.pixels);
    if (FT_Load_Glyph(ft, g.id, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Translate(&slot->outline, g.x64 & 63, 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
    const int left = int(g.x64 >> 6) + slot->bitmap_left;
    const int first = g.baseline - slot->bitmap_top;
    for (int r = 0; r < int(bitmap.rows); ++r) {
      const int y = first + r;
      if (y < top || y >= end) continue;
      const unsigned char* src = bitmap.buffer + long(r) * bitmap.pitch;
      unsigned char* dst = &band[std::size_t(y - top) * kDrawnCoverWidth];
      for (int c = 0; c < int(bitmap.width); ++c) {
        const int x = left + c;
        if (x < 0 || x >= kDrawnCoverWidth || src[c] == 0) continue;
        dst[x] = combined(dst[x], src[c]);
      }
    }
  }
  const Rect& rule = layout.rule;
  for (int y = std::max(rule.top, top); y < std::min(rule.top + rule.height, end); ++y)
    std::fill_n(&band[std::size_t(y - top) * kDrawnCoverWidth + std::size_t(rule.left)], rule.width,
                255);
}

/// FreeType's library and fontconfig's configuration, made once; drawing
/// is one cover at a time.
struct Fonts {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  std::mutex drawing;
  Fonts() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
    config = FcInitLoadConfigAndFonts();
  }
};

Fonts& fonts() {
  static Fonts* f = new Fonts;  // lives as long as the program
  return *f;
}

}  // namespace

CoverPicture drawnCover(std::string_view title, const DocumentInfo& info) {
  Fonts& f = fonts();
  if (!f.library || !f.config) throw FileError("The cover cannot be drawn: no font was found.");
  const std::lock_guard<std::mutex> lock(f.drawing);
  FontChoice bold(f.config, f.library, "serif:weight=bold");
  FontChoice italic(f.config, f.library, "serif:slant=italic");
  FontChoice plain(f.config, f.library, "serif");
  const Layout layout = layoutOf(title, info, bold, italic, plain);

  // Every pixel is the ink over the ground, partly where type is smoothed:
  // a palette of 256 steps from one to the other holds them all, and the
  // ink's coverage is the pixel's index.
  std::vector<unsigned char> palette;
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      const int d = kInk[c] - kGround[c];
      palette.push_back(
          static_cast<unsigned char>(kGround[c] + (d * i + (d < 0 ? -127 : 127)) / 255));
    }
  PngRowWriter png(kDrawnCoverWidth, kDrawnCoverHeight, palette);
  std::vector<unsigned char> band(std::size_t(kDrawnCoverWidth) * kBandRows);
  for (int top = 0; top < kDrawnCoverHeight; top += kBandRows) {
    const int rows = std::min(kBandRows, kDrawnCoverHeight - top);
    drawBand(band, top, rows, layout);
    for (int y = 0; y < rows; ++y) png.row(&band[std::size_t(y) * kDrawnCoverWidth]);
  }
  CoverPicture out;
  out.bytes = png.finish();
  out.mediaType = "image/png";
  out.width = kDrawnCoverWidth;
  out.height = kDrawnCoverHeight;
  return out;
}

}  // namespace quillet::book
