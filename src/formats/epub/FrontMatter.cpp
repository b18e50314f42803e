#include "formats/epub/FrontMatter.h"

#include "book/BookDetails.h"
#include "formats/epub/XmlText.h"

namespace quillet::epub {

namespace {

std::string escaped(std::string_view text) {
  std::string out;
  appendXmlText(out, text);
  return out;
}

std::string pageStart(const BookInfo& info, const std::string& escapedTitle, const char* bodyType) {
  const std::string lang = escaped(info.language);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\""
         " lang=\"" +
         lang + "\" xml:lang=\"" + lang + "\">\n<head>\n<title>" + escapedTitle +
         "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"" + kFrontStylesheetFile +
         "\"/>\n</head>\n<body epub:type=\"frontmatter" + (*bodyType ? " " : "") + bodyType +
         "\">\n";
}

constexpr const char* kPageEnd = "</body>\n</html>\n";

/// A line of the title page, left out when it has nothing to show.
void appendLine(std::string& out, const char* cls, std::string_view text) {
  const std::string label = xmlLabel(text);
  if (label.empty()) return;
  out += std::string("<p class=\"") + cls + "\">" + label + "</p>\n";
}

}  // namespace

std::string coverFileName(const BookInfo& info) {
  if (info.cover.empty()) return {};
  return info.cover.mediaType == "image/png" ? "cover.png" : "cover.jpg";
}

std::vector<FrontPage> frontPages(const BookInfo& info, const std::vector<NavPoint>& toc) {
  std::vector<FrontPage> pages;
  const std::string title = xmlLabel(info.title);
  if (!info.cover.empty()) {
    FrontPage cover{"cover", "cover.xhtml", "cover", "Cover", {}};
    // The type goes with the element of the matching role.
    cover.content =
        pageStart(info, "Cover", "") +
        "<section class=\"cover\">\n<img epub:type=\"cover\" role=\"doc-cover\" src=\"" +
        coverFileName(info) + "\" alt=\"" +
        escaped(book::coverDescription(info.details, info.title)) + "\"/>\n</section>\n" + kPageEnd;
    pages.push_back(std::move(cover));
  }

  FrontPage titlePage{"titlepage", "titlepage.xhtml", "titlepage", "Title Page", {}};
  std::string& t = titlePage.content;
  t = pageStart(info, title, "titlepage") + "<section class=\"titlepage\">\n<h1 class=\"title\">" +
      title + "</h1>\n";
  appendLine(t, "subtitle", info.details.subtitle);
  appendLine(t, "authors", book::authorList(info.details.authors));
  appendLine(t, "publisher", info.details.publisher);
  t += std::string("</section>\n") + kPageEnd;
  pages.push_back(std::move(titlePage));

  const std::vector<std::string> lines = book::copyrightLines(info.details);
  if (!lines.empty()) {
    FrontPage copyright{"copyright", "copyright.xhtml", "copyright-page", "Copyright", {}};
    copyright.content =
        pageStart(info, "Copyright", "copyright-page") + "<section class=\"copyright\">\n";
    for (const std::string& line : lines) appendLine(copyright.content, "line", line);
    copyright.content += std::string("</section>\n") + kPageEnd;
    pages.push_back(std::move(copyright));
  }

  FrontPage contents{"contents", "contents.xhtml", "toc", "Contents", {}};
  contents.content =
      pageStart(info, "Contents", "") +
      "<section class=\"contents\" epub:type=\"toc\" role=\"doc-toc\">\n<h1>Contents</h1>\n";
  appendNav(contents.content, toc, 0);
  contents.content += std::string("</section>\n") + kPageEnd;
  pages.push_back(std::move(contents));
  return pages;
}

std::string frontStylesheet() {
  return "body { margin:0; }\n"
         ".cover { margin:0; padding:0; text-align:center; }\n"
         ".cover img { max-width:100%; max-height:100vh; }\n"
         ".titlepage { text-align:center; margin-top:20%; }\n"
         ".titlepage h1 { font-size:2em; margin:0 0 0.5em 0; }\n"
         ".subtitle { font-size:1.3em; font-style:italic; margin:0 0 2em 0; }\n"
         ".authors { font-size:1.2em; margin:0 0 4em 0; }\n"
         ".publisher { font-size:0.9em; }\n"
         ".copyright { margin-top:40%; font-size:0.9em; text-align:center; }\n"
         ".contents ol { list-style-type:none; padding-left:0; }\n"
         ".contents ol ol { padding-left:1.5em; }\n";
}

std::string packageMetadata(const BookInfo& info) {
  const DocumentInfo& d = info.details;
  std::string out;
  const std::string subtitle = xmlLabel(d.subtitle);
  if (subtitle.empty()) {
    out += "    <dc:title>" + xmlLabel(info.title) + "</dc:title>\n";
  } else {
    out += "    <dc:title id=\"title\">" + xmlLabel(info.title) + "</dc:title>\n";
    out += "    <meta refines=\"#title\" property=\"title-type\">main</meta>\n";
    out += "    <dc:title id=\"subtitle\">" + subtitle + "</dc:title>\n";
    out += "    <meta refines=\"#subtitle\" property=\"title-type\">subtitle</meta>\n";
  }
  int n = 0;
  for (const Author& a : d.authors) {
    const std::string name = xmlLabel(a.name);
    if (name.empty()) continue;
    const std::string id = "creator" + std::to_string(++n);
    out += "    <dc:creator id=\"" + id + "\">" + name + "</dc:creator>\n";
    out +=
        "    <meta refines=\"#" + id + "\" property=\"role\" scheme=\"marc:relators\">aut</meta>\n";
    const std::string sortAs = xmlLabel(a.sortAs.empty() ? book::sortFormOf(a.name) : a.sortAs);
    if (!sortAs.empty())
      out += "    <meta refines=\"#" + id + "\" property=\"file-as\">" + sortAs + "</meta>\n";
  }
  out += "    <dc:language>" + escaped(info.language) + "</dc:language>\n";
  const auto element = [&](const char* name, std::string_view value) {
    const std::string v = xmlLabel(value);
    if (!v.empty()) out += std::string("    <dc:") + name + ">" + v + "</dc:" + name + ">\n";
  };
  element("publisher", d.publisher);
  if (book::isPublicationDate(d.date)) element("date", d.date);
  element("description", d.description);
  for (const std::string& s : d.subjects) element("subject", s);
  bool subjectListed = false;
  for (const std::string& s : d.subjects) subjectListed = subjectListed || s == d.subject;
  if (!subjectListed) element("subject", d.subject);
  element("rights", d.rights);
  const std::string series = xmlLabel(d.series);
  if (!series.empty()) {
    out += "    <meta property=\"belongs-to-collection\" id=\"series\">" + series + "</meta>\n";
    out += "    <meta refines=\"#series\" property=\"collection-type\">series</meta>\n";
    if (book::isSeriesIndex(d.seriesIndex))
      out += "    <meta refines=\"#series\" property=\"group-position\">" + d.seriesIndex +
             "</meta>\n";
  }
  if (!info.cover.empty()) out += "    <meta name=\"cover\" content=\"cover-image\"/>\n";
  return out;
}

std::string frontManifest(const BookInfo& info, const std::vector<FrontPage>& pages) {
  std::string out;
  if (!info.cover.empty())
    out += "    <item id=\"cover-image\" href=\"" + coverFileName(info) + "\" media-type=\"" +
           info.cover.mediaType + "\" properties=\"cover-image\"/>\n";
  out += std::string("    <item id=\"front-css\" href=\"") + kFrontStylesheetFile +
         "\" media-type=\"text/css\"/>\n";
  for (const FrontPage& p : pages)
    out += "    <item id=\"" + p.id + "\" href=\"" + p.href +
           "\" media-type=\"application/xhtml+xml\"/>\n";
  return out;
}

std::string frontSpine(const std::vector<FrontPage>& pages) {
  std::string out;
  for (const FrontPage& p : pages) out += "    <itemref idref=\"" + p.id + "\"/>\n";
  return out;
}

std::string landmarks(const std::vector<FrontPage>& pages, const std::string& bodyHref) {
  std::string out =
      "<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n"
      "<h2>Landmarks</h2>\n<ol>\n";
  for (const FrontPage& p : pages)
    out += "  <li><a epub:type=\"" + p.landmark + "\" href=\"" + p.href + "\">" + p.label +
           "</a></li>\n";
  out += "  <li><a epub:type=\"bodymatter\" href=\"" + bodyHref + "\">Start of Content</a></li>\n";
  out += "</ol>\n</nav>\n";
  return out;
}

}  // namespace quillet::epub
