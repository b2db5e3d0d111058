/*
 * Connects the wrapper's controller to this instrument: it creates the UI builders and tells the
 * host how long sound lasts after the input stops. initialize looks up the tail's parameters by
 * name once and stores their ids and mappings. getTailSamples later reads their current values
 * through ReadTailInput, with a fallback for those not found, and leaves the calculation to
 * TailSamples.
 */
#include "product/RivozController.h"

#include "product/ProductInfo.h"
#include "product/RivozUIBuilder.h"
#include "product/TailLength.h"

#include "platform/vst3/MessageThread.h"
#include "processor/reverb/BuiltInImpulseResponses.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <algorithm>
#include <iterator>

namespace Corvane::Product
{

RivozController::RivozController() = default;

RivozController::~RivozController() = default;

// A negative slot counts as 0. Slot 3, for example, still installs builder 0 on the main root, but
// with 3 as its lookup index.
void RivozController::CreateSlotUIBuilder(int32_t slot, const std::string& /*text*/,
                                          JuceCorvaneLib::DeclarativeUI::SmartComponent* /*root*/)
{
    // The instrument has one slot: whatever slot asks, the builder is slot 0's, on the main
    // root, and it looks its parameters up in the slot it was asked for.
    const uint32_t index = slot < 0 ? 0u : static_cast<uint32_t>(slot);
    InstallSlotUIBuilder(
        0, std::make_unique<RivozUIBuilder>(mPresetManager, GetMidiAssignmentManager(), GetRootGuiComponent(), index),
        index);
}

std::unique_ptr<WrapperLib::DevazUIBuilder> RivozController::MakeUIBuilder(uint32_t slot,
                                                                          JuceCorvaneLib::DeclarativeUI::SmartComponent* root)
{
    // Unlike CreateSlotUIBuilder, this uses the given root and slot as they are and passes
    // ownership to the caller.
    return std::make_unique<RivozUIBuilder>(mPresetManager, GetMidiAssignmentManager(), root, slot);
}

Steinberg::tresult PLUGIN_API RivozController::initialize(Steinberg::FUnknown* context)
{
    // The base class goes first, because the lookups below read the slot information and the host
    // parameters; its failure is passed on unchanged.
    const Steinberg::tresult result = WrapperLib::BaseController::initialize(context);
    if (result != Steinberg::kResultOk)
        return result;
    const platform::vst3::HostCallLock lock;
    // Without the lock the lookups are skipped and the base's result still stands.
    if (!lock.LockWasGained())
        return result;
    const uint32_t instrument = GetSlotInfo(0).mInstrumentId;
    const auto find = [&](TailInput& input, const char* name) {
        // Resetting first means a repeated initialize keeps no id from an earlier run if the name
        // is no longer found.
        input = TailInput{};
        const std::optional<ParamId> id = ParameterDescriptors::GetParamIdFromName(instrument, name);
        Steinberg::Vst::ParameterContainer& host = GetHostParameters();
        // The id doubles as the index into the host's container, so with 200 parameters an id of
        // 200 is rejected.
        if (!id || static_cast<Steinberg::int32>(*id) >= host.getParameterCount())
            return;
        if (const auto* param = dynamic_cast<const VstParam*>(host.getParameterByIndex(static_cast<Steinberg::int32>(*id))))
        {
            input.mId = *id;
            input.mMapping = param->GetMapping();
        }
    };
    // A name that finds no parameter isn't an error here; getTailSamples then uses its fallback
    // for that input.
    find(mSustain, "VST3_CtrlSustainOnOff");
    find(mDamperDuration, "Orro_DAMPER_DURATION");
    find(mReverbBypass, "Reverb Bypass");
    find(mReverbWetOff, "ConvoReverbWrapper_Bypass");
    find(mReverbMix, "ConvoReverbWrapper_DryWet_Internal");
    find(mImpulse, "ConvoReverbWrapper_Impulse");
    find(mLength, "ConvoReverbWrapper_LengthFactor");
    find(mStretch, "ConvoReverbWrapper_Stretch");
    find(mPreDelay, "ConvoReverbWrapper_PreDelayMs");
    return result;
}

// With `plain` the normalized value goes through the parameter's mapping into its own unit;
// without it the raw 0..1 value is returned, which suits switches and steps. An input that was not
// found gives nullopt, so the caller picks the default.
std::optional<float> RivozController::ReadTailInput(const TailInput& input, bool plain)
{
    if (input.mId == kInvalidParamId)
        return std::nullopt;
    const auto normalized = static_cast<float>(getParamNormalized(static_cast<Steinberg::Vst::ParamID>(input.mId)));
    return plain ? input.mMapping.NormalizedToValue(normalized) : normalized;
}

std::string RivozController::GetResourcesUrl() const
{
    return kResourcesUrl;
}

Steinberg::uint32 PLUGIN_API RivozController::getTailSamples()
{
    TailSettings settings;
    // Switches count as on from 0.5 upwards.
    settings.pedalHeld = ReadTailInput(mSustain, false).value_or(0.0f) >= 0.5f;
    settings.releaseSeconds = ReadTailInput(mDamperDuration, true).value_or(0.0f);
    // All three conditions must hold. A missing bypass reads as off, but a missing mix reads as 0
    // and so counts as no reverb.
    settings.reverbHeard = ReadTailInput(mReverbBypass, false).value_or(0.0f) < 0.5f &&
                           ReadTailInput(mReverbWetOff, false).value_or(0.0f) < 0.5f &&
                           ReadTailInput(mReverbMix, true).value_or(0.0f) > 0.0f;
    // "Impulse" is stepped: one equal share of 0..1 per built-in response.
    const auto responses = static_cast<float>(std::size(Processor::kBuiltInImpulseRows));
    // The fraction is cut off: with four responses, 0.3 gives 1.2 and so index 1. A full 1.0 would
    // give 4, one past the end, so the clamp holds it at 3.
    settings.impulse = static_cast<uint32_t>(std::clamp(ReadTailInput(mImpulse, false).value_or(0.0f) * responses, 0.0f,
                                                        responses - 1.0f));
    settings.lengthFactor = ReadTailInput(mLength, true).value_or(1.0f);
    settings.stretch = ReadTailInput(mStretch, true).value_or(1.0f);
    settings.preDelayMs = ReadTailInput(mPreDelay, true).value_or(0.0f);
    // kInfiniteTail is the value VST3 reserves for a tail without end.
    return TailSamples(settings, GetProcessSetup().sampleRate, Steinberg::Vst::kInfiniteTail);
}

} // namespace Corvane::Product
