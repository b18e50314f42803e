#include "generator/NovelGenerator.h"

#include <zip.h>

#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "formats/rtf/RtfWriter.h"

namespace quillet {

namespace {

constexpr const char* kWords[] = {
    "the",       "and",     "of",       "to",        "a",          "in",         "was",
    "she",       "he",      "that",     "it",        "his",        "her",        "had",
    "with",      "for",     "morning",  "window",    "letter",     "garden",     "silence",
    "corridor",  "lantern", "river",    "caf\u00e9", "na\u00efve", "remembered", "whispered",
    "carefully", "never",   "distance", "stranger",  "\u2014",     "door",       "candle",
    "weather",   "promise", "station",  "harbour"};

constexpr const char* kRare[] = {"\u0142\u00f3d\u017a", "\u65e5\u672c", "\u2192", "\u03b1\u03b2"};

}  // namespace

Document generateNovel(std::size_t approxTextBytes, unsigned seed) {
  std::mt19937 rng(seed);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const CharFormat body{clWindowText, "Times New Roman", 24, 0};
  CharFormat heading{clBlack, "Times New Roman", 48, fsBold};
  Document doc;
  doc.paragraphs.clear();
  std::size_t size = 0;
  int chapter = 0;
  while (size < approxTextBytes) {
    if (doc.paragraphs.empty() || pick(40) == 0) {
      Paragraph h;
      h.format.alignment = taCenter;
      std::string title = "Chapter ";
      title += std::to_string(++chapter);
      appendText(h, title, heading);
      h.mark = heading;
      size += 12;
      doc.paragraphs.push_back(std::move(h));
    }
    Paragraph p;
    if (pick(6) == 0) p.format.firstIndent = 960;  // one indent step
    p.format.offset = 0;
    const std::size_t words = 40 + pick(120);
    std::string plain;
    for (std::size_t w = 0; w < words; ++w) {
      std::string word = kWords[pick(std::size(kWords))];
      if (pick(2000) == 0) word = kRare[pick(std::size(kRare))];
      const std::size_t kind = pick(60);
      if (kind < 3) {
        appendText(p, plain, body);
        plain.clear();
        CharFormat f = body;
        f.style = kind == 0 ? fsBold : kind == 1 ? fsItalic : fsBold | fsItalic;
        appendText(p, word, f);
        plain.assign(1, ' ');
      } else if (kind == 3) {
        appendText(p, plain, body);
        plain.clear();
        CharFormat f = body;
        f.color = 0x000080 + static_cast<TColor>(pick(4)) * 0x2000;
        appendText(p, word, f);
        plain.assign(1, ' ');
      } else {
        plain += word;
        plain += w + 1 == words ? "." : pick(12) == 0 ? ", " : " ";
      }
      size += word.size() + 1;
    }
    appendText(p, plain, body);
    p.mark = body;
    doc.paragraphs.push_back(std::move(p));
  }
  return doc;
}

std::string generateNovelRtf(std::size_t approxTextBytes, unsigned seed) {
  return writeRtf(generateNovel(approxTextBytes, seed));
}

}  // namespace quillet

namespace quillet {

namespace {

void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}

/// A run as Word writes it: a revision id, and every property spelled out.
void appendWordRun(std::string& out, std::string_view text, const CharFormat& f, unsigned rsid) {
  char id[16];
  std::snprintf(id, sizeof id, "%08X", rsid);
  out += "<w:r w:rsidR=\"";
  out += id;
  out += "\" w:rsidRPr=\"";
  out += id;
  out += "\"><w:rPr><w:rFonts w:ascii=\"" + f.name + "\" w:hAnsi=\"" + f.name + "\" w:cs=\"" +
         f.name + "\"/>";
  if (f.style & fsBold) out += "<w:b/><w:bCs/>";
  if (f.style & fsItalic) out += "<w:i/><w:iCs/>";
  if (f.color != clWindowText) {
    char c[8];
    std::snprintf(c, sizeof c, "%02X%02X%02X", unsigned(f.color & 0xFF),
                  unsigned(f.color >> 8 & 0xFF), unsigned(f.color >> 16 & 0xFF));
    out += "<w:color w:val=\"";
    out += c;
    out += "\"/>";
  }
  const std::string hp = std::to_string(f.halfPoints);
  out +=
      "<w:sz w:val=\"" + hp + "\"/><w:szCs w:val=\"" + hp + "\"/><w:lang w:val=\"en-GB\"/></w:rPr>";
  out += "<w:t xml:space=\"preserve\">";
  appendEscaped(out, text);
  out += "</w:t></w:r>";
}

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : parts) {
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
  }
  zip_close(z);
  std::string out;
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  out.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, out.data(), out.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return out;
}

}  // namespace

std::string generateNovelDocx(std::size_t approxTextBytes, unsigned seed) {
  const Document doc = generateNovel(approxTextBytes, seed);
  const char* ns =
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
      "mc:Ignorable=\"w14\"";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document ";
  xml += ns;
  xml += "><w:body>";
  unsigned rsid = 0x00A1B2C3;
  std::size_t n = 0;
  for (const Paragraph& p : doc.paragraphs) {
    char id[16];
    std::snprintf(id, sizeof id, "%08X", rsid + static_cast<unsigned>(n % 7));
    xml += "<w:p w:rsidR=\"";
    xml += id;
    xml += "\" w:rsidRDefault=\"";
    xml += id;
    xml += "\" w:rsidP=\"";
    xml += id;
    char para[16];
    std::snprintf(para, sizeof para, "%08X", static_cast<unsigned>(0x1000000 + n));
    xml += "\" w14:paraId=\"";
    xml += para;
    xml += "\" w14:textId=\"77777777\"><w:pPr>";
    const bool heading = p.format.alignment == taCenter;
    if (heading) xml += "<w:pStyle w:val=\"Heading1\"/>";
    xml += "<w:spacing w:after=\"0\" w:line=\"360\" w:lineRule=\"auto\"/>";
    if (p.format.firstIndent)
      xml += "<w:ind w:firstLine=\"" + std::to_string(p.format.firstIndent) + "\"/>";
    if (heading) xml += "<w:jc w:val=\"center\"/>";
    xml +=
        "<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\"/><w:lang "
        "w:val=\"en-GB\"/></w:rPr></w:pPr>";
    for (const Run& r : p.runs) {
      // Word splits text into runs at every edit session and proofing mark:
      // about every eight words here.
      std::size_t from = 0, words = 0;
      for (std::size_t i = 0; i <= r.text.size(); ++i) {
        if (i == r.text.size() || (r.text[i] == ' ' && ++words % 8 == 0)) {
          if (i > from)
            appendWordRun(xml, std::string_view(r.text).substr(from, i - from), r.format,
                          rsid + static_cast<unsigned>(words % 5));
          from = i;
        }
      }
      if (r.text.find('\t') != std::string::npos) xml += "<w:r><w:tab/></w:r>";
    }
    xml += "</w:p>";
    ++n;
  }
  xml +=
      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
      "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" "
      "w:gutter=\"0\"/></w:sectPr>"
      "</w:body></w:document>";
  const std::string rels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/></Relationships>";
  const std::string docRels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/></Relationships>";
  std::string styles = "<?xml version=\"1.0\"?><w:styles ";
  styles += ns;
  styles +=
      "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times "
      "New Roman\"/>"
      "<w:sz w:val=\"24\"/><w:lang w:val=\"en-GB\"/></w:rPr></w:rPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading "
      "1\"/><w:basedOn w:val=\"Normal\"/>"
      "<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/></w:rPr></w:style></w:styles>";
  const std::string types =
      "<?xml version=\"1.0\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "<Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
      "</Types>";
  return zipOf({{"[Content_Types].xml", types},
                {"_rels/.rels", rels},
                {"word/document.xml", xml},
                {"word/_rels/document.xml.rels", docRels},
                {"word/styles.xml", styles}});
}

}  // namespace quillet
