#include "wrapperlib/src/GUI/KeyScanCodes.h"

#include "wrapperlib/src/GUI/HostWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cctype>

namespace Corvane::WrapperLib
{
namespace
{

/// JUCE marks key codes of X keysyms above the Latin range with this bit.
constexpr int kExtendedKeyBit = 0x10000000;

/// X key codes are the kernel's input codes plus this offset.
constexpr int kXKeyCodeOffset = 8;

bool IsNavigationOrFunctionKey(int keyCode) noexcept
{
    using K = juce::KeyPress;
    for (int key : {K::pageUpKey, K::pageDownKey, K::endKey, K::homeKey, K::leftKey, K::rightKey, K::upKey,
                    K::downKey, K::insertKey, K::deleteKey})
        if (keyCode == key)
            return true;
    return keyCode >= K::F1Key && keyCode <= K::F24Key;
}

/// The X keysym of a JUCE key code: Latin characters are their own keysyms (letters in lower
/// case), control characters and extended codes live in the 0xff00 page.
unsigned long KeysymOf(int keyCode) noexcept
{
    if ((keyCode & kExtendedKeyBit) != 0)
        return 0xff00UL | static_cast<unsigned long>(keyCode & 0xff);
    if (keyCode < 0x20 || keyCode == 0x7f)
        return 0xff00UL | static_cast<unsigned long>(keyCode);
    if (keyCode < 0x80)
        return static_cast<unsigned long>(std::tolower(keyCode));
    return static_cast<unsigned long>(keyCode);
}

} // namespace

int UsLayoutScanCode(int keyCode) noexcept
{
    if (IsNavigationOrFunctionKey(keyCode) || (keyCode & kExtendedKeyBit) != 0)
        return -1;
    static constexpr const char* kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
    static constexpr int kRowStart[] = {2, 16, 30, 44};
    const int c = keyCode < 0x80 ? std::tolower(keyCode) : keyCode;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; kRows[row][i] != 0; ++i)
            if (kRows[row][i] == c)
                return kRowStart[row] + i;
    switch (c)
    {
        case 0x1b: return 1; // escape
        case 0x08: return 14; // backspace
        case 0x09: return 15; // tab
        case 0x0d: return 28; // return
        case '\\': return 43;
        case ' ': return 57;
        default: return -1;
    }
}

int ScanCodeForKey(int keyCode) noexcept
{
    if (IsNavigationOrFunctionKey(keyCode))
        return -1;
    if (SharedX11Display() == nullptr)
        return UsLayoutScanCode(keyCode);
    const int xKeyCode = X11KeyCodeOfKeysym(KeysymOf(keyCode));
    return xKeyCode >= kXKeyCodeOffset ? xKeyCode - kXKeyCodeOffset : -1;
}

} // namespace Corvane::WrapperLib
