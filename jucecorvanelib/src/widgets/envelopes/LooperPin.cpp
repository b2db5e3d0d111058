#include "jucecorvanelib/src/widgets/envelopes/LooperPin.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <algorithm>
#include <cfloat>

namespace Corvane::JuceCorvaneLib
{

void LooperPinAttributes::ReadLooperPinAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    mPinSize = XMLUtils::GetFloatAttributeWithMax("pin-size", element, style, mPinSize, constants, FLT_MAX);
    mPinColour = GetOptionalColourAttribute("pin-color", element, style, mPinColour, shared);
    mLoopColour = GetOptionalColourAttribute("loop-color", element, style, mLoopColour, shared);
    mSupportEmptyLoop = GetOptionalBoolAttributeOrConstant("support-empty-loop", element, style, mSupportEmptyLoop, constants);
    mLoopOnLastPoint = GetOptionalBoolAttributeOrConstant("loop-on-last-point", element, style, mLoopOnLastPoint, constants);
    mPinLineSize = XMLUtils::GetFloatAttributeWithMax("pin-line-size", element, style, mPinLineSize, constants, FLT_MAX);
}

void LooperPinAttributes::DrawLoop(juce::Graphics& g, const juce::Component& startPin, const juce::Component& endPin,
                                   float height, float offset) const
{
    const auto x0 = static_cast<float>(startPin.getX());
    const auto w = static_cast<float>(startPin.getWidth());
    const auto h = static_cast<float>(startPin.getHeight());
    const float xe = std::max(x0, static_cast<float>(endPin.getX()) + w);
    g.setColour(mLoopColour);
    g.fillRect(x0, h / 2.0f + offset, xe - x0, height);
    g.setColour(mPinColour);
    g.drawLine(x0, offset, x0, height + 2.0f * offset, mPinLineSize);
    g.drawLine(xe, offset, xe, height + 2.0f * offset, mPinLineSize);
    if (g.getClipBounds().isEmpty())
        return;
    juce::Path start;
    start.addTriangle(x0, offset, x0 + w, h / 2.0f + offset, x0, h + offset);
    g.fillPath(start);
    juce::Path end;
    end.addTriangle(xe, offset, xe, h + offset, xe - w, h / 2.0f + offset);
    g.fillPath(end);
}

LooperPin::LooperPin(const std::string& name, int index, Owner* owner)
    : SmartComponent(name), mIndex(index), mOwner(owner)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void LooperPin::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    mPressPosition = getPosition();
    if (mOwner != nullptr)
        mOwner->PinPressed(mIndex);
}

void LooperPin::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (mOwner != nullptr)
        mOwner->PinReleased(mIndex);
}

void LooperPin::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mOwner == nullptr)
        return;
    const int dx = juce::roundToInt(event.position.x - event.mouseDownPosition.x);
    const int dy = juce::roundToInt(event.position.y - event.mouseDownPosition.y);
    mOwner->PinDragged(mIndex, mPressPosition.x + dx, mPressPosition.y + dy);
}

} // namespace Corvane::JuceCorvaneLib
