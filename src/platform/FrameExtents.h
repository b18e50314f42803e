#pragma once
// Asks the window manager which frame it will give a window it has not
// framed yet (the desktop standard's frame-extents request), so that a window
// can be placed by its outer bounds before it is first shown.
#include <QMargins>
#include <QRect>
#include <optional>

class QWidget;

namespace quillet {

/// The frame the window manager will give `window`, or nothing: on platforms
/// other than X11, without a window manager that answers, or when it does not
/// answer within a fraction of a second. Creates the window's native window.
std::optional<QMargins> askFrameExtents(QWidget* window);

/// The frame the window manager has given `window` as the window system has
/// it now, or nothing (no X11, no window manager, not framed).
std::optional<QMargins> currentFrameExtents(const QWidget* window);

/// The window's outer frame on the screen as the window system has it now,
/// or nothing (no X11, or the window is not shown).
std::optional<QRect> currentOuterFrame(const QWidget* window);

}  // namespace quillet
