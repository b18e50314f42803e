#pragma once
// Key codes and modifier states as the program's key handlers expect them:
// Windows virtual-key codes (letters are their capitals' codes, 33 to 40 the
// caret keys) and a shift state taken at the moment of a key's release.
#include <Qt>
#include <cstdint>

using TShiftState = std::uint8_t;
enum ShiftBits : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

namespace vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Capital = 20,
              Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37,
              Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46, NumLock = 144;
}

/// The virtual-key code of a Qt key (0 when it has none).
int virtualKeyFromQt(int qtKey);

/// The modifiers held when a key was released. A released modifier key no
/// longer counts as held.
TShiftState shiftStateOfRelease(int qtKey, Qt::KeyboardModifiers modifiers);
