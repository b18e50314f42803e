#pragma once
// Errors of the document core. Every failure is an exception whose message is
// the text the user sees; nothing is reported through return codes.
#include <stdexcept>
#include <string>

namespace quillet {

/// A failure to read or write a file, or to understand its contents.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "Cannot open file <path>"
FileError cannotOpen(const std::string& path);
/// "Cannot create file <path>"
FileError cannotCreate(const std::string& path);
/// "Failed to Load Stream"
FileError failedToLoadStream();

}  // namespace quillet
