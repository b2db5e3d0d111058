#pragma once

// The step-gate editor's sequence slots as functions over the editor's sequence record: the
// editor registers them by name (RegisterStepGateSlots) and publishes the changed sequence to
// its bound parameters through the callback it gives.

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The sequence an editor shows: its length (2 to 32 steps), the on and tie flags of every
/// step, and the step count last read from the length parameter.
struct StepGateSequence
{
    static constexpr int kMaxSteps = 32;
    /// One flag (0 or 1) per step, as the pattern parameters hold them.
    using Flags = std::array<std::uint8_t, kMaxSteps>;

    int mLength = 16;
    Flags mOn{};
    Flags mTie{};
    int mLastReadCount = 16;
};

/// What the slots ask of their editor.
struct StepGateHooks
{
    /// Writes the on flags, the tie flags and the length to the bound parameters.
    std::function<void()> mPublish;
    /// Sets the length parameter to a discrete step index.
    std::function<void(int index)> mSetLengthIndex;
    /// Stores the colour of "step-on-color" or "step-current-color-on" and repaints.
    std::function<void(juce::Colour)> mSetStepOnColour;
    std::function<void(juce::Colour)> mSetCurrentStepOnColour;
};

/// Copies the first `mLength` steps after themselves and doubles the length, without a tie
/// across the seam; then sets the length parameter's index to 2n - 2 and publishes. Does
/// nothing (and returns false) when the doubled sequence would not fit the 32 steps.
bool DuplicateStepSequence(StepGateSequence& sequence, const StepGateHooks& hooks);
/// Rotates the on and tie flags of the first `mLength` steps by one (left: step 0 goes last),
/// then publishes.
void RotateStepSequence(StepGateSequence& sequence, bool left, const StepGateHooks& hooks);

/// Registers "DuplicateSequence", "SetStepOnColor", "SetCurrentStepOnColor", "RotateLeft" or
/// "RotateRight" on `slots` when `name` is one of them; false for any other name. The
/// sequence must outlive the registry; the hooks are copied.
bool RegisterStepGateSlot(DeclarativeUI::Slots& slots, const std::string& name, StepGateSequence& sequence,
                          const StepGateHooks& hooks);

} // namespace Corvane::JuceCorvaneLib
