#pragma once
// The file kinds that Open and Save offer. Each filter specification gives
// the file dialog one line per kind, and the dialog hands back the number of
// the line the user left selected (its filter index): the kind is the line's
// number, so a specification and its enum change together.
#include <cstdint>

/// Lines of "title|description|mask" (see filedialog/FilterRoutines.h).
inline constexpr const char* kOpenFilters =
    "Open Rich Text|Rich Text Documents (*.rtf)|*.rtf\r\nOpen Text|Text Documents (*.txt)|*.txt";
/// Open's filter index.
enum OpenKind : std::int32_t { okRichText = 1, okPlainText = 2 };

inline constexpr const char* kSaveFilters =
    "Save As HTM|HTM documents (*.htm)|*.htm\r\nSave As HTML|HTML documents (*.html)|*.html\r\n"
    "Save As Rich Text|Rich Text Documents (*.rtf)|*.rtf\r\nSave As Text|Text Documents "
    "(*.txt)|*.txt\r\nSave As EPUB|EPUB books (*.epub)|*.epub";
/// Save's filter index.
enum SaveKind : std::int32_t { skHtm = 1, skHtml = 2, skRichText = 3, skPlainText = 4, skEpub = 5 };
