#pragma once
// Streaming XML for the readers of office documents, over expat: elements and
// text are handed to a handler as they are parsed, each name as the id of
// its namespace and its local name. Prefixes are resolved here, from the
// xmlns declarations in scope, rather than by expat's namespace processing,
// which builds a "URI local" string for every name and doubles the time of
// a parse. External entities are
// never loaded, a document type declaration that declares entities is
// refused, entity expansion is held to expat's amplification limits, and
// elements nest at most kMaxXmlDepth deep.
//
// A large part is read in a pipeline: one thread inflates it and cuts it
// into balanced runs of elements, a few more parse those runs into recorded
// events, and the calling thread replays the events to the handler in
// document order, parsing what lies between the runs (the prologue, the
// closing tags of the elements the runs sit in) itself. The handler sees
// the same elements and text, from the calling thread, as from a parse in
// one piece; an error names the same line (expat may word a fault after
// the root element by how its input came in blocks, either way).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "util/ByteSource.h"

namespace quillet::xml {

constexpr int kMaxXmlDepth = 4096;

/// A namespace prefix in scope, and the namespace id its URI has.
struct XmlBinding {
  std::string prefix;  ///< empty for the default namespace
  int ns;
};

/// Attributes of an element, as expat gives them: name, value, name, value...
/// Names are "prefix:local"; prefixes are resolved against the bindings in
/// scope.
class XmlAttributes {
 public:
  XmlAttributes(const char** a, const std::vector<XmlBinding>* bindings)
      : a_(a), bindings_(bindings) {}
  /// The value of attribute (ns, local), or nullptr. ns is an index into the
  /// reader's namespace table, or -1 for no namespace.
  const char* get(int ns, std::string_view local) const;
  /// As get(), an empty view for a missing one.
  std::string_view value(int ns, std::string_view local) const {
    const char* v = get(ns, local);
    return v ? std::string_view(v) : std::string_view();
  }
  /// The names and values as expat gives them, and the bindings they are
  /// resolved against (for a handler that keeps an element to read again).
  const char* const* raw() const { return a_; }
  const std::vector<XmlBinding>* bindings() const { return bindings_; }

 private:
  const char** a_;
  const std::vector<XmlBinding>* bindings_;
};

/// The namespace id of `prefix` among `bindings` (the last bound wins); -1
/// when it is bound to none the reader knows, or not bound.
int resolvePrefix(const std::vector<XmlBinding>& bindings, std::string_view prefix);

/// Receives a document's elements and text.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  /// ns: index into the namespace table given to the reader, -1 for one not
  /// in it (or none).
  virtual void start(int ns, std::string_view local, const XmlAttributes& attrs) = 0;
  virtual void end(int ns, std::string_view local) = 0;
  /// Character data (UTF-8), in pieces of any size.
  virtual void text(std::string_view utf8) = 0;
};

/// One namespace the handler knows, by index; several URIs may share one
/// index (a strict and a transitional form of the same vocabulary).
struct XmlNamespace {
  int id;
  const char* uri;
};

/// When a part is read in a pipeline, and in runs of what size.
struct XmlSplitting {
  std::size_t from = std::size_t{1} << 20;    ///< parts shorter than this are parsed in one piece
  std::size_t run = std::size_t{128} << 10;   ///< bytes a run aims for
  std::size_t maxRun = std::size_t{2} << 20;  ///< a longer one is parsed in one piece
  int workers = 3;                            ///< threads that parse runs; 0: never split
};

class XmlReader {
 public:
  /// `name`: the file, for messages; `part`: the part within it ("" for a
  /// single-file document).
  XmlReader(std::initializer_list<XmlNamespace> namespaces, std::string name, std::string part);
  /// Parses the whole of `source` into `handler`. Throws FileError "Cannot
  /// open NAME: it is damaged (PART: line N: why)" for bad XML; an exception
  /// thrown by the handler stops the parse and is passed on.
  void parse(ByteSource& source, XmlHandler& handler);
  void parse(std::string_view bytes, XmlHandler& handler);
  /// For tests and benchmarks: when and how a part is split.
  void setSplitting(const XmlSplitting& s) { splitting_ = s; }

  /// Splits expat's "URI local" name into the namespace id and the local name.
  int nsOf(std::string_view uri) const;

 private:
  std::vector<std::string> uris_;
  std::vector<int> ids_;
  std::string name_;
  std::string part_;
  XmlSplitting splitting_;
};

}  // namespace quillet::xml
