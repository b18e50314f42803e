// libFuzzer target: the Word reader on fuzzed XML parts (the main document,
// then its styles, numbering and footnotes) in a package built around them,
// or on a whole fuzzed package. It must end without a crash, hang or runaway
// memory, with a well-formed document or a FileError.
#include <cstdint>

#include "OfficePackage.h"
#include "formats/docx/DocxReader.h"
#include "util/Errors.h"

using namespace quillet;

namespace {

const char* const kRels =
    "<?xml version=\"1.0\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
    "Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

const char* const kDocumentRels =
    "<?xml version=\"1.0\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"r1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/><Relationship Id=\"r2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" "
    "Target=\"numbering.xml\"/><Relationship Id=\"r3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\" "
    "Target=\"footnotes.xml\"/><Relationship Id=\"r4\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes\" "
    "Target=\"footnotes.xml\"/></Relationships>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string package;
  if (input.starts_with("PK")) {
    package = input;
  } else {
    const auto xml = fuzz::splitParts(input, 4);
    fuzz::Parts parts{{"_rels/.rels", kRels},
                      {"word/_rels/document.xml.rels", kDocumentRels},
                      {"word/document.xml", xml[0]}};
    const char* names[] = {"word/styles.xml", "word/numbering.xml", "word/footnotes.xml"};
    for (std::size_t i = 1; i < xml.size(); ++i) parts.emplace_back(names[i - 1], xml[i]);
    package = fuzz::storedZip(parts);
  }
  DocumentBuilder doc;
  ImportReport report;
  try {
    docx::readDocxPackage(package, "fuzz.docx", doc, &report);
  } catch (const FileError&) {
    return 0;
  }
  fuzz::checkWellFormed(doc.document());
  return 0;
}
