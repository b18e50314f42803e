#pragma once
// Where writers put their bytes. Writers gather output in a buffer of their
// own and hand it over in large blocks.
#include <string>
#include <string_view>

#include "util/SafeFile.h"

namespace quillet {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

/// Collects everything in memory.
class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { data.append(bytes); }
  std::string data;
};

/// Feeds a SafeFileWriter; the caller commits it.
class FileSink : public ByteSink {
 public:
  explicit FileSink(SafeFileWriter& file) : file_(file) {}
  void write(std::string_view bytes) override { file_.write(bytes); }

 private:
  SafeFileWriter& file_;
};

}  // namespace quillet
