#include "formats/epub/BookInfo.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "book/BookDetails.h"
#include "formats/epub/XmlText.h"

namespace quillet::epub {

std::string bookTitle(std::string_view htmlTitle, std::string_view fileName) {
  if (!xmlLabel(htmlTitle).empty()) return std::string(htmlTitle);
  const std::size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
  if (xmlLabel(fileName).empty()) return "Untitled";
  return std::string(fileName);
}

std::string bookIdentifier(std::string_view name) {
  return book::nameUuid(name);
}

BookInfo bookInfoOf(const DocumentInfo& details, std::string_view htmlTitle,
                    std::string_view fileName, std::string_view fallbackLanguage,
                    std::time_t modified) {
  BookInfo info;
  info.title = bookTitle(htmlTitle, fileName);
  info.language = std::string(fallbackLanguage);
  info.modified = modified;
  info.details = details;
  settleBookInfo(info);
  return info;
}

void settleBookInfo(BookInfo& info) {
  if (!xmlLabel(info.details.title).empty()) info.title = info.details.title;
  if (book::isLanguageTag(info.details.language)) info.language = info.details.language;
  info.identifier = book::bookIdentifier(info.details, info.title);
}

std::string modifiedTime(std::time_t t) {
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

std::time_t modifiedNow() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (*end == '\0' && seconds >= 0) return static_cast<std::time_t>(seconds);
  }
  return std::time(nullptr);
}

bool isLanguageTag(std::string_view tag) {
  return book::isLanguageTag(tag);
}

std::string languageOfLocale(std::string_view locale) {
  const std::size_t end = locale.find_first_of("_.@");
  const std::string_view lang = locale.substr(0, end);
  if (lang.size() < 2 || lang.size() > 3) return "en";
  for (char c : lang)
    if (!(c >= 'a' && c <= 'z')) return "en";
  return std::string(lang);
}

std::string defaultLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return languageOfLocale(value);
  }
  return "en";
}

}  // namespace quillet::epub
