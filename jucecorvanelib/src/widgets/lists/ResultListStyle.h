#pragma once

// The style record that a result list and its header read from their GUI element, the column
// record both of them lay out, and the size rules they share.

#include "basictools/xml/XmlTools.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

class Button;

/// The style of a result list and of its header (ReadResultListStyle fills it).
struct ResultListAttributes
{
    juce::Colour mTitleColour;
    juce::Colour mHeaderColour;
    juce::Colour mBarColour;
    std::string mTitleFont;
    std::string mFont;
    float mTitleFontSize = 0.0f;
    float mFontSize = 0.0f;
    float mScrollbarWidth = 0.0f;
    float mRowHeight = 0.0f;
    float mPaddingX = 0.0f;
    juce::Colour mHoverBackgroundColour;
    juce::Colour mActiveBackgroundColour;
    juce::Colour mHoverTextColour;
    juce::Colour mActiveTextColour;
    juce::Colour mGreyTextColour;
    std::string mNonClickableIcon;
    bool mDisplayTitle = true;
};

/// Reads the style of the list or header element `element` named `name` (its own attributes,
/// then those of its "predefined-style"). A missing required attribute throws CException
/// "<name>: Attribute (<attribute>) required not defined".
ResultListAttributes ReadResultListStyle(const XmlNode* element, const std::string& name,
                                         DeclarativeUI::SShared& shared);

/// One column of a list or a header. The header-only fields stay unused by the list.
struct ResultListColumn
{
    Button* mSortButton = nullptr;                          ///< header only, not owned
    Button* mSelectButton = nullptr;                        ///< header only, not owned
    DeclarativeUI::SmartComponent* mHeaderComponent = nullptr; ///< header only, not owned
    bool mDescending = false;
    std::uint64_t mOptionIndex = 0;
    std::string mLabel;
    std::vector<std::string> mOptions;
    float mRelativeWidth = 0.0f; ///< of the usable width
    float mRelativeInset = 0.0f; ///< of the usable width
    int mJustification = juce::Justification::centredLeft;
    // Computed by LayoutResultListColumns, in pixels.
    int mWidth = 0;
    int mX = 0;
    int mTextX = 0;
    int mTextWidth = 0;

    /// The contents the column can show; the first becomes the label and the chosen one.
    void SetOptions(std::vector<std::string> options);
};

/// Places the columns side by side from x = `padding`, each int(usable × relative width) wide
/// with its text inset int(usable × relative inset).
void LayoutResultListColumns(std::vector<ResultListColumn>& columns, int padding, int usableWidth);

/// Font sizes are read in pixels and kept relative to the width once there is one: a list or
/// header laid out at width 0 keeps the size as read until a later layout gives it a width.
class RelativeFontSize
{
public:
    explicit RelativeFontSize(float size) : mSize(size) {}
    /// Makes the size relative to `width` unless it already is or the width is 0.
    void MakeRelative(int width);
    /// The size in pixels at `width`.
    float At(int width) const { return mRelative ? mSize * static_cast<float>(width) : mSize; }
    bool IsRelative() const noexcept { return mRelative; }

private:
    float mSize;
    bool mRelative = false;
};

/// A font named in the style, looked up once on first use. A name that names no font is
/// logged once and draws in the default font (painting never throws).
class StyleFont
{
public:
    explicit StyleFont(std::string name) : mName(std::move(name)) {}
    const std::string& GetName() const noexcept { return mName; }
    bool IsEmpty() const noexcept { return mName.empty(); }
    juce::Font Get() const;

private:
    std::string mName;
    mutable std::optional<juce::Font> mFont;
};

/// The colour with its alpha multiplied by `factor` (rounded, at most 255).
juce::Colour ScaleAlpha(juce::Colour colour, float factor);

} // namespace Corvane::JuceCorvaneLib
