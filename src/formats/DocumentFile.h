#pragma once
// Document files as the program opens and saves them: RTF with a plain-text
// fallback, plain text through the line reader and writer. Saves are whole or
// nothing (a temporary file beside the target, renamed into place).
// Failures throw FileError: "Cannot open file <path>", "Cannot create file
// <path>", "Failed to Load Stream".
#include <functional>
#include <string>
#include <string_view>

#include "util/ByteSource.h"
#include "document/DocumentModel.h"
#include "document/LineEnd.h"
#include "formats/rtf/RtfReader.h"

namespace quillet {

/// Opens a file as the rich edit control's LoadFromFile does: RTF when it
/// starts as RTF, plain text otherwise (every line a paragraph, all of it in
/// plainTextFormat()). `textLineEnds`, when given, is set to the line ends of
/// a file read as plain text and left alone for RTF.
Document loadDocumentFile(const std::string& path, LineEnd* textLineEnds = nullptr);

/// Saves a document as RTF.
void saveRtfFile(const std::string& path, const Document& doc);

/// The line reader: the file's text as UTF-8 with CR LF after every line;
/// `lineEnds`, when given, is set to the file's own.
std::string readPlainTextFile(const std::string& path, LineEnd* lineEnds = nullptr);

/// The line writer: writes `utf8Text` in UTF-8 with `ends` after every line.
void writePlainTextFile(const std::string& path, std::string_view utf8Text, LineEnd ends);

/// What a stream is read as.
enum class InputFormat : std::uint8_t { Detect, Rtf, Text };

/// Reads a document from a stream into `sink` as it goes: RTF block by block,
/// plain text whole (its encoding depends on all of its bytes). Detect reads
/// RTF when the stream starts as RTF. `onTables` is called before the first
/// paragraph with the faces and colours the document may use. Plain text is
/// all in `textFormat`; `onTextLineEnds` is told its line ends before the
/// first paragraph. Returns the format the stream was read as.
InputFormat readDocumentStream(ByteSource& source, ParagraphSink& sink, InputFormat format,
                               const std::function<void(const RtfTables&)>& onTables = {},
                               const CharFormat& textFormat = CharFormat{},
                               const std::function<void(LineEnd)>& onTextLineEnds = {});

}  // namespace quillet
