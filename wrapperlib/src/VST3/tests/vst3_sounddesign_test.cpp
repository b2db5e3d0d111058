// The sound-design controller over the plug-in's own preset manager and controller: the macro
// reset and the macro repair load presets into the running instrument, a record the instrument
// cannot run is refused and its preset kept, and the export folder is a slot property of the
// controller.

#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetValidationReport.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"
#include "platform/linux/KnownFolders.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::JuceCorvaneLib::PresetData;
using Corvane::JuceCorvaneLib::ValidationIssue;
namespace SoundDesign = Corvane::JuceCorvaneLib::SoundDesignManager;

constexpr int kProduct = static_cast<int>(BaseController::kProductInstrumentId);

class SoundDesignOnThePlugin : public HostedTest
{
protected:
    void SetUp() override
    {
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mManager = dynamic_cast<PresetManager*>(mController->GetPresetManager());
        ASSERT_NE(mManager, nullptr);
        const auto& host = mController->GetProductParamDesc().GetVstParamDescriptors();
        for (uint32_t index = 0; index < host.size() && mParam == kInvalidParamId; ++index)
        {
            const ParamDescriptor& descriptor = host[index];
            if (descriptor.mDefaultValue.IsFloat() && descriptor.HasFlag(kFlagSavedInState) &&
                !descriptor.HasFlag(kFlagResetOnLoad) && !descriptor.HasFlag(kFlagOptimizeSave) &&
                !descriptor.mHasStream && !descriptor.mDiscrete)
            {
                mParam = static_cast<ParamId>(index);
                mParamName = descriptor.mName;
            }
        }
        ASSERT_NE(mParam, kInvalidParamId);
        mSoundDesign = std::make_unique<SoundDesign::SoundDesignerModeController>(mManager, kProduct);
    }
    void TearDown() override
    {
        mSoundDesign.reset();
        if (mController)
        {
            for (int wait = 0; wait < 400 && (mManager->IsStep2Pending() || mManager->IsStep2Running()); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(mController->terminate(), Steinberg::kResultOk);
        }
    }

    /// A preset of the product with the parameter at `value` and the first macro mapped.
    PresetData Tone(float value) const
    {
        PresetData preset;
        preset.id.name = "Tone";
        preset.id.pack = "Macros";
        preset.id.isFactory = true;
        preset.id.instrumentId = kProduct;
        preset.paramValues[mParamName] = value;
        preset.paramValues["Macro1_Amount1"] = 0.5f;
        preset.textValues["__Macro1_Name"] = "Bright";
        preset.textValues["Macro1_Mapped1"] = mParamName;
        return preset;
    }

    float Live() const { return mController->GetParamValue(mParam); }

    ControllerPtr mController;
    PresetManager* mManager = nullptr;
    std::unique_ptr<SoundDesign::SoundDesignerModeController> mSoundDesign;
    ParamId mParam = kInvalidParamId;
    std::string mParamName;
};

TEST_F(SoundDesignOnThePlugin, PresetsLoadIntoTheRunningInstrumentOnly)
{
    const platform::vst3::HostCallLock lock; // the loads belong to the message thread
    PresetData preset = Tone(0.75f);
    const PresetData before = preset;
    ASSERT_TRUE(mManager->LoadPresetIntoPlugin(preset));
    EXPECT_NEAR(Live(), 0.75f, 1e-6);
    EXPECT_EQ(mManager->GetCurrentPresetData().id.name, "Tone");
    EXPECT_EQ(preset.textValues.AsMap(), before.textValues.AsMap()) << "the caller's record is not consumed";

    // A host multi whose only part is a preset of the product (what the selector reset makes of
    // a single preset) loads as that preset.
    PresetData wrapped = Tone(0.25f);
    wrapped.id.name = "Wrapped";
    wrapped.ConvertPresetToSonariumSlot(1, 0);
    ASSERT_TRUE(mManager->LoadPresetIntoPlugin(wrapped));
    EXPECT_NEAR(Live(), 0.25f, 1e-6);
    const PresetData current = mManager->GetCurrentPresetData();
    EXPECT_EQ(current.id.name, "Wrapped");
    EXPECT_EQ(current.id.instrumentId, kProduct);

    // Records of other instruments are not run by the plug-in: its state stays.
    PresetData other = Tone(0.9f);
    other.id.instrumentId = 22;
    PresetData otherWrapped = other;
    otherWrapped.ConvertPresetToSonariumSlot(1, 0);
    PresetData twoParts = Tone(0.9f);
    twoParts.ConvertPresetToSonariumSlot(1, 1);
    twoParts.id.instrumentPart2 = kProduct;
    for (PresetData* refused : {&other, &otherWrapped, &twoParts})
    {
        EXPECT_FALSE(mManager->LoadPresetIntoPlugin(*refused)) << refused->id.instrumentId;
        EXPECT_NEAR(Live(), 0.25f, 1e-6);
        EXPECT_EQ(mManager->GetCurrentPresetData().id.name, "Wrapped");
    }

    // The macro services reach the mapping manager for the slots that exist.
    for (const std::int32_t slot : {0, 1, 2})
        EXPECT_TRUE(mManager->ResetSlotMacros(slot, 0u)) << slot;
    for (const std::int32_t slot : {-1, 3})
        EXPECT_FALSE(mManager->ResetSlotMacros(slot, 0u)) << slot;
    for (const std::int32_t slot : {0, 3})
        EXPECT_FALSE(mManager->GenerateDefaultMacros(slot, std::nullopt)) << slot;
}

TEST_F(SoundDesignOnThePlugin, ResetMacros)
{
    const platform::vst3::HostCallLock lock;
    const float live = Live();

    // Without a selector the macros are removed from the preset and nothing is loaded.
    PresetData cleared = Tone(0.75f);
    ASSERT_TRUE(mSoundDesign->ResetPresetMacros(cleared, std::nullopt));
    EXPECT_EQ(cleared.paramValues.AsMap().count("Macro1_Amount1"), 0u);
    EXPECT_EQ(cleared.textValues.AsMap().count("__Macro1_Name"), 0u);
    EXPECT_FLOAT_EQ(cleared.paramValues.AsMap().at(mParamName), 0.75f);
    EXPECT_EQ(Live(), live);

    // With one the preset goes to the plug-in as part 1 of a host multi, the plug-in reloads the
    // slots' macros and the preset comes back as the single the plug-in now holds.
    PresetData reset = Tone(0.75f);
    ASSERT_TRUE(mSoundDesign->ResetPresetMacros(reset, 0u));
    EXPECT_NEAR(Live(), 0.75f, 1e-6) << "the preset was loaded";
    EXPECT_EQ(reset.id.instrumentId, kProduct);
    EXPECT_EQ(reset.id.name, "Tone");
    EXPECT_EQ(reset.id.pack, "Macros");
    EXPECT_EQ(reset.paramValues.AsMap().count("_Slot1_" + mParamName), 0u);
    EXPECT_NEAR(reset.paramValues.AsMap().at(mParamName), 0.75f, 1e-6);

    // A preset the plug-in cannot run fails the step, so the pass stores nothing; the plug-in
    // keeps its state.
    PresetData refused = Tone(0.25f);
    refused.id.instrumentId = 22;
    EXPECT_FALSE(mSoundDesign->ResetPresetMacros(refused, 0u));
    EXPECT_EQ(mSoundDesign->GetStatus().text, "Error when loading preset Tone");
    EXPECT_EQ(mSoundDesign->GetStatus().kind, SoundDesign::kStatusFailure);
    EXPECT_NEAR(Live(), 0.75f, 1e-6);
}

TEST_F(SoundDesignOnThePlugin, TheMacroResetOfAPackRewritesItsPresetsFromThePlugin)
{
    namespace fs = std::filesystem;
    const platform::vst3::HostCallLock lock;
    auto* library = dynamic_cast<Corvane::JuceCorvaneLib::PresetLibraryController*>(mController->GetBrowserController());
    ASSERT_NE(library, nullptr);
    library->WaitForPopulation();
    const fs::path pack = fs::path(library->GetPresetFolderPath()) / Corvane::JuceCorvaneLib::GetProductInstrumentName();
    PresetData tone = Tone(0.75f);
    tone.id.pack = "Reset Pack";
    const fs::path factory = pack / "Factory" / "Reset Pack" / "Tone";
    ASSERT_TRUE(PresetData::WritePresetFile(factory, tone));
    library->Init(false);
    ASSERT_TRUE(mSoundDesign->LoadPack("Reset Pack"));

    mSoundDesign->RunTask([&] { mSoundDesign->ResetMacros(0u); }, false);
    EXPECT_EQ(mSoundDesign->GetStatus().text, "Reset Macros Done");
    EXPECT_EQ(mSoundDesign->GetTaskState(), SoundDesign::Idle);
    EXPECT_NEAR(Live(), 0.75f, 1e-6) << "the plug-in holds the last preset processed";
    // The save gives the preset the kind the sound-design mode says; the old file goes when the
    // path changed.
    const fs::path user = pack / "User" / "Reset Pack" / "Tone";
    const fs::path stored = fs::exists(user) ? user : factory;
    EXPECT_TRUE(stored == factory || !fs::exists(factory));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(stored, read, 0));
    EXPECT_EQ(read.id.instrumentId, kProduct);
    EXPECT_EQ(read.id.name, "Tone");
    EXPECT_NEAR(read.paramValues.AsMap().at(mParamName), 0.75f, 1e-6);
    EXPECT_EQ(read.paramValues.AsMap().count("Macro1_Amount1"), 0u) << "macro 1 came from the plug-in";
    fs::remove_all(pack / "Factory" / "Reset Pack");
    fs::remove_all(pack / "User" / "Reset Pack");
}

TEST_F(SoundDesignOnThePlugin, MacroRepairLoadsThePresetAndKeepsItWhenNothingWasRepaired)
{
    const platform::vst3::HostCallLock lock;
    ValidationIssue issue;
    issue.code = 12;
    issue.preset = Tone(0.75f);
    issue.path = "/presets/Factory/Macros/Tone";
    const PresetData before = issue.preset;
    // The product's macros hold no destination out of range: nothing to repair.
    EXPECT_FALSE(mSoundDesign->FixIssue(issue));
    EXPECT_NEAR(Live(), 0.75f, 1e-6) << "the preset was loaded into the plug-in";
    EXPECT_FALSE(mManager->RepairMacroMappings());
    EXPECT_EQ(issue.preset.paramValues.AsMap(), before.paramValues.AsMap());
    EXPECT_EQ(issue.preset.textValues.AsMap(), before.textValues.AsMap());
}

TEST_F(SoundDesignOnThePlugin, TheExportFolderIsASlotPropertyOfTheController)
{
    std::string desktop;
    ASSERT_TRUE(platform::FindKnownFolder(platform::KnownFolder::Desktop, desktop));
    EXPECT_EQ(mSoundDesign->ReadExportFolder(), desktop);

    const std::string folder = ProductTree::Get().Tree().MakeDir("exports");
    mSoundDesign->SetExportFolder(folder);
    EXPECT_EQ(mSoundDesign->mExportFolder, folder);
    std::string stored;
    ASSERT_TRUE(mController->FindSlotProperty(SoundDesign::kExportFolderProperty, stored, 0));
    EXPECT_EQ(stored, folder);
    EXPECT_FALSE(mController->FindSlotProperty(SoundDesign::kExportFolderProperty, stored, 1));
    // The jobs read it on their worker.
    std::string read;
    std::thread worker([&] { read = mSoundDesign->ReadExportFolder(); });
    worker.join();
    EXPECT_EQ(read, folder);

    // Another instance has its own.
    ControllerPtr other = MakeController();
    ASSERT_EQ(other->initialize(mHost), Steinberg::kResultOk);
    SoundDesign::SoundDesignerModeController otherDesign(other->GetPresetManager(), kProduct);
    EXPECT_EQ(otherDesign.ReadExportFolder(), desktop);
    EXPECT_EQ(other->terminate(), Steinberg::kResultOk);
}

} // namespace
#endif
