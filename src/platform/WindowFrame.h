#pragma once
// Outer bounds of top-level windows. Placement and centring work with the
// outer frame (title bar and borders included), but a window manager frames a
// window only once it is mapped: before that Qt knows no frame, and a window
// placed then by its inner size ends up a frame too large or half a title bar
// too low. These routines place a window by its outer bounds at once, with the
// frame estimated from another framed window of the program, and place it
// again exactly once the window manager has framed it.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

class QWidget;

namespace quillet {

/// The window's frame: known once the window manager has framed it (zero
/// where there is none, as on the offscreen platform); until then estimated
/// from a framed window of the program (its owner first), or zero.
QMargins frameMargins(const QWidget* window);

/// Whether frameMargins() is the window manager's own answer.
bool frameKnown(const QWidget* window);

/// The outer size: the window's size plus frameMargins().
QSize outerSize(const QWidget* window);

/// The window's outer bounds as they are on the screen (QWidget::frameGeometry
/// where the window system cannot tell).
QRect outerGeometry(const QWidget* window);

/// Whether the window system tells programs where their windows are. On
/// Wayland the compositor places windows and a window's position reads 0,0.
bool windowPositionsKnown();

/// Moves the window so that its outer frame's top-left corner is at `topLeft`.
/// Unlike QWidget::move it always asks the window system, also when Qt takes
/// the window to be there already: after the window manager has framed and
/// unframed a window, Qt's idea of its place can be stale.
void moveFrame(QWidget* window, QPoint topLeft);

/// Puts the window's outer frame at `outer`: its top-left corner at
/// outer.topLeft() and its size, frame included, outer.size() (within the
/// window's minimum and maximum sizes). While the frame is not known yet it is
/// done again, with the real frame, when the window is first shown framed.
void setOuterGeometry(QWidget* window, const QRect& outer);

/// Runs `place` now and, while the window's frame is not known yet, once
/// more when it is first shown framed: for placements that depend on the
/// window's outer size.
void placeWhenFramed(QWidget* window, const std::function<void()>& place);

/// Brings an outer rectangle back within reach. A rectangle whose title bar
/// (the top `titleHeight` pixels) lies whole, or at least 64 pixels of it, on
/// one of `screens` and that is no larger than that screen is returned as it
/// is. Otherwise its size is limited to the nearest screen and it is moved so
/// that the whole of it lies on that screen. No screens: returned as it is.
QRect reachableBounds(const QRect& outer, int titleHeight, const std::vector<QRect>& screens);

/// The available areas (without panels and docks) of the screens that share
/// the window's desktop.
std::vector<QRect> availableScreenAreas(const QWidget* window);

}  // namespace quillet
