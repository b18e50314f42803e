#pragma once
// Text encodings of the document core. Text is UTF-8 inside the program;
// files speak Windows single-byte code pages (1252 above all) and UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

/// Appends the UTF-8 form of a code point (invalid ones become U+FFFD).
void appendUtf8(std::string& out, char32_t cp);

/// Decodes the code point starting at s[i] and moves i past it. Malformed
/// bytes decode as U+FFFD, one byte at a time, so the loop always ends.
char32_t nextUtf8(std::string_view s, std::size_t& i);

/// True when s is well-formed UTF-8.
bool isValidUtf8(std::string_view s);

/// The code point of byte b in Windows code page `codepage`. Code pages the
/// program does not know are read as 1252. Bytes a page leaves undefined map
/// to the code point of the same value (a C1 control), as Windows does.
/// Single-byte pages known: 1250-1258, 874, 437, 850 and the Mac pages 10000
/// (Roman), 10007 (Cyrillic), 10029 (Central European), 10079 (Icelandic)
/// and 10081 (Turkish).
/// A multi-byte page gives the byte's value for ASCII and U+FFFD otherwise.
char32_t decodeByte(int codepage, unsigned char b);

/// Characters of bytes 0x80..0xFF of a single-byte page (1252 for pages the
/// program does not know), or nullptr for a multi-byte page.
const char16_t* singleByteHighHalf(int codepage);

/// True for the pages whose characters may take several bytes: 932, 936,
/// 949, 950, 1361, 65001 (UTF-8) and the Mac pages of East Asia, 10001
/// (Japanese), 10002 (traditional Chinese), 10003 (Korean) and 10008
/// (simplified Chinese).
bool isMultiByteCodepage(int codepage);

/// Appends the UTF-8 form of `bytes` read in `codepage`. Malformed or
/// incomplete sequences of a multi-byte page become U+FFFD: a lead byte and
/// trail byte the page leaves undefined together, other bytes one at a time.
void appendDecoded(std::string& out, int codepage, std::string_view bytes);

/// The Windows-1252 byte of a code point, or -1 when 1252 cannot store it.
int encodeCp1252(char32_t cp);

/// Whole-string conversions between Windows-1252 and UTF-8.
std::string cp1252ToUtf8(std::string_view bytes);
/// Characters 1252 cannot store become '?'; use canEncodeCp1252 first where
/// that would lose text.
std::string utf8ToCp1252(std::string_view utf8);
bool canEncodeCp1252(std::string_view utf8);

}  // namespace quillet
