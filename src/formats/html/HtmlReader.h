#pragma once
// HTML read back into the model: the program's own export exactly (its
// div, span and blockquote vocabulary), and HTML from elsewhere through the
// same mapping as pasted HTML.
#include <string>
#include "document/DocumentModel.h"
#include "util/ByteSource.h"

namespace quillet::html {

/// Reads HTML from `source` into `sink`; `name` is for messages. Throws
/// FileError with a message naming the file.
void readHtml(ByteSource& source, const std::string& name, ParagraphSink& sink,
              ImportReport* report = nullptr);

}  // namespace quillet::html
