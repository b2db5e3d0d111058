#pragma once

// The hook through which a preset could be converted for a slot's instrument before it is used.

#include <cstdint>

namespace Corvane
{
class InstrumentParamDescProxy;
}

namespace Corvane::JuceCorvaneLib
{
struct PresetData;
}

namespace Corvane::WrapperLib
{

/// What a conversion is asked for: the record, the slot and instrument it is meant for, and
/// the controller's view of the descriptors.
struct PresetConversionRequest
{
    const InstrumentParamDescProxy* mDescriptors = nullptr;
    uint32_t mSlot = 0;
    JuceCorvaneLib::PresetData* mRecord = nullptr;
    int32_t mInstrumentId = 0;
};

/// Converts described presets between instrument versions. This product has nothing to
/// convert: every request answers false and leaves the record alone.
class VersionnedPresetConverter
{
public:
    virtual ~VersionnedPresetConverter() = default;
    /// True when the record was converted.
    virtual bool ConvertPreset(PresetConversionRequest& request) const
    {
        (void)request;
        return false;
    }

    /// The process-wide converter.
    static VersionnedPresetConverter& GetInstance()
    {
        static VersionnedPresetConverter converter;
        return converter;
    }
};

} // namespace Corvane::WrapperLib
