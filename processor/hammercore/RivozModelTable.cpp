/*
 * Builds a lookup table giving each model its engine state and microphone setups. The setup arrays
 * are filled first, then each model gets a span onto one of them, so a family shares storage.
 */
#include "processor/hammercore/RivozModelTable.h"

#include "platform/orroengine/data/EngineBlobs.h"

namespace Corvane::Processor
{
namespace
{
EngineStateBlob FromEngine(orro_data::Blob blob) noexcept
{
    return EngineStateBlob{blob.data, blob.size};
}

struct Tables
{
    // Models 0..2: each setup carries the whole engine state.
    std::array<std::array<MicSetupEntry, 4>, 3> fullSetups;
    // Kind 3 (grand family) and kind 4 (upright family): placement only, shared by the models.
    std::array<MicSetupEntry, 4> grandSetups;
    std::array<MicSetupEntry, 3> uprightSetups;
    // The spans in here point into the arrays above, so a copied Tables would still refer to the
    // original's storage.
    std::array<RivozModelEntry, kRivozModelCount> models;

    Tables()
    {
        // Row is the model, column the setup: model 1 with setup 1 gets 0.435.
        static constexpr float kAmbient[3][4] = {
            {0.0f, 0.0f, 0.0f, 0.0f},
            {0.156f, 0.435f, 0.0f, 0.0f},
            {0.04f, 0.156f, 0.0f, 0.0f},
        };
        for (int m = 0; m < 3; ++m)
            for (int j = 0; j < 4; ++j)
                fullSetups[m][j] = MicSetupEntry{FromEngine(orro_data::FullSetupState(m, j)), kAmbient[m][j]};
        for (int j = 0; j < 4; ++j)
            grandSetups[j] = MicSetupEntry{FromEngine(orro_data::GrandSetupState(j)), 0.0f};
        for (int j = 0; j < 3; ++j)
            uprightSetups[j] = MicSetupEntry{FromEngine(orro_data::UprightSetupState(j)), 0.0f};

        for (uint32_t m = 0; m < 3; ++m)
            models[m] = RivozModelEntry{EngineStateBlob{}, m, fullSetups[m]};
        // With 0..2 above and the loop below, these indices cover 0..11 once each; an omitted
        // model would have no setups.
        for (int m : {3, 8, 10, 11})
            models[m] = RivozModelEntry{FromEngine(orro_data::ModelState(m)), 3, grandSetups};
        for (int m : {4, 5, 6, 7, 9})
            models[m] = RivozModelEntry{FromEngine(orro_data::ModelState(m)), 4, uprightSetups};
    }
};
} // namespace

const std::array<RivozModelEntry, kRivozModelCount>& RivozModelTable()
{
    // Static lifetime keeps the returned reference and its spans valid between calls.
    static const Tables tables;
    return tables.models;
}

} // namespace Corvane::Processor
