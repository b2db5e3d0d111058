// The mapping manager inside a real controller: the product's description with one macro of
// two entries added, started as a host starts it; a host edit of the macro moves its target
// through the controller's edit road, also after a preset holding the mapping was loaded through
// the preset manager, and the audio side sees the macro's offset.

#include "helpers/HammerCoreInTree.h"
#include "helpers/MacroEngineFixture.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/performance/IPerformanceManager.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Macros/MappingViews.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)

namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

/// The product's files with the macro added, in a folder of the program's own.
class MacroProductTree
{
public:
    static MacroProductTree& Get()
    {
        static MacroProductTree tree;
        return tree;
    }

private:
    MacroProductTree()
    {
        setenv(platform::kKnownFoldersRootVariable, mTree.MakeDir("known").c_str(), 1);
        std::ifstream in(std::string(TESSARO_RESOURCES_DIR) + "/strikefront.xml");
        std::stringstream text;
        text << in.rdbuf();
        std::string description = text.str();
        const Corvane::WrapperLib::MacroEngineTesting::MacroParamsText macro = Corvane::WrapperLib::MacroEngineTesting::MacroParams(1, 2, 2);
        description.insert(description.find("</vst>"), "<param name=\"Macro Edited\"><item text=\"1\"/></param>" + macro.vst);
        description.insert(description.find("</internal>"), macro.internal);
        mTree.Touch("strikefront.xml", description);
        std::filesystem::copy_file(std::string(TESSARO_RESOURCES_DIR) + "/strikefront_actions.xml",
                                   mTree.Path("strikefront_actions.xml"));
        mTree.Touch("mapping.pref.xml", "<?xml version=\"1.0\"?><rootnode/>");
        // A GUI description, as the product has: the controller then makes its preset browser.
        mTree.Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        Corvane::WrapperLib::MixerTesting::AddLibraryFolder(HAMMERCORE_LIBRARY);
        Resources::GetInstance().AddNewResourcesPath(mTree.Root() + "/");
    }
    TempTree mTree;
};

ParamId MainId(const std::string& name)
{
    const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, name);
    EXPECT_TRUE(id.has_value()) << name;
    return id.value_or(kInvalidParamId);
}

class MacroControllerTest : public HostedTest
{
protected:
    /// A controller over the product's files with the macro, started as a host starts it.
    ControllerPtr Start()
    {
        MacroProductTree::Get();
        ControllerPtr controller(new BaseController());
        controller->FindDescriptionFiles("strikefront.so");
        EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        return controller;
    }
};

TEST_F(MacroControllerTest, HostEditOfAMacroMovesItsTargetThroughTheEditRoad)
{
    ControllerPtr controller = Start();
    ASSERT_FALSE(HasFailure());
    ParamMappingMgr* manager = controller->GetParamMappingMgr();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->mInitialized);
    EXPECT_EQ(controller->GetMacroMappings(), static_cast<IMacroMappings*>(manager));

    const ParamId macro = MainId("Macro1_Value");
    const ParamId target = MainId("ConvoReverbWrapper_InputGain");
    {
        const platform::vst3::HostCallLock lock; // the editor's calls run on the message thread
        EXPECT_TRUE(controller->SetParam(2, target, 0.5f));
        manager->SetMappingTarget(static_cast<uint32_t>(macro), static_cast<uint32_t>(target), 0);
    }
    EXPECT_NEAR(controller->GetParamValue(macro), 0.5f, 1e-6);
    EXPECT_NEAR(controller->GetParamValue(target), 0.5f, 1e-6);

    // The host moves the macro: the controller's edit road recomposes the target.
    EXPECT_EQ(controller->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(macro), 0.8), Steinberg::kResultOk);
    EXPECT_NEAR(controller->GetParamValue(target), 0.8f, 1e-6);

    MacroDrivers drivers;
    controller->GetMacroMappings()->FindMacroOfParam(target, drivers);
    ASSERT_EQ(drivers.count, 1u);
    EXPECT_EQ(drivers.drivers[0].macroId, macro);
    EXPECT_NEAR(controller->GetMacroMappings()->TotalMacroOffset(drivers, target), 0.8f, 1e-6);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

/// A selector that records the signals the mapping manager emits to it.
class SignalSelector : public IParamSelectorView
{
public:
    void SetText(const std::string&) override {}
    void Repaint() override {}
    void Emit(SelectorSignal signal, int32_t value) override { mSignals.emplace_back(signal, value); }
    int32_t GetMappingIndex() const override { return 0; }
    bool ShowsPrefix() const override { return false; }
    bool IsParamDefined() const override { return true; }
    void SetParamDefined(bool) override {}
    bool ManagesClickState() const override { return false; }
    void SetClickable(bool) override {}
    size_t Count(SelectorSignal signal) const
    {
        return static_cast<size_t>(std::count_if(mSignals.begin(), mSignals.end(),
                                                 [signal](const auto& emitted) { return emitted.first == signal; }));
    }
    std::vector<std::pair<SelectorSignal, int32_t>> mSignals;
};

// The controller's GUI-building mark, on and off, lets the mapping manager refresh what the
// mappings show: the names of the mapped parameters, and the highlights of the selectors of each
// mapping's source in the current slot.
TEST_F(MacroControllerTest, TheGuiBuildingMarkRefreshesTheMappedNamesAndTheSelectors)
{
    ControllerPtr controller = Start();
    ASSERT_FALSE(HasFailure());
    ParamMappingMgr* manager = controller->GetParamMappingMgr();
    ASSERT_NE(manager, nullptr);
    const ParamId macro = MainId("Macro1_Value");
    const ParamId target = MainId("ConvoReverbWrapper_InputGain");
    SignalSelector selector;
    {
        const platform::vst3::HostCallLock lock;
        manager->SetMappingTarget(static_cast<uint32_t>(macro), static_cast<uint32_t>(target), 0);
        manager->RecordParamSelector("Macro1_Value", &selector);
        const std::string shown = controller->GetParam(target).GetName();
        for (const bool on : {true, false})
        {
            controller->SetParamName(target, "Stale");
            ASSERT_EQ(controller->GetParam(target).GetName(), "Stale");
            selector.mSignals.clear();
            controller->SetGuiBuilding(on);
            EXPECT_EQ(manager->IsGuiBuilding(), on);
            EXPECT_EQ(controller->GetParam(target).GetName(), shown) << "the mapped target's name, building " << on;
            // Once for each entry of the macro's mapping family.
            EXPECT_EQ(selector.Count(SelectorSignal::SetNbDiscretizationSteps), 2u) << on;
            EXPECT_EQ(selector.Count(SelectorSignal::SetBipolar), 2u) << on;
        }
        manager->UnregisterParamSelector("Macro1_Value", &selector);
    }
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(MacroControllerTest, EditsMarkThePresetModifiedButTheFirstMappingLoadDoesNot)
{
    ControllerPtr controller = Start();
    ASSERT_FALSE(HasFailure());
    IPresetManager* presets = controller->GetPresetManager();
    ASSERT_NE(presets, nullptr);
    const ParamId target = MainId("ConvoReverbWrapper_InputGain");
    {
        const platform::vst3::HostCallLock lock;
        presets->SetModified(false);
        // While the first mapping load runs, its edits leave the preset as loaded.
        controller->mSuppressPresetModified = true;
        EXPECT_TRUE(controller->SetParam(2, target, 0.3f));
        controller->mSuppressPresetModified = false;
        controller->LoadInitialMappings();
        EXPECT_FALSE(presets->IsModified());
        EXPECT_FALSE(controller->mSuppressPresetModified);

        EXPECT_TRUE(controller->SetParam(8, target, 0.4f)); // the mapping engine's own writes
        EXPECT_FALSE(presets->IsModified());
        EXPECT_TRUE(controller->SetParam(2, target, 0.6f));
        EXPECT_TRUE(presets->IsModified());

        // The preset manager's single-entry write reaches the process-data value cache.
        ProcessDataManager* data = controller->GetProcessDataManager();
        ASSERT_NE(data, nullptr);
        const std::vector<float>& host = data->GetValueCaches()[0].host;
        const auto index = static_cast<size_t>(GetParamIndexFromParamId(target));
        if (index < host.size())
        {
            presets->SetParamCacheValue(target, 0.125f);
            EXPECT_FLOAT_EQ(host[index], 0.125f);
        }
        presets->SetModified(false);
    }

    // A host state saved while the preset was unmodified restores it unmodified, the mapping
    // load that follows the restore included.
    Steinberg::MemoryStream saved;
    ASSERT_EQ(controller->getState(&saved), Steinberg::kResultOk);
    saved.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(controller->setState(&saved), Steinberg::kResultOk);
    EXPECT_FALSE(presets->IsModified());
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}


TEST_F(MacroControllerTest, APresetLoadThroughThePresetManagerRebuildsTheMacroMappingsAndIsTimed)
{
    ControllerPtr controller = Start();
    ASSERT_FALSE(HasFailure());
    ParamMappingMgr* manager = controller->GetParamMappingMgr();
    auto* presets = dynamic_cast<PresetManager*>(controller->GetPresetManager());
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(presets, nullptr);
    auto* wrapper = dynamic_cast<PresetParamWrapper*>(presets->GetPresetParamWrapper());
    ASSERT_NE(wrapper, nullptr);
    const ParamId macro = MainId("Macro1_Value");
    const ParamId target = MainId("ConvoReverbWrapper_InputGain");

    // A preset whose macro drives the target, then the mapping taken away again.
    PresetData preset;
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(controller->SetParam(2, target, 0.5f));
        manager->SetMappingTarget(static_cast<uint32_t>(macro), static_cast<uint32_t>(target), 0);
        wrapper->BuildPresetFromParameters(preset, 0);
        manager->SetMappingTarget(static_cast<uint32_t>(macro), static_cast<uint32_t>(-1), 0);
    }
    EXPECT_EQ(preset.textValues.count("Macro1_Mapped1"), 1u) << "the preset stores the mapping";
    preset.id.name = "Mapped";
    preset.id.pack = "User";
    preset.id.instrumentId = static_cast<int32_t>(BaseController::kProductInstrumentId);
    EXPECT_EQ(controller->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(macro), 0.3), Steinberg::kResultOk);
    EXPECT_NEAR(controller->GetParamValue(target), 0.5f, 1e-6) << "no mapping before the load";

    EXPECT_TRUE(presets->LoadPreset(preset, JuceCorvaneLib::PresetLoadRequest{}));
    for (int wait = 0; wait < 400 && (presets->IsStep2Pending() || presets->IsStep2Running()); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(controller->IsPresetLoading());

    // The load ended (the host's edits are taken again) with the mappings rebuilt: the macro
    // moves its target again.
    MacroDrivers drivers;
    controller->GetMacroMappings()->FindMacroOfParam(target, drivers);
    ASSERT_EQ(drivers.count, 1u) << "the slot's mappings were rebuilt from the preset";
    EXPECT_EQ(drivers.drivers[0].macroId, macro);
    EXPECT_EQ(controller->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(macro), 0.8), Steinberg::kResultOk);
    EXPECT_NEAR(controller->GetParamValue(target), 0.8f, 1e-6);

    // The load's second step was timed into the controller's performance recorder.
    const char* unit = nullptr;
    float milliseconds = -1.0f;
    ASSERT_NE(controller->GetPerformanceManager(), nullptr);
    EXPECT_TRUE(controller->GetPerformanceManager()->GetNamedValue("Load 'Mapped' Step 2", unit, milliseconds));
    EXPECT_GE(milliseconds, 0.0f);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

} // namespace

#else
TEST(MacroControllerTest, NeedsHammerCore)
{
    TESSARO_SKIP_WITHOUT_HAMMERCORE();
}
#endif
