#pragma once

// The render state a view tree shares: its root, scales and dirty flag. The root view creates
// and owns it; elements keep a pointer.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

struct GLRenderState
{
    juce::Component* mRootComponent = nullptr;
    juce::AffineTransform mCurrentTransform;
    float mUIScale = 1.0f;      ///< design units to pixels
    float mDesktopScale = 1.0f; ///< the largest display scale, at least 1
    bool mDirty = false;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
