#include "jucecorvanelib/src/widgets/messages/AutoScrollLabel.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{

DeclarativeUI::SmartComponent* CreateAutoScrollLabel(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                     const std::string& title, bool&)
{
    return AutoScrollLabel::Create(element, title, builder.GetShared());
}

/// The attribute when present and within [low, high]; else `current`, with a warning for a
/// present value out of range.
float ReadRangedMs(const char* attribute, const char* what, const XmlNode* element, const XmlNode* style,
                   DeclarativeUI::SShared& shared, const std::string& name, float low, float high, float current)
{
    const std::optional<double> value = XMLUtils::EvaluateAttribute(attribute, element, style, shared.mDoubleConstants);
    if (!value)
        return current;
    if (*value >= low && *value <= high)
        return static_cast<float>(*value);
    CLOG("GUI", CLog::kWarning, what, " for component : ", name, " is out of range. Using default value of ", current);
    return current;
}

} // namespace

AutoScrollLabel::AutoScrollLabel(const std::string& name) : SmartComponent(name) {}

AutoScrollLabel::~AutoScrollLabel()
{
    stopTimer();
}

AutoScrollLabel* AutoScrollLabel::Create(const XmlNode* element, const std::string& title,
                                         DeclarativeUI::SShared& shared)
{
    auto label = std::make_unique<AutoScrollLabel>(title);
    label->ReadScrollAttributes(element, shared.GetStyleNode(element), shared);
    return label.release();
}

void AutoScrollLabel::ReadScrollAttributes(const XmlNode* element, const XmlNode* style,
                                           DeclarativeUI::SShared& shared)
{
    const std::string name = getName().toStdString();
    mScrollPeriod =
        ReadRangedMs("scroll-period", "Scroll Period", element, style, shared, name, 10.0f, 1000.0f, mScrollPeriod);
    mScrollDelay =
        ReadRangedMs("scroll-delay", "Scroll Delay", element, style, shared, name, 0.0f, 2000.0f, mScrollDelay);
    mReverseScroll =
        GetOptionalBoolAttributeOrConstant("reverse-scroll", element, style, mReverseScroll, shared.mDoubleConstants);
}

void AutoScrollLabel::SetText(const std::string& text)
{
    SmartComponent::SetText(text);
    MeasureText();
}

void AutoScrollLabel::UpdateAfterChildrenLoading()
{
    PlaceUnplacedText();
    MeasureText();
}

void AutoScrollLabel::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    PlaceUnplacedText();
    MeasureText();
}

void AutoScrollLabel::PlaceUnplacedText()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const juce::Rectangle<float> bounds = Text().GetBounds();
    if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        return;
    // Set against the label's area, so the text follows later layouts.
    Text().SetBounds(getLocalBounds().toFloat());
}

void AutoScrollLabel::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    if (mNeedsScrolling)
        StartScrolling();
}

void AutoScrollLabel::mouseExit(const juce::MouseEvent& event)
{
    ResetScrolling();
    SmartComponent::mouseExit(event);
}

void AutoScrollLabel::MeasureText()
{
    const juce::String padded = " " + Utf8ToJuce(Text().GetText()) + " ";
    mTextWidth = Text().GetFont().getStringWidthFloat(padded);
    mNeedsScrolling = static_cast<float>(getWidth()) < mTextWidth;
}

void AutoScrollLabel::StartScrolling()
{
    mDirection = 1.0f;
    mOverflow = std::min(0.0f, static_cast<float>(getWidth()) - mTextWidth);
    if (mOverflow == 0.0f)
        return;
    mElapsed = 0.0f;
    mRunDuration = -mOverflow * mScrollPeriod;
    startTimer(static_cast<int>(mScrollPeriod));
}

void AutoScrollLabel::ResetScrolling()
{
    stopTimer();
    SetOffset(0.0f);
    mElapsed = 0.0f;
}

void AutoScrollLabel::RestartScrolling()
{
    ResetScrolling();
    if (mNeedsScrolling && isMouseOver(true))
        StartScrolling();
}

void AutoScrollLabel::timerCallback()
{
    if (!mNeedsScrolling)
        return;
    const float fraction = std::clamp((mElapsed - mScrollDelay) / mRunDuration, 0.0f, 1.0f);
    SetOffset(fraction * mOverflow);
    mElapsed += mDirection * mScrollPeriod;
    if (!mReverseScroll)
        return;
    if (mDirection > 0.0f && mElapsed > 1.5f * mScrollDelay + mRunDuration)
        mDirection = -1.0f;
    else if (mDirection < 0.0f && mElapsed <= 0.5f * mScrollDelay)
        mDirection = 1.0f;
}

void AutoScrollLabel::SetOffset(float x)
{
    if (!mNeedsScrolling && x != 0.0f)
        return;
    mOffset = x;
    const juce::Rectangle<float> bounds = Text().GetBounds();
    const float width = static_cast<float>(getWidth());
    Text().SetBounds({x, bounds.getY(), std::max(0.0f, width - x), bounds.getHeight()});
    repaint();
}

void AddAutoScrollLabelWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"autoscroll-label", &CreateAutoScrollLabel}});
}

} // namespace Corvane::JuceCorvaneLib
