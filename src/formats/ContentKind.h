#pragma once
// What a file holds, told by its bytes and never by its name: RTF, a Word
// document, an OpenDocument text, HTML or plain text, or a kind no reader
// takes (a PDF, an image, an EPUB, an old binary Word file, a document
// protected by a password), which gets a message naming what it is.
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

enum class ContentKind : std::uint8_t {
  Rtf,
  Text,
  Docx,     ///< a ZIP package whose main part is a Word document (.docx, .docm, .dotx, .dotm)
  Odt,      ///< an OpenDocument text package (.odt, .ott)
  FlatOdt,  ///< a single-file OpenDocument text (.fodt)
  Html,
  Other,  ///< a kind no reader takes; see ContentVerdict::what
};

struct ContentVerdict {
  ContentKind kind = ContentKind::Text;
  /// For Other: what the file is, as the end of "Cannot open NAME: ...":
  /// "it is a PDF document", "it is protected by a password; ...".
  std::string what;
};

/// How many bytes of a file's start the checks on bytes alone look at.
constexpr std::size_t kContentHeadBytes = 4096;

/// The verdict on the first bytes alone (at most kContentHeadBytes of them
/// count). A ZIP package or an OLE compound file is told apart only by its
/// parts, so for those this gives Other with `what` empty: see
/// contentOfFile().
ContentVerdict contentOfHead(std::string_view head);

/// The verdict on the file at `path`: its first bytes, and for a ZIP package
/// or an OLE compound file its parts (only the few small parts that name the
/// package's kind are read, never the document itself). Throws FileError
/// "Cannot open file <path>" when the file cannot be read.
ContentVerdict contentOfFile(const std::string& path);

/// Whether the first bytes plainly are not text: a NUL byte among them or
/// the signature of a known binary kind at their start.
bool plainlyNotText(std::string_view head);

}  // namespace quillet
