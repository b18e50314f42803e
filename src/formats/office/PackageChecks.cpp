#include "formats/office/PackageChecks.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "util/Errors.h"

namespace quillet::office {

namespace {

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

/// True when the compound file holds a stream of this name (its directory
/// entries name streams in UTF-16). The whole file is looked through, in
/// blocks, up to a limit.
bool compoundHasStream(std::FILE* f, std::string_view name) {
  std::string pattern;
  for (char c : name) {
    pattern += c;
    pattern += '\0';
  }
  constexpr std::size_t kBlock = 1 << 16;
  constexpr long kLimit = 64L << 20;
  std::string window;
  std::vector<char> buf(kBlock);
  std::fseek(f, 0, SEEK_SET);
  long total = 0;
  while (total < kLimit) {
    const std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
    if (n == 0) break;
    total += static_cast<long>(n);
    window.append(buf.data(), n);
    if (window.find(pattern) != std::string::npos) return true;
    if (window.size() > pattern.size()) window.erase(0, window.size() - pattern.size());
  }
  return false;
}

}  // namespace

std::string protectedMessage(const std::string& name) {
  return "Cannot open " + name +
         ": it is protected by a password; save it without one from the program that "
         "protected it";
}

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void checkPackageFile(const std::string& path, const std::string& what) {
  const std::string name = fileNameOf(path);
  std::unique_ptr<std::FILE, FileClose> f(std::fopen(path.c_str(), "rb"));
  if (!f) throw cannotOpen(path);
  unsigned char head[8] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f.get());
  if (std::ferror(f.get())) throw cannotOpen(path);
  if (n == 0) throw FileError("Cannot open " + name + ": it is empty");
  static const unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (n == 8 && std::memcmp(head, kCompound, 8) == 0) {
    if (compoundHasStream(f.get(), "EncryptedPackage")) throw FileError(protectedMessage(name));
    if (compoundHasStream(f.get(), "WordDocument"))
      throw FileError("Cannot open " + name +
                      ": it is an old Word document (.doc); save it as .docx or .rtf");
    throw FileError("Cannot open " + name + ": it is not " + what);
  }
  if (n < 4 || head[0] != 'P' || head[1] != 'K')
    throw FileError("Cannot open " + name + ": it is not " + what);
}

std::string trimmed(std::string_view s) {
  const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::vector<std::string> splitList(std::string_view s, std::string_view separators) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i <= s.size()) {
    std::size_t j = s.find_first_of(separators, i);
    if (j == std::string_view::npos) j = s.size();
    std::string item = trimmed(s.substr(i, j - i));
    if (!item.empty()) out.push_back(std::move(item));
    i = j + 1;
  }
  return out;
}

}  // namespace quillet::office
