#include "formats/epub/BookDocuments.h"

#include "formats/epub/FrontMatter.h"
#include "formats/epub/XmlText.h"

namespace quillet::epub {

namespace {

std::string htmlStart(const BookInfo& info) {
  std::string lang;
  appendXmlText(lang, info.language);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\""
         " lang=\"" +
         lang + "\" xml:lang=\"" + lang + "\">\n";
}

}  // namespace

void appendNav(std::string& out, const std::vector<NavPoint>& points, int depth) {
  const std::string indent(2 * std::size_t(depth), ' ');
  out += indent + "<ol>\n";
  for (const NavPoint& p : points) {
    out += indent + "  <li><a href=\"" + p.href + "\">" + p.label + "</a>";
    if (!p.sections.empty()) {
      out += '\n';
      appendNav(out, p.sections, depth + 2);
      out += indent + "  ";
    }
    out += "</li>\n";
  }
  out += indent + "</ol>\n";
}

std::string containerXml() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<container version=\"1.0\" "
             "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
             "  <rootfiles>\n"
             "    <rootfile full-path=\"") +
         kPackagePath +
         "\" media-type=\"application/oebps-package+xml\"/>\n"
         "  </rootfiles>\n"
         "</container>\n";
}

std::string packageDocument(const BookInfo& info, const std::vector<ChapterFile>& chapters,
                            const std::vector<FrontPage>& front, const std::string& moreMetadata) {
  std::string lang, id, modified;
  appendXmlText(lang, info.language);
  appendXmlText(id, info.identifier);
  appendXmlText(modified, modifiedTime(info.modified));
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
      "unique-identifier=\"book-id\""
      " xml:lang=\"" +
      lang +
      "\">\n"
      "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "    <dc:identifier id=\"book-id\">" +
      id + "</dc:identifier>\n" + packageMetadata(info) +
      "    <meta property=\"dcterms:modified\">" + modified + "</meta>\n" + moreMetadata +
      "  </metadata>\n"
      "  <manifest>\n";
  out += std::string("    <item id=\"nav\" href=\"") + kNavFile +
         "\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
  out += std::string("    <item id=\"css\" href=\"") + kStylesheetFile +
         "\" media-type=\"text/css\"/>\n";
  if (!front.empty()) out += frontManifest(info, front);
  for (const ChapterFile& c : chapters)
    out += "    <item id=\"" + c.id + "\" href=\"" + c.href +
           "\" media-type=\"application/xhtml+xml\"/>\n";
  out += "  </manifest>\n  <spine>\n";
  out += frontSpine(front);
  for (const ChapterFile& c : chapters) out += "    <itemref idref=\"" + c.id + "\"/>\n";
  out += "  </spine>\n</package>\n";
  return out;
}

std::string navigationDocument(const BookInfo& info, const std::vector<NavPoint>& toc,
                               const std::string& landmarks) {
  const std::string title = xmlLabel(info.title);
  std::string out = htmlStart(info);
  out += "<head>\n<title>" + title + "</title>\n</head>\n<body>\n";
  out += "<nav epub:type=\"toc\" role=\"doc-toc\" id=\"toc\">\n<h1>" + title + "</h1>\n";
  appendNav(out, toc, 0);
  out += "</nav>\n" + landmarks + "</body>\n</html>\n";
  return out;
}

std::string contentHead(const BookInfo& info, const std::string& escapedTitle) {
  return htmlStart(info) + "<head>\n<title>" + escapedTitle + "</title>\n" +
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + kStylesheetFile + "\"/>\n" +
         "</head>\n<body>\n";
}

std::string contentTail() {
  return "</body>\n</html>\n";
}

}  // namespace quillet::epub
