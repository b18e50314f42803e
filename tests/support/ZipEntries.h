#pragma once
// A ZIP archive's entries read whole with libzip, for tests that look inside
// what the program wrote.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testzip {

struct Entry {
  std::string name;
  std::string bytes;
  std::uint32_t unixMode = 0;  // as unzip restores it; 0 when made elsewhere
};

/// The entries of the archive `raw`, in archive order, its consistency
/// checked; a failure of the test when libzip cannot open it.
inline std::vector<Entry> entries(const std::string& raw) {
  std::vector<Entry> out;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(raw.data(), raw.size(), 0, &error);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!z) {
    ADD_FAILURE() << "not an archive: " << zip_error_strerror(&error);
    if (src) zip_source_free(src);
    zip_error_fini(&error);
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    const auto index = zip_uint64_t(i);
    zip_stat_t st;
    zip_stat_index(z, index, 0, &st);
    Entry e{st.name, std::string(st.size, '\0')};
    zip_file_t* f = zip_fopen_index(z, index, 0);
    zip_fread(f, e.bytes.data(), st.size);
    zip_fclose(f);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(z, index, 0, &system, &attributes);
    if (system == ZIP_OPSYS_UNIX) e.unixMode = attributes >> 16;
    out.push_back(std::move(e));
  }
  zip_close(z);
  zip_error_fini(&error);
  return out;
}

/// The bytes of the entry `name` of the archive file `path`; empty when it
/// has none.
inline std::string entryOfFile(const std::string& path, const std::string& name) {
  std::ifstream in(path, std::ios::binary);
  const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (Entry& e : entries(raw))
    if (e.name == name) return std::move(e.bytes);
  return {};
}

}  // namespace testzip
