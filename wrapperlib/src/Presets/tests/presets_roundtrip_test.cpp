// A preset through real parts: random values on every saved parameter of the product's
// instrument, built into a record, written and read as a preset file, loaded in two steps into
// a second controller, and handed to the engine's processor manager.
#include "helpers/presets/PresetsLoadSupport.h"

#include "wrapperlib/src/CorvaneProcessor/Manager/ISlotParameterSource.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"

#if defined(HAMMERCORE_LIBRARY)
#include "helpers/mixer/FakeLibrary.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Corvane::WrapperLib::PresetsTesting;

namespace
{
/// The live values of a test controller's slot, as the processor manager reads them.
class LiveSlotSource final : public ISlotParameterSource
{
public:
    explicit LiveSlotSource(PresetsTestController& controller) : mController(controller) {}
    uint32_t GetSlotIndex() const override { return 0; }
    InstrumentParamDesc& GetInstrumentDescriptors() override { return ProductTable(); }
    std::optional<float> GetCurrentValue(ParamId id, bool& modified) override
    {
        modified = true;
        BaseParameter* parameter = mController.Find(id, 0);
        if (parameter == nullptr || !parameter->GetParamValue().IsFloat())
            return std::nullopt;
        return parameter->GetParamValue().GetFloat();
    }
    std::optional<std::span<const uint8_t>> GetCurrentData(ParamId id) override
    {
        BaseParameter* parameter = mController.Find(id, 0);
        if (parameter == nullptr || !parameter->GetParamValue().IsData())
            return std::nullopt;
        return std::span<const uint8_t>(parameter->GetParamValue().GetData(), parameter->GetParamValue().GetSize());
    }
    ParamId GetLoadingParamId() override { return kInvalidParamId; }
    std::span<const ExtraParam> GetExtraParams() override { return {}; }

private:
    PresetsTestController& mController;
};

/// Every id of slot 0 whose descriptor is saved in presets (and not reset on load).
std::vector<ParamId> SavedIds()
{
    std::vector<ParamId> ids;
    const auto add = [&](const std::deque<ParamDescriptor>& list, bool internal) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].HasFlag(kFlagSavedInPreset) && !list[i].HasFlag(kFlagResetOnLoad))
                ids.push_back(MakeParamId(0, static_cast<uint32_t>(i), internal));
    };
    add(ProductTable().GetInternalParamDescriptors(), true);
    add(ProductTable().GetVstParamDescriptors(), false);
    return ids;
}
} // namespace

TEST(PresetRoundTrip, RandomValuesSurviveFileAndTwoStepLoad)
{
    LoadFixture target; // the second controller, with its manager and message loop
    PresetsTestController source;
    PresetManager sourceManager(&source);
    source.SetManager(&sourceManager);

    std::mt19937 random(20261227);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const std::vector<ParamId> ids = SavedIds();
    ASSERT_GT(ids.size(), 50u);
    for (ParamId id : ids)
    {
        BaseParameter& parameter = *source.Find(id, 0);
        const ParamDescriptor& descriptor = ProductTable().GetDescriptor(id);
        if (descriptor.mDefaultValue.IsData())
        {
            std::string bytes(descriptor.mDefaultValue.GetSize(), '\0');
            for (char& byte : bytes)
                byte = static_cast<char>('a' + random() % 26);
            parameter.SetParamValue(ParamValue(bytes.data(), bytes.size()), 4, 0);
        }
        else
            parameter.SetParamValue(ParamValue(unit(random)), 4, 0);
    }

    auto& wrapper = *sourceManager.GetPresetParamWrapper();
    wrapper.SetPresetSaveMode();
    PresetData built;
    wrapper.BuildPresetFromParameters(built, 0);
    built.id.name = "Random";
    built.id.pack = "Bank";
    built.id.instrumentVersion = "3.3.4";
    const std::filesystem::path path = target.mTree.Path("presets/Random");
    ASSERT_TRUE(PresetData::WritePresetFile(path, built));

    bool engineAccepted = false;
#if defined(HAMMERCORE_LIBRARY)
    Corvane::WrapperLib::MixerTesting::AddLibraryFolder(HAMMERCORE_LIBRARY);
    PlugInsManager engines;
    ASSERT_TRUE(engines.Init(&target.mController, nullptr));
    ASSERT_TRUE(engines.LoadPlugInsFactories());
    ASSERT_TRUE(engines.GetActiveSlot(0).HasHandler()) << "hammerCore is loaded";
    LiveSlotSource live(target.mController);
    target.mController.mSendHook = [&](uint32_t slot) {
        engineAccepted = engines.SetUpSlotParameters(engines.GetActiveSlot(slot), false, live);
        return engineAccepted;
    };
#endif
    target.mManager->RequestPresetLoad(LoadFixture::Request(path, 0, true));
    ASSERT_TRUE(PumpUntil([&] { return !target.mBrowser->mFinished.empty() && !target.mBrowser->mCodes.empty(); }));
    EXPECT_EQ(target.mBrowser->mCodes, (std::vector<int>{0}));

    size_t compared = 0;
    for (ParamId id : ids)
    {
        const ParamValue& expected = source.Find(id, 0)->GetParamValue();
        const ParamValue& loaded = target.mController.Find(id, 0)->GetParamValue();
        const std::string& name = ProductTable().GetDescriptor(id).mName;
        ASSERT_EQ(expected.IsFloat(), loaded.IsFloat()) << name;
        if (expected.IsFloat())
            EXPECT_NEAR(loaded.GetFloat(), expected.GetFloat(), 1e-7f * std::max(1.0f, std::fabs(expected.GetFloat())))
                << name;
        else
            EXPECT_EQ(loaded, expected) << name;
        ++compared;
    }
    EXPECT_EQ(compared, ids.size());
#if defined(HAMMERCORE_LIBRARY)
    EXPECT_TRUE(engineAccepted) << "the engine refused the slot's parameter block";
#endif
}
