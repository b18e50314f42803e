#pragma once
// Large novel-like documents for the benchmarks: chapters with a centred
// heading in Times New Roman 24 pt bold, paragraphs of prose with bold and
// italic words, some indented paragraphs and coloured words, and now and then
// a character beyond Windows-1252.
#include <cstddef>
#include <string>

#include "document/DocumentModel.h"

namespace quillet {

/// A document of about `approxTextBytes` bytes of text; the same seed gives
/// the same document.
Document generateNovel(std::size_t approxTextBytes, unsigned seed = 1);

/// The RTF file of such a document.
std::string generateNovelRtf(std::size_t approxTextBytes, unsigned seed = 1);

/// The Word document (DOCX) of such a document, with a word processor's
/// markup: revision ids on every paragraph and run, every run's properties
/// spelled out, text split into runs every few words, headings in a style.
std::string generateNovelDocx(std::size_t approxTextBytes, unsigned seed = 1);

}  // namespace quillet
