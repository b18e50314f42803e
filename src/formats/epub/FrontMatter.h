#pragma once
// The pages in front of the chapters and what the package says about the
// book. The reading order starts with the cover (when the book has one),
// then the title page (title, subtitle, authors, publisher), the copyright
// page (when a rights line, publisher or ISBN is given) and a contents page
// that links every chapter; the navigation document's landmarks name each
// of them and the start of the body text. Stores ask for a linked contents
// page at the start of the book, and reading systems show the cover page
// first in a library.
#include <string>
#include <vector>

#include "formats/epub/BookDocuments.h"
#include "formats/epub/BookInfo.h"

namespace quillet::epub {

/// A page in front of the chapters.
struct FrontPage {
  std::string id;        ///< the manifest id: "cover", "titlepage"...
  std::string href;      ///< its file in the package folder: "cover.xhtml"
  std::string landmark;  ///< its epub:type in the landmarks: "cover", "titlepage"...
  std::string label;     ///< the landmark's label: "Cover", "Title Page"...
  std::string content;   ///< the XHTML document
};

inline constexpr const char* kFrontStylesheetFile = "front.css";

/// The front pages of a book whose chapters the navigation lists as `toc`,
/// in reading order.
std::vector<FrontPage> frontPages(const BookInfo& info, const std::vector<NavPoint>& toc);

/// The cover picture's file name in the package folder ("cover.jpg" or
/// "cover.png"); empty for a book without a cover.
std::string coverFileName(const BookInfo& info);

/// The stylesheet of the front pages.
std::string frontStylesheet();

/// The package's metadata elements from the title on (the identifier
/// stays with the package document): dc:title and the subtitle, a
/// dc:creator for each author with role and sort form, dc:language,
/// publisher, date, description, subjects, rights, the series as a
/// collection, and the cover's meta for older reading systems.
std::string packageMetadata(const BookInfo& info);

/// The manifest's items for the front pages, their stylesheet and the
/// cover picture.
std::string frontManifest(const BookInfo& info, const std::vector<FrontPage>& pages);
/// The spine's itemrefs of the front pages.
std::string frontSpine(const std::vector<FrontPage>& pages);

/// The navigation document's landmarks: the front pages, and the start of
/// the body text at `bodyHref` (the first chapter).
std::string landmarks(const std::vector<FrontPage>& pages, const std::string& bodyHref);

}  // namespace quillet::epub
