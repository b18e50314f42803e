#include "formats/DocumentFile.h"

#include <cstdio>
#include <memory>

#include "formats/ContentKind.h"
#include "formats/docx/DocxReader.h"
#include "formats/html/HtmlReader.h"
#include "formats/odt/OdtReader.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/text/PlainText.h"
#include "util/ByteSink.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

namespace quillet {

namespace {

std::string readAll(ByteSource& source) {
  std::string all;
  for (std::string_view b = source.read(); !b.empty(); b = source.read()) all.append(b);
  return all;
}

/// How messages name a stream that is no file.
constexpr const char* kStreamName = "the document";

/// The name a message gives a file: the last part of its path.
std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileError cannotOpenAs(const std::string& name, const std::string& what) {
  return FileError("Cannot open " + name + ": " + what);
}

InputFormat formatOf(const ContentVerdict& v, const std::string& name) {
  switch (v.kind) {
    case ContentKind::Rtf:
      return InputFormat::Rtf;
    case ContentKind::Docx:
      return InputFormat::Docx;
    case ContentKind::Odt:
    case ContentKind::FlatOdt:
      return InputFormat::Odt;
    case ContentKind::Html:
      return InputFormat::Html;
    case ContentKind::Text:
      return InputFormat::Text;
    case ContentKind::Other:
      break;
  }
  throw cannotOpenAs(name, v.what.empty() ? "it is a package that only a file holds" : v.what);
}

/// Readers of formats whose faces and colours are known only at the end:
/// when the tables are wanted first, the document is gathered whole and
/// handed over after them.
void readGathered(const std::function<void(ParagraphSink&)>& read, ParagraphSink& sink,
                  const std::function<void(const RtfTables&)>& onTables) {
  if (!onTables) {
    read(sink);
    return;
  }
  DocumentBuilder whole;
  read(whole);
  Document& doc = whole.document();
  // The details before the tables, as the RTF reader gives them: a
  // streaming RTF writer puts them into its header.
  if (!doc.info.empty()) {
    DocumentInfo info = std::move(doc.info);
    doc.info = DocumentInfo{};
    sink.documentInfo(info);
  }
  onTables(rtfTablesOf(doc));
  replay(doc, sink);
}

void readText(ByteSource& source, ParagraphSink& sink,
              const std::function<void(const RtfTables&)>& onTables, const CharFormat& textFormat,
              const std::function<void(LineEnd)>& onTextLineEnds) {
  if (onTables) {
    RtfTables tables;
    tables.fonts.push_back(textFormat.name);
    tables.colors.push_back(textFormat.color);
    onTables(tables);
  }
  const std::string bytes = readAll(source);
  if (onTextLineEnds) onTextLineEnds(lineEndsOf(bytes));
  readPlainText(bytes, sink, textFormat);
}

}  // namespace

InputFormat readDocumentStream(ByteSource& source, ParagraphSink& sink, InputFormat format,
                               const std::function<void(const RtfTables&)>& onTables,
                               const CharFormat& textFormat,
                               const std::function<void(LineEnd)>& onTextLineEnds) {
  const std::string head = peekBytes(source, kContentHeadBytes);
  PrefixedSource whole(head, source);
  if (format == InputFormat::Detect) format = formatOf(contentOfHead(head), kStreamName);
  switch (format) {
    case InputFormat::Rtf:
      readRtf(whole, sink, onTables);
      break;
    case InputFormat::Html:
      readGathered([&](ParagraphSink& s) { html::readHtml(whole, kStreamName, s); }, sink,
                   onTables);
      break;
    case InputFormat::Odt:
      readGathered([&](ParagraphSink& s) { odt::readFlatOdt(whole, kStreamName, s); }, sink,
                   onTables);
      break;
    case InputFormat::Docx:
      throw cannotOpenAs(kStreamName, "a Word document is read from a file only");
    case InputFormat::Detect:
    case InputFormat::Text:
      readText(whole, sink, onTables, textFormat, onTextLineEnds);
      break;
  }
  return format;
}

InputFormat detectInputFormat(const std::string& path) {
  return formatOf(contentOfFile(path), nameOf(path));
}

InputFormat readDocumentFile(const std::string& path, ParagraphSink& sink, InputFormat format,
                             const std::function<void(const RtfTables&)>& onTables,
                             const CharFormat& textFormat,
                             const std::function<void(LineEnd)>& onTextLineEnds,
                             ImportReport* report) {
  const std::string name = nameOf(path);
  if (format == InputFormat::Detect) format = detectInputFormat(path);
  switch (format) {
    case InputFormat::Docx:
      readGathered([&](ParagraphSink& s) { docx::readDocx(path, s, report); }, sink, onTables);
      break;
    case InputFormat::Odt: {
      FileSource source(path);
      const std::string head = peekBytes(source, 4);
      if (head.starts_with("PK")) {
        readGathered([&](ParagraphSink& s) { odt::readOdt(path, s, report); }, sink, onTables);
      } else {
        PrefixedSource whole(head, source);
        readGathered([&](ParagraphSink& s) { odt::readFlatOdt(whole, name, s, report); }, sink,
                     onTables);
      }
      break;
    }
    case InputFormat::Html: {
      FileSource source(path);
      readGathered([&](ParagraphSink& s) { html::readHtml(source, name, s, report); }, sink,
                   onTables);
      break;
    }
    case InputFormat::Rtf: {
      FileSource source(path);
      readRtf(source, sink, onTables);
      break;
    }
    case InputFormat::Detect:
    case InputFormat::Text: {
      FileSource source(path);
      readText(source, sink, onTables, textFormat, onTextLineEnds);
      break;
    }
  }
  return format;
}

Document loadDocumentFile(const std::string& path, LineEnd* textLineEnds, ImportReport* report) {
  DocumentBuilder builder;
  readDocumentFile(
      path, builder, InputFormat::Detect, {}, plainTextFormat(),
      [&](LineEnd e) {
        if (textLineEnds) *textLineEnds = e;
      },
      report);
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
