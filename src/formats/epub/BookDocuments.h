#pragma once
// The fixed parts of an EPUB 3 book around its chapters: the container
// file, the package document, the navigation document and the frame of
// each content document. Text passed in is UTF-8 and not yet escaped;
// labels are escaped here.
#include <string>
#include <vector>

#include "formats/epub/BookInfo.h"

namespace quillet::epub {

/// A place the navigation lists: a chapter, or a section within one.
struct NavPoint {
  std::string label;  ///< as escaped by xmlLabel
  std::string href;   ///< "c0001.xhtml" or "c0001.xhtml#s3"
  std::vector<NavPoint> sections;
};

/// The chapters' file names and manifest ids, in reading order.
struct ChapterFile {
  std::string id;    ///< "c0001"
  std::string href;  ///< "c0001.xhtml"
};

inline constexpr const char* kMimetype = "application/epub+zip";
inline constexpr const char* kPackagePath = "EPUB/package.opf";
inline constexpr const char* kFolder = "EPUB/";
inline constexpr const char* kNavFile = "nav.xhtml";
inline constexpr const char* kStylesheetFile = "style.css";

std::string containerXml();
struct FrontPage;
/// The package document; the front pages (FrontMatter) come first in the
/// manifest and the spine.
/// `moreMetadata`: meta elements for the package's metadata, one a line.
std::string packageDocument(const BookInfo& info, const std::vector<ChapterFile>& chapters,
                            const std::vector<FrontPage>& front = {},
                            const std::string& moreMetadata = {});
/// Appends `points` as a nested ordered list of links, `depth` spaces of
/// two in: the navigation's and the contents page's list alike.
void appendNav(std::string& out, const std::vector<NavPoint>& points, int depth);
/// The navigation document, with `landmarks` (FrontMatter) after the table
/// of contents.
std::string navigationDocument(const BookInfo& info, const std::vector<NavPoint>& toc,
                               const std::string& landmarks = {});
/// A content document up to and including "<body>", and from "</body>" on.
std::string contentHead(const BookInfo& info, const std::string& escapedTitle);
std::string contentTail();

}  // namespace quillet::epub
