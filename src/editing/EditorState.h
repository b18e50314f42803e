#pragma once
// The program-wide state that the editing subsystems read and write. The main
// window owns the one instance and hands it to each subsystem.
#include <QString>

#include "document/DocumentModel.h"

struct EditorState {
  /// The document has changes that were not saved.
  bool DocumentModified = false;
  /// The document's file name without folder; the caption shows it.
  QString CurrentFileName;

  // The current character format, applied by the formatting commands.
  quillet::TColor CurrentColor = quillet::clBlack;
  QString CurrentFontName = quillet::kDefaultFontName;
  int CurrentFontSize = quillet::kDefaultFontPoints;
  quillet::TFontStyles CurrentStyle = 0;
  /// The alignment last seen or applied.
  quillet::TAlignment CurrentAlignment = quillet::taLeftJustify;
};
