// libFuzzer target: the XML reader's split parse against its parse in one
// piece. The first two bytes choose the run size, the longest run and the
// block size; the rest is the part. Both must hand the handler the same
// elements, attributes and text, or fail alike at the same line, or the
// target aborts. What expat makes of a damaged part before it fails, and
// the words it finds for the fault, depend on where its input was cut into
// blocks (text before a bad byte comes in one piece or two; junk after the
// root element is "junk after document element" or "not well-formed"), so
// for a failure only the line is compared; the document is dropped anyway.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/xml/XmlReader.h"
#include "util/Errors.h"

using namespace quillet;
using namespace quillet::xml;

namespace {

class Log : public XmlHandler {
 public:
  std::string out;
  void start(int ns, std::string_view local, const XmlAttributes& a) override {
    out += "<" + std::to_string(ns) + ":" + std::string(local);
    for (const char* name : {"val", "id", "space", "a"})
      for (int n : {-1, 0, 1, 2})
        if (const char* v = a.get(n, name)) out += " " + std::to_string(n) + name + "=" + v;
    out += ">";
    text_ = false;
  }
  void end(int ns, std::string_view local) override {
    out += "</" + std::to_string(ns) + ":" + std::string(local) + ">";
    text_ = false;
  }
  void text(std::string_view s) override {
    if (!text_) out += "\x02";
    out.append(s);
    text_ = true;
  }

 private:
  bool text_ = false;
};

class Blocks : public ByteSource {
 public:
  Blocks(std::string_view s, std::size_t block) : s_(s), block_(block) {}
  std::string_view read() override {
    const std::string_view b = s_.substr(0, std::min(block_, s_.size()));
    s_.remove_prefix(b.size());
    return b;
  }

 private:
  std::string_view s_;
  std::size_t block_;
};

std::string parse(std::string_view doc, const XmlSplitting& s, std::size_t block) {
  XmlReader r({{0, "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
               {1, "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
               {2, "http://www.w3.org/XML/1998/namespace"}},
              "f.docx", "p.xml");
  r.setSplitting(s);
  Blocks src(doc, block);
  Log log;
  try {
    r.parse(src, log);
  } catch (const FileError& e) {
    // "Cannot open f.docx: it is damaged (p.xml: line N: why)" up to N.
    const std::string what = e.what();
    const std::size_t line = what.find("line ");
    log.out = "error: " + what.substr(0, what.find(':', line == std::string::npos ? 0 : line));
  }
  return log.out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view doc(reinterpret_cast<const char*>(data) + 2, size - 2);
  XmlSplitting serial;
  serial.workers = 0;
  XmlSplitting split;
  split.from = 0;
  split.run = 1 + data[0] % 64;
  split.maxRun = 16 + std::size_t{data[1]} * 8;
  split.workers = 2;
  const std::size_t block = 1 + data[0] / 64 * 97 + data[1] % 13;
  const std::string want = parse(doc, serial, 65536);
  const std::string got = parse(doc, split, block);
  if (got != want) {
    std::fprintf(stderr, "split parse differs:\n--- one piece\n%s\n--- split\n%s\n", want.c_str(),
                 got.c_str());
    std::abort();
  }
  return 0;
}
