#pragma once

#include "platform/mts/TuningMaster.h"

#include <cstdint>

namespace platform::mts
{

/// One processor's connection to a tuning master: registers at construction, deregisters at
/// destruction, and answers the three questions the processor asks per block and per note.
///
/// The tuning table is asked for once, at registration (the master keeps it up to date in
/// place); a master that offered no table counts as absent for good. All queries are
/// real-time safe. Not copyable.
class MtsClient
{
public:
    explicit MtsClient(ITuningMaster& master) noexcept;
    ~MtsClient();

    MtsClient(const MtsClient&) = delete;
    MtsClient& operator=(const MtsClient&) = delete;

    /// A master is present and gave a table at registration.
    bool HasMaster() noexcept;
    /// The master asks that `note` on `channel` not sound (false without a master).
    bool ShouldFilterNote(uint8_t note, uint8_t channel) noexcept;
    /// The master's retuning of `note` relative to equal temperament at A = 440 Hz, in
    /// semitones; 0 without a master or for a frequency that is not positive.
    double RetuningInSemitones(uint8_t note) noexcept;

private:
    ITuningMaster& mMaster;
    const double* mTable = nullptr;
};

} // namespace platform::mts
