#pragma once

// The look shared by every draggable point of one editor, read once from the editor's element.

#include "basictools/xml/XmlTools.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}

struct PointStyle
{
    enum Shape : int
    {
        kCircle = 0,
        kSquare = 1
    };
    /// Stands for the main colour in the fill and ring colours.
    static constexpr juce::uint32 kUseMainColour = 0x00FFFFFFu;

    int mShape = kCircle;
    bool mSolidFill = false;
    juce::Colour mMainColour{0xFFFFFFFFu};
    juce::Colour mFillColour{kUseMainColour};
    juce::Colour mRingColour{kUseMainColour};
    bool mRing = false;
    std::string mImagePath;
    bool mUseImage = false;
    bool mShowOnHoverOnly = false;
    bool mShadow = false;
    juce::Colour mShadowColour{0xFF000000u};
    float mShadowSize = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 2.0f;
    juce::Colour mDotColour{0x00000000u};
    float mDotSize = 0.0f;
    bool mFlatDisc = false;

    bool operator==(const PointStyle&) const = default;
};

/// Fills `style` from the element (or its predefined style). Every field but the main and fill
/// colours (and a shape other than "circle" or "square") takes its value or its default, so
/// the shadow size is 1.5 once an element has been read. Throws CException on bad values.
void ReadPointStyle(PointStyle& style, const XmlNode* element, DeclarativeUI::SShared& shared);

} // namespace Corvane::JuceCorvaneLib
