#include "formats/epub/ZipWriter.h"

#include <zip.h>

#include <vector>

#include "util/Errors.h"

namespace quillet::epub {

namespace {

/// The small documents around the chapters are deflated by libzip.
constexpr zip_uint32_t kDeflateLevel = 6;

class StringSource : public EntrySource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t read(std::uint64_t at, char* out, std::size_t n) override {
    if (at >= bytes_.size()) return 0;
    return bytes_.copy(out, n, std::size_t(at));
  }

 private:
  std::string bytes_;
};

/// What libzip's callback needs: the source, the read position and where a
/// failure is reported.
struct Callback {
  std::unique_ptr<EntrySource> source;
  std::uint64_t at = 0;
  std::exception_ptr* error;
  zip_error_t zipError;
  bool deflated = false;   ///< the source is deflated already...
  std::uint64_t size = 0;  ///< ...from this many bytes...
  std::uint32_t crc = 0;   ///< ...with this CRC-32
};

zip_int64_t entryCallback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* cb = static_cast<Callback*>(user);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      cb->at = 0;
      return 0;
    case ZIP_SOURCE_READ:
      try {
        const std::size_t n = cb->source->read(cb->at, static_cast<char*>(data), std::size_t(len));
        cb->at += n;
        return zip_int64_t(n);
      } catch (...) {
        *cb->error = std::current_exception();
        zip_error_set(&cb->zipError, ZIP_ER_READ, 0);
        return -1;
      }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      if (cb->deflated) {
        st->size = cb->size;
        st->comp_size = cb->source->size();
        st->crc = cb->crc;
        st->comp_method = ZIP_CM_DEFLATE;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
      } else {
        st->size = cb->source->size();
        st->valid |= ZIP_STAT_SIZE;
      }
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&cb->zipError, data, len);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&cb->zipError);
      delete cb;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&cb->zipError, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

ZipWriter::ZipWriter(std::time_t time) : time_(time) {
  zip_error_t error;
  zip_error_init(&error);
  buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer_) archive_ = zip_open_from_source(buffer_, ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive_) {
    const std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    if (buffer_) zip_source_free(buffer_);
    throw FileError("Cannot make the EPUB container: " + message);
  }
  zip_error_fini(&error);
  // The buffer outlives the archive: the bytes are read from it after the
  // archive is closed.
  zip_source_keep(buffer_);
}

ZipWriter::~ZipWriter() {
  if (archive_) zip_discard(archive_);
  if (buffer_) zip_source_free(buffer_);
}

void ZipWriter::fail(const char* what) {
  if (readError_) std::rethrow_exception(readError_);
  throw FileError(std::string("Cannot make the EPUB container: ") + what + ": " +
                  (archive_ ? zip_strerror(archive_) : ""));
}

void ZipWriter::add(const std::string& name, std::unique_ptr<EntrySource> source, Method method,
                    std::uint64_t size, std::uint32_t crc) {
  auto* cb =
      new Callback{std::move(source), 0, &readError_, {}, method == Method::Deflated, size, crc};
  zip_error_init(&cb->zipError);
  zip_source_t* src = zip_source_function(archive_, entryCallback, cb);
  if (!src) {
    zip_error_fini(&cb->zipError);
    delete cb;
    fail(name.c_str());
  }
  const zip_int64_t index = zip_file_add(archive_, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(src);
    fail(name.c_str());
  }
  const zip_uint64_t i = zip_uint64_t(index);
  // Deflated data keeps the default method, which takes the source's.
  if (method != Method::Deflated &&
      zip_set_file_compression(archive_, i,
                               method == Method::Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                               method == Method::Deflate ? kDeflateLevel : 0) != 0)
    fail(name.c_str());
  if (zip_file_set_mtime(archive_, i, time_, 0) != 0) fail(name.c_str());
  // A regular file its owner may change: unpacked, the book's parts are not
  // left writable by everyone (libzip's default is 0666).
  if (zip_file_set_external_attributes(archive_, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0)
    fail(name.c_str());
}

void ZipWriter::addStored(const std::string& name, std::string bytes) {
  add(name, std::make_unique<StringSource>(std::move(bytes)), Method::Store);
}

void ZipWriter::addDeflated(const std::string& name, std::string bytes) {
  add(name, std::make_unique<StringSource>(std::move(bytes)), Method::Deflate);
}

void ZipWriter::addDeflatedAlready(const std::string& name, std::unique_ptr<EntrySource> source,
                                   std::uint64_t size, std::uint32_t crc) {
  add(name, std::move(source), Method::Deflated, size, crc);
}

void ZipWriter::writeTo(ByteSink& out) {
  if (zip_close(archive_) != 0) fail("writing");
  archive_ = nullptr;
  if (zip_source_open(buffer_) != 0) fail("reading");
  std::vector<char> block(256 << 10);
  for (;;) {
    const zip_int64_t n = zip_source_read(buffer_, block.data(), block.size());
    if (n < 0) {
      zip_source_close(buffer_);
      fail("reading");
    }
    if (n == 0) break;
    out.write(std::string_view(block.data(), std::size_t(n)));
  }
  zip_source_close(buffer_);
}

}  // namespace quillet::epub
