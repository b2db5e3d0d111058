#include "jucecorvanelib/src/widgets/sequencing/StepGateSlots.h"

#include "jucecorvanelib/src/graphics/IDrawable.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

bool DuplicateStepSequence(StepGateSequence& sequence, const StepGateHooks& hooks)
{
    if (sequence.mLastReadCount > StepGateSequence::kMaxSteps / 2)
        return false;
    // The length the copy uses is checked too: a last-read count that lags behind it would let
    // the copy run past the 32 steps.
    const int n = sequence.mLength;
    if (n < 1 || 2 * n > StepGateSequence::kMaxSteps)
        return false;
    std::copy_n(sequence.mOn.begin(), n, sequence.mOn.begin() + n);
    std::copy_n(sequence.mTie.begin(), n, sequence.mTie.begin() + n);
    sequence.mTie[static_cast<std::size_t>(n - 1)] = false;
    sequence.mLength = 2 * n;
    if (hooks.mSetLengthIndex)
        hooks.mSetLengthIndex(2 * n - 2);
    if (hooks.mPublish)
        hooks.mPublish();
    return true;
}

void RotateStepSequence(StepGateSequence& sequence, bool left, const StepGateHooks& hooks)
{
    const int n = std::clamp(sequence.mLength, 0, StepGateSequence::kMaxSteps);
    if (n > 1)
    {
        for (auto* flags : {&sequence.mOn, &sequence.mTie})
        {
            if (left)
            {
                std::rotate(flags->begin(), flags->begin() + 1, flags->begin() + n);
            }
            else
            {
                std::rotate(flags->begin(), flags->begin() + n - 1, flags->begin() + n);
            }
        }
    }
    if (hooks.mPublish)
    {
        hooks.mPublish();
    }
}

bool RegisterStepGateSlot(DeclarativeUI::Slots& slots, const std::string& name, StepGateSequence& sequence,
                          const StepGateHooks& hooks)
{
    StepGateSequence* s = &sequence;
    if (name == "DuplicateSequence")
    {
        slots.RegisterSlot<void()>(name, [s, h = hooks] { DuplicateStepSequence(*s, h); });
    }
    else if (name == "RotateLeft" || name == "RotateRight")
    {
        slots.RegisterSlot<void()>(name, [s, h = hooks, left = name == "RotateLeft"] { RotateStepSequence(*s, left, h); });
    }
    else if (name == "SetStepOnColor")
    {
        slots.RegisterSlot<void(const std::string&)>(name, [h = hooks](const std::string& text) {
            if (h.mSetStepOnColour)
            {
                h.mSetStepOnColour(ColourFromHexString(text));
            }
        });
    }
    else if (name == "SetCurrentStepOnColor")
    {
        slots.RegisterSlot<void(const std::string&)>(name, [h = hooks](const std::string& text) {
            if (h.mSetCurrentStepOnColour)
            {
                h.mSetCurrentStepOnColour(ColourFromHexString(text));
            }
        });
    }
    else
    {
        return false;
    }
    return true;
}

} // namespace Corvane::JuceCorvaneLib
