// The RTF reader on this project's fixtures for malformed input: each file
// of pass/ reads as the expected dump beside it and writes back to the same
// document; each file of fail/ fails cleanly.
//
// A change of what the reader makes of a fixture shows as a diff of its
// dump: QUILLET_REGENERATE=1 makes this test write the dumps instead of
// comparing them (scripts/regenerate-rtf-dumps), and the diff is reviewed
// before it is committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "richedit/RtfReader.h"
#include "richedit/RtfTestFiles.h"
#include "richedit/RtfWriter.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(QUILLET_TEST_DATA) / "rtf";

// Text in double quotes, printable ASCII as it is; quotes and backslashes
// escaped, every other character as \u{hex} (what a malformed file gives is
// often a replacement or control character that would not show), a byte
// that is no UTF-8 as \xhh.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  char buf[16];
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
      ++i;
    } else {
      const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      char32_t cp = extra ? c & (0x3F >> extra) : c;
      bool valid = (c < 0x80 || extra) && i + extra < s.size();
      for (int k = 1; valid && k <= extra; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        valid = (t & 0xC0) == 0x80;
        cp = cp << 6 | (t & 0x3F);
      }
      if (valid) {
        std::snprintf(buf, sizeof buf, "\\u{%X}", unsigned(cp));
        i += 1 + extra;
      } else {
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        ++i;
      }
      out += buf;
    }
  }
  return out + '"';
}

std::string dumpFormat(const CharFormat& f) {
  std::string out = "font=" + quoted(f.name) + " half-points=" + std::to_string(f.halfPoints);
  char color[16];
  if (f.color == clWindowText)
    std::snprintf(color, sizeof color, "auto");
  else if (f.color >> 24)
    std::snprintf(color, sizeof color, "0x%08X", unsigned(f.color));
  else
    std::snprintf(color, sizeof color, "#%02X%02X%02X", unsigned(f.color & 0xFF),
                  unsigned(f.color >> 8 & 0xFF), unsigned(f.color >> 16 & 0xFF));
  out += std::string(" color=") + color + " style=";
  std::string style;
  for (auto [bit, name] : {std::pair{fsBold, "bold"},
                           {fsItalic, "italic"},
                           {fsUnderline, "underline"},
                           {fsStrikeOut, "strikeout"}})
    if (f.style & bit) style += (style.empty() ? "" : ",") + std::string(name);
  return out + (style.empty() ? "none" : style);
}

/// One line per paragraph (its format), one per run (text and attributes)
/// and one for the paragraph's break ("end" for the last paragraph: the
/// format at the document's end).
std::string dumpDocument(const Document& d) {
  static const char* const kAlign[] = {"left", "right", "center", "justify"};
  std::string out;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    const Paragraph& p = d.paragraphs[i];
    const ParaFormat& f = p.format;
    out += std::string("paragraph align=") +
           (f.alignment <= taJustify ? kAlign[f.alignment] : std::to_string(f.alignment).c_str()) +
           " first=" + std::to_string(f.firstIndent) + " offset=" + std::to_string(f.offset) +
           " right=" + std::to_string(f.rightIndent) + "\n";
    for (const Run& r : p.runs)
      out += "  run " + quoted(r.text) + " " + dumpFormat(r.format) + "\n";
    out += (i + 1 < d.paragraphs.size() ? "  break " : "  end ") + dumpFormat(p.mark) + "\n";
  }
  return out;
}

TEST(RtfFixtures, PassFolderReadsAsItsDumpAndWritesBack) {
  const char* env = std::getenv("QUILLET_REGENERATE");
  const bool regenerate = env && std::string(env) == "1";
  const auto files = test::filesIn(kData / "pass", ".rtf");
  ASSERT_FALSE(files.empty());
  int written = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    const Document d = test::readRtfFile(f);
    const std::string dump = dumpDocument(d);
    const fs::path expected = fs::path(f).replace_extension(".dump");
    if (regenerate) {
      if (!fs::exists(expected) || readWholeFile(expected.string()) != dump) {
        writeWholeFile(expected.string(), dump);
        ++written;
      }
    } else if (!fs::exists(expected)) {
      ADD_FAILURE() << "no expected dump " << expected
                    << "; write it with scripts/regenerate-rtf-dumps and review it";
    } else {
      EXPECT_EQ(dump, readWholeFile(expected.string()));
    }
    // Written and read again: the same document.
    DocumentBuilder again;
    readRtf(writeRtf(d), again);
    EXPECT_TRUE(again.document() == d);
  }
  // A dump whose fixture was renamed or removed would go unchecked.
  for (const fs::path& dump : test::filesIn(kData / "pass", ".dump"))
    EXPECT_TRUE(fs::exists(fs::path(dump).replace_extension(".rtf"))) << "no fixture for " << dump;
  if (regenerate) std::printf("%d dump(s) written in %s\n", written, (kData / "pass").c_str());
}

TEST(RtfFixtures, FailFolderFailsCleanly) {
  for (const fs::path& f : test::filesIn(kData / "fail", ".rtf")) {
    SCOPED_TRACE(f.string());
    try {
      test::readRtfFile(f);
      ADD_FAILURE() << "read without error";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), "Failed to Load Stream");
    }
  }
}

}  // namespace
