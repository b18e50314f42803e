#pragma once
// The lexical layer of the RTF reader: it knows only braces, control words
// with their parameters, control symbols, \'hh and \bin, and hands the rest
// over as runs of text. CR and LF outside a control word are dropped, as the
// format asks; so is NUL. \bin data is skipped here by its length.
#include <array>
#include <cstdint>
#include <string_view>

#include "util/ByteSource.h"

namespace quillet {

enum class RtfTokenKind : std::uint8_t {
  End,         ///< no more input
  GroupOpen,   ///< {
  GroupClose,  ///< }
  Word,        ///< a control word: name, and param when hasParam
  Symbol,      ///< a control symbol: the character after the backslash in `value`
               ///< ('\n' for a backslash before a line break)
  Hex,         ///< \'hh: the byte in `value`
  Text,        ///< bytes of text in `text`
  Bin,         ///< \binN: its data has been skipped
};

struct RtfToken {
  RtfTokenKind kind = RtfTokenKind::End;
  bool hasParam = false;
  unsigned char value = 0;
  int param = 0;
  /// Text: the bytes; Word: the name. Valid until the next call to next().
  std::string_view text;
};

class RtfTokenizer {
 public:
  /// Longest control word name kept; longer names are cut (and so unknown).
  static constexpr std::size_t kMaxName = 32;
  /// Parameters saturate at plus or minus this value.
  static constexpr int kMaxParam = 1'000'000'000;

  explicit RtfTokenizer(ByteSource& source) : source_(source) {}

  RtfToken next();

 private:
  /// Makes a byte available at p_; false at the end of the input.
  bool more() { return p_ != end_ || refill(); }
  bool refill();
  RtfToken controlWord();
  void skipBin(long long n);

  ByteSource& source_;
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  std::array<char, kMaxName> name_{};
  bool pendingMinus_ = false;  ///< a '-' read after a word that turned out not to start a number
};

}  // namespace quillet
