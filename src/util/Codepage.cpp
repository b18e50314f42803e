#include "util/Codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

#include "util/ByteScan.h"

namespace quillet {

namespace {

// The single-byte pages' tables, kCp<page>High: written by the build from
// the C library's iconv (tools/codepage-tables).
#include "util/CodepageTables.inc"

// iconv names of the multi-byte pages; glibc carries all of them. The Mac
// pages of East Asia are read as their Windows counterparts, which extend the
// same standards (Mac Japanese's few single-byte extras are handled apart).
const char* iconvName(int codepage) {
  switch (codepage) {
    case 932:
    case 10001:
      return "CP932";
    case 936:
    case 10008:
      return "CP936";
    case 949:
    case 10003:
      return "CP949";
    case 950:
    case 10002:
      return "CP950";
    case 1361:
      return "CP1361";
    default:
      return nullptr;
  }
}

// The byte ranges of a double-byte page: a lead byte the table leaves
// undefined still takes its trail byte with it, so that one bad pair is one
// replacement character and no stray trail byte turns into text.
bool isLeadByte(int codepage, unsigned char b) {
  switch (codepage) {
    case 932:
    case 10001:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 1361:
      return b >= 0x84 && b <= 0xF9;
    default:
      return b >= 0x81 && b <= 0xFE;
  }
}

bool isTrailByte(int codepage, unsigned char b) {
  switch (codepage) {
    case 932:
    case 10001:
      return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    case 949:
    case 10003:
      return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    case 950:
    case 10002:
      return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    case 1361:
      return (b >= 0x31 && b <= 0x7E) || (b >= 0x81 && b <= 0xFE);
    default:
      return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
  }
}

// Mac Japanese's single bytes that Windows' Shift-JIS leaves undefined.
char32_t macJapaneseSingle(unsigned char b) {
  switch (b) {
    case 0x80:
      return '\\';
    case 0xA0:
      return 0x00A0;
    case 0xFD:
      return 0x00A9;
    case 0xFE:
      return 0x2122;
    case 0xFF:
      return 0x2026;
    default:
      return 0;
  }
}

// One converter per page for the life of the thread: opening one costs more
// than most conversions.
iconv_t converterFor(int codepage, const char* name) {
  struct Cache {
    std::map<int, iconv_t> open;
    ~Cache() {
      for (auto& [cp, cd] : open)
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
  };
  thread_local Cache cache;
  auto it = cache.open.find(codepage);
  if (it != cache.open.end()) return it->second;
  iconv_t cd = name ? iconv_open("UTF-8", name) : reinterpret_cast<iconv_t>(-1);
  cache.open.emplace(codepage, cd);
  return cd;
}

void appendUtf8Checked(std::string& out, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
    } else {
      appendUtf8(out, nextUtf8(bytes, i));
    }
  }
}

void appendIconv(std::string& out, iconv_t cd, int codepage, std::string_view bytes) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buf[1024];
  while (inLeft > 0) {
    char* o = buf;
    std::size_t outLeft = sizeof buf;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte that starts no character (or an incomplete one at the end).
      const auto b = static_cast<unsigned char>(*in);
      std::size_t skip = 1;
      if (const char32_t extra = codepage == 10001 ? macJapaneseSingle(b) : 0) {
        appendUtf8(out, extra);
      } else {
        appendUtf8(out, 0xFFFD);
        if (inLeft >= 2 && isLeadByte(codepage, b) &&
            isTrailByte(codepage, static_cast<unsigned char>(in[1])))
          skip = 2;
      }
      in += skip;
      inLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

// Mac Icelandic: Mac Roman with the six letters of Icelandic in place of others.
constexpr auto kCp10079High = [] {
  struct Table {
    char16_t v[128];
  } t{};
  for (int k = 0; k < 128; ++k) t.v[k] = kCp10000High[k];
  t.v[0xA0 - 0x80] = 0x00DD;
  t.v[0xDC - 0x80] = 0x00D0;
  t.v[0xDD - 0x80] = 0x00F0;
  t.v[0xDE - 0x80] = 0x00DE;
  t.v[0xDF - 0x80] = 0x00FE;
  t.v[0xE0 - 0x80] = 0x00FD;
  return t;
}();

// Mac Turkish: Mac Roman with six letters of Turkish in place of others.
constexpr auto kCp10081High = [] {
  struct Table {
    char16_t v[128];
  } t{};
  for (int k = 0; k < 128; ++k) t.v[k] = kCp10000High[k];
  t.v[0xDA - 0x80] = 0x011E;
  t.v[0xDB - 0x80] = 0x011F;
  t.v[0xDC - 0x80] = 0x0130;
  t.v[0xDD - 0x80] = 0x0131;
  t.v[0xDE - 0x80] = 0x015E;
  t.v[0xDF - 0x80] = 0x015F;
  return t;
}();

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values past 0x10FFFF have no UTF-8 form. The substitute then takes the
  // three-byte branch, as U+20AC does to give E2 82 AC.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The caller must ensure i < s.size(), as the first byte is read unchecked.
char32_t nextUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  // Smallest value that needs this length; it exposes overlong forms such as C0 80, which yields
  // 0, below 0x80.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // Must come before the loop, which reads up to s[i + len - 1].
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh: C3 41
      // gives U+FFFD, then 'A'.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t before = i;
    if (nextUtf8(s, i) == 0xFFFD) {
      // A genuine U+FFFD is three bytes EF BF BD; anything else was malformed.
      if (i - before != 3) return false;
    }
  }
  return true;
}

const char16_t* singleByteHighHalf(int codepage) {
  switch (codepage) {
    case 1250:
      return kCp1250High;
    case 1251:
      return kCp1251High;
    case 1253:
      return kCp1253High;
    case 1254:
      return kCp1254High;
    case 1255:
      return kCp1255High;
    case 1256:
      return kCp1256High;
    case 1257:
      return kCp1257High;
    case 1258:
      return kCp1258High;
    case 874:
      return kCp874High;
    case 437:
      return kCp437High;
    case 850:
      return kCp850High;
    case 10000:
      return kCp10000High;
    case 10079:
      return kCp10079High.v;
    case 10081:
      return kCp10081High.v;
    case 10007:
      return kCp10007High;
    case 10029:
      return kCp10029High;
    default:
      if (isMultiByteCodepage(codepage)) return nullptr;
      return kCp1252High;
  }
}

bool isMultiByteCodepage(int codepage) {
  return codepage == 65001 || iconvName(codepage) != nullptr;
}

char32_t decodeByte(int codepage, unsigned char b) {
  if (b < 0x80) return b;
  const char16_t* high = singleByteHighHalf(codepage);
  return high ? high[b - 0x80] : 0xFFFD;
}

void appendDecoded(std::string& out, int codepage, std::string_view bytes) {
  if (codepage == 65001) return appendUtf8Checked(out, bytes);
  if (const char16_t* high = singleByteHighHalf(codepage)) {
    for (unsigned char b : bytes) {
      if (b < 0x80)
        out.push_back(static_cast<char>(b));
      else
        appendUtf8(out, high[b - 0x80]);
    }
    return;
  }
  iconv_t cd = converterFor(codepage, iconvName(codepage));
  if (cd == reinterpret_cast<iconv_t>(-1)) return appendDecoded(out, 1252, bytes);
  appendIconv(out, cd, codepage, bytes);
}

int encodeCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // U+20AC sits at index 0 and gives 0x80; U+0080 is not in the table and gives -1.
  for (int k = 0; k < 32; ++k)
    if (kCp1252High[k] == cp) return 0x80 + k;
  return -1;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char b : bytes) {
    if (b < 0x80)
      out.push_back(static_cast<char>(b));
    else
      appendUtf8(out, kCp1252High[b - 0x80]);
  }
  return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const int b = encodeCp1252(nextUtf8(utf8, i));
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

bool canEncodeCp1252(std::string_view utf8) {
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    // ASCII, nearly all of most text, is skipped in blocks.
    i += asciiPrefix(utf8.data() + i, n - i);
    if (i < n && encodeCp1252(nextUtf8(utf8, i)) < 0) return false;
  }
  return true;
}

}  // namespace quillet
