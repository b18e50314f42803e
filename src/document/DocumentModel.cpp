#include "document/DocumentModel.h"

namespace quillet {

namespace {

// UTF-16 length of UTF-8 text: one unit per lead byte, two for 4-byte forms.
std::size_t utf16Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;
  }
  return n;
}

}  // namespace

std::size_t Document::textLength() const {
  std::size_t n = 2 * (paragraphs.size() - 1);
  for (const auto& p : paragraphs)
    for (const auto& r : p.runs) n += utf16Length(r.text);
  return n;
}

std::string Document::plainText() const {
  std::string out;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) out += "\r\n";
    for (const auto& r : paragraphs[i].runs) out += r.text;
  }
  return out;
}

void appendText(Paragraph& p, std::string_view text, const CharFormat& format) {
  if (text.empty()) return;
  if (!p.runs.empty() && p.runs.back().format == format)
    p.runs.back().text.append(text);
  else
    p.runs.push_back(Run{std::string(text), format});
}

void DocumentBuilder::paragraph(Paragraph& p) {
  doc_.paragraphs.push_back(std::move(p));
}

void DocumentBuilder::finish(Paragraph& last) {
  doc_.paragraphs.push_back(std::move(last));
}

void replay(const Document& doc, ParagraphSink& sink) {
  if (!doc.info.empty()) {
    DocumentInfo info = doc.info;
    sink.documentInfo(info);
  }
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    Paragraph copy = doc.paragraphs[i];
    if (i + 1 < doc.paragraphs.size())
      sink.paragraph(copy);
    else
      sink.finish(copy);
  }
}

}  // namespace quillet
