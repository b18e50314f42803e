#pragma once
// A document read on a thread of its own while the window fills the editor's
// next document with what has been read: a Word or OpenDocument file takes
// as long to read as the editor takes to fill, so the two go side by side.
// The shown document is replaced only after the whole read, as always.
#include <functional>
#include <string>

#include "document/DocumentInfo.h"
#include "formats/DocumentFile.h"

class QTextDocument;
class TRichEdit;

/// Reads `file` (as `format`) into a new document of `editor`'s and shows
/// it; returns the file's details. On a failure of the read (FileError and
/// the like, thrown here) the editor's document is as it was.
quillet::DocumentInfo readWhileFilling(TRichEdit& editor, const std::string& file,
                                       quillet::InputFormat format);
