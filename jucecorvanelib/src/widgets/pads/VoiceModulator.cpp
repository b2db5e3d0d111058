/*
 * Lights child components in response to parameter changes and darkens them again with one shared
 * timer. UpdateViewFromModel maps a change to a child index, TurnOn saves that child's colour and
 * paints it, and TurnOff or timerCallback puts the colour back. mLit holds one flag per child and
 * is sized only after the children have loaded; until then changes are ignored.
 */
#include "jucecorvanelib/src/widgets/pads/VoiceModulator.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

VoiceModulator::VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<std::int32_t>& paramIds, bool listMode, juce::Colour activeColour)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mActiveColour(activeColour),
      mFirstParamId(listMode && !paramIds.empty() ? paramIds.front() : 0), mListMode(listMode)
{
}

VoiceModulator::~VoiceModulator()
{
    stopTimer();
}

VoiceModulator* VoiceModulator::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    // Without a listed parameter the single main one is bound, and its value rather than its id
    // picks the voice.
    const bool listMode = !parameters.mParamIds.empty();
    const std::vector<std::int32_t> ids =
        listMode ? MainThenListedIds(parameters) : std::vector<std::int32_t>{parameters.mParamId};
    const juce::Colour active =
        GetOptionalColourAttribute("active-color", element, nullptr, juce::Colour(0x00000000u), shared);
    return new VoiceModulator(name, shared.mParameterControllerGenerator, ids, listMode, active);
}

void VoiceModulator::UpdateAfterChildrenLoading()
{
    mLit.assign(static_cast<std::size_t>(GetNumChildRecords()), false);
}

bool VoiceModulator::IsLit(int voice) const
{
    return voice >= 0 && voice < static_cast<int>(mLit.size()) && mLit[static_cast<std::size_t>(voice)];
}

void VoiceModulator::UpdateViewFromModel(std::int32_t paramId)
{
    const int n = static_cast<int>(mLit.size());
    if (!isShowing() || n == 0 || !HasControllers())
        return;
    const float v = GetParameterController(paramId).GetNormalizedValue();
    if (!mListMode)
    {
        // The value range is spread over the voices: with 8 voices, 0.5 gives round(3.5) = 4 and
        // 1.0 gives 7.
        const int k = static_cast<int>(std::round(v * static_cast<float>(n - 1))) % n;
        // All voices go dark before one is lit. If the same voice stayed lit, TurnOn would save
        // the active colour as the one to restore.
        for (int voice = 0; voice < n; ++voice)
            TurnOff(voice);
        TurnOn(k < 0 ? 0 : k);
        return;
    }
    // The voice is the id's distance from the first id, so the ids are expected to be consecutive.
    // The double modulo keeps a negative distance in range: with 8 voices, -2 becomes 6.
    const int k = ((paramId - mFirstParamId) % n + n) % n;
    if (v == 1.0f && !IsLit(k))
        TurnOn(k);
    else if (k == mLastLit)
        startTimer(kLightMs);
    else if (IsLit(k))
        TurnOff(k);
}

void VoiceModulator::SetVoiceColour(int voice, juce::Colour colour)
{
    SmartComponent* child = GetChildAt(voice);
    if (child == nullptr)
        return;
    FilledDrawable& foreground = child->Foreground();
    if (!(foreground.HasOwnColour() && foreground.GetColour() == colour))
        foreground.SetColour(colour);
    child->repaint();
}

void VoiceModulator::TurnOn(int voice)
{
    // The timer is shared, so each new light restarts the full time for all voices still lit.
    stopTimer();
    if (SmartComponent* child = GetChildAt(voice))
        mSavedColour = child->Foreground().GetColour();
    SetVoiceColour(voice, mActiveColour);
    repaint();
    // The index is not checked here; UpdateViewFromModel passes only 0 to n - 1.
    mLit[static_cast<std::size_t>(voice)] = true;
    mLastLit = voice;
    startTimer(kLightMs);
}

void VoiceModulator::TurnOff(int voice)
{
    // A dark voice keeps its own colour, as the saved one belongs to a lit voice.
    if (!IsLit(voice))
        return;
    mLit[static_cast<std::size_t>(voice)] = false;
    SetVoiceColour(voice, mSavedColour);
}

void VoiceModulator::timerCallback()
{
    // A JUCE timer repeats until stopped, so this makes it fire once per light.
    stopTimer();
    for (int voice = 0; voice < static_cast<int>(mLit.size()); ++voice)
        TurnOff(voice);
}

} // namespace Corvane::JuceCorvaneLib
