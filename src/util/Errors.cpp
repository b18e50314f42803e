#include "util/Errors.h"

#include <cstring>

namespace quillet {

std::string systemReason(int error) {
  if (error == 0) return std::string();
  // strerror_r in its GNU form: the text may not be written to the buffer.
  char buffer[256];
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? std::string(text) : std::string();
}

FileError cannotOpen(const std::string& path) {
  return FileError("Cannot open file " + path);
}
FileError cannotCreate(const std::string& path) {
  return FileError("Cannot create file " + path);
}
FileError cannotCreate(const std::string& path, int error) {
  return FileError("Cannot create file " + path, systemReason(error));
}
FileError failedToLoadStream() {
  return FileError("Failed to Load Stream");
}

}  // namespace quillet
