#pragma once
// Text put into the book's XML documents: UTF-8, real characters, "&", "<"
// and ">" (and '"' in attributes) as numeric references, never named
// entities. Characters XML 1.0 does not allow (C0 controls other than tab,
// lone surrogates, U+FFFE and U+FFFF) are dropped.
#include <string>
#include <string_view>

namespace quillet::epub {

/// True for a character an XML 1.0 document may hold.
bool isXmlChar(char32_t c);

/// Appends `text` escaped for element content or an attribute value.
void appendXmlText(std::string& out, std::string_view text);

/// `text` escaped, with runs of white space made one space and trimmed:
/// for titles and navigation labels.
std::string xmlLabel(std::string_view text);

}  // namespace quillet::epub
