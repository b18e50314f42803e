#pragma once
// Document files as the program opens and saves them: opened by what they
// hold (RTF, Word, OpenDocument text, HTML, plain text otherwise), plain text
// through the line reader and writer. Saves are whole or nothing (a temporary
// file beside the target, renamed into place).
// Failures throw FileError: "Cannot open file <path>", "Cannot create file
// <path>", "Failed to Load Stream", and for a file of a kind no reader takes
// "Cannot open <name>: it is a PDF document" and the like.
#include <functional>
#include <string>
#include <string_view>

#include "document/DocumentModel.h"
#include "document/LineEnd.h"
#include "formats/rtf/RtfReader.h"
#include "util/ByteSource.h"

namespace quillet {

/// Opens a file by what it holds (readDocumentFile with Detect), plain text
/// as the rich edit control's LoadFromFile does (every line a paragraph, all
/// of it in plainTextFormat()). `textLineEnds`, when given, is set to the
/// line ends of a file read as plain text and left alone for other kinds.
Document loadDocumentFile(const std::string& path, LineEnd* textLineEnds = nullptr,
                          ImportReport* report = nullptr);

/// Saves a document as RTF.
void saveRtfFile(const std::string& path, const Document& doc);

/// The line reader: the file's text as UTF-8 with CR LF after every line;
/// `lineEnds`, when given, is set to the file's own.
std::string readPlainTextFile(const std::string& path, LineEnd* lineEnds = nullptr);

/// The line writer: writes `utf8Text` in UTF-8 with `ends` after every line.
void writePlainTextFile(const std::string& path, std::string_view utf8Text, LineEnd ends);

/// What a file or stream is read as. Detect: by what it holds.
enum class InputFormat : std::uint8_t { Detect, Rtf, Text, Docx, Odt, Html };

/// The format of the file at `path` by its bytes, whatever its name: RTF,
/// a Word document, an OpenDocument text (package or flat), HTML, and plain
/// text for anything else that may be text. Throws FileError "Cannot open
/// NAME: it is ..." (NAME the file's name) for a kind no reader takes, and
/// "Cannot open file <path>" when it cannot be read. Never gives Detect.
InputFormat detectInputFormat(const std::string& path);

/// Reads the file at `path` into `sink` as `format` (Detect: by what it
/// holds). The hooks are readDocumentStream's; a Word, OpenDocument or HTML
/// document is read whole before the first paragraph reaches the sink when
/// `onTables` is given (its tables are known only then). What the model has
/// no place for is counted in `report` when given. Returns the format read.
InputFormat readDocumentFile(const std::string& path, ParagraphSink& sink, InputFormat format,
                             const std::function<void(const RtfTables&)>& onTables = {},
                             const CharFormat& textFormat = CharFormat{},
                             const std::function<void(LineEnd)>& onTextLineEnds = {},
                             ImportReport* report = nullptr);

/// Reads a document from a stream into `sink` as it goes: RTF block by block,
/// plain text whole (its encoding depends on all of its bytes). Detect reads
/// RTF, HTML or a flat OpenDocument text by the stream's first bytes, plain
/// text otherwise, and throws for a kind no reader takes or a package (Word,
/// OpenDocument), which only readDocumentFile reads. `onTables` is called before the first
/// paragraph with the faces and colours the document may use. Plain text is
/// all in `textFormat`; `onTextLineEnds` is told its line ends before the
/// first paragraph. Returns the format the stream was read as.
InputFormat readDocumentStream(ByteSource& source, ParagraphSink& sink, InputFormat format,
                               const std::function<void(const RtfTables&)>& onTables = {},
                               const CharFormat& textFormat = CharFormat{},
                               const std::function<void(LineEnd)>& onTextLineEnds = {});

}  // namespace quillet
