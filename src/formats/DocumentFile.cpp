#include "formats/DocumentFile.h"

#include "formats/text/PlainText.h"
#include "formats/rtf/RtfWriter.h"
#include "util/ByteSink.h"
#include "util/SafeFile.h"

namespace quillet {

namespace {

std::string readAll(ByteSource& source) {
  std::string all;
  for (std::string_view b = source.read(); !b.empty(); b = source.read()) all.append(b);
  return all;
}

}  // namespace

InputFormat readDocumentStream(ByteSource& source, ParagraphSink& sink, InputFormat format,
                               const std::function<void(const RtfTables&)>& onTables,
                               const CharFormat& textFormat,
                               const std::function<void(LineEnd)>& onTextLineEnds) {
  const std::string head = peekBytes(source, 5);
  PrefixedSource whole(head, source);
  if (format == InputFormat::Detect)
    format = looksLikeRtf(head) ? InputFormat::Rtf : InputFormat::Text;
  if (format == InputFormat::Rtf) {
    readRtf(whole, sink, onTables);
  } else {
    if (onTables) {
      RtfTables tables;
      tables.fonts.push_back(textFormat.name);
      tables.colors.push_back(textFormat.color);
      onTables(tables);
    }
    const std::string bytes = readAll(whole);
    if (onTextLineEnds) onTextLineEnds(lineEndsOf(bytes));
    readPlainText(bytes, sink, textFormat);
  }
  return format;
}

Document loadDocumentFile(const std::string& path, LineEnd* textLineEnds) {
  FileSource source(path);
  DocumentBuilder builder;
  readDocumentStream(source, builder, InputFormat::Detect, {}, plainTextFormat(), [&](LineEnd e) {
    if (textLineEnds) *textLineEnds = e;
  });
  return std::move(builder.document());
}

void saveRtfFile(const std::string& path, const Document& doc) {
  SafeFileWriter file(path);
  FileSink sink(file);
  writeRtf(doc, sink);
  file.commit();
}

std::string readPlainTextFile(const std::string& path, LineEnd* lineEnds) {
  const std::string bytes = readWholeFile(path);
  if (lineEnds) *lineEnds = lineEndsOf(bytes);
  return textFromTextFile(bytes);
}

void writePlainTextFile(const std::string& path, std::string_view utf8Text, LineEnd ends) {
  writeWholeFile(path, textFileBytes(utf8Text, ends));
}

}  // namespace quillet
