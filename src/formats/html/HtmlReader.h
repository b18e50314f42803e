#pragma once
// HTML read back into the model: the program's own export exactly (its
// div, span and blockquote vocabulary), and HTML from elsewhere through the
// same mapping as pasted HTML.
#include <string>
#include <string_view>
#include "document/DocumentModel.h"
#include "util/ByteSource.h"

namespace quillet::html {

/// Reads HTML from `source` into `sink`; `name` is for messages. Throws
/// FileError with a message naming the file.
void readHtml(ByteSource& source, const std::string& name, ParagraphSink& sink,
              ImportReport* report = nullptr);

/// Reads HTML from elsewhere (a clipboard's) through the same mapping, its
/// text in the face, size and colour of `base` wherever the HTML gives none
/// of its own (and without `base`'s style bits, as HTML's text has none).
void readHtmlFragment(std::string_view html, ParagraphSink& sink, const CharFormat& base);

}  // namespace quillet::html
