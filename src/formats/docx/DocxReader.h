#pragma once
// Word documents (Office Open XML, ECMA-376): .docx, and .docm, .dotx and
// .dotm read the same way (their macros are never read).
#include <string>
#include <string_view>
#include "document/DocumentModel.h"

namespace quillet::docx {

/// Reads the Word document at `path` into `sink`, with its details through
/// sink.documentInfo(). What the model has no place for is counted in
/// `report` when given. Throws FileError with a message naming the file.
void readDocx(const std::string& path, ParagraphSink& sink, ImportReport* report = nullptr);
/// The same for a package already in memory; `name` is for messages.
void readDocxPackage(std::string_view bytes, const std::string& name, ParagraphSink& sink,
                     ImportReport* report = nullptr);

}  // namespace quillet::docx
