/*
 * Ties one client's lifetime to a registration with the master and turns the master's live
 * frequency table into semitone offsets.
 */
#include "platform/mts/MtsClient.h"

#include <cmath>

namespace platform::mts
{

MtsClient::MtsClient(ITuningMaster& master) noexcept : mMaster(master)
{
    mMaster.RegisterClient();
    mTable = mMaster.GetTuningTable();
}

MtsClient::~MtsClient()
{
    mMaster.DeregisterClient();
}

bool MtsClient::HasMaster() noexcept
{
    return mTable != nullptr && mMaster.HasMaster();
}

bool MtsClient::ShouldFilterNote(uint8_t note, uint8_t channel) noexcept
{
    return HasMaster() && mMaster.ShouldFilterNote(note & 0x7F, channel & 0x0F);
}

double MtsClient::RetuningInSemitones(uint8_t note) noexcept
{
    if (!HasMaster())
        return 0.0;
    const int n = note & 0x7F;
    const double frequency = mTable[n];
    // Written as a negated test so that NaN is caught too; log2 would otherwise return NaN or an
    // infinity.
    if (!(frequency > 0.0) || !std::isfinite(frequency))
        return 0.0;
    return 12.0 * std::log2(frequency / EqualTemperedFrequency(n));
}

} // namespace platform::mts
