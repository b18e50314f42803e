#pragma once
// The designed widths of the main window's four tool bars, in pixels. The
// layout gives them once, and tbFormatResize puts each back whenever the
// control bar, auto-size or the window's scaling changes it.
constexpr int kStandardBarWidth = 78;
constexpr int kFormatBarWidth = 477;
constexpr int kEditBarWidth = 245;
constexpr int kAboutBarWidth = 28;
