// The preset index is filled in the background from the first initialize while the host goes
// on: a state restored meanwhile opens its playlist under the message lock, and terminate
// ends the population before the browser and the preset manager go. Every instance has a
// fresh presets root (an empty index populates at once); every wait has a time-out.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "basictools/common/Paths.h"
#include "basictools/resources/Resources.h"

#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "platform/vst3/MessageThread.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class PopulationConcurrency : public HostedTest
{
protected:
    void SetUp() override
    {
        // A GUI description without a "database" element: the browser works for the product.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
    }

    /// Presets for the population to read, under the presets root of `known`.
    void WritePresets(const TempTree& known, int count)
    {
        mRoot = known.Path("ProgramData/Corvane/Presets");
        mPresets.clear();
        for (int index = 0; index < count; ++index)
            mPresets.push_back(
                Corvane::JuceCorvaneLib::Testing::WritePresetFile(mRoot, "Bank", "Preset " + std::to_string(index)));
    }

    /// A state whose playlist "Gig" (made here, its copies beside the presets) has its second
    /// entry current, from an instance that finished its population.
    std::string MakePlaylistState()
    {
        ControllerPtr controller = MakeController();
        EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        auto* library = dynamic_cast<Corvane::JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
        EXPECT_NE(library, nullptr);
        if (library == nullptr)
            return {};
        {
            const platform::vst3::HostCallLock lock; // the message thread's timer takes the finished population
            library->WaitForPopulation();
        }
        // The browser is the message thread's: this thread calls it as a host thread does.
        const platform::vst3::HostCallLock lock;
        auto* playlists = dynamic_cast<Corvane::JuceCorvaneLib::PlaylistController*>(library->GetPlaylistController());
        EXPECT_NE(playlists, nullptr);
        std::string name = "Gig";
        std::string song = "Set";
        std::string error;
        EXPECT_TRUE(playlists->CreatePlaylist(name, error, true, {})) << error;
        EXPECT_TRUE(playlists->AddSong(name, song, error, false)) << error;
        EXPECT_EQ(library->GetModel().GetPresetsFolder(), mRoot);
        for (size_t index = 0; index < 2; ++index)
            playlists->AddPresetFileToSong(mPresets[index].generic_string(), name, song);
        playlists->SetCurrentPlaylist(name);
        EXPECT_TRUE(playlists->LoadEntry(2, true));

        Steinberg::MemoryStream stream;
        EXPECT_EQ(controller->getState(&stream), Steinberg::kResultOk);
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
    }

    fs::path mRoot;
    std::vector<fs::path> mPresets;
};

TEST_F(PopulationConcurrency, StateRestoreAndTerminateWhileThePresetsAreIndexed)
{
    for (int round = 0; round < 4; ++round)
    {
        // Each round on a presets root of its own, honoured although the process looked the
        // known folders up before.
        TempTree known;
        ScopedEnv relocation(platform::kKnownFoldersRootVariable, known.Root());
        WritePresets(known, 60);
        const fs::path& root = mRoot;
        const std::string state = MakePlaylistState();
        ASSERT_FALSE(state.empty());
        ASSERT_TRUE(fs::is_directory(Corvane::JuceCorvaneLib::PlaylistFile::GetPlaylistFolder(
            root, Corvane::JuceCorvaneLib::GetInstrumentName(Corvane::JuceCorvaneLib::kProductInstrumentId, true), "Gig")))
            << "round " << round;
        // The next instance finds no index: it fills it again, playlists rebuilt from folders.
        std::error_code ignored;
        for (const char* file : {"db.db3", "db.db3-wal", "db.db3-shm", "db.db3-journal"})
            fs::remove(root / file, ignored);

        const bool finished = FinishesWithin(60s, [&] {
            ControllerPtr controller = MakeController();
            ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
            ASSERT_NE(controller->GetBrowserController(), nullptr);
            if (round % 2 == 0)
            {
                // Twice, as a JUCE host restores.
                for (int restore = 0; restore < 2; ++restore)
                {
                    Steinberg::MemoryStream stream;
                    Steinberg::int32 written = 0;
                    stream.write(const_cast<char*>(state.data()), static_cast<Steinberg::int32>(state.size()), &written);
                    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
                    EXPECT_EQ(controller->setState(&stream), Steinberg::kResultOk);
                }
            }
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
            EXPECT_EQ(controller->GetBrowserController(), nullptr);
            controller.reset(); // work the population posted must not reach it
        });
        ASSERT_TRUE(finished) << "round " << round << " did not finish: deadlock";
        EXPECT_EQ(platform::vst3::GetMessageThreadUserCount(), 0);
        // Nothing went to the presets root of another round or of the process.
        EXPECT_TRUE(fs::exists(root / "db.db3")) << "round " << round;
    }
}

TEST_F(PopulationConcurrency, TheBrowserLearnsWhetherItsIndexExistedAndANamedModuleFillsItInline)
{
    TempTree known;
    ScopedEnv relocation(platform::kKnownFoldersRootVariable, known.Root());
    WritePresets(known, 3);
    const std::string module =
        Corvane::RemoveFileExtension(Corvane::WrapperLib::BaseController::ModuleNameOf(Corvane::GetDyLibFullPath()));
    ASSERT_FALSE(module.empty());
    struct Case
    {
        bool inlineModule;
        bool removeIndex;
    };
    const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.inlineModule ? "named module" : "other module") +
                     (c.removeIndex ? ", no index" : ", index kept"));
        std::error_code ignored;
        if (c.removeIndex)
            for (const char* file : {"db.db3", "db.db3-wal", "db.db3-shm", "db.db3-journal"})
                fs::remove(mRoot / file, ignored);
        ControllerPtr controller = MakeController();
        if (c.inlineModule)
            Corvane::WrapperLib::BaseControllerTestAccess::SetInlinePopulationModules(*controller, {"", module});
        {
            // The browser's timer cannot collect the population while this thread is the host.
            const platform::vst3::HostCallLock lock;
            ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
            Corvane::JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
            ASSERT_NE(browser, nullptr);
            EXPECT_EQ(browser->DatabaseExisted(), !c.removeIndex);
            if (c.removeIndex)
            {
                // An empty index is filled at once: inside Init for a named module, else by a task.
                EXPECT_EQ(browser->HasPopulationTask(), !c.inlineModule);
                if (c.inlineModule)
                {
                    EXPECT_FALSE(browser->IsBackgroundPopulationRunning());
                }
            }
        }
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        EXPECT_TRUE(fs::exists(mRoot / "db.db3"));
    }
}

} // namespace
#endif
