// A large part is parsed in runs on several threads and replayed in order.
// Whatever the cuts, the handler must see what a parse in one piece shows it,
// and a damaged part must fail with the same message: each document here is
// read both ways, with runs cut as small as they come, from blocks of
// several sizes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "formats/xml/XmlReader.h"
#include "util/Errors.h"

namespace quillet::xml {
namespace {

constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kX = "urn:x";

/// Writes down what the handler is given, text joined however it came in
/// pieces; throws at the element named "boom".
class Log : public XmlHandler {
 public:
  std::string out;
  void start(int ns, std::string_view local, const XmlAttributes& a) override {
    if (local == "boom") throw std::runtime_error("boom at " + std::to_string(out.size()));
    out += "<" + std::to_string(ns) + ":" + std::string(local);
    if (const char* v = a.get(-1, "id")) out += " id=" + std::string(v);
    if (const char* v = a.get(0, "val")) out += " w:val=" + std::string(v);
    if (const char* v = a.get(1, "a")) out += " x:a=" + std::string(v);
    out += ">";
    inText_ = false;
  }
  void end(int ns, std::string_view local) override {
    out += "</" + std::to_string(ns) + ":" + std::string(local) + ">";
    inText_ = false;
  }
  void text(std::string_view s) override {
    if (!inText_)
      out += "[";
    else
      out.pop_back();
    out.append(s);
    out += "]";
    inText_ = true;
  }

 private:
  bool inText_ = false;
};

/// Bytes in blocks of a fixed size; fails as a damaged part would after
/// `failAt` bytes.
class Blocks : public ByteSource {
 public:
  Blocks(const std::string& s, std::size_t block, std::size_t failAt = std::string::npos)
      : s_(s), block_(block), failAt_(failAt) {}
  std::string_view read() override {
    if (at_ >= failAt_) throw FileError("Cannot open t.docx: it is damaged (p.xml: read failed)");
    const std::size_t n = std::min({block_, s_.size() - at_, failAt_ - at_});
    const std::string_view b(s_.data() + at_, n);
    at_ += n;
    return b;
  }

 private:
  const std::string& s_;
  std::size_t block_, failAt_, at_ = 0;
};

std::string parseWith(const std::string& doc, const XmlSplitting& s, std::size_t block,
                      std::size_t failAt = std::string::npos) {
  XmlReader r({{0, kW}, {1, kX}}, "t.docx", "p.xml");
  r.setSplitting(s);
  Blocks src(doc, block, failAt);
  Log log;
  try {
    r.parse(src, log);
  } catch (const std::exception& e) {
    return log.out + "\nerror: " + e.what();
  }
  return log.out;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

/// A body of paragraphs in the markup Word writes, around `middle`.
std::string document(const std::string& middle, const std::string& decl =
                                                    "<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                                    "standalone=\"yes\"?>\r\n") {
  const std::string para =
      "<w:p w:rsidR=\"00A1\"><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/>"
      "</w:rPr><w:t xml:space=\"preserve\">Words &amp; more &#x263A; \xC3\xA9t\xC3\xA9 </w:t>"
      "</w:r></w:p>\n";
  return decl + "<w:document xmlns:w=\"" + kW + "\"><w:body>\n" + repeat(para, 40) + middle +
         repeat(para, 40) + "<w:sectPr/></w:body></w:document>\n";
}

struct Case {
  const char* what;
  std::string doc;
};

std::vector<Case> cases() {
  return {
      {"paragraphs", document("")},
      {"markup a tag scan must step over",
       document("<w:p id='a>b' w:val=\"q'>/\"><!-- <w:p> </w:p> - --><![CDATA[ </w:body> <x> "
                "]] ]]><?pi </w:p> ?><w:r /><w:r\n/></w:p>\r\n" +
                repeat("<w:p><w:r w:val=\"a/>b\"/></w:p><w:r id='x/>'/>", 20))},
      {"a table, runs inside cells",
       document("<w:tbl>" +
                repeat("<w:tr><w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc>"
                       "<w:tc><w:p/></w:tc></w:tr>",
                       30) +
                "</w:tbl>")},
      {"namespaces declared and redeclared inside",
       document("<w:p xmlns:x=\"urn:x\" x:a=\"1\"><x:r x:a=\"2\"><w:t>a</w:t></x:r>"
                "<x:r xmlns:x=\"urn:other\" x:a=\"3\"/></w:p><x:r x:a=\"4\"/>"
                "<w:p xmlns=\"urn:x\"><r/></w:p>")},
      {"line ends of every kind", document("<w:p>\r<w:r>\r\n</w:r>\n\r</w:p>\r")},
      {"no declaration", document("", "")},
      {"a byte order mark", document("", "\xEF\xBB\xBF")},
      {"another encoding, parsed in one piece",
       document("<w:p><w:t>caf\xE9</w:t></w:p>",
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")},
      {"an element too long for one run",
       document("<w:p>" + repeat("<w:r><w:t>long</w:t></w:r>", 400) + "</w:p>")},
      {"nesting too deep inside the body",
       document(repeat("<w:sdt>", 5000) + repeat("</w:sdt>", 5000))},
      {"a mismatched tag on a later line",
       document(repeat("<w:p/>\n", 30) + "<w:p><w:r></w:p></w:r>")},
      {"a mismatched tag after lone carriage returns",
       document(repeat("<w:p/>\r", 30) + "<w:p><w:r></w:p></w:r>")},
      {"an end tag closing the body early", document("</w:body>")},
      {"an unterminated value", document("<w:p w:val=\"x><w:r/></w:p>")},
      {"an undefined entity", document("<w:p><w:t>&nbsp;</w:t></w:p>")},
      {"a truncated part", document("").substr(0, 3000)},
      {"entities declared", "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"x\">]><d>" +
                                repeat("<p>&e;</p>", 200) + "</d>"},
      {"junk after the document", document("") + "<w:p/>"},
      {"the handler throws", document("<w:p><boom/></w:p>")},
  };
}

TEST(XmlReader, RunsOnThreadsGiveWhatOnePieceGives) {
  XmlSplitting serial;
  serial.workers = 0;
  std::vector<XmlSplitting> splits;
  for (const std::size_t run : {std::size_t{1}, std::size_t{300}, std::size_t{5000}}) {
    XmlSplitting s;
    s.from = 0;
    s.run = run;
    s.maxRun = 2000;
    s.workers = 2;
    splits.push_back(s);
  }
  for (const Case& c : cases()) {
    const std::string want = parseWith(c.doc, serial, 65536);
    for (const XmlSplitting& s : splits)
      for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}})
        EXPECT_EQ(parseWith(c.doc, s, block), want)
            << c.what << ", runs of " << s.run << ", blocks of " << block;
  }
}

TEST(XmlReader, ErrorsNameTheLineOfTheWholePart) {
  XmlSplitting s;
  s.from = 0;
  s.run = 1;
  const std::string doc = document(repeat("<w:p/>\n", 30) + "<w:p><w:r></w:p></w:r>");
  const std::string got = parseWith(doc, s, 4096);
  EXPECT_NE(got.find("error: Cannot open t.docx: it is damaged (p.xml: line 73: mismatched tag)"),
            std::string::npos)
      << got.substr(got.size() - 200);
}

/// The error a parse ended with; what was handed over before it may differ
/// when the source fails, as the runs are read ahead.
std::string errorOf(const std::string& log) {
  return log.substr(log.rfind('\n') + 1);
}

TEST(XmlReader, AFailingSourceStopsTheParseWithItsOwnError) {
  XmlSplitting serial;
  serial.workers = 0;
  XmlSplitting s;
  s.from = 0;
  s.run = 100;
  const std::string doc = document("");
  for (const std::size_t failAt : {std::size_t{0}, std::size_t{10}, std::size_t{2500}}) {
    const std::string want = parseWith(doc, serial, 64, failAt);
    EXPECT_EQ(errorOf(want), "error: Cannot open t.docx: it is damaged (p.xml: read failed)");
    EXPECT_EQ(errorOf(parseWith(doc, s, 64, failAt)), errorOf(want)) << failAt;
  }
}

}  // namespace
}  // namespace quillet::xml
