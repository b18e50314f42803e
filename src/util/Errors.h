#pragma once
// Errors of the document core. Every failure is an exception whose message is
// the text the user sees; nothing is reported through return codes.
//
// A file error the system gave a reason for carries it after the message:
// "Cannot create file NAME: No space left on device". message() is the part
// before the reason, reason() the system's own words (empty when there are
// none).
#include <stdexcept>
#include <string>

namespace quillet {

/// A failure to read or write a file, or to understand its contents.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message) : std::runtime_error(message), message_(message) {}
  FileError(const std::string& message, const std::string& reason)
      : std::runtime_error(reason.empty() ? message : message + ": " + reason),
        message_(message),
        reason_(reason) {}

  const std::string& message() const { return message_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string message_;
  std::string reason_;
};

/// The system's words for an errno value ("No space left on device"); empty
/// for 0.
std::string systemReason(int error);

/// "Cannot open file <path>"
FileError cannotOpen(const std::string& path);
/// "Cannot create file <path>"
FileError cannotCreate(const std::string& path);
/// "Cannot create file <path>: <the system's reason for `error`>", or
/// without the reason when `error` is 0.
FileError cannotCreate(const std::string& path, int error);
/// "Failed to Load Stream"
FileError failedToLoadStream();

}  // namespace quillet
