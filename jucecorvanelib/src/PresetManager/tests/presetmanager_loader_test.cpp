#include "helpers/PresetManagerDoubles.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetManager/PresetLoader.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace PresetManagerTesting;

namespace
{

class Loader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("presetmanager_loader_" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        auto loader = std::make_unique<PresetLoader>(nullptr);
        mManager = std::make_unique<TestManager>(std::move(loader));
        mLoader = mManager->GetPresetLoader();
        // The loader keeps its manager; build a second one bound to the manager.
        mBound = std::make_unique<PresetLoader>(mManager.get());
        auto browser = std::make_unique<RecordingBrowser>(mRoot);
        mBrowser = browser.get();
        mManager->SetPresetBrowserController(std::move(browser));
        auto wrapper = std::make_unique<TableParamWrapper>();
        wrapper->mParams[1] = {"Gain", -1, 0.0f};
        mWrapper = wrapper.get();
        mManager->SetPresetParamWrapper(std::move(wrapper));
    }
    void TearDown() override
    {
        mBound.reset();
        mManager.reset();
        fs::remove_all(mRoot);
    }

    fs::path Write(const std::string& file, PresetData preset)
    {
        const fs::path path = mRoot / file;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    static PresetData Preset(std::string name, std::int32_t instrument, std::string version)
    {
        PresetData preset;
        preset.id.name = std::move(name);
        preset.id.pack = "Bank";
        preset.id.instrumentId = instrument;
        preset.id.instrumentVersion = std::move(version);
        preset.paramValues["Gain"] = 0.75f;
        return preset;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    fs::path mRoot;
    std::unique_ptr<TestManager> mManager;
    PresetLoader* mLoader = nullptr;
    std::unique_ptr<PresetLoader> mBound;
    RecordingBrowser* mBrowser = nullptr;
    TableParamWrapper* mWrapper = nullptr;
};

} // namespace

TEST_F(Loader, MissingFiles)
{
    PresetLoadRequest request;
    request.path = mRoot / "absent";
    PresetData preset;
    EXPECT_EQ(mBound->InitPresetToLoad(request, preset, true), PresetLoader::kMissingFile);
    EXPECT_TRUE(mBound->IsLoading());
    mBound->RequestLoad(request);
    EXPECT_TRUE(mBrowser->mFinished.empty());

    // A part request without a file removes that part from the current preset, named "Tmp".
    request.slot = 2;
    PresetData part;
    EXPECT_EQ(mBound->InitPresetToLoad(request, part, true), PresetLoader::kReady);
    EXPECT_EQ(part.id.name, "Tmp");
    EXPECT_EQ(part.id.mode, 1);
    EXPECT_TRUE(mManager->IsModified());
}

TEST_F(Loader, VersionCases)
{
    // Instrument 12's table version decides; a text without '.' is not compared.
    const int instrumentVersion = GetInstrumentInfo(12).version;
    struct Case
    {
        std::string version;
        int expected;
    };
    const std::vector<Case> cases = {
        {std::to_string(instrumentVersion + 1) + ".0.1", PresetLoader::kRefused},
        {std::to_string(instrumentVersion) + ".9", PresetLoader::kReady},
        {"9", PresetLoader::kReady},
        {".5", PresetLoader::kRefused},
    };
    for (const Case& c : cases)
    {
        PresetLoadRequest request;
        request.path = Write("v", Preset("V", 12, c.version));
        request.instrumentId = 12;
        PresetData preset;
        EXPECT_EQ(mBound->InitPresetToLoad(request, preset, false), c.expected) << c.version;
        if (c.expected == PresetLoader::kRefused)
        {
            EXPECT_TRUE(preset.id.name.empty()) << c.version; // record emptied
        }
    }
    // An instrument without a table row counts as version 0.
    PresetLoadRequest request;
    request.path = Write("w", Preset("W", 200, "1.0"));
    PresetData preset;
    EXPECT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kRefused);
}

TEST_F(Loader, ForbiddenInstruments)
{
    PresetLoadRequest request;
    request.path = Write("f", Preset("F", 12, ""));
    PresetData preset;
    EXPECT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kReady);
    mBound->AddForbiddenInstrument(12);
    EXPECT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kRefused);
}

TEST_F(Loader, SynchronousLoadReachesTheManager)
{
    PresetLoadRequest request;
    request.path = Write("Bank/Song", Preset("Song", kProductInstrumentId, ""));
    request.instrumentId = kProductInstrumentId;
    request.markModified = true;
    mBound->RequestLoad(request);
    EXPECT_EQ(mManager->GetEditedPreset().id.name, "Song");
    EXPECT_EQ(mWrapper->mParams[1].value, 0.75f);
    EXPECT_TRUE(mManager->IsModified());
    EXPECT_FALSE(mBound->IsLoading());
    EXPECT_EQ(mBound->GetLastLoadedPath(), request.path);
    EXPECT_EQ(mBrowser->mFinished, std::vector<bool>{false});
    EXPECT_EQ(mWrapper->mModes.back(), "load");
}

TEST_F(Loader, NamelessPresetIsNotLoaded)
{
    PresetData nameless = Preset("", kProductInstrumentId, "");
    EXPECT_FALSE(PresetLoader::LoadPreset(nameless, 0, *mWrapper, true, 0));
    EXPECT_EQ(mWrapper->mModes.back(), "state"); // the mode is still switched
    EXPECT_EQ(mWrapper->mParams[1].value, 0.0f);
}

TEST_F(Loader, SingleIntoAContainerProduct)
{
    PresetLoadRequest request;
    request.path = Write("c", Preset("Single", 12, ""));
    request.instrumentId = 60;
    PresetData preset;
    ASSERT_EQ(mBound->InitPresetToLoad(request, preset, false), PresetLoader::kReady);
    EXPECT_FALSE(preset.parts.empty());
}
