#include "formats/zip/ZipPackage.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "util/Errors.h"

namespace quillet::zip {

namespace {

constexpr std::size_t kBlock = 64 * 1024;
/// What any part may inflate to, and how many times its compressed size a
/// larger one may.
constexpr std::uint64_t kAlwaysAllowed = std::uint64_t{64} << 20;
constexpr std::uint64_t kMaxRatio = 100;

std::string libzipError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string s = zip_error_strerror(&e);
  zip_error_fini(&e);
  return s;
}

class PartSource : public ByteSource {
 public:
  PartSource(zip_file_t* file, std::uint64_t limit, std::uint64_t claimed, const std::string& name,
             std::string part)
      : file_(file),
        limit_(limit),
        claimed_(claimed),
        name_(name),
        part_(std::move(part)),
        buffer_(kBlock) {}
  ~PartSource() override { zip_fclose(file_); }

  std::string_view read() override {
    if (done_) return {};
    const zip_int64_t n = zip_fread(file_, buffer_.data(), buffer_.size());
    if (n < 0) {
      const std::string why = zip_error_strerror(zip_file_get_error(file_));
      throw FileError(damagedMessage(name_, part_ + ": " + why));
    }
    if (n == 0) {
      done_ = true;
      return {};
    }
    total_ += static_cast<std::uint64_t>(n);
    if (total_ > limit_)
      throw FileError(damagedMessage(
          name_, part_ + (total_ > claimed_ ? " is larger than its entry says" : " is too large")));
    return {buffer_.data(), static_cast<std::size_t>(n)};
  }

 private:
  zip_file_t* file_;
  std::uint64_t limit_;
  std::uint64_t claimed_;
  const std::string& name_;
  std::string part_;
  std::vector<char> buffer_;
  std::uint64_t total_ = 0;
  bool done_ = false;
};

std::uint64_t fileSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long n = std::ftell(f);
  return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

// libzip reads the central directory as it stands; these are the crafted
// forms it lets through: bytes before the first entry or between the
// entries and the directory (another archive joined on), entries that share
// their bytes (the way small files inflate into huge ones), a name given
// twice. An office package has none of them.
std::string checkDirectory(const ReadAt& read, std::uint64_t size) {
  constexpr std::size_t kEocd = 22;
  if (size < kEocd) return "too short";
  const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(size, 65535 + kEocd));
  std::string t;
  if (!read(size - tail, tail, t)) return "unreadable";
  std::size_t at = std::string::npos;
  for (std::size_t i = tail - kEocd + 1; i-- > 0;)
    if (le(t, i, 4) == 0x06054b50) {
      at = i;
      break;
    }
  if (at == std::string::npos) return "no central directory";
  const std::uint64_t eocd = size - tail + at;
  const std::uint32_t entries = le(t, at + 10, 2);
  const std::uint32_t cdSize = le(t, at + 12, 4);
  const std::uint32_t cdOffset = le(t, at + 16, 4);
  if (entries == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) return {};  // ZIP64
  if (std::uint64_t{cdOffset} + cdSize != eocd) return "bytes around its central directory";
  std::string cd;
  if (!read(cdOffset, cdSize, cd)) return "unreadable central directory";
  struct Extent {
    std::uint64_t from, to;
  };
  std::vector<Extent> extents;
  std::vector<std::string> names;
  std::size_t p = 0;
  for (std::uint32_t e = 0; e < entries; ++e) {
    if (p + 46 > cd.size() || le(cd, p, 4) != 0x02014b50) return "a broken central directory";
    const std::uint32_t comp = le(cd, p + 20, 4);
    const std::uint32_t nameLen = le(cd, p + 28, 2);
    const std::uint32_t extraLen = le(cd, p + 30, 2);
    const std::uint32_t commentLen = le(cd, p + 32, 2);
    const std::uint32_t local = le(cd, p + 42, 4);
    if (p + 46 + nameLen > cd.size()) return "a broken central directory";
    if (comp == 0xFFFFFFFF || local == 0xFFFFFFFF) return {};  // ZIP64
    names.push_back(cd.substr(p + 46, nameLen));
    // A Unicode path that names an ASCII name otherwise: two names for one
    // entry, which readers may take either way.
    if (p + 46 + nameLen + extraLen <= cd.size() &&
        std::all_of(names.back().begin(), names.back().end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      std::size_t x = p + 46 + nameLen;
      const std::size_t xEnd = x + extraLen;
      while (x + 4 <= xEnd) {
        const std::uint32_t tag = le(cd, x, 2), len = le(cd, x + 2, 2);
        if (x + 4 + len > xEnd) break;
        if (tag == 0x7075 && len > 5 && cd.compare(x + 9, len - 5, names.back()) != 0)
          return "an entry with two names";
        x += 4 + len;
      }
    }
    extents.push_back({local, std::uint64_t{local} + 30 + nameLen + comp});
    p += 46 + nameLen + extraLen + commentLen;
  }
  std::sort(names.begin(), names.end());
  if (std::adjacent_find(names.begin(), names.end()) != names.end()) return "a name given twice";
  std::sort(extents.begin(), extents.end(),
            [](const Extent& a, const Extent& b) { return a.from < b.from; });
  if (!extents.empty() && extents.front().from != 0) return "bytes before its first entry";
  for (std::size_t i = 1; i < extents.size(); ++i)
    if (extents[i].from < extents[i - 1].to) return "entries that overlap";
  if (!extents.empty() && extents.back().to > cdOffset) return "entries that overlap";
  return {};
}

std::string damagedMessage(const std::string& name, const std::string& why) {
  return "Cannot open " + name + ": it is damaged (" + why + ")";
}

ZipPackage::ZipPackage(const std::string& path, std::string name) : name_(std::move(name)) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  init(z, error);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw cannotOpen(name_);
  std::string why;
  try {
    why = checkDirectory(
        [f](std::uint64_t at, std::size_t n, std::string& out) {
          out.assign(n, '\0');
          if (std::fseek(f, static_cast<long>(at), SEEK_SET) != 0) return false;
          return std::fread(out.data(), 1, n, f) == n;
        },
        fileSize(f));
  } catch (...) {
    std::fclose(f);
    zip_discard(archive_);
    archive_ = nullptr;
    throw;
  }
  std::fclose(f);
  if (!why.empty()) {
    zip_discard(archive_);
    archive_ = nullptr;
    throw FileError(damagedMessage(name_, why));
  }
}

ZipPackage::ZipPackage(std::string_view bytes, std::string name) : name_(std::move(name)) {
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e);
  if (!src) {
    zip_error_fini(&e);
    throw FileError(damagedMessage(name_, "out of memory"));
  }
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &e);
  const int code = zip_error_code_zip(&e);
  zip_error_fini(&e);
  if (!z) zip_source_free(src);
  init(z, code);
  const std::string why = checkDirectory(
      [bytes](std::uint64_t at, std::size_t n, std::string& out) {
        if (at > bytes.size() || n > bytes.size() - at) return false;
        out.assign(bytes.substr(static_cast<std::size_t>(at), n));
        return true;
      },
      bytes.size());
  if (!why.empty()) {
    zip_discard(archive_);
    archive_ = nullptr;
    throw FileError(damagedMessage(name_, why));
  }
}

void ZipPackage::init(zip_t* archive, int error) {
  if (archive) {
    archive_ = archive;
    // Names as libzip gives them, after any Unicode path an entry carries:
    // two of them alike is as unsound as two raw names alike.
    std::vector<std::string> names;
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i)
      if (const char* s = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0))
        names.emplace_back(s);
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
      zip_discard(archive_);
      archive_ = nullptr;
      throw FileError(damagedMessage(name_, "a name given twice"));
    }
    return;
  }
  if (error == ZIP_ER_OPEN || error == ZIP_ER_READ) throw cannotOpen(name_);
  if (error == ZIP_ER_NOZIP) throw FileError("Cannot open " + name_ + ": it is no ZIP package");
  throw FileError(damagedMessage(name_, libzipError(error)));
}

ZipPackage::~ZipPackage() {
  if (archive_) zip_discard(archive_);
}

bool ZipPackage::has(std::string_view part) const {
  return zip_name_locate(archive_, std::string(part).c_str(), 0) >= 0;
}

bool ZipPackage::encrypted(std::string_view part) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive_, std::string(part).c_str(), 0, &st) != 0) return false;
  return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

std::unique_ptr<ByteSource> ZipPackage::open(std::string_view part, std::uint64_t limit) const {
  const std::string p(part);
  const zip_int64_t index = zip_name_locate(archive_, p.c_str(), 0);
  if (index < 0) throw FileError(damagedMessage(name_, p + " is missing"));
  if (encrypted(p))
    throw FileError("Cannot open " + name_ +
                    ": it is protected by a password; save it without one from the program "
                    "that protected it");
  zip_stat_t st;
  zip_stat_init(&st);
  std::uint64_t claimed = ~std::uint64_t{0};
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) == 0) {
    if ((st.valid & ZIP_STAT_SIZE) && st.size > limit)
      throw FileError(damagedMessage(name_, p + " is too large"));
    // XML deflates to a tenth or so; a part that inflates hundreds of times
    // over is a bomb, whatever size its entry claims.
    if (st.valid & ZIP_STAT_COMP_SIZE)
      limit = std::min(limit, std::max(kAlwaysAllowed, st.comp_size * kMaxRatio));
    // Nor may it inflate to more than its entry says.
    if (st.valid & ZIP_STAT_SIZE) {
      claimed = st.size;
      limit = std::min(limit, st.size);
    }
  }
  zip_file_t* f = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (!f) throw FileError(damagedMessage(name_, p + ": " + zip_strerror(archive_)));
  return std::make_unique<PartSource>(f, limit, claimed, name_, p);
}

std::string ZipPackage::readAll(std::string_view part, std::uint64_t limit) const {
  auto src = open(part, limit);
  std::string out;
  for (std::string_view b = src->read(); !b.empty(); b = src->read()) out.append(b);
  return out;
}

std::string resolvePartName(std::string_view fromPart, std::string_view target) {
  std::vector<std::string> parts;
  auto push = [&](std::string_view path) {
    std::size_t i = 0;
    while (i <= path.size()) {
      std::size_t j = path.find('/', i);
      if (j == std::string_view::npos) j = path.size();
      const std::string_view seg = path.substr(i, j - i);
      if (seg == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!seg.empty() && seg != ".") {
        parts.emplace_back(seg);
      }
      i = j + 1;
    }
  };
  if (target.empty() || target.front() != '/') {
    const std::size_t slash = fromPart.rfind('/');
    if (slash != std::string_view::npos) push(fromPart.substr(0, slash));
  }
  push(target);
  std::string out;
  for (const std::string& s : parts) out += (out.empty() ? "" : "/") + s;
  return out;
}

}  // namespace quillet::zip
