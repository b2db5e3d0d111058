#pragma once

// The modifier flags of the key presses the editor tests make.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::WrapperLib::KeyTesting
{

inline constexpr int kShift = juce::ModifierKeys::shiftModifier;
inline constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
inline constexpr int kAlt = juce::ModifierKeys::altModifier;

} // namespace Corvane::WrapperLib::KeyTesting
