#pragma once
// General string routines on byte strings: split at the first separator and
// search-and-replace. Positions and comparisons are byte-wise; only the
// ASCII letters A-Z fold when case is ignored.
#include <string>
#include <string_view>

namespace quillet {

/// Splits Source at the first occurrence of Separator into Before and After
/// (the separator belongs to neither). When Source is empty, Separator is
/// empty or does not occur, Before and After keep the values they came with.
void SplitAt(std::string_view Source, std::string_view Separator, std::string& Before,
             std::string& After);

/// Replaces Find by ReplaceWith in Text, scanning left to right; matches never
/// overlap and replaced text is not scanned again. With ReplaceAll false only
/// the first match is replaced. An empty Text or Find changes nothing.
void SubstituteText(std::string_view Find, std::string_view ReplaceWith, std::string& Text,
                    bool CaseSensitive, bool ReplaceAll);

}  // namespace quillet
