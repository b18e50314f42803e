/*
 * Builds FileError values with their fixed wording; they are returned, so the caller does the
 * throwing.
 */
#include "util/Errors.h"

namespace quillet {

FileError cannotOpen(const std::string& path) { return FileError("Cannot open file " + path); }
FileError cannotCreate(const std::string& path) { return FileError("Cannot create file " + path); }
FileError failedToLoadStream() { return FileError("Failed to Load Stream"); }

}  // namespace quillet
