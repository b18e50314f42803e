#include "formats/docx/DocxReader.h"
#include "util/Errors.h"

namespace quillet::docx {

void readDocx(const std::string& path, ParagraphSink&, ImportReport*) {
  throw FileError("Cannot open " + path + ": Word documents cannot be read yet");
}

}  // namespace quillet::docx
