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
/// to the C1 control of the same value, as Windows does.
char32_t decodeByte(int codepage, unsigned char b);

/// The Windows-1252 byte of a code point, or -1 when 1252 cannot store it.
int encodeCp1252(char32_t cp);

/// Whole-string conversions between Windows-1252 and UTF-8.
std::string cp1252ToUtf8(std::string_view bytes);
/// Characters 1252 cannot store become '?'; use canEncodeCp1252 first where
/// that would lose text.
std::string utf8ToCp1252(std::string_view utf8);
bool canEncodeCp1252(std::string_view utf8);

}  // namespace quillet
