/*
 * Lets one movable child, the pin, set two parameters, and holds helpers that other two-parameter
 * widgets share. The mouse goes to the pad, not to the pin: a press or drag passes through MoveTo,
 * which converts pixels to values, writes them and places the pin. Changes from the model take the
 * other way, through UpdateViewFromModel to PlacePin. The pin is looked up after the children have
 * loaded, so the methods that use it allow for its absence. Its visibility follows from the forced
 * lock, the lock parameter and the press.
 */
#include "jucecorvanelib/src/widgets/pads/XYPad.h"
#include "basictools/common/NumberConversion.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{
namespace
{
constexpr const char* kXYPadSource = "jucecorvanelib/src/widgets/XYPad";
} // namespace

// The pin's travel is the container less the pin, and y is flipped so that 1 puts it at the top.
// With a pin of 20 in a container of 220, x = 0.25 gives left = 50 and y = 0.75 gives top = 220 -
// 150 - 20 = 50. Fractions of a pixel are cut off.
juce::Point<int> XYPinTopLeft(juce::Point<int> pin, juce::Point<int> container, float x, float y)
{
    const int left = static_cast<int>(static_cast<float>(container.x - pin.x) * x);
    const int top = container.y - static_cast<int>(static_cast<float>(container.y - pin.y) * y) - pin.y;
    return {left, top};
}

std::vector<std::int32_t> ReadXYParameterIds(const DeclarativeUI::ParametersAttributes& parameters,
                                             const std::string& kind, const std::string& name)
{
    std::vector<std::int32_t> ids = MainThenListedIds(parameters);
    // Callers index the first two ids without a check and rely on this throw.
    if (ids.size() < 2)
    {
        // Each widget's errors carry its own source file, and the kind is that file's name.
        const std::string source = "jucecorvanelib/src/widgets/" + kind;
        throw CException(kind + " " + name + ": needs to have at least X and Y params.", source.c_str(), __LINE__);
    }
    return ids;
}

const std::vector<std::string>& XYPad::RoleLabels()
{
    static const std::vector<std::string> labels{"XYPad X", "XYPad Y", "XYPad Lock"};
    return labels;
}

DeclarativeUI::ParamListInfo XYPad::RoleList(const std::vector<std::int32_t>& ids)
{
    DeclarativeUI::ParamListInfo info;
    info.mRoleNames = RoleLabels();
    // Names are added until there is at least one per id: five ids add "XYPad 3" and "XYPad 4".
    for (std::size_t i = info.mRoleNames.size(); i < ids.size(); ++i)
        info.mRoleNames.push_back("XYPad " + std::to_string(i));
    info.mParamIds = ids;
    // The keys are the first names, one for each id. The loop above ensures that there are enough
    // names for this range; with two ids there are three names but two keys.
    info.mParamKeys.assign(info.mRoleNames.begin(),
                           info.mRoleNames.begin() + static_cast<std::ptrdiff_t>(ids.size()));
    return info;
}

// RoleList is static, so it can build the base class's argument before any member of the pad
// exists.
XYPad::XYPad(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, RoleList(ids)), mIds(ids)
{
}

XYPad* XYPad::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    // The pad is held by a unique_ptr until the end, so an exception from reading the attributes
    // frees it.
    auto pad = std::make_unique<XYPad>(name, shared.mParameterControllerGenerator,
                                       ReadXYParameterIds(parameters, "XYPad", name));
    const XmlNode* style = shared.GetStyleNode(element);
    // A value that is no integer leaves with the conversion's own invalid-argument or out-of-range error.
    if (const XmlAttribute* forceLock = FindAttribute("force-lock", element, style))
        pad->mForceLock = std::stoi(std::string(AttributeText(forceLock))) != 0;
    pad->mJumpToMouse =
        GetOptionalBoolAttributeOrConstant("jump-to-mouse", element, style, true, shared.mDoubleConstants);
    return pad.release();
}

bool XYPad::CreateSlot(const std::string& name)
{
    if (name == "ForceLock")
        RegisterSlot<void(int)>(name, [this](int on) { SetForceLock(on != 0); });
    else if (name == "OpenOrClosePin")
        RegisterSlot<void(int)>(name, [this](int open) { OpenOrClosePin(open); });
    else
        return SmartComponent::CreateSlot(name);
    return true;
}

void XYPad::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    mPin = GetChild(name + " Pin", false);
    if (mPin == nullptr)
    {
        throw CException("XYPad " + name + ": needs to have a Pin smartcomponent called \"" + name +
                             " Pin\" inside it.",
                         kXYPadSource, __LINE__);
    }
    mPinHover = mPin->GetChild(name + " Pin Hover", true);
    if (mPinHover == nullptr)
        CLOG("gui", CLog::kWarning, "XYPad ", name,
             " has no hovered pin overlay, if you want to add one, put a smartcomponent called \"", name,
             " Pin Hover\"");
    else
        mPinHover->setVisible(false);
    // Neither the pin nor its children take mouse events, so these reach the pad, which does the
    // hit test and passes enter and exit on itself.
    mPin->setInterceptsMouseClicks(false, false);
    if (!mForceLock)
        mPin->setVisible(false);
    // The id of X selects the branch that reads both values and places the pin; it leaves the
    // visibility as set above.
    UpdateViewFromModel(mIds[0]);
}

float XYPad::LockValue()
{
    // Without a lock parameter the pad counts as locked, so the pin stays visible after a release.
    return HasLock() ? GetParameterController(mIds[2]).GetNormalizedValue() : 1.0f;
}

void XYPad::SetForceLock(bool on)
{
    mForceLock = on;
    // Before the children have loaded only the flag is kept; UpdateAfterChildrenLoading reads it
    // later.
    if (mPin == nullptr)
        return;
    if (!on && HasLock())
        ShowPin(LockValue() != 0.0f);
    else
        ShowPin(true);
}

void XYPad::OpenOrClosePin(int open)
{
    if (mPin == nullptr)
        return;
    // Opening is unconditional, while closing is refused under the forced lock, without a lock
    // parameter or while that parameter is not 0.
    if (open != 0)
        ShowPin(true);
    else if (!mForceLock && HasLock() && LockValue() == 0.0f)
        ShowPin(false);
}

void XYPad::ShowPin(bool show)
{
    if (mPin != nullptr)
        mPin->setVisible(show);
}

void XYPad::PositionToValues(int px, int py, float& x, float& y) const
{
    if (mPin == nullptr)
        return;
    const auto w = static_cast<float>(mPin->getWidth());
    const auto h = static_cast<float>(mPin->getHeight());
    // The position is taken as the pin's centre, so half a pin is subtracted and the range is the
    // pad less the pin. With a pin of 20 on a pad of 220, px = 60 gives 0.25, and py = 60 gives
    // 0.25 from the top, so y = 0.75. Without a pin, x and y keep the caller's values.
    const float vx = (static_cast<float>(px) - w * 0.5f) / (static_cast<float>(getWidth()) - w);
    const float vy = (static_cast<float>(py) - h * 0.5f) / (static_cast<float>(getHeight()) - h);
    x = ClampUnit(vx);
    y = 1.0f - ClampUnit(vy);
}

void XYPad::MoveTo(juce::Point<int> position)
{
    if (mPin == nullptr)
        return;
    // Locals: the model may echo the first write back before the second is made.
    float x = 0.0f;
    float y = 0.0f;
    PositionToValues(position.x, position.y, x, y);
    GetPressEditScope().SetParamValue(mIds[0], x, false);
    GetPressEditScope().SetParamValue(mIds[1], y, false);
    // Set after both writes, so the pair ends as the requested point even if an echo stored
    // something else in between.
    mX = x;
    mY = y;
    PlacePin();
}

void XYPad::PlacePin()
{
    if (mPin == nullptr)
        return;
    mPin->setTopLeftPosition(
        XYPinTopLeft({mPin->getWidth(), mPin->getHeight()}, {getWidth(), getHeight()}, mX, mY));
}

bool XYPad::HitsPin(juce::Point<int> position) const
{
    // The test uses the pin's rectangle in the pad's coordinates, not its drawn shape.
    return mPin != nullptr && mPin->getBoundsInParent().contains(position);
}

void XYPad::SetHovered(bool hovered)
{
    mHovered = hovered;
    if (mPinHover != nullptr)
        mPinHover->setVisible(hovered);
    if (mPin != nullptr)
    {
        // The pin receives no mouse events of its own, so it is told of the change with a default
        // event.
        const juce::MouseEvent empty = DeclarativeUI::MakeDefaultMouseEvent(*mPin);
        if (hovered)
            mPin->mouseEnter(empty);
        else
            mPin->mouseExit(empty);
    }
    repaint();
}

void XYPad::mouseMove(const juce::MouseEvent& event)
{
    const bool hit = HitsPin(event.getPosition());
    // Work is done only when the pointer crosses the pin's border, not on every move.
    if (hit == mHovered)
        return;
    SetHovered(hit);
    if (mPin == nullptr)
        return;
    const juce::MouseEvent forwarded = event.getEventRelativeTo(mPin);
    if (hit)
        mPin->mouseEnter(forwarded);
    else
        mPin->mouseExit(forwarded);
}

void XYPad::mouseEnter(const juce::MouseEvent& event)
{
    if (const bool hit = HitsPin(event.getPosition()); hit != mHovered)
        SetHovered(hit);
    SmartComponent::mouseEnter(event);
}

void XYPad::mouseExit(const juce::MouseEvent& event)
{
    // During a drag the pointer may leave the pad while the pin is still held, so the hover stays
    // until mouseUp tests it again.
    if (mHovered && !mDragging)
        SetHovered(false);
    SmartComponent::mouseExit(event);
}

void XYPad::mouseDown(const juce::MouseEvent& event)
{
    // The press opens before MoveTo, so that the first write already belongs to it.
    GetPressEditScope().BeginPress();
    ShowPin(true);
    if (mJumpToMouse)
        MoveTo(event.getPosition());
    SmartComponent::mouseDown(event);
    // Tested after the jump: the pin has then moved under the pointer, so a press anywhere starts
    // a drag. Without the jump, only a press on the pin does.
    const bool hit = HitsPin(event.getPosition());
    if (hit != mHovered)
        SetHovered(hit);
    mDragging = hit;
}

void XYPad::mouseDrag(const juce::MouseEvent& event)
{
    if (mJumpToMouse || mDragging)
        MoveTo(event.getPosition());
    SmartComponent::mouseDrag(event);
}

void XYPad::mouseUp(const juce::MouseEvent& event)
{
    // The pin shown by mouseDown hides again only if nothing holds it: no forced lock, and a lock
    // parameter at 0.
    if (!mForceLock && HasLock() && LockValue() == 0.0f)
        ShowPin(false);
    GetPressEditScope().EndPress();
    SmartComponent::mouseUp(event);
    if (const bool hit = HitsPin(event.getPosition()); hit != mHovered)
        SetHovered(hit);
    mDragging = false;
}

void XYPad::UpdateChildrenBounds()
{
    // The base lays the children out first; the pin is then placed again, since its pixel position
    // depends on both sizes.
    SmartComponent::UpdateChildrenBounds();
    UpdateViewFromModel(mIds[0]);
}

juce::Point<int> XYPad::GetPopupPosition() const
{
    if (mPin == nullptr)
        return SmartComponent::GetPopupPosition();
    const juce::Rectangle<int> b = mPin->getBounds();
    return {b.getRight(), b.getY() + b.getHeight() / 2};
}

void XYPad::UpdateViewFromModel(std::int32_t paramId)
{
    if (!HasControllers())
        return;
    // Either id refreshes both values, so the pin is placed from a current pair. Ids beyond the
    // lock change nothing here.
    if (paramId == mIds[0] || paramId == mIds[1])
    {
        mX = GetParameterController(mIds[0]).GetNormalizedValue();
        mY = GetParameterController(mIds[1]).GetNormalizedValue();
        PlacePin();
    }
    else if (HasLock() && paramId == mIds[2] && !mForceLock)
        ShowPin(LockValue() != 0.0f);
}

} // namespace Corvane::JuceCorvaneLib
