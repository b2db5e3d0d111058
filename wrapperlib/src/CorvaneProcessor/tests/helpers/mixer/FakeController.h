#pragma once

// The controller's view that the processor manager asks about parameters and slots, as the
// mixer tests and the mixer bench need it: every value 0 and clean, every slot filled with the
// main instrument, the slot GUI hidden unless a test shows it.

#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"

namespace Corvane::WrapperLib::MixerTesting
{

using namespace Corvane;
using namespace Corvane::WrapperLib;

class FakeController final : public IParametersModifier
{
public:
    float GetParamValueAndDirty(ParamId, bool& dirty) override
    {
        dirty = false;
        return 0.0f;
    }
    float GetParamValue(ParamId) override { return 0.0f; }
    void GetParamDataInfo(ParamId, size_t& size, const uint8_t*& data, bool& dirty) override
    {
        size = 0;
        data = nullptr;
        dirty = false;
    }
    bool IsSlotGuiVisible(uint32_t) override { return guiVisible; }
    bool HasSlotInstrument(uint32_t) override { return true; }
    uint32_t GetSlotInstrumentId(uint32_t) override { return PlugInsManager::kMainInstrumentId; }
    int IsPendingLoad() override { return 0; }
    void SwapParameterSets(uint32_t, bool) override {}

    bool guiVisible = false;
};

} // namespace Corvane::WrapperLib::MixerTesting
