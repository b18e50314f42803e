#pragma once
// OpenDocument text (ODF 1.2 and 1.3): .odt and .ott packages, and the flat
// single-file .fodt.
#include <string>
#include <string_view>
#include "document/DocumentModel.h"
#include "util/ByteSource.h"

namespace quillet::odt {

/// Reads the OpenDocument package at `path` into `sink`, with its details
/// through sink.documentInfo(). Throws FileError with a message naming the file.
void readOdt(const std::string& path, ParagraphSink& sink, ImportReport* report = nullptr);
/// The same for a package already in memory; `name` is for messages.
void readOdtPackage(std::string_view bytes, const std::string& name, ParagraphSink& sink,
                    ImportReport* report = nullptr);
/// Reads a flat OpenDocument file (.fodt) from `source`; `name` is for messages.
void readFlatOdt(ByteSource& source, const std::string& name, ParagraphSink& sink,
                 ImportReport* report = nullptr);

}  // namespace quillet::odt
