// The controller's undo recording over the product's description: the undo rule by origin and
// descriptor flags, forced records, preset loads recorded as one change that the next edits
// start from, and their undo through the browser as a load from the history.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/HammerCoreInTree.h"
#include "helpers/ActionsTestHarness.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Macros/MappingRecords.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#if defined(HAMMERCORE_LIBRARY)

namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Access = Corvane::WrapperLib::BaseControllerTestAccess;

/// The preset manager around a load: the record built from the parameters before it, and the
/// loaded preset as the edited one.
class LoadingPresets : public Corvane::WrapperLib::ActionsTesting::FakePresetManager
{
public:
    PresetData BuildPresetFromParameters() override { return before; }
    PresetData before;
};

class UndoControllerTest : public HostedTest
{
protected:
    void SetUp() override
    {
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        const std::optional<ParamId> id =
            ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, kGain);
        ASSERT_TRUE(id.has_value());
        gain = *id;
    }
    void TearDown() override
    {
        if (controller)
        {
            Access::SetPresetManager(*controller, nullptr);
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        }
    }
    /// Gives the controller back its own preset manager when it goes: a timer of the message thread may
    /// still ask the manager after the test's local one is gone.
    struct PresetsInUse
    {
        std::function<void()> release;
        ~PresetsInUse() { release(); }
    };
    /// Makes `presets` the controller's preset manager while the answer lives.
    [[nodiscard]] PresetsInUse UsePresets(Corvane::JuceCorvaneLib::IPresetManager& presets)
    {
        Access::SetPresetManager(*controller, &presets);
        return PresetsInUse{[this] { Access::SetPresetManager(*controller, nullptr); }};
    }
    UndoSystem& Undo() { return controller->GetUndo(); }
    const ParameterUndoableChange* LastChange()
    {
        const UndoTransaction* last = Undo().GetTransaction(Undo().GetTransactionCount() - 1);
        return last && !last->changes.empty() ? dynamic_cast<const ParameterUndoableChange*>(last->changes.back().get())
                                              : nullptr;
    }

    /// Loads a preset "Loaded" (User pack, gain 0.3) written under `folder` through the browser,
    /// as the browser's own rows do: the record of the load starts before the values change.
    /// Answers the preset's file.
    std::filesystem::path LoadThroughTheBrowser(Corvane::JuceCorvaneLib::IPresetManager& presets,
                                                Corvane::JuceCorvaneLib::PresetBrowserController& browser,
                                                const std::string& folder)
    {
        PresetData preset;
        preset.id.name = "Loaded";
        preset.id.pack = "User";
        preset.id.instrumentId = static_cast<int32_t>(BaseController::kProductInstrumentId);
        preset.paramValues[kGain] = 0.3f;
        const std::filesystem::path file =
            std::filesystem::path(ProductTree::Get().Tree().MakeDir(folder + "/User")) / "Loaded";
        EXPECT_TRUE(PresetData::WritePresetFile(file, preset));
        presets.StartPresetUndoRecord(0);
        EXPECT_TRUE(browser.LoadPresetFromPath(false, 0, file.string(), 1));
        EXPECT_NEAR(controller->GetParamValue(gain), 0.3f, 1e-6);
        return file;
    }

    static constexpr const char* kGain = "ConvoReverbWrapper_InputGain";
    ControllerPtr controller;
    ParamId gain = kInvalidParamId;
};

TEST_F(UndoControllerTest, AGestureAnswersWhetherItIsRecorded)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(controller->ShouldRecordUndo(3, gain));
    ASSERT_FALSE(controller->ShouldRecordUndo(2, gain));
    EXPECT_TRUE(controller->BeginEdit(3, gain));
    controller->EndEdit(3, gain);
    EXPECT_FALSE(controller->BeginEdit(2, gain));
    controller->EndEdit(2, gain);

    // An edit of an id without parameter is refused with the lookup's line.
    Corvane::LogCapture log({"internal"});
    controller->SetParam(3, 999999, 0.5f);
    EXPECT_TRUE(log.HasMessage("internal", Corvane::CLog::kError,
                               "paraminterface is null \n[LOG] ## inParamId = 999999\n[LOG] ## "
                               "InternalParamIds::GetParamIndex(inParamId) = 999999"));
}

TEST_F(UndoControllerTest, ABeginOnAnotherParameterDuringAGestureIsLogged)
{
    const platform::vst3::HostCallLock lock;
    const std::optional<ParamId> volume =
        ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, "Master Volume");
    ASSERT_TRUE(volume.has_value());
    Corvane::LogCapture log({"parameters"});
    controller->BeginEdit(3, gain);
    controller->BeginEdit(3, *volume);
    EXPECT_EQ(log.CountMessage("parameters", Corvane::CLog::kError,
                               "[BeginEdit] Currently editing param " + std::to_string(gain) +
                                   " while receiving another param " + std::to_string(*volume)),
              1u);
    controller->EndEdit(3, *volume);
    controller->EndEdit(3, gain);
}

TEST_F(UndoControllerTest, TheUndoRuleFollowsOriginsAndDescriptorFlags)
{
    auto& descriptor = const_cast<ParamDescriptor&>(controller->GetParamDescriptor(gain));
    const auto flags = descriptor.mFlags;
    struct Case
    {
        std::vector<unsigned> bits;
        int32_t origin;
        bool recorded;
    };
    const std::vector<Case> cases{
        {{kFlagSavedInPreset}, 0, false},   {{kFlagSavedInPreset}, 1, false},  {{kFlagSavedInPreset}, 2, false},
        {{kFlagSavedInPreset}, 3, true},    {{kFlagSavedInPreset}, 4, false},  {{kFlagSavedInPreset}, 5, true},
        {{kFlagSavedInPreset}, 8, false},   {{kFlagSavedInPreset}, 9, true},   {{kFlagSavedInPreset}, 10, true},
        {{kFlagSavedInPreset}, 11, true},   {{kFlagSavedInPreset}, 13, true},  {{kFlagSavedInPreset}, -1, true},
        {{}, 10, false},                    {{kFlagAudioSamplePath}, 10, true}, {{kFlagSavedInPreset, kFlagUnused5}, 10, false},
        {{kFlagSavedInPreset, kFlagHistoryIgnoreFromUI}, 13, false},
        {{kFlagSavedInPreset, kFlagHistoryIgnoreFromUI}, 3, true},
        {{kFlagSavedInPreset, kFlagHistoryIgnoreFromProcessor}, 3, false},
        {{kFlagSavedInPreset, kFlagHistoryIgnoreFromProcessor}, 13, true},
    };
    for (const Case& c : cases)
    {
        descriptor.ClearFlags();
        for (unsigned bit : c.bits)
            descriptor.SetFlag(bit);
        EXPECT_EQ(controller->ShouldRecordUndo(c.origin, gain), c.recorded) << "origin " << c.origin;
    }
    descriptor.mFlags = flags;

    Undo().SetEnabled(false);
    EXPECT_FALSE(controller->ShouldRecordUndo(10, gain));
    Undo().SetEnabled(true);
    Access::SetRestoring(*controller, true);
    EXPECT_FALSE(controller->ShouldRecordUndo(10, gain));
    Access::SetRestoring(*controller, false);

    // A widget's own edit (origin 2) is recorded only when forced; origin 10 always.
    const platform::vst3::HostCallLock lock;
    controller->AddParamUndoRecord(2, gain, 0.7f, false);
    EXPECT_EQ(Undo().GetTransactionCount(), 0);
    // The unrecorded edit still moved the preset-level snapshot the next record starts from.
    controller->AddParamUndoRecord(2, gain, 0.75f, true);
    ASSERT_NE(LastChange(), nullptr);
    EXPECT_FLOAT_EQ(LastChange()->GetBefore().GetFloat(), 0.7f);
    controller->AddParamUndoRecord(10, gain, 0.9f, false);
    // Within the grouping window: merged into the first record, whose before value stays.
    ASSERT_EQ(Undo().GetTransactionCount(), 1);
    EXPECT_FLOAT_EQ(LastChange()->GetAfter().GetFloat(), 0.9f);
    EXPECT_FLOAT_EQ(LastChange()->GetBefore().GetFloat(), 0.7f);
}

TEST_F(UndoControllerTest, TheEditAfterAHostEditThatOneMacroDroveIsTheMacrosToRecord)
{
    const platform::vst3::HostCallLock lock;
    ParamMappingMgr* mappings = controller->GetParamMappingMgr();
    ASSERT_NE(mappings, nullptr);
    const std::optional<ParamId> volume =
        ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, "Master Volume");
    ASSERT_TRUE(volume.has_value());
    // The product declares no macro: one entry of a family of the main slot makes the master
    // volume the one macro that drives the gain.
    const std::string familyName = "UndoTest_Mapped";
    MappingFamily& family = mappings->mSlots[0].families[familyName];
    family.targets = {static_cast<int32_t>(gain)};
    family.owners = {static_cast<int32_t>(*volume)};
    family.amountIds = {static_cast<int32_t>(*volume)};

    controller->AddParamUndoRecord(0, gain, 0.6f, false); // the host, following the macro
    controller->AddParamUndoRecord(10, gain, 0.8f, false);
    EXPECT_EQ(Undo().GetTransactionCount(), 0);
    controller->AddParamUndoRecord(10, gain, 0.9f, false); // only the first edit after it
    ASSERT_NE(LastChange(), nullptr);
    EXPECT_FLOAT_EQ(LastChange()->GetAfter().GetFloat(), 0.9f);

    // Without the macro the edit after a host edit is recorded.
    mappings->mSlots[0].families.erase(familyName);
    controller->AddParamUndoRecord(0, gain, 0.5f, false);
    controller->AddParamUndoRecord(10, gain, 0.4f, false);
    ASSERT_NE(LastChange(), nullptr);
    EXPECT_FLOAT_EQ(LastChange()->GetAfter().GetFloat(), 0.4f);
}

TEST_F(UndoControllerTest, AGestureThroughTheEditRoadIsOneUndoableChange)
{
    const platform::vst3::HostCallLock lock;
    const float before = controller->GetParam(gain).GetParamValue().GetFloat();
    controller->BeginEdit(10, gain);
    controller->SetParam(10, gain, 0.9f);
    controller->SetParam(10, gain, 0.8f);
    controller->EndEdit(10, gain);
    ASSERT_EQ(Undo().GetTransactionCount(), 1);
    Undo().Undo();
    EXPECT_FLOAT_EQ(controller->GetParam(gain).GetParamValue().GetFloat(), before);
    Undo().Redo();
    EXPECT_FLOAT_EQ(controller->GetParam(gain).GetParamValue().GetFloat(), 0.8f);
}

TEST_F(UndoControllerTest, APresetLoadIsOneChangeAndTheNextEditStartsFromThePreset)
{
    const platform::vst3::HostCallLock lock;
    LoadingPresets presets;
    presets.GetEditedPreset().id.name = "Before";
    presets.before.paramValues[kGain] = 0.5f;
    const PresetsInUse presetsInUse = UsePresets(presets);

    // Without a browser nothing is disabled.
    EXPECT_THROW(controller->BeginPresetUndo(0), std::runtime_error);
    EXPECT_TRUE(Undo().IsEnabled());

    presets.SetPresetBrowserController(std::make_unique<Corvane::WrapperLib::ActionsTesting::QuietBrowser>());
    controller->BeginPresetUndo(0);
    EXPECT_FALSE(Undo().IsEnabled());
    presets.GetEditedPreset().id.name = "Loaded";
    presets.GetEditedPreset().paramValues[kGain] = 0.3f;
    controller->SetParam(8, gain, 0.6f); // a write the snapshot does not know of
    controller->EndPresetUndo();
    EXPECT_TRUE(Undo().IsEnabled());
    ASSERT_EQ(Undo().GetTransactionCount(), 1);
    EXPECT_EQ(Undo().GetTransactionName(1), "Preset Load : Loaded");
    const auto* load = dynamic_cast<const PresetUndoableChange*>(Undo().GetTransaction(0)->changes[0].get());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetBefore().id.name, "Before");
    EXPECT_FLOAT_EQ(load->GetBefore().paramValues.at(kGain), 0.5f);

    controller->AddParamUndoRecord(10, gain, 0.8f, false);
    ASSERT_NE(LastChange(), nullptr);
    EXPECT_FLOAT_EQ(LastChange()->GetBefore().GetFloat(), 0.3f);
    EXPECT_FLOAT_EQ(controller->GetUndoSnapshot().paramValues.at(kGain), 0.8f);

    // A load during a state restore forgets the history.
    Access::SetRestoring(*controller, true);
    controller->BeginPresetUndo(0);
    EXPECT_TRUE(Undo().IsEnabled());
    controller->EndPresetUndo();
    Access::SetRestoring(*controller, false);
    EXPECT_EQ(Undo().GetTransactionCount(), 0);
}

// A recorded load whose browser is gone by the time it is undone: the controller's own load
// from the history stops with the browser error, and the history stays where it was.
TEST_F(UndoControllerTest, UndoingALoadWithoutTheBrowserStopsWithTheBrowserError)
{
    const platform::vst3::HostCallLock lock;
    LoadingPresets presets;
    presets.GetEditedPreset().id.name = "Before";
    const PresetsInUse presetsInUse = UsePresets(presets);
    presets.SetPresetBrowserController(std::make_unique<Corvane::WrapperLib::ActionsTesting::QuietBrowser>());
    controller->BeginPresetUndo(0);
    presets.GetEditedPreset().id.name = "Loaded";
    controller->EndPresetUndo();
    ASSERT_EQ(Undo().GetTransactionCount(), 1);

    presets.SetPresetBrowserController(nullptr);
    LogCapture log({"gui"});
    Undo().Undo();
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "[UndoSystem] the undo or redo walk stopped: The preset Browser Controller hasn't "
                               "been created yet"));
    EXPECT_FALSE(Undo().IsApplying());
    EXPECT_EQ(Undo().GetPosition(), 1);
    EXPECT_FALSE(presets.IsLoadingFromHistory()) << "the flag is down again";
}

// A recorded load whose browser refuses the earlier preset when it is undone: the walk stops
// rather than counting a preset as restored that was not, and the history stays where it was.
TEST_F(UndoControllerTest, UndoingALoadThatTheBrowserRefusesStopsTheWalk)
{
    /// A browser whose loads all fail; it notes whether each was asked as a load from the history.
    class RefusingBrowser final : public Corvane::JuceCorvaneLib::PresetBrowserController
    {
    public:
        RefusingBrowser(const std::string& database, Corvane::JuceCorvaneLib::IPresetManager& presets)
            : PresetBrowserController(database, &presets, std::vector<std::string>{}), mPresets(presets)
        {
        }
        bool LoadPresetFromPath(bool, std::int32_t, const std::string&, std::int32_t) override
        {
            fromHistory.push_back(mPresets.IsLoadingFromHistory());
            return false;
        }
        std::vector<bool> fromHistory;

    private:
        Corvane::JuceCorvaneLib::IPresetManager& mPresets;
    };

    const platform::vst3::HostCallLock lock;
    TempTree tree;
    LoadingPresets presets;
    presets.GetEditedPreset().id.name = "Before";
    const PresetsInUse presetsInUse = UsePresets(presets);
    auto owned = std::make_unique<RefusingBrowser>(tree.Path("db.db3"), presets);
    RefusingBrowser& browser = *owned;
    presets.SetPresetBrowserController(std::move(owned));
    controller->BeginPresetUndo(0);
    presets.GetEditedPreset().id.name = "Loaded";
    controller->EndPresetUndo();
    ASSERT_EQ(Undo().GetTransactionCount(), 1);

    LogCapture log({"gui"});
    Undo().Undo();
    EXPECT_EQ(browser.fromHistory, std::vector<bool>{true});
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "[UndoSystem] the undo or redo walk stopped: the preset of the undo history could "
                               "not be loaded"));
    EXPECT_FALSE(Undo().IsApplying());
    EXPECT_EQ(Undo().GetPosition(), 1);
    EXPECT_FALSE(presets.IsLoadingFromHistory()) << "the flag is down again";
}

// The preset change keeps the playlist entries current before and after the load, by their
// identifiers; a song header or no current entry gives an empty text.
TEST_F(UndoControllerTest, APresetLoadKeepsThePlaylistEntriesCurrentBeforeAndAfterIt)
{
    // A GUI description, so that the controller makes its preset browser.
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
    controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    Corvane::JuceCorvaneLib::IPlaylistController* playlists = browser->GetPlaylistController();
    ASSERT_NE(playlists, nullptr);
    playlists->entries.assign(3, {});
    playlists->entries[0].isSongHeader = true;
    playlists->entries[0].preset.uuid = "header";
    playlists->entries[1].preset.uuid = "7d1c-before";
    playlists->entries[2].preset.uuid = "9e2f-after";
    struct Case
    {
        int32_t before;
        int32_t after;
        const char* beforeText;
        const char* afterText;
    };
    for (const Case& c : {Case{1, 2, "7d1c-before", "9e2f-after"}, Case{0, 3, "", ""}, Case{-1, 1, "", "7d1c-before"}})
    {
        SCOPED_TRACE(c.before);
        playlists->currentEntry = c.before;
        controller->BeginPresetUndo(0);
        playlists->currentEntry = c.after;
        controller->EndPresetUndo();
        ASSERT_GT(Undo().GetTransactionCount(), 0);
        const UndoTransaction* last = Undo().GetTransaction(Undo().GetTransactionCount() - 1);
        ASSERT_TRUE(last != nullptr && !last->changes.empty());
        const auto* load = dynamic_cast<const PresetUndoableChange*>(last->changes.back().get());
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->GetBeforeText(), c.beforeText);
        EXPECT_EQ(load->GetAfterText(), c.afterText);
    }
    playlists->entries.clear();
    playlists->currentEntry = -1;
}

// Undoing a preset load loads the record from before it through the browser, as a load from
// the history: the preset manager's flag is up during that load only, the browser's load
// unmarks the playlist's entry, and the temporary file is gone afterwards.
TEST_F(UndoControllerTest, UndoingAPresetLoadLoadsTheEarlierPresetThroughTheBrowser)
{
    // A GUI description, so that the controller makes its preset browser.
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
    controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::IPresetManager* presets = controller->GetPresetManager();
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_TRUE(presets != nullptr && browser != nullptr);
    Corvane::JuceCorvaneLib::IPlaylistController* playlists = browser->GetPlaylistController();
    ASSERT_NE(playlists, nullptr);

    struct LoadWatcher : Corvane::JuceCorvaneLib::IPresetManager::IListener
    {
        explicit LoadWatcher(Corvane::JuceCorvaneLib::IPresetManager& manager) : presets(manager)
        {
            presets.AddListener(this);
        }
        ~LoadWatcher() override { presets.RemoveListener(this); }
        void OnPresetListChanged() override {}
        void OnCurrentPresetChanged() override {}
        void OnPresetLoadEnded() override { fromHistory.push_back(presets.IsLoadingFromHistory()); }
        Corvane::JuceCorvaneLib::IPresetManager& presets;
        std::vector<bool> fromHistory;
    } watcher(*presets);

    const float before = controller->GetParamValue(gain);
    presets->GetEditedPreset().id.name = "Before";
    presets->GetEditedPreset().id.pack = "User";
    const std::filesystem::path file = LoadThroughTheBrowser(*presets, *browser, "undo-load");
    ASSERT_EQ(Undo().GetTransactionCount(), 1);
    ASSERT_EQ(Undo().GetTransactionName(1), "Preset Load : Loaded");

    playlists->entries.assign(1, {});
    playlists->entries[0].preset.uuid = "7d1c-entry";
    playlists->currentEntry = 0;
    Undo().Undo();
    EXPECT_EQ(Undo().GetPosition(), 0);
    EXPECT_NEAR(controller->GetParamValue(gain), before, 1e-6);
    EXPECT_EQ(presets->GetEditedPreset().id.name, "Before");
    EXPECT_EQ(watcher.fromHistory, (std::vector<bool>{false, true}));
    EXPECT_FALSE(presets->IsLoadingFromHistory());
    EXPECT_EQ(playlists->currentEntry, -1);
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(Corvane::JuceCorvaneLib::GetPresetsFolder()) / "tmp"));
    playlists->entries.clear();
    playlists->currentEntry = -1;
    std::filesystem::remove_all(file.parent_path().parent_path());
}

// An instance started without a default preset has an unnamed edited preset: undoing the first
// load still writes it to a temporary file and brings its values back.
TEST_F(UndoControllerTest, UndoingALoadBringsBackTheValuesOfAnUnnamedEarlierPreset)
{
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
    controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::IPresetManager* presets = controller->GetPresetManager();
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_TRUE(presets != nullptr && browser != nullptr);
    ASSERT_EQ(presets->GetEditedPreset().id.name, "");

    const float before = controller->GetParamValue(gain);
    const std::filesystem::path file = LoadThroughTheBrowser(*presets, *browser, "undo-unnamed");
    Undo().Undo();
    EXPECT_EQ(Undo().GetPosition(), 0);
    EXPECT_NEAR(controller->GetParamValue(gain), before, 1e-6);
    EXPECT_NE(presets->GetEditedPreset().id.name, "Loaded");
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(Corvane::JuceCorvaneLib::GetPresetsFolder()) / "tmp"));
    std::filesystem::remove_all(file.parent_path().parent_path());
}

TEST(UndoTransactionRules, ASequencerGenerationNamesItsTransactionAndSwallowsItsEcho)
{
    int64_t now = 10'000'000'000;
    UndoSystem undo([&] { return now; });
    bool pending = false;
    const auto rules = [&](uint32_t instrument, const std::string& name, int32_t origin, float value) {
        return BaseController::ApplyInstrumentUndoRules(instrument, name, origin, value, undo, pending);
    };
    EXPECT_TRUE(rules(22, "ArpSeq_Randomize", 13, 1.0f));
    EXPECT_TRUE(undo.HasPendingTransactionName());
    EXPECT_FALSE(rules(22, "ArpSeq_Pitch3", 3, 0.4f)); // the processor's echo
    EXPECT_TRUE(rules(22, "ArpSeq_Pitch3", 13, 0.4f));
    undo.AddLambdaChange([] { return true; }, [] { return true; }, "step");
    EXPECT_EQ(undo.GetTransactionName(1), "Sequencer Regen");
    now += 200'000'000;
    EXPECT_TRUE(rules(22, "ArpSeq_Pitch3", 3, 0.4f)); // no name pending any more
    EXPECT_TRUE(rules(73, "ArpSeq_Pitch3", 3, 0.4f)); // other instruments: no rule

    EXPECT_TRUE(rules(26, "Voice3_AnalysisSwitch", 13, 1.0f));
    EXPECT_TRUE(undo.IsNamedTransactionOpen() && pending);
    EXPECT_TRUE(rules(26, "Voice3_WavetableVoicePath", 3, 0.0f));
    EXPECT_FALSE(undo.IsNamedTransactionOpen() || pending);
}

} // namespace

#else
TEST(UndoControllerTest, NeedsHammerCore)
{
    TESSARO_SKIP_WITHOUT_HAMMERCORE();
}
#endif
