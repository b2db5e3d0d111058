/*
 * Moves a component inside its parent so that its position shows two parameters, and writes those
 * parameters when it is dragged. Place is the common path: it asks TargetPosition for the pixel
 * position, which reads the model, and then either jumps there or starts a timed glide that
 * GlideStep carries on. Model changes may glide, while drags, resets and layout changes jump. The
 * parent is looked up when first needed and kept, because positions and limits are in its
 * coordinates.
 */
#include "jucecorvanelib/src/widgets/pads/XYParameterPin.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/pads/XYPad.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// A steady clock does not jump when the system time is changed, so a glide's elapsed time cannot
// run backwards.
std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void XYParameterPinTimer::timerCallback()
{
    mPin.GlideStep();
}

XYParameterPin::XYParameterPin(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISmartComponentListener(name + "_Listener"),
      mIds(ids), mClock(&SteadyNanoseconds)
{
}

XYParameterPin::~XYParameterPin()
{
    // The timer calls back into this pin by reference, so it is stopped before the members go.
    if (mTimer != nullptr)
        mTimer->stopTimer();
    if (mListening && mParent != nullptr)
        mParent->RemoveListener(this);
}

XYParameterPin* XYParameterPin::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    auto pin = std::make_unique<XYParameterPin>(name, shared.mParameterControllerGenerator,
                                                ReadXYParameterIds(parameters, "XYParameterPin", name));
    const XmlNode* style = shared.GetStyleNode(element);
    // A value that is no integer leaves with the conversion's own invalid-argument or out-of-range error.
    if (const XmlAttribute* timeMs = FindAttribute("time-ms", element, style))
    {
        // A failed conversion throws while the unique_ptr still owns the pin, so the pin is freed.
        pin->mTimeMs = std::stoi(std::string(AttributeText(timeMs)));
        // A negative time would glide away from the target with a timer that never stops.
        if (pin->mTimeMs < 0)
        {
            CLOG("gui", CLog::kError, "XYParameterPin ", name, ": negative time-ms ", pin->mTimeMs,
                 ", the pin moves without glide");
            pin->mTimeMs = 0;
        }
        pin->mTimer = std::make_unique<XYParameterPinTimer>(*pin);
    }
    pin->mResetFromParent =
        GetOptionalBoolAttributeOrConstant("reset-from-parent", element, style, false, shared.mDoubleConstants);
    DeclarativeUI::ParamTooltipManager::AddComponent(pin.get(), *pin, shared.mParamTooltipManager, parameters);
    return pin.release();
}

DeclarativeUI::SmartComponent* XYParameterPin::FindParent()
{
    // The first parent found is kept for good. While there is none, or it is no SmartComponent,
    // each call looks again.
    if (mParent == nullptr)
        mParent = dynamic_cast<SmartComponent*>(getParentComponent());
    return mParent;
}

// The limits are pixels for the pin's top-left corner in the parent, and -1 leaves that side open,
// as Limited reads it.
void XYParameterPin::SetDragLimits(int minX, int maxX, int minY, int maxY) noexcept
{
    mMinX = minX;
    mMaxX = maxX;
    mMinY = minY;
    mMaxY = maxY;
}

juce::Point<int> XYParameterPin::TargetPosition()
{
    SmartComponent* parent = FindParent();
    if (HasControllers())
    {
        // Refreshing mX and mY is a side effect that callers rely on. Without controllers the last
        // values stay in use.
        mX = GetParameterController(mIds[0]).GetNormalizedValue();
        mY = GetParameterController(mIds[1]).GetNormalizedValue();
    }
    if (parent == nullptr)
        return {0, 0};
    return XYPinTopLeft({getWidth(), getHeight()}, {parent->getWidth(), parent->getHeight()}, mX, mY);
}

void XYParameterPin::Place(bool glide)
{
    const juce::Point<int> target = TargetPosition();
    // The first placement always jumps, since there is no earlier position to glide from.
    if (mTimeMs == 0 || !glide || mPlaced == 0 || mTimer == nullptr)
    {
        // A glide still running would otherwise pull the pin back towards its old target.
        if (mTimer != nullptr)
            mTimer->stopTimer();
        setTopLeftPosition(target);
        mPlaced = 1;
        return;
    }
    // The glide starts from where the pin is now, so a change in mid-glide carries on without a
    // jump.
    mStart = getPosition();
    mTarget = target;
    mStartTime = mClock();
    mTimer->stopTimer();
    mTimer->startTimer(kGlideStepMs);
}

void XYParameterPin::GlideStep()
{
    const std::int64_t elapsedMs = (mClock() - mStartTime) / 1000000;
    // The step follows the elapsed time, not the number of ticks, so late ticks do not lengthen
    // the glide. With 200 ms, a start at 10 and a target of 110, 50 ms give 0.25 and x = 7.5 +
    // 27.5 = 35. mTimeMs is not 0 here, as Place starts no glide then.
    const float ratio = static_cast<float>(elapsedMs) / static_cast<float>(mTimeMs);
    if (ratio >= 1.0f)
    {
        setTopLeftPosition(mTarget);
        if (mTimer != nullptr)
            mTimer->stopTimer();
        return;
    }
    setTopLeftPosition(static_cast<int>(static_cast<float>(mStart.x) * (1.0f - ratio) + static_cast<float>(mTarget.x) * ratio),
                       static_cast<int>(static_cast<float>(mStart.y) * (1.0f - ratio) + static_cast<float>(mTarget.y) * ratio));
}

int XYParameterPin::Limited(int value, int low, int high) const
{
    // The upper limit is applied last and wins if the two contradict each other. With low = 10 and
    // high = -1, 5 becomes 10 and 500 stays.
    if (low != -1 && value < low)
        value = low;
    if (high != -1 && value > high)
        value = high;
    return value;
}

void XYParameterPin::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    repaint();
}

void XYParameterPin::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    repaint();
}

void XYParameterPin::mouseDown(const juce::MouseEvent& event)
{
    // Drag offsets count from the press, so they are added to this position and not to the moving
    // one.
    mPress = getPosition();
    GetPressEditScope().BeginPress();
    SmartComponent::mouseDown(event);
}

void XYParameterPin::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent* parent = FindParent();
    // Locals: the model may echo the first write back before the second is made.
    float x = mX;
    float y = mY;
    if (parent != nullptr)
    {
        const juce::Point<int> offset = event.getOffsetFromDragStart();
        const int left = Limited(mPress.x + offset.x, mMinX, mMaxX);
        const int top = Limited(mPress.y + offset.y, mMinY, mMaxY);
        const auto fraction = [](int position, int room) {
            const float f = static_cast<float>(position) / static_cast<float>(room);
            // A pin as large as its parent leaves no room, and 0 / 0 is NaN, which std::clamp
            // would pass on. Any other position over 0 is infinite and clamps to 0 or 1.
            return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
        };
        // With a parent of 220 and a pin of 20, a left edge at 100 gives x = 0.5, and a top edge
        // at 50 gives y = 1 - 0.25 = 0.75.
        x = fraction(left, parent->getWidth() - getWidth());
        y = 1.0f - fraction(top, parent->getHeight() - getHeight());
    }
    GetPressEditScope().SetParamValue(mIds[0], x, false);
    GetPressEditScope().SetParamValue(mIds[1], y, false);
    mX = x;
    mY = y;
    // The pin follows the pointer without a glide, and Place reads the model again, so it shows
    // the values held there.
    Place(false);
    SmartComponent::mouseDrag(event);
}

void XYParameterPin::mouseUp(const juce::MouseEvent& event)
{
    GetPressEditScope().EndPress();
    SmartComponent::mouseUp(event);
}

void XYParameterPin::ResetToDefaults()
{
    if (!HasControllers())
        return;
    // A double-click changes nothing during MIDI learning, mapping or transfer. The marks and
    // CanReset of the X parameter decide for both.
    const MidiAssignable::Marks& marks = GetMidiAssignable(mIds[0]).GetMarks();
    if (marks.mLearnMode || marks.mMapMode || marks.mRawMapMode || marks.mTransferMode)
        return;
    if (!GetParameterController(mIds[0]).CanReset())
        return;
    // Further ids in mIds are not reset.
    for (const std::int32_t id : {mIds[0], mIds[1]})
        GetPressEditScope().SetParamValue(id, GetParameterController(id).GetDefaultValue(), false);
    Place(false);
}

void XYParameterPin::mouseDoubleClick(const juce::MouseEvent& event)
{
    ResetToDefaults();
    SmartComponent::mouseDoubleClick(event);
}

void XYParameterPin::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&)
{
    ResetToDefaults();
}

void XYParameterPin::parentSizeChanged()
{
    // The values stay the same, but their pixel position depends on the parent's size.
    Place(false);
}

void XYParameterPin::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    Place(false);
}

void XYParameterPin::InitAfterAllGUILoaded()
{
    // mListening prevents a second registration if this runs again, and tells the destructor
    // whether there is one to remove.
    if (FindParent() != nullptr && mResetFromParent && !mListening)
    {
        mParent->AddListener(this);
        mListening = true;
    }
    Place(false);
}

juce::Point<int> XYParameterPin::GetPopupPosition() const
{
    const juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return getPosition();
    const juce::Component* root = this;
    while (root->getParentComponent() != nullptr)
        root = root->getParentComponent();
    const float s = GetScale();
    const juce::Point<int> screen = getScreenPosition();
    const juce::Point<int> rootScreen = root->getScreenPosition();
    // The result is relative to the outermost component and divided by the scale. If that
    // component's left is at 100 on the screen, a pin at 300 with width 20 and scale 2 gives x =
    // 220 / 2 = 110.
    return {static_cast<int>(static_cast<float>(screen.x - rootScreen.x + getWidth()) / s),
            static_cast<int>(static_cast<float>(screen.y - rootScreen.y - getY()) / s)};
}

void XYParameterPin::UpdateViewFromModel(std::int32_t)
{
    // The id does not matter, since TargetPosition reads both values.
    Place(true);
}

void XYParameterPin::FillParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows)
{
    rows.clear();
    FillMainParamInfoList(rows);
    if (rows.empty())
        return;
    char text[30];
    std::snprintf(text, sizeof(text), "X:%.3f, Y:%.3f", static_cast<double>(mX), static_cast<double>(mY));
    // The first row stands for both parameters, so its text becomes the pair, such as "X:0.250,
    // Y:0.750". snprintf cuts longer text to fit the buffer.
    rows.front().mValueText = text;
}

} // namespace Corvane::JuceCorvaneLib
