#pragma once
// The program's own HTML export read back exactly: the writer's frame, its
// div, span, blockquote and br lines and its numeric references, taken as the
// writer meant them. The export's literal nesting is not HTML's tree (a div
// closes inside blockquotes that stay open for the writer), so it is read
// token by token here rather than through an HTML parser; anything outside
// that vocabulary makes the file HTML from elsewhere.
#include <string_view>
#include <vector>

#include "document/DocumentModel.h"

namespace quillet::html {

/// Faces a span without a font-family declaration is read in: the export
/// writes a family only for its three faces, so such a span came from
/// another face. The second is for a span that follows one of the first
/// with no visible difference (two faces the export could not tell apart).
inline constexpr const char* kUnnamedFace = "Liberation Serif";
inline constexpr const char* kOtherUnnamedFace = "Liberation Sans";

/// The paragraphs of an export, such that writing them again gives the same
/// bytes; false when `bytes` are not in the export's exact form.
bool readExport(std::string_view bytes, std::vector<Paragraph>& out);

}  // namespace quillet::html
