#pragma once

#include <array>
#include <cstdint>

namespace Corvane::WrapperLib
{

/// The per-block record of the slot transitions that the controller fills before each mixer
/// call and reads back after it. The mixer starts fades and advances slot states here; the
/// controller advances the fade gains from block to block and ends transitions.
///
/// During an engine change a slot has two instances: its main instance (the processor
/// manager's active table) and its alternate instance (the outgoing table).
struct SlotTransitionState
{
    static constexpr uint32_t kSlotCount = 3;

    /// How a slot's two instances play.
    enum SlotState : uint32_t
    {
        kMainPlays = 0,       ///< only the main instance plays
        kAlternatePlays = 1,  ///< the alternate plays; the main instance only receives parameters
        kBothPlay = 2,        ///< both instances play
    };

    /// The fade a slot's output is under.
    enum FadeState : uint32_t
    {
        kNoFade = 0,
        kFastFadeOut = 1,
        kSlowFadeOut = 2,
    };

    uint32_t mTransitionMode = 0;          ///< 0 none; 1 and 2 are the controller's two transition kinds
    std::array<uint32_t, kSlotCount> mSlotStates{};  ///< SlotState per slot
    uint16_t mReserved0 = 0;               ///< not used by the mixer
    uint16_t mReserved1 = 0;               ///< not used by the mixer
    std::array<float, kSlotCount> mGains{};          ///< per-slot fade gain at the block start
    std::array<uint32_t, kSlotCount> mFadeStates{};  ///< FadeState per slot
    float mFastStep = 200.0f / 44100.0f;   ///< gain decrease per sample of a fast fade
    float mSlowStep = 0.5f / 44100.0f;     ///< gain decrease per sample of a slow fade
    bool mParallelAllowed = false;         ///< the slot worker may process the second part
    bool mAdvanceStates = false;           ///< at the block end every slot state 1 becomes 2
    bool mHoldWhileLoading = false;        ///< a slot whose processor still loads is not counted as taken
    std::array<bool, kSlotCount> mTaken{};   ///< per slot: taken this block
    std::array<bool, kSlotCount> mLoading{}; ///< per slot: its processor reported asynchronous loading
    std::array<uint64_t, 2> mHeldNotes{};  ///< notes held on a main instance during a transition (note n: word n/64, bit n%64)
    uint32_t mHeldNoteCount = 0;
    uint32_t mFadeRequest = 0;             ///< 1 when a transition-trigger parameter changed
    uint32_t mControllerMode = 0;          ///< compared with 4 during offline processing

    bool IsNoteHeld(uint32_t note) const noexcept
    {
        return note < 128 && ((mHeldNotes[note / 64] >> (note % 64)) & 1u) != 0;
    }
    void SetNoteHeld(uint32_t note, bool held) noexcept
    {
        if (note >= 128)
            return;
        const uint64_t bit = uint64_t{1} << (note % 64);
        mHeldNotes[note / 64] = held ? (mHeldNotes[note / 64] | bit) : (mHeldNotes[note / 64] & ~bit);
    }

    /// Starts a fast fade-out of `slot`: from no fade at full gain, and a running slow fade
    /// turns fast; a fast fade keeps running.
    void StartFastFade(uint32_t slot) noexcept
    {
        if (slot >= kSlotCount)
            return;
        if (mFadeStates[slot] == kNoFade)
        {
            mGains[slot] = 1.0f;
            mFadeStates[slot] = kFastFadeOut;
        }
        else if (mFadeStates[slot] == kSlowFadeOut)
            mFadeStates[slot] = kFastFadeOut;
    }
};

} // namespace Corvane::WrapperLib
