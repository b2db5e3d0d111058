#include "jucecorvanelib/src/widgets/lists/ResultListStyle.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "jucecorvanelib/src/graphics/AFont.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

ResultListAttributes ReadResultListStyle(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    constexpr float kNoBound = std::numeric_limits<float>::max();
    const auto colour = [&](std::string_view attribute) {
        return GetRequiredColourAttribute(attribute, element, style, shared, name);
    };
    const auto size = [&](std::string_view attribute) {
        return XMLUtils::GetRequiredAttributeFloat(attribute, element, style, constants, name, kNoBound);
    };
    const auto optionalText = [&](std::string_view attribute, const std::string& fallback) {
        const XmlAttribute* found = FindAttribute(attribute, element, style);
        return found == nullptr ? fallback : shared.SubstituteConstants(AttributeText(found));
    };

    ResultListAttributes a;
    a.mTitleColour = colour("title-color");
    a.mHeaderColour = colour("header-color");
    a.mBarColour = colour("bar-color");
    a.mFont = XMLUtils::GetRequiredAttribute(shared, "font", element, style, name);
    a.mTitleFont = optionalText("font-title", a.mFont);
    a.mTitleFontSize = size("fontsize-title");
    a.mFontSize = size("fontsize");
    a.mScrollbarWidth = size("scrollbar-width");
    a.mRowHeight = size("row-height");
    a.mHoverBackgroundColour = colour("bg-hover-color");
    a.mActiveBackgroundColour = colour("bg-active-color");
    a.mHoverTextColour = colour("text-hover-color");
    a.mActiveTextColour = colour("text-active-color");
    a.mGreyTextColour = colour("text-color-grey");
    a.mPaddingX = XMLUtils::GetFloatAttributeWithMax("padding-x", element, style, 0.0f, constants, kNoBound);
    a.mNonClickableIcon = optionalText("non-clickable-icon", "");
    if (const XmlAttribute* display = FindAttribute("display-title", element, nullptr))
        a.mDisplayTitle = GetBoolAttribute(display, name);
    return a;
}

void ResultListColumn::SetOptions(std::vector<std::string> options)
{
    mOptions = std::move(options);
    mOptionIndex = 0;
    if (!mOptions.empty())
        mLabel = mOptions.front();
}

void LayoutResultListColumns(std::vector<ResultListColumn>& columns, int padding, int usableWidth)
{
    const auto part = [usableWidth](float fraction) { return static_cast<int>(static_cast<float>(usableWidth) * fraction); };
    int x = padding;
    for (ResultListColumn& column : columns)
    {
        column.mWidth = part(column.mRelativeWidth);
        const int inset = part(column.mRelativeInset);
        column.mX = x;
        column.mTextX = x + inset;
        column.mTextWidth = column.mWidth - inset;
        x += column.mWidth;
    }
}

void RelativeFontSize::MakeRelative(int width)
{
    if (mRelative || width == 0)
        return;
    mSize /= static_cast<float>(width);
    mRelative = true;
}

juce::Font StyleFont::Get() const
{
    if (!mFont)
    {
        try
        {
            mFont = AFont::GetInstance().GetFont(mName);
        }
        catch (const CException& error)
        {
            CLOG("gui", CLog::kError, "Result list font \"" + mName + "\" not available: " + error.what());
            mFont = juce::Font();
        }
    }
    return *mFont;
}

juce::Colour ScaleAlpha(juce::Colour colour, float factor)
{
    const float alpha = std::round(static_cast<float>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f)));
}

} // namespace Corvane::JuceCorvaneLib
