#pragma once
// The file a save really writes, and the question asked before a save
// replaces a file that is not the document's own. The file dialog asks
// through FileDialogInfo.MayAcceptSave before it accepts a name, so that
// No leaves the user in the dialog with the name as it stands.
#include <QString>

class QWidget;

namespace savetarget {

/// The file that a save of `kind` (a SaveKind: the save filter line chosen)
/// under the chosen `path` writes: the path itself, or for the HTML kinds
/// the name the HTML export derives from it (DocumentFiles::htmlFileName)
/// in the same folder. A new save kind that writes under a name of its own
/// says so here.
QString writtenFile(int kind, const QString& path);

/// True for a kind that exports (the EPUB book): it writes a file of its
/// own and leaves the document, its name and its modified flag as they were.
bool isExport(int kind);

/// True when the save of `kind` under `path` may go ahead: the file it
/// writes does not exist (a folder does not count: that save fails with
/// its own error), is `ownFile` (the file the document was opened from or
/// last saved to; empty for a document that has none; never for an export,
/// which would put a book in the document's place), or the user answered
/// Yes to "<name> already exists. Do you want to replace it?" (No is the
/// default).
bool mayReplace(QWidget* parent, int kind, const QString& path, const QString& ownFile);

}  // namespace savetarget
