#pragma once

// The shared action-test harness (ActionsTestHarness.h) set up for the sample, data-loader,
// matrix and preset-selector actions: one test instrument in slot 0, a preset manager with a
// preset browser (and its content folder) and slot instrument names, and the controller's
// start-up flag.

#include "helpers/ActionsTestHarness.h"

#include "basictools/math/mapping/PotardMapper.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Corvane::WrapperLib::PresetActionsTesting
{

using namespace Corvane::WrapperLib::ActionsTesting;

class TestPresetManager : public FakePresetManager
{
public:
    std::string GetSlotInstrumentName(uint32_t slot) const override { return "Slot" + std::to_string(slot) + " 1.0"; }
    std::filesystem::path GetBrowserContentFolder() const override
    {
        if (!mHasBrowser)
            return IPresetManager::GetBrowserContentFolder(); // throws: no browser controller
        return mContentFolder;
    }

    /// Tells every listener that the current preset changed (outside a preset load).
    void ChangePreset()
    {
        NotifyCurrentPresetChangedNow();
    }

    bool mHasBrowser = true;
    std::filesystem::path mContentFolder;
};

class TestController : public FakeParamManager
{
public:
    TestController()
    {
        mSlotInstruments[0] = mInstrument.Id();
        mPresetManager = &mPresets;
        mInstrumentNames[0] = "Instrument0 2";
    }

    /// A float parameter; `items` makes it discrete.
    ParamId AddFloat(const std::string& name, bool internal, float value = 0.0f, std::vector<std::string> items = {},
                     const MappingTools::PotardMapper& mapping = MappingTools::PotardMapper(),
                     const std::string& unit = {})
    {
        if (!items.empty())
            return mInstrument.AddDiscrete(name, internal, items, value);
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDefaultValue.SetFloat(value);
        descriptor.mMapping = mapping;
        descriptor.mUnit = unit;
        return mInstrument.Add(std::move(descriptor), internal);
    }
    /// An internal data parameter starting with no bytes.
    ParamId AddData(const std::string& name) { return mInstrument.AddData(name, 0); }

    ParamNameResolver Resolver() const { return ResolverFor(mInstrument.Id()); }
    float Float(ParamId id) { return FloatOf(id); }
    std::vector<uint8_t> Data(ParamId id)
    {
        const std::optional<std::span<const uint8_t>> data = FindParamData(id);
        return data ? std::vector<uint8_t>(data->begin(), data->end()) : std::vector<uint8_t>();
    }

    bool IsInitialized() const override { return mInitialized; }

    TestInstrument mInstrument;
    TestPresetManager mPresets;
    bool mInitialized = true;
};

using Write = FakeParamManager::Write;
using XmlElement = ActionElement;

} // namespace Corvane::WrapperLib::PresetActionsTesting
