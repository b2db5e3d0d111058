// The host state's reserved keys with the real preset browser controller: the liked view, the
// modified mark and the open playlist go into a state and come back on another instance.

#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/StateStream.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerPresetAdapter.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::JuceCorvaneLib::PresetData;
using Corvane::JuceCorvaneLib::PresetDataId;

/// A preset manager with a current preset and nothing else.
class BrowsingPresetManager : public Corvane::JuceCorvaneLib::IPresetManager
{
public:
    BrowsingPresetManager() { mPresetLoader = std::make_unique<Corvane::JuceCorvaneLib::PresetLoader>(this); }
    PresetData GetCurrentPresetData() override { return mCurrent; }

    PresetData mCurrent;
};

/// The product's wrapper with a step run once a record has been applied, where a finished preset
/// load would ask the mapping manager for its reload.
class HookedParamWrapper : public PresetParamWrapper
{
public:
    using PresetParamWrapper::PresetParamWrapper;
    bool ApplyPreset(PresetData& record, unsigned part, int target) override
    {
        const bool applied = PresetParamWrapper::ApplyPreset(record, part, target);
        if (mAfterApply)
        {
            mAfterApply();
        }
        return applied;
    }

    std::function<void()> mAfterApply;
};

/// A controller that works with a preset manager from its start.
class BrowsingController : public BaseController
{
public:
    explicit BrowsingController(Corvane::IPresetManager& manager) { mPresetManager = &manager; }
};

class StateBrowserTest : public HostedTest
{
protected:
    // The product's tree (and with it the known folders of the test's own) before the managers
    // below are made: the first use of the resources fixes the folders for the whole process.
    static void SetUpTestSuite() { ProductTree::Get(); }

    void SetUp() override
    {
        // A GUI description without a "database" element: the product's own presets are browsed.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        mFirstManager.mCurrent.id.name = "Liked";
        mFirstManager.mCurrent.id.pack = "Bank";
        mFirstManager.mCurrent.id.isFavorite = true;
        mFirst = Make(mFirstManager);
        mSecond = Make(mSecondManager);
    }
    void TearDown() override
    {
        EXPECT_EQ(mFirst->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(mFirst->GetBrowserController(), nullptr);
        EXPECT_EQ(mSecond->terminate(), Steinberg::kResultOk);
    }

    ControllerPtr Make(BrowsingPresetManager& manager)
    {
        ControllerPtr controller(new BrowsingController(manager));
        // The restoring side loads through its manager's wrapper, as the product's manager does.
        if (&manager == &mSecondManager)
        {
            mAdapter = std::make_unique<ControllerPresetAdapter>(*controller);
            auto wrapper = std::make_unique<HookedParamWrapper>(&manager, mAdapter.get(),
                                                                OriginCode(EditOrigin::kLockedValues), 0);
            mWrapper = wrapper.get();
            manager.SetPresetParamWrapper(std::move(wrapper));
        }
        controller->FindDescriptionFiles("strikefront.so");
        EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        EXPECT_NE(controller->GetBrowserController(), nullptr);
        return controller;
    }

    PresetData StateOf(BaseController& controller)
    {
        Steinberg::MemoryStream stream;
        EXPECT_EQ(controller.getState(&stream), Steinberg::kResultOk);
        PresetData record;
        ParseStateArchive(std::string(stream.getData(), static_cast<size_t>(stream.getSize())), 0, record);
        return record;
    }

    // The managers outlive the controllers that point at them.
    std::unique_ptr<ControllerPresetAdapter> mAdapter; ///< the restoring side's, for its wrapper
    HookedParamWrapper* mWrapper = nullptr;            ///< the restoring side's, owned by its manager
    BrowsingPresetManager mFirstManager;
    BrowsingPresetManager mSecondManager;
    ControllerPtr mFirst;
    ControllerPtr mSecond;
};

TEST_F(StateBrowserTest, LikedViewAndModifiedMarkTravel)
{
    ASSERT_NE(mFirst->GetBrowserController(), nullptr);
    // Outside the liked view no liked key is written; the modified mark always is.
    PresetData plain = StateOf(*mFirst);
    EXPECT_EQ(plain.id.name, "Liked");
    EXPECT_EQ(plain.textValues.count("__STATE__RESERVED__LIKED"), 0u);
    EXPECT_EQ(plain.textValues.at("__STATE__RESERVED__MODIFIED"), "0");

    mFirst->GetBrowserController()->SetBrowseMode(1, false);
    mFirstManager.SetModified(true);
    PresetData liked = StateOf(*mFirst);
    EXPECT_EQ(liked.textValues.at("__STATE__RESERVED__LIKED"), "1");
    EXPECT_EQ(liked.textValues.at("__STATE__RESERVED__MODIFIED"), "1");
    EXPECT_EQ(liked.textValues.count("__STATE__RESERVED__STAGE_VIEW"), 0u);

    Steinberg::MemoryStream stream;
    WriteStateArchive(stream, liked);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mSecond->GetBrowserController()->GetModel().browsingMode, 0);
    ASSERT_FALSE(mSecondManager.IsModified());
    struct Listener : Corvane::JuceCorvaneLib::IPresetManager::IListener
    {
        void OnPresetListChanged() override {}
        void OnCurrentPresetChanged() override {}
    } listener;
    mSecondManager.AddListener(&listener);
    ASSERT_EQ(mSecond->setState(&stream), Steinberg::kResultOk);
    mSecondManager.RemoveListener(&listener);
    EXPECT_EQ(mSecond->GetBrowserController()->GetModel().browsingMode, 1);
    EXPECT_TRUE(mSecond->GetBrowserController()->AreSettingsFromState()) << "the browser knows its settings came back";
    EXPECT_TRUE(mSecondManager.IsModified());
    // The restored modified mark shows the whole restored preset.
    EXPECT_EQ(mSecondManager.GetShownId().name, "Liked");
    EXPECT_EQ(mSecondManager.GetShownSlot(), 0);
    EXPECT_EQ(mSecondManager.GetShownChild(), -1);
    // Consumed keys leave the stored record, so a second restore changes nothing more.
    EXPECT_EQ(mSecond->GetStoredHostState().textValues.count("__STATE__RESERVED__LIKED"), 0u);
    EXPECT_EQ(mSecond->GetStoredHostState().textValues.count("__STATE__RESERVED__MODIFIED"), 0u);
    EXPECT_TRUE(mSecond->ApplyHostState());
    EXPECT_FALSE(mSecond->GetBrowserController()->AreSettingsFromState()) << "a state without browser settings";

    // A record of an instrument the loader refuses is not applied.
    mSecondManager.GetPresetLoader()->AddForbiddenInstrument(BaseController::kProductInstrumentId);
    EXPECT_FALSE(mSecond->ApplyHostState());
}
TEST_F(StateBrowserTest, MappingsAreRebuiltOnceAfterTheHostStateIsApplied)
{
    ParamMappingMgr* mappings = mSecond->GetParamMappingMgr();
    ASSERT_NE(mappings, nullptr);
    ASSERT_TRUE(mappings->mInitialized);
    ASSERT_NE(mWrapper, nullptr);

    // A reload asked while the record is applied changes nothing: this one-part instrument's
    // reload would select slot 0 again.
    bool restoringSeen = false;
    uint32_t slotAfterInnerReload = 0;
    mWrapper->mAfterApply = [&] {
        restoringSeen = mappings->mRestoringControllerState;
        mappings->mSelectedSlot = 2;
        mappings->LoadMappingsAfterPresetLoad(0);
        slotAfterInnerReload = mappings->mSelectedSlot;
    };
    PresetData saved = StateOf(*mFirst);
    Steinberg::MemoryStream stream;
    WriteStateArchive(stream, saved);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(mSecond->setState(&stream), Steinberg::kResultOk);
    mWrapper->mAfterApply = nullptr;

    EXPECT_TRUE(restoringSeen) << "the manager knows the host state is being restored";
    EXPECT_EQ(slotAfterInnerReload, 2u) << "no reload runs inside the restore";
    EXPECT_FALSE(mappings->mRestoringControllerState);
    EXPECT_FALSE(mappings->mLoadingAfterPreset);
    EXPECT_EQ(mappings->mSelectedSlot, 0u) << "the reload that closes the restore runs";
}

TEST_F(StateBrowserTest, OpenPlaylistAndEntryTravel)
{
    using Corvane::JuceCorvaneLib::IPlaylistController;
    using Corvane::JuceCorvaneLib::PlaylistController;
    using Corvane::JuceCorvaneLib::PresetLibraryController;
    auto* library = dynamic_cast<PresetLibraryController*>(mFirst->GetBrowserController());
    ASSERT_NE(library, nullptr);
    auto* second = mSecond->GetBrowserController();
    {
        const platform::vst3::HostCallLock lock; // the message thread's timer takes the finished population
        library->WaitForPopulation();
        second->WaitForPopulation();
    }
    auto* playlists = dynamic_cast<PlaylistController*>(library->GetPlaylistController());
    ASSERT_NE(playlists, nullptr);
    IPlaylistController* restored = second->GetPlaylistController();
    ASSERT_NE(restored, nullptr);

    // Without an open playlist no playlist key is written.
    EXPECT_EQ(StateOf(*mFirst).textValues.count("__STATE__RESERVED__PL"), 0u);

    // A new playlist (the presets root may hold others) with song "Set": "Pad" then "Lead";
    // entry 2 ("Lead") is the current one.
    std::string name = "Gig";
    std::string song = "Set";
    std::string error;
    ASSERT_TRUE(playlists->CreatePlaylist(name, error, true, {})) << error;
    ASSERT_TRUE(playlists->AddSong(name, song, error, false)) << error;
    for (const char* preset : {"Pad", "Lead"})
    {
        const std::filesystem::path path =
            Corvane::JuceCorvaneLib::Testing::WritePresetFile(library->GetModel().GetPresetsFolder(), "Bank", preset);
        library->GetIndex().AddPresetFromFile(PresetDataId("Bank", preset, "Lead", "Designer"),
                                              path.generic_string(), 0, true);
        playlists->AddPresetFileToSong(path.generic_string(), name, song);
    }
    playlists->SetCurrentPlaylist(name);
    ASSERT_EQ(playlists->entries.size(), 3u);
    ASSERT_TRUE(playlists->LoadEntry(2, true));
    const std::string uuid = playlists->currentUuid;
    ASSERT_FALSE(uuid.empty());

    const PresetData saved = StateOf(*mFirst);
    EXPECT_EQ(saved.textValues.at("__STATE__RESERVED__PL"), name);
    EXPECT_EQ(saved.textValues.at("__STATE__RESERVED__PL__UUID"), uuid);

    // The entry of that identifier, the first entry of the first song for an unknown one, and
    // nothing for a playlist that does not exist; the keys are consumed in every case.
    struct Case
    {
        std::string playlist, entry, openedPlaylist;
        int32_t currentEntry;
    };
    for (const Case& entry : {Case{name, uuid, name, 2}, Case{name, "no-such-entry", name, 1},
                              Case{name + " gone", uuid, "", -1}})
    {
        restored->SetCurrentPlaylist("");
        restored->currentEntry = -1;
        restored->currentUuid.clear();
        PresetData record = saved;
        record.textValues["__STATE__RESERVED__PL"] = entry.playlist;
        record.textValues["__STATE__RESERVED__PL__UUID"] = entry.entry;
        Steinberg::MemoryStream stream;
        WriteStateArchive(stream, record);
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(mSecond->setState(&stream), Steinberg::kResultOk);
        EXPECT_EQ(restored->currentPlaylistName, entry.openedPlaylist) << entry.playlist << " " << entry.entry;
        EXPECT_EQ(restored->currentEntry, entry.currentEntry) << entry.playlist << " " << entry.entry;
        EXPECT_EQ(mSecond->GetStoredHostState().textValues.count("__STATE__RESERVED__PL"), 0u);
        EXPECT_EQ(mSecond->GetStoredHostState().textValues.count("__STATE__RESERVED__PL__UUID"), 0u);
    }
    EXPECT_EQ(StateOf(*mSecond).textValues.count("__STATE__RESERVED__PL"), 0u);
    EXPECT_TRUE(playlists->DeletePlaylist(name));
}

TEST_F(StateBrowserTest, FinishedLoadShowsThePartThatHoldsAnInstrument)
{
    PresetData& edited = mFirstManager.GetEditedPreset();
    edited.parts.assign(2, PresetDataId());
    struct Case
    {
        int32_t part1, part2, current, shown;
    };
    for (const Case& entry : {Case{0, 5, 1, 2}, Case{5, 0, 2, 1}, Case{5, 6, 2, 2}, Case{0, 0, 1, 1}, Case{5, 0, 0, 0}})
    {
        edited.parts[0].instrumentId = entry.part1;
        edited.parts[1].instrumentId = entry.part2;
        mFirstManager.SetCurrentSlot(entry.current);
        EXPECT_NO_THROW(mFirst->NotifySlotParams(entry.current, 4, {}));
        EXPECT_EQ(mFirstManager.GetCurrentSlot(), entry.shown) << entry.part1 << " " << entry.part2;
    }
}
} // namespace
#endif
