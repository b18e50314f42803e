#pragma once
// What the package document says about the book: its identifier, title,
// language and time of writing, and how each is found.
#include <ctime>
#include <string>
#include <string_view>

namespace quillet::epub {

struct BookInfo {
  std::string title;         ///< UTF-8, not empty
  std::string language;      ///< a BCP 47 tag such as "en" or "pt-BR"
  std::string identifier;    ///< "urn:uuid:..."
  std::time_t modified = 0;  ///< of the package and of every entry of the container
};

/// The title of the book: the HTML title when it has any character to show,
/// otherwise the file name without its folder and extension ("Untitled"
/// when that is empty too).
std::string bookTitle(std::string_view htmlTitle, std::string_view fileName);

/// A name-based UUID (version 5, SHA-1, in the URL namespace) of `name`, as
/// "urn:uuid:...": the same name always gives the same identifier, so a
/// book exported again to the same path keeps it.
std::string bookIdentifier(std::string_view name);

/// The UTC time `t` as the package's modification time,
/// "CCYY-MM-DDThh:mm:ssZ".
std::string modifiedTime(std::time_t t);
/// The current time; SOURCE_DATE_EPOCH in the environment, when set, stands
/// for it instead (reproducible builds).
std::time_t modifiedNow();

/// True for a well-formed language tag: letters, then subtags of letters
/// and digits, separated by "-", each of 1 to 8 characters.
bool isLanguageTag(std::string_view tag);

/// The language of a locale name such as "de_DE.UTF-8" ("de"); "en" for
/// "C", "POSIX", empty or unreadable names.
std::string languageOfLocale(std::string_view locale);
/// The language of the user's locale (LC_ALL, LC_MESSAGES, LANG).
std::string defaultLanguage();

}  // namespace quillet::epub
