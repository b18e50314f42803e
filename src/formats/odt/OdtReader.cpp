#include "formats/odt/OdtReader.h"
#include "util/Errors.h"

namespace quillet::odt {

void readOdt(const std::string& path, ParagraphSink&, ImportReport*) {
  throw FileError("Cannot open " + path + ": OpenDocument files cannot be read yet");
}

void readFlatOdt(ByteSource&, const std::string& name, ParagraphSink&, ImportReport*) {
  throw FileError("Cannot open " + name + ": OpenDocument files cannot be read yet");
}

}  // namespace quillet::odt
