#pragma once

#include <cstdint>

namespace platform::mts
{

/// What the processor asks of a microtuning master: whether one is present, which notes it
/// wants silenced and the frequency it gives each note. Two implementations exist: the
/// outside tuning library (TuningLibrary) and, in tests, a fake master handed in with
/// SetTuningMasterOverride.
///
/// Every query may be called on the audio thread: implementations neither lock nor allocate.
class ITuningMaster
{
public:
    virtual ~ITuningMaster() = default;

    /// A client starts listening (processor construction, never on the audio thread).
    virtual void RegisterClient() noexcept = 0;
    /// A client stops listening (processor destruction).
    virtual void DeregisterClient() noexcept = 0;
    /// A tuning master is connected right now.
    virtual bool HasMaster() noexcept = 0;
    /// The master wants `note` (0..127) on MIDI `channel` (0..15) not to sound.
    virtual bool ShouldFilterNote(uint8_t note, uint8_t channel) noexcept = 0;
    /// 128 note frequencies in Hz (equal temperament at A = 440 Hz while no master is
    /// connected), or null when the master has none to offer.
    virtual const double* GetTuningTable() noexcept = 0;
};

/// The process-wide master the processors use: the override when one is set, else the
/// tuning library when it could be loaded, else null (no microtuning at all).
ITuningMaster* DefaultTuningMaster() noexcept;

/// Replaces the process-wide master (null restores the library). For tests; call it while
/// no processor exists.
void SetTuningMasterOverride(ITuningMaster* master) noexcept;

/// Frequency of `note` in equal temperament at A4 = 440 Hz.
double EqualTemperedFrequency(int note) noexcept;

} // namespace platform::mts
