#pragma once
// Small Word and OpenDocument files written by the tests themselves: a ZIP
// of the parts a reader needs, with the namespaces declared once here.
#include <zip.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillet::test {

using Parts = std::vector<std::pair<std::string, std::string>>;

/// Writes a ZIP archive of `parts` (deflated unless `stored`) at `path`.
inline void writeZip(const std::filesystem::path& path, const Parts& parts) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) throw std::runtime_error("cannot create " + path.string());
  for (const auto& [name, bytes] : parts) {
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (!s || zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE) < 0)
      throw std::runtime_error("cannot add " + name);
  }
  if (zip_close(z) != 0) throw std::runtime_error("cannot write " + path.string());
}

inline const char* const kWordNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

struct DocxParts {
  std::string body;       ///< inside w:body
  std::string styles;     ///< inside w:styles, after the defaults below
  std::string defaults =  ///< w:docDefaults
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>"
      "<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault></w:docDefaults>";
  std::string numbering;  ///< inside w:numbering
  std::string footnotes;  ///< inside w:footnotes
  std::string endnotes;   ///< inside w:endnotes
  std::string core;       ///< inside cp:coreProperties
  Parts extra;            ///< more parts, as they are
};

inline Parts docxParts(const DocxParts& d) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::string rels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      rel + "officeDocument\" Target=\"word/document.xml\"/>";
  if (!d.core.empty())
    rels +=
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
        "core-properties\" Target=\"docProps/core.xml\"/>";
  rels += "</Relationships>";
  std::string docRels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      rel + "styles\" Target=\"styles.xml\"/>";
  Parts parts{{"[Content_Types].xml",
               "<?xml version=\"1.0\"?><Types "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
              {"_rels/.rels", rels},
              {"word/document.xml", std::string("<?xml version=\"1.0\"?><w:document ") + kWordNs +
                                        "><w:body>" + d.body + "</w:body></w:document>"},
              {"word/styles.xml", std::string("<?xml version=\"1.0\"?><w:styles ") + kWordNs + ">" +
                                      d.defaults + d.styles + "</w:styles>"}};
  auto part = [&](const std::string& type, const std::string& file, const std::string& root,
                  const std::string& inner) {
    if (inner.empty()) return;
    docRels +=
        "<Relationship Id=\"r" + type + "\" Type=\"" + rel + type + "\" Target=\"" + file + "\"/>";
    parts.emplace_back("word/" + file, std::string("<?xml version=\"1.0\"?><w:") + root + " " +
                                           kWordNs + ">" + inner + "</w:" + root + ">");
  };
  part("numbering", "numbering.xml", "numbering", d.numbering);
  part("footnotes", "footnotes.xml", "footnotes", d.footnotes);
  part("endnotes", "endnotes.xml", "endnotes", d.endnotes);
  docRels += "</Relationships>";
  parts.emplace_back("word/_rels/document.xml.rels", docRels);
  if (!d.core.empty())
    parts.emplace_back(
        "docProps/core.xml",
        "<?xml version=\"1.0\"?><cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" +
            d.core + "</cp:coreProperties>");
  for (const auto& p : d.extra) parts.push_back(p);
  return parts;
}

inline const char* const kOdfNs =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\"";

struct OdtParts {
  std::string body;       ///< inside office:text
  std::string styles;     ///< inside office:styles, after the default style below
  std::string defaults =  ///< the paragraph family's default style
      "<style:default-style style:family=\"paragraph\"><style:text-properties "
      "style:font-name=\"Arial\" fo:font-size=\"12pt\"/></style:default-style>";
  std::string automatic;  ///< inside office:automatic-styles of content.xml
  std::string meta;       ///< inside office:meta
  std::string fonts =
      "<style:font-face style:name=\"Arial\" svg:font-family=\"Arial\"/>"
      "<style:font-face style:name=\"Courier New\" svg:font-family=\"'Courier New'\"/>";
};

inline Parts odtParts(const OdtParts& o) {
  const std::string head = std::string("<?xml version=\"1.0\"?>");
  return {
      {"mimetype", "application/vnd.oasis.opendocument.text"},
      {"META-INF/manifest.xml",
       head + "<manifest:manifest "
              "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
              "<manifest:file-entry manifest:full-path=\"/\" "
              "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
              "</manifest:manifest>"},
      {"meta.xml", head + "<office:document-meta " + kOdfNs + "><office:meta>" + o.meta +
                       "</office:meta></office:document-meta>"},
      {"styles.xml", head + "<office:document-styles " + kOdfNs + "><office:font-face-decls>" +
                         o.fonts + "</office:font-face-decls><office:styles>" + o.defaults +
                         o.styles + "</office:styles></office:document-styles>"},
      {"content.xml", head + "<office:document-content " + kOdfNs + "><office:automatic-styles>" +
                          o.automatic + "</office:automatic-styles><office:body><office:text>" +
                          o.body + "</office:text></office:body></office:document-content>"},
  };
}

/// The same document as one flat XML file (.fodt).
inline std::string flatOdt(const OdtParts& o) {
  return std::string("<?xml version=\"1.0\"?><office:document ") + kOdfNs +
         " office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:meta>" + o.meta +
         "</office:meta><office:font-face-decls>" + o.fonts +
         "</office:font-face-decls><office:styles>" + o.defaults + o.styles +
         "</office:styles><office:automatic-styles>" + o.automatic +
         "</office:automatic-styles><office:body><office:text>" + o.body +
         "</office:text></office:body></office:document>";
}

/// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "quillet-office-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp");
    path_ = t;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace quillet::test
