#include "formats/rtf/RtfLanguages.h"

namespace quillet {

namespace {

struct Language {
  const char* tag;
  int lcid;
};

// A language's first entry is the one its bare tag maps to.
constexpr Language kLanguages[] = {
    {"en-US", 1033}, {"en-GB", 2057}, {"en-AU", 3081},  {"en-CA", 4105}, {"en-IE", 6153},
    {"en-NZ", 5129}, {"en-ZA", 7177}, {"en-IN", 16393}, {"de-DE", 1031}, {"de-AT", 3079},
    {"de-CH", 2055}, {"fr-FR", 1036}, {"fr-CA", 3084},  {"fr-BE", 2060}, {"fr-CH", 4108},
    {"es-ES", 3082}, {"es-MX", 2058}, {"es-AR", 11274}, {"it-IT", 1040}, {"pt-PT", 2070},
    {"pt-BR", 1046}, {"nl-NL", 1043}, {"nl-BE", 2067},  {"sv-SE", 1053}, {"da-DK", 1030},
    {"nb-NO", 1044}, {"nn-NO", 2068}, {"fi-FI", 1035},  {"is-IS", 1039}, {"pl-PL", 1045},
    {"cs-CZ", 1029}, {"sk-SK", 1051}, {"sl-SI", 1060},  {"hr-HR", 1050}, {"hu-HU", 1038},
    {"ro-RO", 1048}, {"bg-BG", 1026}, {"ru-RU", 1049},  {"uk-UA", 1058}, {"el-GR", 1032},
    {"tr-TR", 1055}, {"et-EE", 1061}, {"lv-LV", 1062},  {"lt-LT", 1063}, {"ca-ES", 1027},
    {"eu-ES", 1069}, {"gl-ES", 1110}, {"cy-GB", 1106},  {"ga-IE", 2108}, {"he-IL", 1037},
    {"ar-SA", 1025}, {"fa-IR", 1065}, {"hi-IN", 1081},  {"th-TH", 1054}, {"vi-VN", 1066},
    {"id-ID", 1057}, {"ms-MY", 1086}, {"ja-JP", 1041},  {"ko-KR", 1042}, {"zh-CN", 2052},
    {"zh-TW", 1028}, {"zh-HK", 3076}, {"af-ZA", 1078},  {"sw-KE", 1089},
};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (lower(a[k]) != lower(b[k])) return false;
  return true;
}

std::string_view languagePart(std::string_view tag) {
  return tag.substr(0, tag.find('-'));
}

}  // namespace

int rtfLanguageOf(std::string_view tag) {
  for (const Language& l : kLanguages)
    if (l.lcid != 0 && sameTag(l.tag, tag)) return l.lcid;
  const std::string_view language = languagePart(tag);
  for (const Language& l : kLanguages)
    if (l.lcid != 0 && sameTag(languagePart(l.tag), language)) return l.lcid;
  return 0;
}

std::string languageTagOfRtf(int lcid) {
  for (const Language& l : kLanguages)
    if (l.lcid != 0 && l.lcid == lcid) return l.tag;
  return {};
}

}  // namespace quillet
