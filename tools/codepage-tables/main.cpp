// Writes the tables of the single-byte code pages that src/util/Codepage.cpp
// reads, the characters of bytes 0x80..0xFF of each, as C++, from the C
// library's iconv; run by the build. A byte a page leaves undefined keeps its
// own value (a C1 control), as Windows reads it.
//
//   quillet-codepage-tables OUT   writes OUT (whole, or not at all)
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Page {
  int codepage;
  const char* iconvName;
  const char* title;
};

const Page kPages[] = {
    {1250, "CP1250", "Windows code page 1250 (Central European)"},
    {1251, "CP1251", "Windows code page 1251 (Cyrillic)"},
    {1252, "CP1252", "Windows code page 1252 (Western)"},
    {1253, "CP1253", "Windows code page 1253 (Greek)"},
    {1254, "CP1254", "Windows code page 1254 (Turkish)"},
    {1255, "CP1255", "Windows code page 1255 (Hebrew)"},
    {1256, "CP1256", "Windows code page 1256 (Arabic)"},
    {1257, "CP1257", "Windows code page 1257 (Baltic)"},
    {1258, "CP1258", "Windows code page 1258 (Vietnamese)"},
    {874, "CP874", "Windows code page 874 (Thai)"},
    {437, "CP437", "code page 437 (DOS, United States)"},
    {850, "CP850", "code page 850 (DOS, Western Europe)"},
    {10000, "MACINTOSH", "Mac Roman, code page 10000"},
    {10007, "MAC-CYRILLIC", "Mac Cyrillic, code page 10007"},
    {10029, "MAC-CENTRALEUROPE", "Mac Central European, code page 10029"},
};

/// Where Windows reads a page otherwise than glibc: Mac Roman has INCREMENT
/// at 0xC6 (glibc: GREEK CAPITAL LETTER DELTA) and the Apple logo at U+F8FF
/// (glibc: a private-use point of its own).
char16_t windowsReading(int codepage, int byte, char16_t iconvReading) {
  if (codepage == 10000 && byte == 0xC6) return 0x2206;
  if (codepage == 10000 && byte == 0xF0) return 0xF8FF;
  return iconvReading;
}

/// The character of `byte` in the page iconv opened as `cd`, or the byte's own
/// value where the page defines none (or one beyond 16 bits, or several).
char16_t readByte(iconv_t cd, int byte) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[1] = {static_cast<char>(byte)};
  char* inp = in;
  std::size_t inLeft = 1;
  std::uint32_t out[4] = {};
  char* outp = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return static_cast<char16_t>(byte);
  // Pages that combine marks with the letter before them hold a letter back.
  if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<std::size_t>(-1))
    return static_cast<char16_t>(byte);
  if (sizeof out - outLeft != sizeof out[0]) return static_cast<char16_t>(byte);
  const std::uint32_t cp = out[0];
  if (cp > 0xFFFF || cp == 0xFFFD) return static_cast<char16_t>(byte);
  return static_cast<char16_t>(cp);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillet-codepage-tables OUT\n");
    return 2;
  }
  const std::string outPath = argv[1];
  std::ostringstream text;
  text << "// The single-byte code pages, bytes 0x80..0xFF: written by the build\n"
          "// (tools/codepage-tables) from the C library's iconv. Do not edit.\n";
  for (const Page& page : kPages) {
    iconv_t cd = iconv_open("UTF-32LE", page.iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "quillet-codepage-tables: iconv cannot read %s: %s\n", page.iconvName,
                   std::strerror(errno));
      return 1;
    }
    text << "\n// " << page.title << ".\n"
         << "constexpr char16_t kCp" << page.codepage << "High[128] = {";
    for (int k = 0; k < 128; ++k) {
      const int byte = 0x80 + k;
      char cell[16];
      std::snprintf(cell, sizeof cell, "0x%04X,",
                    static_cast<unsigned>(windowsReading(page.codepage, byte, readByte(cd, byte))));
      text << (k % 12 == 0 ? "\n    " : " ") << cell;
    }
    text << "\n};\n";
    iconv_close(cd);
  }
  // Whole or not at all: a build stopped halfway leaves no half a table.
  const std::string tmpPath = outPath + ".tmp";
  {
    std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) {
      std::fprintf(stderr, "quillet-codepage-tables: cannot write %s\n", tmpPath.c_str());
      std::remove(tmpPath.c_str());
      return 1;
    }
  }
  if (std::rename(tmpPath.c_str(), outPath.c_str()) != 0) {
    std::fprintf(stderr, "quillet-codepage-tables: cannot write %s: %s\n", outPath.c_str(),
                 std::strerror(errno));
    std::remove(tmpPath.c_str());
    return 1;
  }
  return 0;
}
