#pragma once
// What the package document says about the book: its identifier, title,
// language and time of writing, and how each is found.
#include <ctime>
#include <string>
#include <string_view>

#include "book/FittedCover.h"
#include "document/DocumentInfo.h"

namespace quillet::epub {

/// The picture on the book's cover, ready to go into the container.
using CoverPicture = book::CoverPicture;

struct BookInfo {
  std::string title;     ///< UTF-8, not empty
  std::string language;  ///< a BCP 47 tag such as "en" or "pt-BR"
  std::string
      identifier;  ///< "urn:isbn:..." or "urn:uuid:..."; the writer settles it from the details
  std::time_t modified = 0;  ///< of the package and of every entry of the container
  /// The book's details (authors, publisher, series...) for the package's
  /// metadata and the pages in front of the chapters.
  DocumentInfo details;
  CoverPicture cover;
};

/// A book's information from the document's details: the title is the
/// details' title, else the HTML title, else the file name (bookTitle); the
/// language the details' when it is a language tag, else `fallbackLanguage`;
/// the identifier from the ISBN or the title and authors
/// (book::bookIdentifier). No cover: the caller adds it.
BookInfo bookInfoOf(const DocumentInfo& details, std::string_view htmlTitle,
                    std::string_view fileName, std::string_view fallbackLanguage,
                    std::time_t modified);
/// Brings the title, language and identifier up to `info.details`, as
/// bookInfoOf() makes them; `info.title` and `info.language` stand for the
/// HTML title or file name and the fallback language.
void settleBookInfo(BookInfo& info);

/// The title of the book: the HTML title when it has any character to show,
/// otherwise the file name without its folder and extension ("Untitled"
/// when that is empty too).
std::string bookTitle(std::string_view htmlTitle, std::string_view fileName);

/// A name-based UUID (version 5, SHA-1, in the URL namespace) of `name`, as
/// "urn:uuid:...": the same name always gives the same identifier.
std::string bookIdentifier(std::string_view name);

/// The UTC time `t` as the package's modification time,
/// "CCYY-MM-DDThh:mm:ssZ".
std::string modifiedTime(std::time_t t);
/// The current time; SOURCE_DATE_EPOCH in the environment, when set, stands
/// for it instead (reproducible builds).
std::time_t modifiedNow();

/// True for a well-formed BCP 47 language tag (book::isLanguageTag).
bool isLanguageTag(std::string_view tag);

/// The language of a locale name such as "de_DE.UTF-8" ("de"); "en" for
/// "C", "POSIX", empty or unreadable names.
std::string languageOfLocale(std::string_view locale);
/// The language of the user's locale (LC_ALL, LC_MESSAGES, LANG).
std::string defaultLanguage();

}  // namespace quillet::epub
