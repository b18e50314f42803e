#pragma once
// Form placement: restoring and saving a window's outer bounds through the
// settings file, scaling a form's contents on wide screens, and centring a
// dialog over its owner. The routines work for any top-level widget and any
// key prefix; "outer" bounds are the frame geometry, title bar included.
#include <QSize>
#include <QString>
#include <functional>
#include <utility>

class QWidget;

/// Applies the placement stored under `prefix` in the settings file
/// `fileName`: the form's outer Height, Left, Top and Width, in that order, each
/// from prefix + "Height", "Left", "Top", "Width". A value that is missing or
/// not a whole number leaves that property as it is. The bounds are applied
/// again once the window manager has framed the form, when its frame is known;
/// a placement whose title bar no screen shows, or that is larger than the
/// screen, is then brought back whole onto the nearest screen. Then, on a
/// primary screen wider than 800 pixels, scales the form by screen width : 800
/// (ScaleBy).
/// Does nothing at all (no scaling either) when the file is missing, the prefix
/// is empty or the file has no lines. Throws quillet::FileError "Cannot open
/// file <path>" when the file exists but cannot be read.
void LoadFormPlacement(QWidget* form, const QString& fileName, const QString& prefix);

/// Replaces the first line of each placement key of `prefix` in the file with
/// the form's current outer bounds and sorts the file's lines without regard to
/// letter case. Where the window system tells no window's position (Wayland),
/// Left and Top stay as LoadFormPlacement found them; the size is stored. Does nothing when the
/// file is missing or the prefix is empty. Throws quillet::FileError "Cannot open file <path>" or
/// "Cannot create file <path>"; a failed write leaves the old file.
void SaveFormPlacement(QWidget* form, const QString& fileName, const QString& prefix);

/// Centres `dialog` over `owner` by their outer bounds (the division truncating
/// toward zero; a dialog not yet framed is measured with the frame it will
/// get, and placed again once it has it), kept on the primary screen: a dialog that would pass the
/// right (bottom) edge is put 20 pixels inside it, even when that makes its left (top) edge
/// negative; otherwise a negative left (top) edge becomes 20. Does nothing without both.
void CenterFormOver(QWidget* owner, QWidget* dialog);

/// Scales the form's contents by num : den. The form keeps its position and
/// outer size. The form's font, and the font of every widget inside it that
/// has a font of its own, become their point size times the ratio, rounded to
/// whole points; widgets that the others inherit from follow. Widgets that no
/// layout places (children of the form or of plain QWidget, QFrame or QGroupBox
/// containers) are moved and resized by the ratio.
///
/// Left exactly as they are, with everything inside them: tool bars (QToolBar),
/// other windows, and any widget whose dynamic property "quilletNoScale" is
/// true. The main window sets that property on the editor so that scaling
/// never changes the document's default character format.
void ScaleBy(QWidget* form, int num, int den);

namespace quillet {

/// The primary screen's size in pixels.
QSize screenSize();

/// How far ScaleBy has scaled the form so far, as num : den; 1 : 1 for a
/// form never scaled. For controls that size parts of themselves by hand.
std::pair<int, int> formScale(const QWidget* form);

/// Replaces where screenSize() comes from; an empty function restores the
/// primary screen. For tests that need a screen of a given size.
void setScreenSizeSource(std::function<QSize()> source);

}  // namespace quillet
