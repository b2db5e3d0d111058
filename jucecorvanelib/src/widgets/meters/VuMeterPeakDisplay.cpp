/*
 * Turns level parameters into a decibel readout whose text can lag behind the levels. Create sorts
 * the element's parameters into levels and an optional reset mode; UpdateViewFromModel then either
 * switches the refresh settings or stores the changed level. Below the clip level a change at most
 * starts the timer, and Refresh, reached from the timer or a double click, rereads the levels and
 * shows their maximum through ShowPeak.
 */
#include "jucecorvanelib/src/widgets/meters/VuMeterPeakDisplay.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/meters/VuMeterClip.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

std::string VuPeakText(float level, bool showUnit)
{
    // Both comparisons are exact: 0.9995 is about -0.004 dB and prints as "-0.0", not "CLIP".
    // Catching 0 first keeps it out of the logarithm.
    if (level == 0.0f)
        return "-inf";
    if (level == 1.0f)
        return "CLIP";
    char number[32];
    std::snprintf(number, sizeof(number), "%.1f", platform::audiomath::AmplitudeToDb(static_cast<double>(level)));
    return std::string(number) + (showUnit ? " dB" : "") + "\n";
}

VuMeterPeakDisplay::VuMeterPeakDisplay(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<std::int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
}

VuMeterPeakDisplay::~VuMeterPeakDisplay()
{
    stopTimer();
}

VuMeterPeakDisplay* VuMeterPeakDisplay::Create(const XmlNode* element, const std::string& componentName,
                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    std::vector<std::int32_t> levels = parameters.mParamIds;
    if (levels.empty() && parameters.mParamId >= 0)
        levels.push_back(parameters.mParamId);
    std::vector<std::int32_t> bound = levels;
    std::int32_t resetMode = -1;
    // With an empty list the main parameter has just become the level, so it equals the front and
    // no reset mode arises. Main 101 with the list 100, 103 gives levels 100 and 103 and reset
    // mode 101.
    if (!levels.empty() && parameters.mParamId >= 0 && parameters.mParamId != levels.front())
    {
        resetMode = parameters.mParamId;
        // Bound like a level so its changes arrive here, but kept out of the level list so Refresh
        // does not read a mode as a level.
        bound.push_back(resetMode);
    }
    auto display = std::make_unique<VuMeterPeakDisplay>(componentName, shared.mParameterControllerGenerator, bound);
    display->mLevelParamIds = std::move(levels);
    display->mResetModeParamId = resetMode;

    // The refresh delay is plain decimal text of the element itself.
    if (const XmlAttribute* reset = FindAttribute("reset-time", element, nullptr))
    {
        // Text without a leading number parses to 0, and negative delays clamp to 0.
        const long delay = std::strtol(std::string(AttributeText(reset)).c_str(), nullptr, 10);
        display->mRefreshDelay = static_cast<int>(std::clamp<long>(delay, 0, std::numeric_limits<int>::max()));
    }
    display->mShowUnit = GetOptionalBoolAttributeOrConstant("display-dB", element, shared.GetStyleNode(element), true,
                                                            shared.mDoubleConstants);
    display->ShowPeak();
    return display.release();
}

void VuMeterPeakDisplay::ReadOwnAttributes(const XmlNode*, const XmlNode*, DeclarativeUI::SShared&)
{
    ShowPeak();
}

std::int32_t VuMeterPeakDisplay::GetMainParamId()
{
    return mLevelParamIds.empty() ? -1 : mLevelParamIds.front();
}

void VuMeterPeakDisplay::UpdateViewFromModel(std::int32_t paramId)
{
    if (!HasControllers())
        return;
    // The second test keeps an id of -1 from matching an absent reset mode.
    if (paramId == mResetModeParamId && mResetModeParamId >= 0)
    {
        switch (ReadResetModeIndex(*this, paramId))
        {
            case 0:
                mAutoRefresh = false;
                mRefreshDelay = 0;
                stopTimer();
                break;
            case 2:
                mAutoRefresh = true;
                // A timer already running keeps its old period; the new delay counts from the next
                // start.
                mRefreshDelay = 1500;
                break;
            case 3:
                mAutoRefresh = true;
                mRefreshDelay = 3000;
                break;
            default:
                mAutoRefresh = false; // a running timer finishes its period
                break;
        }
        return;
    }
    if (std::find(mLevelParamIds.begin(), mLevelParamIds.end(), paramId) == mLevelParamIds.end())
        return;
    mPeak = GetParameterController(paramId).GetNormalizedValue();
    // A clipping value is shown at once and cancels the pending refresh, which could replace it.
    // Below that, a running timer is left alone, so a steady stream of changes cannot postpone the
    // refresh.
    if (mPeak >= kVuClipLevel)
    {
        stopTimer();
        ShowPeak();
    }
    else if (mAutoRefresh && !isTimerRunning())
        startTimer(std::max(mRefreshDelay, 1));
}

void VuMeterPeakDisplay::Refresh()
{
    float peak = 0.0f;
    // mPeak holds just the last changed level, so the controllers are reread: after 0.5 on one and
    // 0.25 on another the result is 0.5.
    for (const std::int32_t id : mLevelParamIds)
        if (id >= 0)
            peak = std::max(peak, GetParameterController(id).GetNormalizedValue());
    mPeak = peak;
    ShowPeak();
}

void VuMeterPeakDisplay::ShowPeak()
{
    SetText(VuPeakText(mPeak, mShowUnit));
    repaint();
}

void VuMeterPeakDisplay::timerCallback()
{
    // One shot: a later level change has to start the timer again.
    stopTimer();
    Refresh();
}

void VuMeterPeakDisplay::mouseDoubleClick(const juce::MouseEvent&)
{
    Refresh();
}

} // namespace Corvane::JuceCorvaneLib
