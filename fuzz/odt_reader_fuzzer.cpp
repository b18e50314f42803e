// libFuzzer target: the OpenDocument reader on fuzzed XML parts (content,
// then styles and meta) in a package built around them, and on the first
// part as a flat document; or on a whole fuzzed package. It must end without
// a crash, hang or runaway memory, with a well-formed document or a FileError.
#include <cstdint>

#include "OfficePackage.h"
#include "formats/odt/OdtReader.h"
#include "util/Errors.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string package;
  if (input.starts_with("PK")) {
    package = input;
  } else {
    const auto xml = fuzz::splitParts(input, 3);
    fuzz::Parts parts{{"mimetype", "application/vnd.oasis.opendocument.text"},
                      {"content.xml", xml[0]}};
    const char* names[] = {"styles.xml", "meta.xml"};
    for (std::size_t i = 1; i < xml.size(); ++i) parts.emplace_back(names[i - 1], xml[i]);
    package = fuzz::storedZip(parts);
    DocumentBuilder flat;
    StringSource source(xml[0]);
    try {
      odt::readFlatOdt(source, "fuzz.fodt", flat);
      fuzz::checkWellFormed(flat.document());
    } catch (const FileError&) {
    }
  }
  DocumentBuilder doc;
  ImportReport report;
  try {
    odt::readOdtPackage(package, "fuzz.odt", doc, &report);
  } catch (const FileError&) {
    return 0;
  }
  fuzz::checkWellFormed(doc.document());
  return 0;
}
