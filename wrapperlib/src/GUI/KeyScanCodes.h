#pragma once

// The platform scan code of a key event: JUCE's Linux key event carries only the key code, so
// the code of the physical key is looked up on the X server (its X key code minus 8 is the
// kernel's input code: A 30, Z 44), or in a US-layout table when no display can be opened.

namespace Corvane::WrapperLib
{

/// Scan code of a JUCE key code; -1 for navigation keys (page up and down, end, home, the
/// arrows, insert, delete), the function keys and keys the keyboard does not have.
int ScanCodeForKey(int keyCode) noexcept;

/// The same from the US-layout table only, as used without a display.
int UsLayoutScanCode(int keyCode) noexcept;

} // namespace Corvane::WrapperLib
