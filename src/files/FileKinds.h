#pragma once
// The file kinds that Open and Save offer. Each filter specification gives
// the file dialog one line per kind, and the dialog hands back the number of
// the line the user left selected (its filter index): the kind is the line's
// number, so a specification and its enum change together.
#include <cstdint>

/// Lines of "title|description|mask" (see filedialog/FilterRoutines.h).
/// Every line but "Open Text" reads a file by what it holds, so a Word
/// document chosen on the HTML line still opens as one.
inline constexpr const char* kOpenFilters =
    "Open Rich Text|Rich Text Documents (*.rtf)|*.rtf\r\nOpen Text|Text Documents (*.txt)|*.txt\r\n"
    "Open Word|Word Documents (*.docx)|*.docx\r\n"
    "Open OpenDocument|OpenDocument Text (*.odt)|*.odt\r\n"
    "Open HTML|HTML Documents (*.htm;*.html)|*.htm;*.html";
/// Open's filter index.
enum OpenKind : std::int32_t {
  okRichText = 1,
  okPlainText = 2,
  okWord = 3,
  okOpenDocument = 4,
  okHtml = 5
};

inline constexpr const char* kSaveFilters =
    "Save As HTM|HTM documents (*.htm)|*.htm\r\nSave As HTML|HTML documents (*.html)|*.html\r\n"
    "Save As Rich Text|Rich Text Documents (*.rtf)|*.rtf\r\nSave As Text|Text Documents "
    "(*.txt)|*.txt\r\nSave As EPUB|EPUB books (*.epub)|*.epub";
/// Save's filter index.
enum SaveKind : std::int32_t { skHtm = 1, skHtml = 2, skRichText = 3, skPlainText = 4, skEpub = 5 };
