#include "jucecorvanelib/src/widgets/meters/IVuMeter.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/meters/VuScale.h"

#include "basictools/common/CException.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

IVuMeter::IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

IVuMeter::~IVuMeter()
{
    stopTimer();
}

void IVuMeter::SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const auto time = [&](const char* name, double defaultMs) {
        return VuMeterTicks(XMLUtils::EvaluateAttribute(name, element, style, constants).value_or(defaultMs));
    };
    mVertical = !GetOptionalBoolAttribute("horizontal", element, style, false);
    mReleaseTicks = time("release-time", 400.0);
    mPeakReleaseTicks = time("peak-release-time", static_cast<double>(mReleaseTicks) * kVuMeterTickMs);
    mPeakHoldTicks = time("peak-hold-time", 400.0);
    mPeakCursorSize =
        static_cast<std::int32_t>(XMLUtils::EvaluateAttribute("peak-cursor-size", element, style, constants).value_or(0.0));
    mInfinitePeak = GetOptionalBoolAttribute("infinite-peak", element, style, false);
    if (const XmlAttribute* colour = FindAttribute("peak-color", element, style))
    {
        mPeakColour = GetColourFromAttribute(colour, shared);
        mHasPeakColour = true;
    }
    mInvert = GetOptionalBoolAttribute("invert", element, style, false);
    if (const XmlAttribute* mapping = FindAttribute("vu-mapping", element, style))
    {
        const std::string text = shared.ExpandConstants(AttributeText(mapping));
        if (text == "ppm")
            mMapping = kMappingPpm;
        else if (text == "param")
            mMapping = kMappingParam;
        else
            THROW_CEXCEPTION(std::string("vu-mapping") + "argument for component " + getName().toStdString() +
                             "is not a valid vu-meter mapping.");
    }
    mShowPeak = mPeakHoldTicks > 0 && mPeakCursorSize > 0;
}

void IVuMeter::UpdateAfterChildrenLoading()
{
    // A meter laid out with no length yet has no room for a cursor (and no divisor).
    const int length = Length();
    mPeakCursorFraction = length > 0 ? static_cast<float>(mPeakCursorSize) / static_cast<float>(length) : 0.0f;
    if (mReleaseTicks > 0 || mShowPeak)
        startTimer(kVuMeterTickMs);
}

std::int32_t IVuMeter::GetMainParamId()
{
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

float IVuMeter::MapValue(float normalized) const
{
    return mMapping == kMappingPpm ? VuScale(normalized) : normalized;
}

void IVuMeter::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers())
        return;
    mTarget = MapValue(GetParameterController(GetMainParamId()).GetNormalizedValue());
    if (!isTimerRunning())
        timerCallback();
}

float IVuMeter::Fall(float from, float target, std::int32_t ticks) noexcept
{
    if (ticks <= 0)
        return target;
    const float fallen = from - 1.0f / static_cast<float>(ticks);
    return fallen >= target ? std::min(fallen, 1.0f) : target;
}

void IVuMeter::timerCallback()
{
    const float oldValue = mValue;
    mValue = mValue > mTarget && mReleaseTicks > 0 ? Fall(mValue, mTarget, mReleaseTicks) : mTarget;
    OnValueChanged();
    EmitParameterValueChanged(mValue);
    if (isShowing() && NeedsRepaint(oldValue, mValue, false))
        repaint();
    if (!mShowPeak)
        return;
    const float oldPeak = mPeak;
    if (mPeak > mTarget)
    {
        if (mInfinitePeak)
            ; // held for good; only a higher target moves it
        else if (mPeakHoldCounter > 0)
            --mPeakHoldCounter;
        else
            mPeak = Fall(mPeak, mTarget, mPeakReleaseTicks);
    }
    else
    {
        mPeak = mTarget;
        mPeakHoldCounter = mPeakHoldTicks;
    }
    OnPeakChanged();
    if (isShowing() && NeedsRepaint(oldPeak, mPeak, true))
        repaint();
}

} // namespace Corvane::JuceCorvaneLib
