#pragma once
// The program's windows as the desktop groups them: the X11 class hint
// (WM_CLASS) and the Wayland app_id both name the desktop entry, so that
// docks and task bars show the entry's icon and name. The application's own
// name stays the title its messages carry.
#include <QObject>
#include <QString>

class QGuiApplication;

namespace quillet {

/// The desktop entry's id (its file name without ".desktop").
inline constexpr char kDesktopEntryId[] = "example.quillet_software.Quillet";

/// Names the desktop entry for `app`'s windows: Qt takes it as the Wayland
/// app_id; on X11 each window's class hint is set to it as the window is
/// created, before it is mapped (the instance name stays the program's).
void nameWindowsAfterDesktopEntry(QGuiApplication& app);

}  // namespace quillet
