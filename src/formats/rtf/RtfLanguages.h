#pragma once
// RTF names languages by Windows language identifiers (\deflang1033); the
// book's details by BCP 47 tags ("en-US"). A short table of the languages
// books are most often written in translates between them.
#include <string>
#include <string_view>

namespace quillet {

/// The language identifier of a tag: an exact match first ("pt-BR" 1046),
/// then the language's own ("pt-AO" gives pt's 2070); 0 for none known.
int rtfLanguageOf(std::string_view tag);

/// The tag of a language identifier; empty for one not in the table
/// (1024, "none", included).
std::string languageTagOfRtf(int lcid);

}  // namespace quillet
