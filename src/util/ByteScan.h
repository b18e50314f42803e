#pragma once
// Scanning text for the first byte of a set. The readers and writers spend
// most of their time copying stretches of ordinary bytes between a few that
// need care (a backslash in RTF, "<" in HTML, anything beyond ASCII), so the
// stretches are measured sixteen bytes at a time with SSE2, else eight at a
// time in a 64-bit word. The last block of a stretch overlaps the one before
// it instead of falling back to single bytes.
//
// A set is a compile-time ByteSet; each use site names its own:
//   constexpr ByteSet kStops = ByteSet::of("\\{}");
//   std::size_t n = prefixUntil<kStops>(text);
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

/// A set of bytes: up to eight single bytes, every byte from `from` up, and
/// optionally the controls (below 0x20, and 0x7F).
struct ByteSet {
  std::array<unsigned char, 8> bytes{};
  std::size_t count = 0;
  unsigned from = 0x100;  ///< every byte >= from; 0x100: none
  bool controls = false;

  /// The bytes of `s`, NUL included when written out: of({"\0", 1}).
  static constexpr ByteSet of(std::string_view s) {
    ByteSet set;
    for (char c : s) set.bytes[set.count++] = static_cast<unsigned char>(c);
    return set;
  }
  constexpr ByteSet orFrom(unsigned b) const {
    ByteSet set = *this;
    set.from = b;
    return set;
  }
  constexpr ByteSet orControls() const {
    ByteSet set = *this;
    set.controls = true;
    return set;
  }
  constexpr bool contains(unsigned char c) const {
    if (c >= from || (controls && (c < 0x20 || c == 0x7F))) return true;
    for (std::size_t k = 0; k < count; ++k)
      if (bytes[k] == c) return true;
    return false;
  }
};

/// Every byte from 0x80: the prefix before it is ASCII.
inline constexpr ByteSet kNonAscii = ByteSet{}.orFrom(0x80);

namespace bytescan_detail {

template <ByteSet S>
inline constexpr auto kTable = [] {
  std::array<bool, 256> t{};
  for (unsigned c = 0; c < 256; ++c) t[c] = S.contains(static_cast<unsigned char>(c));
  return t;
}();

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighs = 0x8080808080808080;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7F;

/// The high bit of every zero byte of v, and no other bit.
constexpr std::uint64_t zeroBytes(std::uint64_t v) {
  return ~(((v & kLows) + kLows) | v | kLows);
}

/// The high bit of every byte of w in S, and no other bit.
template <ByteSet S>
constexpr std::uint64_t stopsIn(std::uint64_t w) {
  std::uint64_t m = 0;
  // Adding k to the low seven bits of a byte sets its high bit exactly when
  // they are at least 0x80 - k; there is no carry into the next byte.
  if constexpr (S.from < 0x80)
    m |= (w | ((w & kLows) + kOnes * (0x80 - S.from))) & kHighs;
  else if constexpr (S.from == 0x80)
    m |= w & kHighs;
  else if constexpr (S.from < 0x100)
    m |= w & ((w & kLows) + kOnes * (0x100 - S.from)) & kHighs;
  if constexpr (S.controls)
    m |= (~(((w & kLows) + kOnes * 0x60) | w) & kHighs) | zeroBytes(w ^ (kOnes * 0x7F));
  for (std::size_t k = 0; k < S.count; ++k) m |= zeroBytes(w ^ (kOnes * S.bytes[k]));
  return m;
}

inline std::size_t firstOf(std::uint64_t stops) {
  const int bit = std::endian::native == std::endian::little ? std::countr_zero(stops)
                                                             : std::countl_zero(stops);
  return static_cast<std::size_t>(bit / 8);
}

#if defined(__SSE2__)
/// A bit for every byte of the 16 at p that is in S.
template <ByteSet S>
inline unsigned stopsAt(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hit = _mm_setzero_si128();
  if constexpr (S.from == 0x80) {
    hit = v;  // the high bits are the answer
  } else if constexpr (S.from < 0x100) {
    const __m128i limit = _mm_set1_epi8(static_cast<char>(S.from));
    hit = _mm_cmpeq_epi8(_mm_max_epu8(v, limit), v);
  }
  if constexpr (S.controls) {
    // Signed: bytes from 0x80 count as below the space too, which matters
    // only when they are not in the set anyway.
    __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
    if constexpr (S.from > 0x80) low = _mm_and_si128(low, _mm_cmpgt_epi8(v, _mm_set1_epi8(-1)));
    hit = _mm_or_si128(hit, _mm_or_si128(low, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F))));
  }
  for (std::size_t k = 0; k < S.count; ++k)
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(S.bytes[k]))));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

}  // namespace bytescan_detail

/// Length of the longest prefix of [s, s + n) with no byte of S.
template <ByteSet S>
inline std::size_t prefixUntil(const char* s, std::size_t n) {
  using namespace bytescan_detail;
  std::size_t j = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    for (; j + 16 <= n; j += 16)
      if (const unsigned m = stopsAt<S>(s + j))
        return j + static_cast<std::size_t>(std::countr_zero(m));
    if (j == n) return n;
    const unsigned m = stopsAt<S>(s + n - 16);  // its bytes before j are known to pass
    return m == 0 ? n : n - 16 + static_cast<std::size_t>(std::countr_zero(m));
  }
#endif
  if (n >= 8) {
    std::uint64_t w;
    for (; j + 8 <= n; j += 8) {
      std::memcpy(&w, s + j, 8);
      if (const std::uint64_t m = stopsIn<S>(w)) return j + firstOf(m);
    }
    if (j == n) return n;
    std::memcpy(&w, s + n - 8, 8);
    const std::uint64_t m = stopsIn<S>(w);
    return m == 0 ? n : n - 8 + firstOf(m);
  }
  while (j < n && !kTable<S>[static_cast<unsigned char>(s[j])]) ++j;
  return j;
}

template <ByteSet S>
inline std::size_t prefixUntil(std::string_view s) {
  return prefixUntil<S>(s.data(), s.size());
}

/// Length of the longest ASCII prefix.
inline std::size_t asciiPrefix(const char* s, std::size_t n) {
  return prefixUntil<kNonAscii>(s, n);
}
inline std::size_t asciiPrefix(std::string_view s) {
  return prefixUntil<kNonAscii>(s);
}

}  // namespace quillet
