#pragma once
// Plain-text files. Reading: the bytes up to the first NUL are UTF-8 when the
// file starts with a UTF-8 byte-order mark or is valid UTF-8 holding at least
// one non-ASCII character, and Windows-1252 otherwise. Writing: Windows-1252
// when every character fits, else UTF-8 with a byte-order mark. Lines end at
// CR LF, CR or LF and are written with CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "richedit/DocumentModel.h"
#include "util/ByteSink.h"

namespace quillet {

/// The text of a file's bytes as UTF-8, up to the first NUL, BOM removed.
std::string decodeTextBytes(std::string_view bytes);

/// The lines of a text, cut at CR LF, CR or LF. A break at the very end adds
/// no empty line; an empty text has no lines.
std::vector<std::string_view> splitLines(std::string_view text);

/// The line reader: the file's lines joined with CR LF after every line, the
/// last one included. An empty file gives an empty text.
std::string textFromTextFile(std::string_view bytes);

/// The line writer: the text's lines with CR LF after every line, encoded as
/// the file will hold them. An empty text gives no bytes.
std::string textFileBytes(std::string_view utf8Text);

/// A text file as paragraphs, for opening a file that is not RTF: every line
/// break separates two paragraphs (a break at the end leaves an empty last
/// paragraph, as the text holds one). Every character, and every break, gets
/// `format`.
void readPlainText(std::string_view bytes, ParagraphSink& sink, const CharFormat& format = {});

/// Streams a document as the line writer writes its text: every paragraph but
/// an empty last one becomes a line ending in CR LF. The encoding is chosen
/// up front: `utf8` writes a byte-order mark and UTF-8, otherwise characters
/// are written in Windows-1252 (those it cannot store as '?').
class PlainTextWriter : public ParagraphSink {
 public:
  PlainTextWriter(ByteSink& out, bool utf8);
  ~PlainTextWriter() override;
  void paragraph(Paragraph& p) override;
  void finish(Paragraph& last) override;

 private:
  void line(const Paragraph& p);
  void flush();

  ByteSink& out_;
  bool utf8_;
  std::string buf_;
};

/// A sink that asks only whether Windows-1252 can store every character.
class Cp1252Check : public ParagraphSink {
 public:
  void paragraph(Paragraph& p) override { check(p); }
  void finish(Paragraph& last) override { check(last); }
  bool fits() const { return fits_; }

 private:
  void check(const Paragraph& p);
  bool fits_ = true;
};

}  // namespace quillet
