/*
 * Declares the state machine behind the keyboard's browsing screens, with the colours and
 * bookkeeping it needs. The named Enter methods for single states all go through SetState, while
 * ExitState and EnterState do the work of a change. The colour fields hold candidates for
 * different states, and UpdateGlobalColor chooses among them.
 */
#pragma once

#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

#include <cstdint>
#include <string>

namespace Corvane::WrapperLib
{

/// The root of the `Dorvel mk3` sysex user interface: the keyboard's six browsing states, the
/// work done on leaving and entering each, and the global colour the keyboard shows for them.
class DV3Browser : public MidiControllerBrowser
{
public:
    enum State : int32_t
    {
        kBrowsingPresets = 0,
        kBrowsingFilters = 1,
        kHotswap = 2,
        kRemovePart2 = 3,
        kKeyboardSettings = 4,
        kEditPreset = 5,
        // Not a state: it bounds the valid values and stands for "no target" in mTargetState.
        kStateCount = 6,
    };

    // Laid out as 0xAARRGGBB; the top byte is dropped when a colour is sent.
    static constexpr uint32_t kPart1Colour = 0xFFFF792F;
    static constexpr uint32_t kPart2Colour = 0xFF2AFF86;
    static constexpr uint32_t kDefaultColour = 0xFF00BCFA;
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    static constexpr int kButtonCount = 8;

    DV3Browser(std::string name, OutputHWManager& keyboardManager);
    ~DV3Browser() override;

    bool HandleEvent(const ControllerEvent& event) override;
    int32_t GetState() const override { return mState; }
    void SetState(int32_t state, bool fromUndo) override;
    int GetStateCount() const override { return kStateCount; }
    void OnControlledSlot(int slot) override;
    uint32_t GetSlotColour(int slot) const override;
    void EnterBrowsingPresetsState() override { SetState(kBrowsingPresets, false); }
    void EnterHotswapState() override { SetState(kHotswap, false); }
    void EnterRemovePart2State() override { SetState(kRemovePart2, false); }
    void EnterKeyboardSettingsState() override { SetState(kKeyboardSettings, false); }
    void EnterEditPresetState() override { SetState(kEditPreset, false); }
    void SetPendingPart(int part) override;
    bool IsIdle() const override;
    void ClearButtons(bool force) override;
    void ExitState(int32_t oldState, int32_t newState, bool fromUndo) override;
    void EnterState(int32_t newState) override;
    void RefreshPartColour(const JuceCorvaneLib::PresetData& preset) override;

    /// Sends the colour of the current state when it differs from the last one sent.
    void UpdateGlobalColor();

    int32_t GetFilterCategory() const noexcept { return mFilterCategory; }
    uint32_t GetLastGlobalColour() const noexcept { return mLastGlobalColour; }

private:
    bool TwoPartPreset() const;

    int32_t mState = kBrowsingPresets;
    // Holds the destination from ExitState until EnterState has done its work.
    int32_t mTargetState = kStateCount;
    // Ranges from 0 to 5 and is applied on each entry to kBrowsingFilters.
    int32_t mFilterCategory = 0;
    uint32_t mControlledPartColour = kWhite;
    uint32_t mKeyboardSettingsColour = kPart1Colour;
    uint32_t mEditPresetColour = kPart1Colour;
    // Starts as the default colour, so nothing is sent until a different one is needed.
    uint32_t mLastGlobalColour = kDefaultColour;
    // Preset file written on entering kHotswap; empty when there is nothing to reload.
    std::string mSavedPresetPath;
    // Part being added when hotswap gave way to kRemovePart2; 0 means none.
    int32_t mSavedPart = 0;
};

} // namespace Corvane::WrapperLib
