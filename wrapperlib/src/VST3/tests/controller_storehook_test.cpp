// The controller's store hook chooses the browser it creates: the plain library browser in this
// product, the store's controller for an instrument whose hook answers true, with its local
// catalogue feed and the audio preview its demo songs play through.

#include "helpers/PreviewMp3.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/VST3/SlotInfo.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::WrapperLib::BaseController;

class StoreInstrumentController : public BaseController
{
public:
    bool UsesSoundStore() const override { return true; }
};

class StoreHook : public HostedTest
{
protected:
    void SetUp() override
    {
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
    }
    /// A store instrument's controller, initialised with a catalogue of one pack, "Keys One", and
    /// its store populated; `store` is null when the controller made no store.
    ControllerPtr StartWithOnePack(Corvane::JuceCorvaneLib::SoundStoreController*& store)
    {
        mKnown.Touch("ProgramData/Corvane/Store/catalogue.json",
                     R"({"packs": [{"product_id": 41, "name": "Keys One", "product_key": "Tessaro3"}]})");
        ControllerPtr controller(new StoreInstrumentController());
        controller->FindDescriptionFiles("strikefront.so");
        EXPECT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        store = dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(controller->GetBrowserController());
        if (store != nullptr)
        {
            // The message thread's timer takes the finished population; waiting outside the
            // host-call lock would race it for the same future.
            const platform::vst3::HostCallLock lock;
            store->WaitForPopulation();
        }
        return controller;
    }
    TempTree mKnown;
    /// The product tree sets the known-folder root when it is first made: it is made first, and
    /// the relocation below holds over it for the test and gives its root back afterwards.
    bool mProductTreeMade = (ProductTree::Get(), true);
    ScopedEnv mRelocation{platform::kKnownFoldersRootVariable, mKnown.Root()};
};

TEST_F(StoreHook, TheProductMakesItsPlainBrowserAndAStoreInstrumentItsStore)
{
    {
        ControllerPtr controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        auto* browser = controller->GetBrowserController();
        EXPECT_NE(dynamic_cast<Corvane::JuceCorvaneLib::PresetLibraryController*>(browser), nullptr);
        EXPECT_EQ(dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(browser), nullptr);
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    {
        ControllerPtr controller(new StoreInstrumentController());
        controller->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        auto* store =
            dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(controller->GetBrowserController());
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->IsStoreOpen());
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}

// The plug-in kind is one value for the process: the controller's effect test and the browser's
// effect flag both follow it (kind 9 is an effect).
TEST_F(StoreHook, TheControllerAndItsBrowserReadTheOnePluginKind)
{
    namespace JCL = Corvane::JuceCorvaneLib;
    EXPECT_FALSE(JCL::IsEffectPlugin()) << "this product is an instrument";
    struct KindRestore
    {
        std::int32_t kind = JCL::PluginKind();
        ~KindRestore() { JCL::SetPluginKind(kind); }
    } restore;
    for (const std::int32_t kind : {9, 1, 8})
    {
        JCL::SetPluginKind(kind);
        ControllerPtr controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        ASSERT_NE(controller->GetBrowserController(), nullptr);
        EXPECT_EQ(controller->IsEffect(), kind == 9) << "kind " << kind;
        EXPECT_EQ(controller->GetBrowserController()->effectFlag, kind == 9) << "kind " << kind;
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}

TEST_F(StoreHook, ADeletedBanksImageLeavesTheImageCache)
{
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    auto* library = dynamic_cast<Corvane::JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->onBankImageRemoved);

    const std::string image = mKnown.Path("Bank.png");
    {
        juce::Image pixels(juce::Image::ARGB, 2, 2, true);
        juce::FileOutputStream out{juce::File(image)};
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(pixels, out));
    }
    auto& images = Corvane::JuceCorvaneLib::CorvaneImageManager::GetInstance();
    images.ReloadImage(image);
    ASSERT_TRUE(images.GetCachedImage(image).isValid());
    library->onBankImageRemoved(image);
    EXPECT_FALSE(images.GetCachedImage(image).isValid());
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(StoreHook, AStoreInstrumentTakesItsCatalogueFromTheLocalStoreFolder)
{
    // <ProgramData>/Corvane/Store: one pack of this instrument, one of another product.
    mKnown.Touch("ProgramData/Corvane/Store/catalogue.json",
                 R"({"packs": [{"product_id": 41, "name": "Keys One", "product_key": "Tessaro3",
                                "price": "US$ 4.99", "description": "Soft keys",
                                "metadata": {"intro_phrase": "New"}},
                               {"product_id": 42, "name": "Elsewhere", "product_key": "Other"}]})");
    {
        ControllerPtr controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        EXPECT_EQ(dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(controller->GetBrowserController()),
                  nullptr); // the product's hook is false: no store, no feed
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    ControllerPtr controller(new StoreInstrumentController());
    controller->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    auto* store = dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(controller->GetBrowserController());
    ASSERT_NE(store, nullptr);
    ASSERT_NE(store->GetCatalogueFeed(), nullptr);
    EXPECT_EQ(store->GetCatalogueFeed()->GetLocalRoot(),
              std::filesystem::path(mKnown.Root()) / "ProgramData" / "Corvane" / "Store");
    {
        const platform::vst3::HostCallLock lock;
        store->WaitForPopulation(); // the store takes no catalogue while the library is first filled
    }
    // The page's calls come on the message thread: the catalogue's update follows at once.
    const platform::vst3::HostCallLock lock;
    store->SetStoreOpened(true); // the first opening asks for the catalogue
    EXPECT_EQ(store->GetPackProductId("Keys One"), 41);
    EXPECT_EQ(store->GetPresetPackShortInfo("Keys One").mPrice, "$ 4.99");
    EXPECT_EQ(store->GetPackProductId("Elsewhere"), -1);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(StoreHook, WhileTheStoreIsOpenTheInstrumentIsInPreviewModeWithThePacksSamples)
{
    Corvane::JuceCorvaneLib::SoundStoreController* store = nullptr;
    ControllerPtr controller = StartWithOnePack(store);
    ASSERT_NE(store, nullptr);
    const std::optional<Corvane::ParamId> previewParam =
        controller->GetReservedInternalParamId(Corvane::kReservedPreviewMode, 0);
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(controller->CanBuildStateNow());
        store->SetStoreOpened(true);
        EXPECT_TRUE(controller->IsPreviewMode());
        EXPECT_FALSE(controller->CanBuildStateNow()) << "the host gets the state saved before";
        if (previewParam)
        {
            EXPECT_EQ(controller->GetParamValue(*previewParam), 1.0f);
        }

        // A samples manager of a sampled instrument (15) in slot 0 takes the previewed pack's
        // download as its pack folder.
        auto owned = std::make_unique<Corvane::SamplesManager>(15u, std::vector<Corvane::ParamId>{},
                                                              std::vector<Corvane::ParamId>{},
                                                              mKnown.Root() + "/user samples", controller.get());
        Corvane::SamplesManager& manager = *owned;
        controller->GetSlotInfo(0).mSamplesManager = std::move(owned);
        store->packsList.SetSelectedNames({"Keys One"}, false);
        store->InitCurrentPresetPackInfo();
        ASSERT_EQ(store->GetCurrentPack().mProductId, 41);
        controller->UsePackSampleFolders();
        ASSERT_GE(manager.GetPackFolderIndex(), 0);
        std::string folder;
        manager.GetIndexer().GetFolder(manager.GetPackFolderIndex(), folder);
        const std::filesystem::path expected = store->GetTemporaryFolder() / "Keys One" /
                                               (Corvane::JuceCorvaneLib::GetInstrumentName(15, true) + "/Samples/");
        EXPECT_EQ(std::filesystem::path(folder).lexically_normal(), expected.lexically_normal()) << folder;

        store->timerCallback(Corvane::JuceCorvaneLib::SoundStoreController::kCloseTimer); // the delayed close
        EXPECT_FALSE(controller->IsPreviewMode());
        EXPECT_TRUE(controller->CanBuildStateNow());
        if (previewParam)
        {
            EXPECT_EQ(controller->GetParamValue(*previewParam), 0.0f);
        }
    }
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// A part loaded while a pack is previewed plays that pack's samples; once the preview is over, a
// new samples manager keeps to its own folders.
TEST_F(StoreHook, ASamplesManagerMadeDuringAPreviewTakesThePacksSamples)
{
    ProductTree::Get().Tree().Touch("sampledpart_actions.xml",
                                    "<rootnode><samplesmanager extension=\".wav\"/></rootnode>");
    Corvane::JuceCorvaneLib::SoundStoreController* store = nullptr;
    ControllerPtr controller = StartWithOnePack(store);
    ASSERT_NE(store, nullptr);
    Corvane::WrapperLib::BaseControllerTestAccess::SetSlotInstrumentId(*controller, 1, 15); // a sampled instrument
    const std::filesystem::path download =
        (store->GetTemporaryFolder() / "Keys One" / (Corvane::JuceCorvaneLib::GetInstrumentName(15, true) + "/Samples/"))
            .lexically_normal();
    auto packFolder = [&controller]() -> std::filesystem::path {
        const Corvane::SamplesManager* manager = controller->GetSlotInfo(1).mSamplesManager.get();
        EXPECT_NE(manager, nullptr);
        std::string folder;
        if (manager != nullptr && manager->GetPackFolderIndex() >= 0)
            manager->GetIndexer().GetFolder(manager->GetPackFolderIndex(), folder);
        return std::filesystem::path(folder).lexically_normal();
    };
    {
        const platform::vst3::HostCallLock lock;
        store->SetStoreOpened(true);
        store->packsList.SetSelectedNames({"Keys One"}, false);
        store->InitCurrentPresetPackInfo();
        ASSERT_TRUE(controller->IsPreviewMode());
        Corvane::WrapperLib::SlotContext part = controller->GetSlotContext(1);
        controller->LoadActionsXml(part, "sampledpart");
        EXPECT_EQ(packFolder(), download);

        store->timerCallback(Corvane::JuceCorvaneLib::SoundStoreController::kCloseTimer);
        ASSERT_FALSE(controller->IsPreviewMode());
        controller->LoadActionsXml(part, "sampledpart");
        EXPECT_NE(packFolder(), download);
        controller->GetSlotInfo(1).mSamplesManager.reset();
        Corvane::WrapperLib::BaseControllerTestAccess::SetSlotInstrumentId(*controller, 1, 0);
    }
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

/// Two seconds of a stereo 200 Hz sine at half scale.
void WriteDemoSong(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    Corvane::WrapperLib::PreviewTesting::WriteMpegLayerThree(path.string(), 80, true); // about 2 s
}

TEST_F(StoreHook, AStoreDemoSongFromTheFeedPlaysThroughThePreviewIntoTheOutput)
{
    const std::filesystem::path folder = std::filesystem::path(mKnown.Root()) / "ProgramData" / "Corvane" / "Store";
    mKnown.Touch("ProgramData/Corvane/Store/catalogue.json",
                 R"({"packs": [{"product_id": 41, "name": "Keys One", "product_key": "Tessaro3",
                                "demo_songs": [{"title": "Demo", "url": "demos/demo.mp3"}]}]})");
    WriteDemoSong(folder / "demos" / "demo.mp3");
    {
        ControllerPtr product = MakeController();
        ASSERT_EQ(product->initialize(mHost), Steinberg::kResultOk);
        EXPECT_EQ(product->GetPreviewStreamer(), nullptr); // no store, no preview
        EXPECT_EQ(product->terminate(), Steinberg::kResultOk);
    }
    ControllerPtr controller(new StoreInstrumentController());
    controller->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    Corvane::WrapperLib::AudioPreviewStreamer* preview = controller->GetPreviewStreamer();
    ASSERT_NE(preview, nullptr);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
    ASSERT_EQ(controller->setupProcessing(setup), Steinberg::kResultOk);
    ASSERT_EQ(controller->setActive(true), Steinberg::kResultOk);

    auto* store = dynamic_cast<Corvane::JuceCorvaneLib::SoundStoreController*>(controller->GetBrowserController());
    ASSERT_NE(store, nullptr);
    {
        const platform::vst3::HostCallLock lock;
        store->WaitForPopulation(); // the store takes no catalogue while the library is first filled
    }
    {
        // The page's calls come on the message thread: the catalogue's update follows at once.
        const platform::vst3::HostCallLock lock;
        store->SetStoreOpened(true);
        store->packsList.SetSelectedNames({"Keys One"}, true);
        store->SelectCurrentPackDemoSong(); // what the pack page does when it shows the pack
    }
    EXPECT_EQ(preview->GetUrl(), "file://" + (folder / "demos" / "demo.mp3").generic_string());

    controller->SetPreviewPlaying(true);
    platform::vst3::HostProcessData host(0, 512, 48000.0);
    float peak = 0.0f;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (peak < 0.25f && std::chrono::steady_clock::now() < deadline)
    {
        host.Begin(512);
        ASSERT_EQ(controller->process(host.Data()), Steinberg::kResultOk);
        peak = std::max(peak, host.GetOutputPeak());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(peak, 0.25f);
    EXPECT_LE(peak, 0.6f);

    // Stopped through the preset manager: it fades out over 24 blocks and is released.
    controller->GetPresetManager()->StopDemoSong();
    for (int block = 0; block < 30; ++block)
    {
        host.Begin(512);
        controller->process(host.Data());
    }
    EXPECT_FALSE(preview->IsPlaying());
    EXPECT_FALSE(controller->ReleasePreview());
    controller->setActive(false);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(StoreHook, StorePreferencesLiveInTheSlotsPreferencesFile)
{
    constexpr const char* kViewed = "Pref_SoundStore_PacksViewedCount";
    std::string file;
    {
        ControllerPtr controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        Corvane::JuceCorvaneLib::IPresetManager* presets = controller->GetPresetManager();
        ASSERT_NE(presets, nullptr);
        float value = -1.0f;
        EXPECT_FALSE(presets->GetPrefValue(kViewed, value, 0));
        EXPECT_EQ(value, -1.0f);
        presets->SetPrefValue(kViewed, 3.0f, true, 0);
        EXPECT_TRUE(presets->GetPrefValue(kViewed, value, 0));
        EXPECT_EQ(value, 3.0f);
        // Sections are the instrument slots: others hold nothing and take nothing.
        presets->SetPrefValue(kViewed, 5.0f, false, 7);
        presets->SetPrefValue(kViewed, 5.0f, false, -1);
        EXPECT_FALSE(presets->GetPrefValue(kViewed, value, 7));
        EXPECT_FALSE(presets->GetPrefValue(kViewed, value, -1));
        file = controller->GetSlotInfo(0).mPreferences.GetFilePath();
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    // Saved at once: the file holds the value for the next instance.
    Corvane::WrapperLib::Preferences stored;
    stored.SetResourcesFolder(file.substr(0, file.size() - std::string("tmp/plugin.pref.xml").size()));
    ASSERT_TRUE(stored.Load()) << file;
    ASSERT_EQ(stored.mGuiValues.count(kViewed), 1u);
    EXPECT_EQ(stored.mGuiValues.at(kViewed), 3.0f);
}

} // namespace
#endif
