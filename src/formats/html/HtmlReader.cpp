#include "formats/html/HtmlReader.h"
#include "util/Errors.h"

namespace quillet::html {

void readHtml(ByteSource&, const std::string& name, ParagraphSink&, ImportReport*) {
  throw FileError("Cannot open " + name + ": HTML cannot be read yet");
}

}  // namespace quillet::html
