#include "formats/ContentKind.h"

#include <expat.h>
#include <zip.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "util/Errors.h"

namespace quillet {

namespace {

constexpr std::string_view kZipLocal = "PK\x03\x04";
constexpr std::string_view kZipEmpty = "PK\x05\x06";
constexpr std::string_view kZipSpanned = "PK\x07\x08";
constexpr std::string_view kOle = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

constexpr const char* kPassword =
    "it is protected by a password; save it without one from the program that protected it";
constexpr const char* kOldWord =
    "it is an old binary Word document (.doc); save it as .docx or .rtf";
constexpr const char* kOldOffice = "it is an old binary Office document; save it as .docx or .rtf";
constexpr const char* kZipArchive = "it is a ZIP archive, not a Word or OpenDocument text";
constexpr const char* kDamagedZip = "it is a damaged ZIP archive";

struct Signature {
  std::string_view bytes;
  std::size_t at;  ///< where the bytes stand
  const char* what;
};

/// Binary kinds a user may pick by mistake, by the bytes they start with.
constexpr std::array kSignatures{
    Signature{"%PDF-", 0, "it is a PDF document"},
    Signature{"\x89PNG\r\n\x1A\n", 0, "it is a PNG image"},
    Signature{"\xFF\xD8\xFF", 0, "it is a JPEG image"},
    Signature{"GIF87a", 0, "it is a GIF image"},
    Signature{"GIF89a", 0, "it is a GIF image"},
    Signature{"WEBP", 8, "it is a WebP image"},
    Signature{"II*\0", 0, "it is a TIFF image"},
    Signature{"MM\0*", 0, "it is a TIFF image"},
    Signature{"\x1F\x8B", 0, "it is a compressed (gzip) file"},
    Signature{"\xFD"
              "7zXZ\0",
              0, "it is a compressed (xz) file"},
    Signature{"7z\xBC\xAF\x27\x1C", 0, "it is a 7-Zip archive"},
    Signature{"Rar!\x1A\x07", 0, "it is a RAR archive"},
    Signature{"\x7F"
              "ELF",
              0, "it is a program"},
};

bool hasAt(std::string_view s, std::string_view what, std::size_t at = 0) {
  return s.size() >= at + what.size() && s.substr(at, what.size()) == what;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// `s` starts with the lower-case ASCII `word`, in any case.
bool startsNoCase(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (lower(s[i]) != word[i]) return false;
  return true;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

/// `s` starts with the tag name `name` ("<html") ended as a name is.
bool startsWithTag(std::string_view s, std::string_view name) {
  if (!startsNoCase(s, name)) return false;
  if (s.size() == name.size()) return true;
  const char c = s[name.size()];
  return isSpace(c) || c == '>' || c == '/';
}

/// What an OpenDocument media type means here.
ContentVerdict openDocumentKind(std::string_view mediaType, ContentKind textKind) {
  constexpr std::string_view kPrefix = "application/vnd.oasis.opendocument.";
  if (mediaType == "application/vnd.oasis.opendocument.text" ||
      mediaType == "application/vnd.oasis.opendocument.text-template")
    return {textKind, {}};
  std::string_view rest = mediaType.substr(std::min(mediaType.size(), kPrefix.size()));
  if (rest.starts_with("spreadsheet")) return {ContentKind::Other, "it is a spreadsheet"};
  if (rest.starts_with("presentation")) return {ContentKind::Other, "it is a presentation"};
  if (rest.starts_with("graphics")) return {ContentKind::Other, "it is a drawing"};
  return {ContentKind::Other, "it is an OpenDocument file that is no text document"};
}

/// A flat OpenDocument file: the root element office:document, its kind in
/// its office:mimetype attribute (taken as text when the head does not show
/// it).
std::optional<ContentVerdict> flatOpenDocument(std::string_view s) {
  if (!hasAt(s, "<office:document") || s.size() < 17 || (!isSpace(s[16]) && s[16] != '>'))
    return std::nullopt;
  const std::size_t end = s.find('>');
  const std::string_view tag = s.substr(0, end);
  const std::size_t at = tag.find("office:mimetype=");
  if (at == std::string_view::npos || at + 17 >= tag.size())
    return ContentVerdict{ContentKind::FlatOdt, {}};
  const char quote = tag[at + 16];
  const std::size_t close = tag.find(quote, at + 17);
  return openDocumentKind(tag.substr(at + 17, close - (at + 17)), ContentKind::FlatOdt);
}

/// The start of a markup file after a byte-order mark, white space, comments
/// and an XML declaration or processing instructions.
std::string_view markupStart(std::string_view s) {
  if (hasAt(s, "\xEF\xBB\xBF")) s.remove_prefix(3);
  for (;;) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    if (hasAt(s, "<!--")) {
      const std::size_t end = s.find("-->", 4);
      if (end == std::string_view::npos) return {};
      s.remove_prefix(end + 3);
    } else if (hasAt(s, "<?")) {
      const std::size_t end = s.find("?>", 2);
      if (end == std::string_view::npos) return {};
      s.remove_prefix(end + 2);
    } else {
      return s;
    }
  }
}

std::optional<ContentVerdict> markupKind(std::string_view head) {
  const std::string_view s = markupStart(head);
  if (auto odt = flatOpenDocument(s)) return odt;
  if (startsNoCase(s, "<!doctype") && s.size() > 9 && isSpace(s[9])) {
    std::string_view rest = s.substr(10);
    while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
    if (startsWithTag(rest, "html")) return ContentVerdict{ContentKind::Html, {}};
  }
  for (std::string_view tag : {"<html", "<head", "<body", "<meta", "<title"})
    if (startsWithTag(s, tag)) return ContentVerdict{ContentKind::Html, {}};
  return std::nullopt;
}

// --- Parts of a package ---

/// The elements of a small XML part, by local name (the prefix dropped),
/// with their attributes the same way. No entity is expanded: a part that
/// declares any is given up at the declaration.
void forEachElement(
    std::string_view xml,
    const std::function<void(std::string_view, const std::map<std::string, std::string>&)>& f) {
  struct Ctx {
    const std::function<void(std::string_view, const std::map<std::string, std::string>&)>* f;
    XML_Parser parser;
  } ctx{&f, XML_ParserCreate(nullptr)};
  if (!ctx.parser) return;
  XML_SetUserData(ctx.parser, &ctx);
  XML_SetElementHandler(
      ctx.parser,
      [](void* data, const XML_Char* name, const XML_Char** atts) {
        auto* c = static_cast<Ctx*>(data);
        std::map<std::string, std::string> attributes;
        for (int i = 0; atts[i] && atts[i + 1]; i += 2) {
          const char* colon = std::strrchr(atts[i], ':');
          attributes[colon ? colon + 1 : atts[i]] = atts[i + 1];
        }
        const char* colon = std::strrchr(name, ':');
        (*c->f)(colon ? colon + 1 : name, attributes);
      },
      nullptr);
  XML_SetEntityDeclHandler(
      ctx.parser, [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                     const XML_Char*, const XML_Char*, const XML_Char*) {
        XML_StopParser(static_cast<Ctx*>(data)->parser, XML_FALSE);
      });
  XML_Parse(ctx.parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
  XML_ParserFree(ctx.parser);
}

class Package {
 public:
  explicit Package(const std::string& path) {
    int error = 0;
    zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
  }
  ~Package() {
    if (zip_) zip_discard(zip_);
  }
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  bool open() const { return zip_ != nullptr; }
  bool has(const std::string& name) const { return index(name) >= 0; }

  bool encrypted(const std::string& name) const {
    zip_stat_t st;
    const zip_int64_t i = index(name);
    return i >= 0 && zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
           (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  }

  /// The part's first `limit` bytes; nothing when it is missing or unreadable.
  std::optional<std::string> part(const std::string& name, std::size_t limit = 1 << 20) const {
    const zip_int64_t i = index(name);
    if (i < 0) return std::nullopt;
    zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(i), 0);
    if (!f) return std::nullopt;
    std::string out;
    char buf[16384];
    while (out.size() < limit) {
      const zip_int64_t n = zip_fread(f, buf, std::min(sizeof buf, limit - out.size()));
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    zip_fclose(f);
    return out;
  }

 private:
  zip_int64_t index(const std::string& name) const {
    return zip_name_locate(zip_, name.c_str(), 0);
  }
  zip_t* zip_ = nullptr;
};

std::string trimmed(std::string s) {
  while (!s.empty() && isSpace(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  return s.substr(i);
}

/// An OpenDocument package: a text unless its type says otherwise, and
/// protected when its manifest describes encrypted parts.
ContentVerdict openDocumentPackage(const Package& zip, const std::string& mediaType) {
  ContentVerdict v = openDocumentKind(mediaType, ContentKind::Odt);
  if (v.kind != ContentKind::Odt) return v;
  bool encrypted = zip.encrypted("content.xml");
  if (auto manifest = zip.part("META-INF/manifest.xml"))
    forEachElement(*manifest, [&](std::string_view name, const auto&) {
      if (name == "encryption-data") encrypted = true;
    });
  if (encrypted) return {ContentKind::Other, kPassword};
  return v;
}

/// The media type the package's own manifest gives its root ("/").
std::string manifestRootType(const Package& zip) {
  std::string type;
  if (auto manifest = zip.part("META-INF/manifest.xml"))
    forEachElement(*manifest, [&](std::string_view name, const auto& atts) {
      auto path = atts.find("full-path");
      auto media = atts.find("media-type");
      if (name == "file-entry" && path != atts.end() && path->second == "/" && media != atts.end())
        type = media->second;
    });
  return type;
}

/// An Office Open XML package: its main part is the target of the package's
/// officeDocument relationship, and its content type tells a Word document
/// from a workbook or a presentation.
std::optional<ContentVerdict> officePackage(const Package& zip) {
  std::string main;
  if (auto rels = zip.part("_rels/.rels"))
    forEachElement(*rels, [&](std::string_view name, const auto& atts) {
      auto type = atts.find("Type");
      auto target = atts.find("Target");
      if (name == "Relationship" && type != atts.end() && target != atts.end() && main.empty() &&
          type->second.ends_with("/officeDocument"))
        main = target->second;
    });
  if (main.empty()) {
    if (zip.has("word/document.xml")) return ContentVerdict{ContentKind::Docx, {}};
    return std::nullopt;
  }
  if (!main.empty() && main.front() == '/') main.erase(0, 1);
  std::string contentType;
  if (auto types = zip.part("[Content_Types].xml")) {
    const std::size_t dot = main.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : main.substr(dot + 1);
    std::string byExtension;
    forEachElement(*types, [&](std::string_view name, const auto& atts) {
      auto type = atts.find("ContentType");
      if (type == atts.end()) return;
      auto part = atts.find("PartName");
      auto ext = atts.find("Extension");
      if (name == "Override" && part != atts.end() && part->second == "/" + main)
        contentType = type->second;
      if (name == "Default" && ext != atts.end() && ext->second == extension)
        byExtension = type->second;
    });
    if (contentType.empty()) contentType = byExtension;
  }
  const auto has = [&](const char* s) { return contentType.find(s) != std::string::npos; };
  if (has("wordprocessingml") || has("ms-word.document") || has("ms-word.template") ||
      (contentType.empty() && main.starts_with("word/"))) {
    if (zip.encrypted(main)) return ContentVerdict{ContentKind::Other, kPassword};
    return ContentVerdict{ContentKind::Docx, {}};
  }
  if (has("spreadsheetml") || has("ms-excel"))
    return ContentVerdict{ContentKind::Other, "it is a spreadsheet"};
  if (has("presentationml") || has("ms-powerpoint"))
    return ContentVerdict{ContentKind::Other, "it is a presentation"};
  return std::nullopt;
}

ContentVerdict zipContent(const std::string& path) {
  const Package zip(path);
  if (!zip.open()) return {ContentKind::Other, kDamagedZip};
  if (auto mimetype = zip.part("mimetype", 256)) {
    const std::string type = trimmed(*mimetype);
    if (type == "application/epub+zip") return {ContentKind::Other, "it is an EPUB book"};
    if (type.starts_with("application/vnd.oasis.opendocument."))
      return openDocumentPackage(zip, type);
  }
  if (auto office = officePackage(zip)) return *office;
  const std::string rootType = manifestRootType(zip);
  if (rootType.starts_with("application/vnd.oasis.opendocument."))
    return openDocumentPackage(zip, rootType);
  if (zip.has("META-INF/container.xml") && zip.has("mimetype"))
    return {ContentKind::Other, "it is an EPUB book"};
  return {ContentKind::Other, kZipArchive};
}

/// An OLE compound file: a directory entry names each stream (up to 32
/// UTF-16 units, its length in bytes after them), and entries start at
/// multiples of 128 bytes in the file whatever its sector size. A Word
/// document protected by a password is such a file with an EncryptionInfo
/// stream; an old binary Word file has a WordDocument stream. Names compare
/// without regard to case, as the format's own directory does.
ContentVerdict oleContent(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) throw cannotOpen(path);
  const auto entryName = [](const unsigned char* e, std::string_view name) {
    const unsigned length = e[64] | (e[65] << 8);
    if (length != 2 * (name.size() + 1)) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (lower(static_cast<char>(e[2 * i])) != lower(name[i]) || e[2 * i + 1] != 0) return false;
    return true;
  };
  bool word = false;
  std::vector<unsigned char> block(128 * 1024);
  for (;;) {
    const std::size_t n = std::fread(block.data(), 1, block.size(), f.get());
    for (std::size_t at = 0; at + 128 <= n; at += 128) {
      const unsigned char* e = block.data() + at;
      if (entryName(e, "EncryptionInfo") || entryName(e, "EncryptedPackage"))
        return {ContentKind::Other, kPassword};
      if (entryName(e, "WordDocument")) word = true;
    }
    if (n < block.size()) break;
  }
  return {ContentKind::Other, word ? kOldWord : kOldOffice};
}

}  // namespace

ContentVerdict contentOfHead(std::string_view head) {
  head = head.substr(0, kContentHeadBytes);
  if (hasAt(head, "{\\rtf")) return {ContentKind::Rtf, {}};
  if (hasAt(head, kZipLocal) || hasAt(head, kZipEmpty) || hasAt(head, kZipSpanned))
    return {ContentKind::Other, {}};
  if (hasAt(head, kOle)) return {ContentKind::Other, {}};
  for (const Signature& s : kSignatures)
    if (hasAt(head, s.bytes, s.at) && (s.at == 0 || hasAt(head, "RIFF")))
      return {ContentKind::Other, s.what};
  if (auto markup = markupKind(head)) return *markup;
  return {ContentKind::Text, {}};
}

ContentVerdict contentOfFile(const std::string& path) {
  std::string head;
  {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) throw cannotOpen(path);
    head.resize(kContentHeadBytes);
    head.resize(std::fread(head.data(), 1, head.size(), f.get()));
    if (std::ferror(f.get())) throw cannotOpen(path);
  }
  if (hasAt(head, kZipLocal) || hasAt(head, kZipEmpty) || hasAt(head, kZipSpanned))
    return zipContent(path);
  if (hasAt(head, kOle)) return oleContent(path);
  return contentOfHead(head);
}

bool plainlyNotText(std::string_view head) {
  head = head.substr(0, kContentHeadBytes);
  if (head.find('\0') != std::string_view::npos) return true;
  return contentOfHead(head).kind == ContentKind::Other;
}

}  // namespace quillet
