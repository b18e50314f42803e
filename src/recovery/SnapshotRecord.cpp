#include "recovery/SnapshotRecord.h"

#include <charconv>
#include <map>

namespace quillet {

namespace {

// Backslash, CR and LF are escaped so that every value stays on its line.
std::string escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

bool unescape(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    if (s[i] == '\\')
      out += '\\';
    else if (s[i] == 'n')
      out += '\n';
    else if (s[i] == 'r')
      out += '\r';
    else
      return false;
  }
  return true;
}

template <typename T>
bool number(const std::string& s, T& out) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::string formatRecord(const SnapshotRecord& r) {
  std::string out = "QuilletRecovery=1\n";
  out += "CurrentFileName=" + escape(r.fileName) + "\n";
  out += "CurrentFolder=" + escape(r.folder) + "\n";
  out += "Time=" + std::to_string(r.time) + "\n";
  out += "Pid=" + std::to_string(r.owner.pid) + "\n";
  out += "StartTime=" + std::to_string(r.owner.startTime) + "\n";
  out += "BootId=" + escape(r.owner.bootId) + "\n";
  return out;
}

bool parseRecord(std::string_view text, SnapshotRecord& out) {
  std::map<std::string, std::string, std::less<>> values;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    std::string value;
    if (!unescape(line.substr(eq + 1), value)) return false;
    values[std::string(line.substr(0, eq))] = std::move(value);
  }
  for (const char* key : {"QuilletRecovery", "CurrentFileName", "CurrentFolder", "Time", "Pid",
                          "StartTime", "BootId"})
    if (!values.count(key)) return false;
  if (values["QuilletRecovery"] != "1") return false;
  SnapshotRecord r;
  r.fileName = values["CurrentFileName"];
  r.folder = values["CurrentFolder"];
  r.owner.bootId = values["BootId"];
  if (!number(values["Time"], r.time) || !number(values["Pid"], r.owner.pid) ||
      !number(values["StartTime"], r.owner.startTime) || r.owner.pid <= 0)
    return false;
  out = std::move(r);
  return true;
}

}  // namespace quillet
