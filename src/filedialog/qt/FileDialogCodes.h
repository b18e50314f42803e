#pragma once
// The numbers the file dialog and its callers exchange: the request's mode
// and the result of a run. Both stay plain integers in the request record and
// as ExecuteFileDialog's result; these are their values.
#include <cstdint>

/// TFileDialogInfo::Mode. Any other value runs the dialog as fdOpen.
enum FileDialogMode : std::int32_t { fdOpen = 1, fdSave = 2 };

/// What ExecuteFileDialog returns: a file was accepted (OK, or a
/// double-click on a file), or the user cancelled (Cancel, the close box).
enum FileDialogResult : int { fdAccepted = 1, fdCancelled = 2 };
