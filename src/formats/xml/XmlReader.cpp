#include "formats/xml/XmlReader.h"

// The amplification limits are declared for builds with DTD support, as
// Debian's is.
#define XML_DTD
#include <expat.h>

#include <exception>
#include <memory>

#include "formats/zip/ZipPackage.h"
#include "util/Errors.h"

namespace quillet::xml {

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

/// Bytes expat may hold waiting for the end of one token (a name, an
/// attribute value, a comment) before the document is taken as damaged.
constexpr std::int64_t kMaxPendingBytes = std::int64_t{32} << 20;

struct Parse {
  XML_Parser parser = nullptr;
  XmlHandler* handler = nullptr;
  const XmlReader* reader = nullptr;
  std::vector<XmlBinding> bindings;
  std::vector<std::uint32_t> bound;  ///< bindings.size() before each open element
  int depth = 0;
  std::int64_t lastEvent = 0;  ///< where the last element or text began
  std::exception_ptr failure;
  std::string refused;  ///< why the parse was stopped, when not by an exception

  void stop(std::string why) {
    if (refused.empty() && !failure) refused = std::move(why);
    XML_StopParser(parser, XML_FALSE);
  }
  bool stopped() const { return failure || !refused.empty(); }
};

void split(const Parse& p, const char* name, int& ns, std::string_view& local) {
  const std::string_view n(name);
  const std::size_t colon = n.find(':');
  if (colon == std::string_view::npos) {
    ns = resolvePrefix(p.bindings, {});
    local = n;
    return;
  }
  ns = resolvePrefix(p.bindings, n.substr(0, colon));
  local = n.substr(colon + 1);
}

void XMLCALL onStart(void* data, const char* name, const char** attrs) {
  auto& p = *static_cast<Parse*>(data);
  if (p.stopped()) return;
  if (++p.depth > kMaxXmlDepth) return p.stop("elements nest too deep");
  p.lastEvent = XML_GetCurrentByteIndex(p.parser);
  p.bound.push_back(static_cast<std::uint32_t>(p.bindings.size()));
  for (const char** a = attrs; *a; a += 2) {
    const std::string_view n(*a);
    if (!n.starts_with("xmlns")) continue;
    if (n.size() == 5)
      p.bindings.push_back({std::string(), p.reader->nsOf(a[1])});
    else if (n[5] == ':')
      p.bindings.push_back({std::string(n.substr(6)), p.reader->nsOf(a[1])});
  }
  int ns;
  std::string_view local;
  split(p, name, ns, local);
  XmlAttributes a(attrs, &p.bindings);
  try {
    p.handler->start(ns, local, a);
  } catch (...) {
    p.failure = std::current_exception();
    XML_StopParser(p.parser, XML_FALSE);
  }
}

void XMLCALL onEnd(void* data, const char* name) {
  auto& p = *static_cast<Parse*>(data);
  if (p.stopped()) return;
  --p.depth;
  p.lastEvent = XML_GetCurrentByteIndex(p.parser);
  int ns;
  std::string_view local;
  split(p, name, ns, local);
  try {
    p.handler->end(ns, local);
  } catch (...) {
    p.failure = std::current_exception();
    XML_StopParser(p.parser, XML_FALSE);
  }
  if (!p.bound.empty()) {
    p.bindings.resize(p.bound.back());
    p.bound.pop_back();
  }
}

void XMLCALL onText(void* data, const char* s, int len) {
  auto& p = *static_cast<Parse*>(data);
  if (p.stopped()) return;
  p.lastEvent = XML_GetCurrentByteIndex(p.parser);
  try {
    p.handler->text(std::string_view(s, static_cast<std::size_t>(len)));
  } catch (...) {
    p.failure = std::current_exception();
    XML_StopParser(p.parser, XML_FALSE);
  }
}

void XMLCALL onEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                          const XML_Char*, const XML_Char*, const XML_Char*) {
  static_cast<Parse*>(data)->stop("it declares entities");
}

int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                             const XML_Char*) {
  return XML_STATUS_ERROR;  // never loaded
}

struct ParserFree {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

}  // namespace

int resolvePrefix(const std::vector<XmlBinding>& bindings, std::string_view prefix) {
  for (auto b = bindings.rbegin(); b != bindings.rend(); ++b)
    if (b->prefix == prefix) return b->ns;
  return -1;
}

const char* XmlAttributes::get(int ns, std::string_view local) const {
  for (const char** a = a_; a && *a; a += 2) {
    const std::string_view n(a[0]);
    const std::size_t colon = n.find(':');
    if (colon == std::string_view::npos) {
      // An attribute without a prefix is in no namespace.
      if (ns == -1 && n == local) return a[1];
      continue;
    }
    if (n.substr(colon + 1) != local || ns < 0) continue;
    if (resolvePrefix(*bindings_, n.substr(0, colon)) == ns) return a[1];
  }
  return nullptr;
}

XmlReader::XmlReader(std::initializer_list<XmlNamespace> namespaces, std::string name,
                     std::string part)
    : name_(std::move(name)), part_(std::move(part)) {
  for (const XmlNamespace& n : namespaces) {
    uris_.emplace_back(n.uri);
    ids_.push_back(n.id);
  }
}

int XmlReader::nsOf(std::string_view uri) const {
  for (std::size_t i = 0; i < uris_.size(); ++i)
    if (uris_[i] == uri) return ids_[i];
  return -1;
}

void XmlReader::parse(std::string_view bytes, XmlHandler& handler) {
  StringSource s(bytes);
  parse(s, handler);
}

void XmlReader::parse(ByteSource& source, XmlHandler& handler) {
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) throw std::bad_alloc();
  XML_Parser x = parser.get();
  Parse p;
  p.parser = x;
  p.handler = &handler;
  p.reader = this;
  p.bindings.push_back({"xml", nsOf(kXmlNamespace)});
  XML_SetUserData(x, &p);
  XML_SetElementHandler(x, onStart, onEnd);
  XML_SetCharacterDataHandler(x, onText);
  XML_SetEntityDeclHandler(x, onEntityDecl);
  XML_SetExternalEntityRefHandler(x, onExternalEntity);
  XML_SetParamEntityParsing(x, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(x, 100.0f);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(x, 8u << 20);

  auto where = [&]() {
    std::string w = part_.empty() ? std::string() : part_ + ": ";
    return w + "line " + std::to_string(XML_GetCurrentLineNumber(x));
  };
  std::int64_t fed = 0;
  for (;;) {
    const std::string_view block = source.read();
    const bool last = block.empty();
    const XML_Status st =
        XML_Parse(x, block.data(), static_cast<int>(block.size()), last ? XML_TRUE : XML_FALSE);
    if (p.failure) std::rethrow_exception(p.failure);
    if (!p.refused.empty()) throw FileError(zip::damagedMessage(name_, where() + ": " + p.refused));
    if (st != XML_STATUS_OK)
      throw FileError(
          zip::damagedMessage(name_, where() + ": " + XML_ErrorString(XML_GetErrorCode(x))));
    fed += static_cast<std::int64_t>(block.size());
    if (fed - p.lastEvent > kMaxPendingBytes)
      throw FileError(zip::damagedMessage(name_, where() + ": a token too long"));
    if (last) break;
  }
}

}  // namespace quillet::xml
