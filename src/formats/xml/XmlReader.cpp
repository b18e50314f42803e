#include "formats/xml/XmlReader.h"

// The amplification limits are declared for builds with DTD support, as
// Debian's is.
#define XML_DTD
#include <expat.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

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
  std::int64_t consumed = 0;   ///< where the last element's tag ended
  bool replaying = false;      ///< events come from a recorded run, not from `parser`
  std::exception_ptr failure;
  std::string refused;  ///< why the parse was stopped, when not by an exception

  void stop(std::string why) {
    if (refused.empty() && !failure) refused = std::move(why);
    if (!replaying) XML_StopParser(parser, XML_FALSE);
  }
  void fail() {
    failure = std::current_exception();
    if (!replaying) XML_StopParser(parser, XML_FALSE);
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

void startElement(Parse& p, const char* name, const char** attrs) {
  if (++p.depth > kMaxXmlDepth) return p.stop("elements nest too deep");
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
    p.fail();
  }
}

void endElement(Parse& p, const char* name) {
  --p.depth;
  int ns;
  std::string_view local;
  split(p, name, ns, local);
  try {
    p.handler->end(ns, local);
  } catch (...) {
    p.fail();
  }
  if (!p.bound.empty()) {
    p.bindings.resize(p.bound.back());
    p.bound.pop_back();
  }
}

void characters(Parse& p, std::string_view s) {
  try {
    p.handler->text(s);
  } catch (...) {
    p.fail();
  }
}

std::int64_t tagEnd(XML_Parser x) {
  return XML_GetCurrentByteIndex(x) + XML_GetCurrentByteCount(x);
}

void XMLCALL onStart(void* data, const char* name, const char** attrs) {
  auto& p = *static_cast<Parse*>(data);
  if (p.stopped()) return;
  p.lastEvent = XML_GetCurrentByteIndex(p.parser);
  startElement(p, name, attrs);
  p.consumed = tagEnd(p.parser);
}

void XMLCALL onEnd(void* data, const char* name) {
  auto& p = *static_cast<Parse*>(data);
  if (p.stopped()) return;
  p.lastEvent = XML_GetCurrentByteIndex(p.parser);
  endElement(p, name);
  p.consumed = tagEnd(p.parser);
}

void XMLCALL onText(void* data, const char* s, int len) {
  auto& p = *static_cast<Parse*>(data);
  if (p.stopped()) return;
  p.lastEvent = XML_GetCurrentByteIndex(p.parser);
  characters(p, std::string_view(s, static_cast<std::size_t>(len)));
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
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserFree>;

void secure(XML_Parser x) {
  XML_SetExternalEntityRefHandler(x, onExternalEntity);
  XML_SetParamEntityParsing(x, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(x, 100.0f);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(x, 8u << 20);
}

// ---- Runs: balanced stretches of content parsed apart ----------------------

/// A run's events, recorded by the thread that parsed it:
///   'S' name NUL count(u32) (attribute NUL value NUL)*count
///   'E' name NUL
///   'T' length(u32) bytes
///   'X' line(u64) why NUL       (the run's parse failed there)
struct Run {
  std::string bytes;
  int depth = 0;  ///< the depth of the elements the run is in
  std::string events;
  std::uint64_t newlines = 0;
  std::exception_ptr failure;  ///< out of memory while parsing it
  bool done = false;
};

/// Line breaks as expat counts them: LF, CR LF, or a CR alone.
std::uint64_t lineBreaks(std::string_view s) {
  auto n = static_cast<std::uint64_t>(std::count(s.begin(), s.end(), '\n'));
  for (std::size_t i = s.find('\r'); i != std::string_view::npos; i = s.find('\r', i + 1))
    if (i + 1 == s.size() || s[i + 1] != '\n') ++n;
  return n;
}

template <typename T>
void put(std::string& out, T v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.append(b, sizeof v);
}

template <typename T>
T take(const char*& at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  at += sizeof v;
  return v;
}

struct Recorder {
  XML_Parser parser = nullptr;
  Run* run = nullptr;
  int depth = 0;                             ///< inside the wrapper element
  std::size_t lastText = std::string::npos;  ///< where the last text event's length is
  bool stopped = false;

  void error(const char* why) {
    std::string& e = run->events;
    e += 'X';
    put<std::uint64_t>(e, XML_GetCurrentLineNumber(parser));
    e += why;
    e += '\0';
    stopped = true;
  }
};

void XMLCALL recordStart(void* data, const char* name, const char** attrs) {
  auto& r = *static_cast<Recorder*>(data);
  if (r.stopped) return;
  if (r.depth++ == 0) return;  // the wrapper
  if (r.run->depth + r.depth - 1 > kMaxXmlDepth) {
    r.error("elements nest too deep");
    XML_StopParser(r.parser, XML_FALSE);
    return;
  }
  std::string& e = r.run->events;
  r.lastText = std::string::npos;
  e += 'S';
  e.append(name, std::strlen(name) + 1);
  std::uint32_t n = 0;
  for (const char** a = attrs; *a; a += 2) ++n;
  put(e, n);
  for (const char** a = attrs; *a; ++a) e.append(*a, std::strlen(*a) + 1);
}

void XMLCALL recordEnd(void* data, const char* name) {
  auto& r = *static_cast<Recorder*>(data);
  if (r.stopped) return;
  if (--r.depth == 0) return;
  std::string& e = r.run->events;
  r.lastText = std::string::npos;
  e += 'E';
  e.append(name, std::strlen(name) + 1);
}

void XMLCALL recordText(void* data, const char* s, int len) {
  auto& r = *static_cast<Recorder*>(data);
  if (r.stopped) return;
  std::string& e = r.run->events;
  const auto n = static_cast<std::uint32_t>(len);
  if (r.lastText != std::string::npos) {
    // Text in pieces (at a reference, a line end) goes over as one.
    std::uint32_t had;
    std::memcpy(&had, e.data() + r.lastText, sizeof had);
    had += n;
    std::memcpy(e.data() + r.lastText, &had, sizeof had);
  } else {
    e += 'T';
    r.lastText = e.size();
    put(e, n);
  }
  e.append(s, n);
}

void parseRun(Run& run) {
  run.newlines = lineBreaks(run.bytes);
  run.events.reserve(run.bytes.size() + run.bytes.size() / 4);
  ParserPtr parser(XML_ParserCreate("UTF-8"));
  if (!parser) throw std::bad_alloc();
  XML_Parser x = parser.get();
  Recorder r;
  r.parser = x;
  r.run = &run;
  XML_SetUserData(x, &r);
  XML_SetElementHandler(x, recordStart, recordEnd);
  XML_SetCharacterDataHandler(x, recordText);
  secure(x);
  // The run is content: it is parsed inside an element of its own, which
  // no tag in it can close (the cut is made before any end tag that would
  // close an element the run is in).
  bool ok = XML_Parse(x, "<_>", 3, XML_FALSE) == XML_STATUS_OK &&
            XML_Parse(x, run.bytes.data(), static_cast<int>(run.bytes.size()), XML_FALSE) ==
                XML_STATUS_OK &&
            XML_Parse(x, "</_>", 4, XML_TRUE) == XML_STATUS_OK;
  if (!ok && !r.stopped) r.error(XML_ErrorString(XML_GetErrorCode(x)));
}

/// What the cutting thread hands to the parsing one, in document order:
/// bytes to parse itself, a run parsed apart, the end, or a failure.
struct Piece {
  std::string bytes;
  std::shared_ptr<Run> run;
  std::exception_ptr failure;
  bool end = false;
};

/// Finds where a part may be cut: the positions right after a tag, in
/// content, with the depth of elements there, as a tokenizer that knows
/// only what XML's content may hold (tags with quoted values, comments,
/// CDATA sections, processing instructions). A document type declaration,
/// an encoding other than UTF-8, or anything it does not follow turns
/// cutting off for the rest of the part: it is all parsed in one piece.
class Cutter {
 public:
  Cutter(const XmlSplitting& s, std::function<void(Piece)> emit) : s_(s), emit_(std::move(emit)) {}

  void feed(std::string_view block) {
    for (std::size_t at = 0; at < block.size(); at += kSlice) {
      buf_.append(block.substr(at, kSlice));
      scan();
      flush();
    }
  }
  void finish() {
    if (run_) demote();
    if (!buf_.empty()) give(buf_.size());
    Piece p;
    p.end = true;
    emit_(std::move(p));
  }

 private:
  static constexpr std::size_t kSlice = 64 * 1024;
  enum class Mode { Start, Content, Tag, Comment, Cdata, Pi, Off };

  void off() {
    if (run_) demote();
    mode_ = Mode::Off;
  }

  /// Bytes up to `n` go to the parsing thread as they are.
  void give(std::size_t n) {
    Piece p;
    p.bytes.assign(buf_, 0, n);
    emit_(std::move(p));
    drop(n);
  }
  void cutRun(std::size_t n) {
    if (n > 0) {
      auto r = std::make_shared<Run>();
      r->bytes.assign(buf_, 0, n);
      r->depth = runDepth_;
      Piece p;
      p.run = std::move(r);
      emit_(std::move(p));
      drop(n);
    }
  }
  void drop(std::size_t n) {
    buf_.erase(0, n);
    pos_ -= n;
  }
  /// A run that grew too long without a place to cut goes as bytes.
  void demote() {
    run_ = false;
    give(pos_);
  }
  void flush() {
    if (mode_ == Mode::Off) {
      give(buf_.size());
    } else if (run_) {
      if (pos_ > s_.maxRun) demote();
    } else if (pos_ >= kSlice) {
      give(pos_);
    }
  }

  bool prologue() {
    // Wait for the XML declaration, if any, to be whole.
    std::string_view b(buf_);
    std::size_t at = 0;
    if (b.starts_with("\xEF\xBB\xBF")) at = 3;
    if (b.size() < at + 2) return false;
    if (b[at] != '<' || b[at + 1] == '\0') {
      off();
      return true;
    }
    if (b.size() < at + 5 && std::string_view("<?xml").starts_with(b.substr(at))) return false;
    if (b.substr(at).starts_with("<?xml")) {
      const std::size_t close = b.find("?>", at);
      if (close == std::string_view::npos) {
        if (b.size() > 4096) off();
        return b.size() > 4096;
      }
      std::string decl(b.substr(at, close - at));
      for (char& c : decl) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::size_t enc = decl.find("encoding");
      if (enc != std::string::npos && decl.find("utf-8", enc) == std::string::npos) {
        off();
        return true;
      }
    }
    pos_ = at;
    mode_ = Mode::Content;
    return true;
  }

  void scan() {
    if (mode_ == Mode::Start && !prologue()) return;
    while (pos_ < buf_.size()) {
      // Taken again each time round: a cut moves the bytes.
      const std::string_view b(buf_);
      switch (mode_) {
        case Mode::Start:
        case Mode::Off:
          return;
        case Mode::Content: {
          const std::size_t lt = b.find('<', pos_);
          if (lt == std::string_view::npos) {
            pos_ = b.size();
            return;
          }
          if (lt + 9 > b.size() && b[lt + 1 < b.size() ? lt + 1 : lt] == '!') {
            pos_ = lt;  // "<!" needs its next bytes to be told apart
            return;
          }
          if (lt + 1 >= b.size()) {
            pos_ = lt;
            return;
          }
          const char c = b[lt + 1];
          if (c == '/') {
            if (run_ && depth_ == runDepth_) {
              // This closes the element the run is in: the run ends here,
              // and the tag is parsed with what lies around the runs.
              cutRun(lt);
              run_ = false;
              break;
            }
            endTag_ = true;
            slash_ = false;
            quote_ = 0;
            mode_ = Mode::Tag;
            pos_ = lt + 2;
          } else if (c == '?') {
            mode_ = Mode::Pi;
            pos_ = lt + 2;
          } else if (c == '!') {
            if (b.compare(lt, 4, "<!--") == 0) {
              mode_ = Mode::Comment;
              pos_ = lt + 4;
            } else if (b.compare(lt, 9, "<![CDATA[") == 0) {
              mode_ = Mode::Cdata;
              pos_ = lt + 9;
            } else {
              pos_ = lt;
              off();
              return;
            }
          } else {
            endTag_ = false;
            slash_ = false;
            quote_ = 0;
            mode_ = Mode::Tag;
            pos_ = lt + 1;
          }
          break;
        }
        case Mode::Tag: {
          std::size_t i = pos_;
          for (; i < b.size(); ++i) {
            const char c = b[i];
            if (quote_) {
              const std::size_t q = b.find(quote_, i);
              if (q == std::string_view::npos) {
                i = b.size();
                break;
              }
              i = q;
              quote_ = 0;
              slash_ = false;
            } else if (c == '>') {
              break;
            } else if (c == '"' || c == '\'') {
              quote_ = c;
            } else {
              slash_ = c == '/';
            }
          }
          if (i >= b.size()) {
            pos_ = b.size();
            return;
          }
          pos_ = i + 1;
          mode_ = Mode::Content;
          const bool closes = endTag_ || slash_;
          if (endTag_) {
            if (--depth_ < 0) {
              off();
              return;
            }
          } else if (!slash_) {
            ++depth_;
          }
          afterTag(closes);
          break;
        }
        case Mode::Comment:
        case Mode::Cdata:
        case Mode::Pi: {
          const char* close = mode_ == Mode::Comment ? "-->" : mode_ == Mode::Cdata ? "]]>" : "?>";
          const std::size_t at = b.find(close, pos_);
          const std::size_t len = std::strlen(close);
          if (at == std::string_view::npos) {
            pos_ = std::max(pos_, b.size() - std::min(b.size(), len - 1));
            return;
          }
          pos_ = at + len;
          mode_ = Mode::Content;
          break;
        }
      }
    }
  }

  /// Right after a tag: where runs begin and end.
  void afterTag(bool closes) {
    if (run_) {
      if (depth_ == runDepth_ && pos_ >= s_.run) cutRun(pos_);
    } else if (closes && depth_ >= 1) {
      // After an element's end its parent is likely to hold more of them:
      // runs are cut among siblings.
      give(pos_);
      run_ = true;
      runDepth_ = depth_;
    }
  }

  XmlSplitting s_;
  std::function<void(Piece)> emit_;
  std::string buf_;
  std::size_t pos_ = 0;
  Mode mode_ = Mode::Start;
  int depth_ = 0;
  bool endTag_ = false;
  bool slash_ = false;
  char quote_ = 0;
  bool run_ = false;
  int runDepth_ = 0;
};

/// The threads of one pipelined parse; stopped and joined however the parse
/// ends.
class Pipeline {
 public:
  /// `head`: what was read of `source` before; it is emptied once cut.
  Pipeline(const XmlSplitting& s, std::string& head, ByteSource& source)
      : s_(s), head_(head), source_(source) {
    const std::size_t inFlight = s.run * static_cast<std::size_t>(2 * s.workers + 2);
    limit_ = inFlight;
    try {
      for (int i = 0; i < s.workers; ++i) workers_.emplace_back([this] { work(); });
      cutter_ = std::thread([this] { cut(); });
    } catch (...) {
      stop();
      throw;
    }
  }
  ~Pipeline() { stop(); }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  /// The next piece, in document order; for a run, once it is parsed.
  Piece next() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return !pieces_.empty(); });
    Piece p = std::move(pieces_.front());
    pieces_.pop_front();
    if (p.run) cv_.wait(lock, [&] { return p.run->done; });
    inFlight_ -= p.run ? p.run->bytes.size() : p.bytes.size();
    cv_.notify_all();
    return p;
  }

 private:
  void stop() {
    {
      std::lock_guard lock(m_);
      cancel_ = true;
    }
    cv_.notify_all();
    if (cutter_.joinable()) cutter_.join();
    for (std::thread& t : workers_)
      if (t.joinable()) t.join();
  }

  void emit(Piece p) {
    std::unique_lock lock(m_);
    const std::size_t n = p.run ? p.run->bytes.size() : p.bytes.size();
    cv_.wait(lock, [&] { return cancel_ || inFlight_ + n <= limit_ || inFlight_ == 0; });
    if (cancel_) throw Cancelled{};
    inFlight_ += n;
    if (p.run) jobs_.push_back(p.run);
    pieces_.push_back(std::move(p));
    cv_.notify_all();
  }

  void cut() {
    try {
      Cutter c(s_, [this](Piece p) { emit(std::move(p)); });
      c.feed(head_);
      head_.clear();
      head_.shrink_to_fit();  // the parsing thread is done with it
      for (std::string_view b = source_.read(); !b.empty(); b = source_.read()) {
        {
          std::lock_guard lock(m_);
          if (cancel_) return;
        }
        c.feed(b);
      }
      c.finish();
    } catch (const Cancelled&) {
    } catch (...) {
      Piece p;
      p.failure = std::current_exception();
      std::lock_guard lock(m_);
      pieces_.push_back(std::move(p));
      cv_.notify_all();
    }
  }

  void work() {
    for (;;) {
      std::shared_ptr<Run> run;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return cancel_ || !jobs_.empty(); });
        if (cancel_) return;
        run = std::move(jobs_.front());
        jobs_.pop_front();
      }
      try {
        parseRun(*run);
      } catch (...) {
        run->failure = std::current_exception();
      }
      std::lock_guard lock(m_);
      run->done = true;
      cv_.notify_all();
    }
  }

  struct Cancelled {};

  XmlSplitting s_;
  std::string& head_;
  ByteSource& source_;
  std::size_t limit_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Piece> pieces_;
  std::deque<std::shared_ptr<Run>> jobs_;
  std::size_t inFlight_ = 0;
  bool cancel_ = false;
  std::vector<std::thread> workers_;
  std::thread cutter_;
};

/// Hands a run's recorded events to the handler as the parser would have.
void replay(Parse& p, const Run& run, std::uint64_t lineBefore, const std::string& where,
            const std::string& name) {
  p.replaying = true;
  std::vector<const char*> attrs;
  const char* at = run.events.data();
  const char* const end = at + run.events.size();
  while (at < end && !p.stopped()) {
    switch (*at++) {
      case 'S': {
        const char* tag = at;
        at += std::strlen(at) + 1;
        const auto n = take<std::uint32_t>(at);
        attrs.clear();
        for (std::uint32_t i = 0; i < 2 * n; ++i) {
          attrs.push_back(at);
          at += std::strlen(at) + 1;
        }
        attrs.push_back(nullptr);
        startElement(p, tag, attrs.data());
        break;
      }
      case 'E': {
        const char* tag = at;
        at += std::strlen(at) + 1;
        endElement(p, tag);
        break;
      }
      case 'T': {
        const auto n = take<std::uint32_t>(at);
        characters(p, std::string_view(at, n));
        at += n;
        break;
      }
      case 'X': {
        const auto line = take<std::uint64_t>(at);
        p.replaying = false;
        throw FileError(zip::damagedMessage(
            name, where + "line " + std::to_string(lineBefore + line) + ": " + at));
      }
      default:
        throw std::logic_error("a run's events are damaged");
    }
  }
  p.replaying = false;
  if (p.failure) std::rethrow_exception(p.failure);
  if (!p.refused.empty())
    throw FileError(zip::damagedMessage(
        name, where + "line " + std::to_string(lineBefore + 1) + ": " + p.refused));
}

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
  ParserPtr parser(XML_ParserCreate(nullptr));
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
  secure(x);

  const std::string where = part_.empty() ? std::string() : part_ + ": ";
  // Lines in the runs replayed so far, which this parser has not seen.
  std::uint64_t runLines = 0;
  std::uint64_t ownLines = 0;  // and in what it has seen
  auto error = [&](const std::string& why) {
    return FileError(zip::damagedMessage(
        name_,
        where + "line " + std::to_string(XML_GetCurrentLineNumber(x) + runLines) + ": " + why));
  };
  std::int64_t fed = 0;
  auto feed = [&](std::string_view block, bool last) {
    const XML_Status st =
        XML_Parse(x, block.data(), static_cast<int>(block.size()), last ? XML_TRUE : XML_FALSE);
    if (p.failure) std::rethrow_exception(p.failure);
    if (!p.refused.empty()) throw error(p.refused);
    if (st != XML_STATUS_OK) throw error(XML_ErrorString(XML_GetErrorCode(x)));
    fed += static_cast<std::int64_t>(block.size());
    if (fed - p.lastEvent > kMaxPendingBytes) throw error("a token too long");
  };

  // A small part, or one that is not to be split, is parsed as it comes.
  std::string head;
  if (splitting_.workers > 0) {
    for (std::string_view b = source.read(); !b.empty(); b = source.read()) {
      head.append(b);
      if (head.size() >= splitting_.from) break;
    }
    if (head.size() < splitting_.from) {
      feed(head, true);
      return;
    }
  }
  if (head.empty()) {
    for (;;) {
      const std::string_view block = source.read();
      feed(block, block.empty());
      if (block.empty()) return;
    }
  }

  std::optional<Pipeline> pipeline;
  try {
    pipeline.emplace(splitting_, head, source);
  } catch (const std::system_error&) {
    // No threads to be had: the part is parsed as it comes.
    feed(head, false);
    for (;;) {
      const std::string_view block = source.read();
      feed(block, block.empty());
      if (block.empty()) return;
    }
  }
  for (;;) {
    Piece piece = pipeline->next();
    if (piece.failure) std::rethrow_exception(piece.failure);
    if (piece.end) {
      feed({}, true);
      return;
    }
    if (!piece.run) {
      ownLines += lineBreaks(piece.bytes);
      feed(piece.bytes, false);
      continue;
    }
    const Run& run = *piece.run;
    if (run.failure) std::rethrow_exception(run.failure);
    if (p.consumed != fed) {
      // The parser still holds part of what it was given (it need not hand
      // over a tag the moment the tag is whole): the run goes after it.
      ownLines += run.newlines;
      feed(run.bytes, false);
      continue;
    }
    replay(p, run, ownLines + runLines, where, name_);
    runLines += run.newlines;
    p.lastEvent = fed;
  }
}

}  // namespace quillet::xml
