#pragma once
// The program-wide state that the editing subsystems read and write, in two
// parts: which document the window holds (DocumentIdentity) and the format
// the formatting commands apply (CurrentFormat). The main window owns the
// one EditorState and hands each subsystem the part it uses: recovery takes
// the identity, search only the modified flag.
#include <QString>

#include "document/DocumentModel.h"

/// Which document the window holds, and whether it has unsaved changes.
struct DocumentIdentity {
  /// The document has changes that were not saved.
  bool DocumentModified = false;
  /// The document's file name without folder; the caption shows it.
  QString CurrentFileName;
};

/// The current character format, applied by the formatting commands, and
/// the alignment; they start as the starting format (StartingFormat.h).
struct CurrentFormat {
  quillet::TColor CurrentColor = quillet::clBlack;
  QString CurrentFontName = quillet::kDefaultFontName;
  int CurrentFontSize = quillet::kDefaultFontPoints;
  quillet::TFontStyles CurrentStyle = 0;
  /// The alignment last seen or applied.
  quillet::TAlignment CurrentAlignment = quillet::taLeftJustify;
};

struct EditorState : DocumentIdentity, CurrentFormat {};
