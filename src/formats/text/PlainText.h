#pragma once
// Plain-text files. Reading: the whole file is UTF-8 when it starts with a
// UTF-8 byte-order mark or is valid UTF-8 holding at least one non-ASCII
// character, and Windows-1252 otherwise; every NUL byte becomes U+FFFD, so
// the reader sees where one was and nothing after it is lost. Lines end at
// CR LF, CR or LF. Writing: UTF-8 without a byte-order mark, what the other
// programs of the system read, with one line end after every line: the one
// the opened file used (LineEnd), LF for a document that came from elsewhere.
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentModel.h"
#include "document/LineEnd.h"
#include "util/ByteSink.h"

namespace quillet {

/// The bytes of a line end.
std::string_view lineEndBytes(LineEnd ends);

/// The convention of a text file: the kind of break it uses most often. A
/// file that mixes them (one edited on two systems) keeps its majority; a
/// tie, and a file without breaks, give LF, the system's own convention.
LineEnd lineEndsOf(std::string_view bytes);

/// The text of a file's bytes as UTF-8, BOM removed, NULs as U+FFFD.
std::string decodeTextBytes(std::string_view bytes);

/// The lines of a text, cut at CR LF, CR or LF. A break at the very end adds
/// no empty line; an empty text has no lines.
std::vector<std::string_view> splitLines(std::string_view text);

/// The line reader: the file's lines joined with CR LF after every line, the
/// last one included (the editor's text). An empty file gives an empty text.
std::string textFromTextFile(std::string_view bytes);

/// The line writer: the text's lines, each followed by `ends`, in UTF-8. An
/// empty text gives no bytes.
std::string textFileBytes(std::string_view utf8Text, LineEnd ends);

/// A text file as paragraphs, for opening a file that is not RTF: every line
/// break separates two paragraphs (a break at the end leaves an empty last
/// paragraph, as the text holds one). Every character, and every break, gets
/// `format`.
void readPlainText(std::string_view bytes, ParagraphSink& sink, const CharFormat& format = {});

/// Streams a document as the line writer writes its text: every paragraph but
/// an empty last one becomes a line ending in the chosen line end, in UTF-8.
class PlainTextWriter : public ParagraphSink {
 public:
  explicit PlainTextWriter(ByteSink& out, LineEnd ends = LineEnd::Lf);
  ~PlainTextWriter() override;
  /// Changes the line end; only before the first paragraph.
  void setLineEnd(LineEnd ends) { ends_ = lineEndBytes(ends); }
  void paragraph(Paragraph& p) override;
  void finish(Paragraph& last) override;

 private:
  void line(const Paragraph& p);
  void flush();

  ByteSink& out_;
  std::string_view ends_;
  std::string buf_;
};

}  // namespace quillet
