// The product's controller builds every GUI with the product's builder, on the main root, as
// the builder of slot 0; the bundle's GUI on the controller follows what the host sets; a local
// preset drop-down loads and saves through the controller, and the host sees each load as one
// gesture; a preset clicked in the playlist's live view reaches the host and the keyboard's
// screen.

#include "product/RivozController.h"
#include "product/RivozUIBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#if defined(HAMMERCORE_LIBRARY) && defined(TESSARO_BUNDLE_DATA_DIR)
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"

#include "jucecorvanelib/src/PresetBrowserViews/LocalPresetComboboxBrowser.h"
#include "jucecorvanelib/src/actions/LocalPresetManager.h"

#include <boost/any.hpp>

#include "basictools/resources/Resources.h"
#include "platform/vst3/MessageThread.h"
#include "tools/vst3host/tests/helpers/PrivateBundle.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#if defined(TAVRIN_LOOPBACK_LIBRARY)
#include "helpers/MessagePump.h"
#include "helpers/controller/ShippedResource.h"
#include "helpers/midi/KeyboardSimulator.h"

#include "basictools/library/SharedLibrary.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistLivePanel.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <cstring>
#endif
#endif

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Corvane::Product;
using Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent;

namespace
{
// The controller is reference counted, so the smart pointer gives back its one reference instead
// of deleting the object; anyone else still holding a reference keeps it alive.
struct Release
{
    void operator()(RivozController* controller) const { controller->release(); }
};

TEST(RivozControllerGui, EveryGuiIsTheProductBuildersOnTheMainRoot)
{
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    // No builder exists until a slot asks for one, so the builders checked below come from the
    // CreateSlotUIBuilder calls.
    EXPECT_EQ(controller->GetMainUIBuilder(), nullptr);
    SmartComponent root("root");
    SmartComponent slotView("slot view");
    // The root has to be set before the calls below: the second one passes another component, and
    // the builder is still expected on this one.
    controller->SetRootGuiComponent(&root);

    controller->CreateSlotUIBuilder(0, "", &root);
    const auto* first = dynamic_cast<RivozUIBuilder*>(controller->GetMainUIBuilder());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRootComponent(), &root);

    // A slot's views: still the main builder, on the main root, looking up its own slot.
    controller->CreateSlotUIBuilder(1, "ignored", &slotView);
    // The builder is fetched again because the second call may have replaced the object behind
    // `first`.
    const auto* second = dynamic_cast<RivozUIBuilder*>(controller->GetMainUIBuilder());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRootComponent(), &root);
    EXPECT_EQ(second->GetPartSlot(), 1u);
    EXPECT_EQ(second->GetController(), controller.get());
    // Slot 1 gets no builder of its own, so code that looks one up by slot must cope with null
    // here.
    EXPECT_EQ(controller->GetSlotUIBuilder(1), nullptr);
}

TEST(RivozControllerGui, TheEmptyTextHookAnswersAnEmptyText)
{
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    // Asking through the base type gives the answer that code knowing just a BaseController gets.
    const Corvane::WrapperLib::BaseController& base = *controller;
    EXPECT_EQ(base.GetEmptyText(), "");
}

TEST(RivozControllerGui, ReinstallOpensTheProductsResourcesPage)
{
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    const Corvane::WrapperLib::BaseController& base = *controller;
    EXPECT_EQ(base.GetResourcesUrl(), "https://www.corvane.example/tessaro3/resources");
}

#if defined(HAMMERCORE_LIBRARY) && defined(TESSARO_BUNDLE_DATA_DIR)
// Adds nothing to the hosted fixture but a suite name of this file's own, which the keyboard
// fixture below builds on.
class ProductGuiOnTheController : public Corvane::WrapperLib::ControllerTesting::HostedTest
{
};

TEST_F(ProductGuiOnTheController, TheReverbRoomLabelNamesTheRoomTheHostSets)
{
    using namespace Corvane::WrapperLib::ControllerTesting;
    // Declared first so that it is destroyed last: JUCE has to be running before the first
    // component is made and until the controller and its GUI are gone.
    const juce::ScopedJuceInitialiser_GUI juce;
    ProductTree& tree = ProductTree::Get();
    // The description is the tree's copy, the one every case of the program reads (the process
    // takes a description once); beside it the bundle's GUI document, and the process's copy of
    // the bundle (what the controller writes beside its resources stays the process's) as the
    // resources folder for the rest, as the plug-in finds them. Afterwards the tree is the
    // resources folder again, without a GUI document.
    struct TreeAgain
    {
        // A destructor does this because a failed ASSERT returns from the test at once. It is
        // declared before the controller, so it runs after the controller has been released.
        ~TreeAgain()
        {
            std::filesystem::remove(ProductTree::Get().Tree().Path("strikefront_gui.xml"));
            Corvane::Resources::GetInstance().AddNewResourcesPath(ProductTree::Get().Folder());
        }
    } treeAgain;
    const std::string bundleData = Corvane::Tools::Vst3Host::test::ProcessBundle() + "/Contents/resources/";
    // Binary mode copies the document byte for byte.
    std::ifstream bundleGui(bundleData + "strikefront_gui.xml", std::ios::binary);
    std::ostringstream gui;
    gui << bundleGui.rdbuf();
    // A file that cannot be opened raises no error above and just leaves the text empty, so this
    // check is what stops the case from running on an empty GUI document.
    ASSERT_FALSE(gui.str().empty());
    tree.Tree().Touch("strikefront_gui.xml", gui.str());
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    // The description is looked for before the bundle folder becomes a resources path, and the
    // next check confirms that the tree's copy was taken. Swapping these steps could pick the
    // bundle's description instead.
    controller->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller->GetDescriptionPath(), tree.Folder() + "strikefront.xml");
    Corvane::Resources::GetInstance().AddNewResourcesPath(bundleData);
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    {
        // This thread is not the message thread, so the widgets are built and read under the lock.
        // The scope ends before terminate, which therefore runs without it.
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(controller->BuildGui(false)) << controller->GetMainUIBuilder()->GetLastError();
        SmartComponent* label = controller->GetMainUIBuilder()->FindComponent("Reverb Room Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), "Room 5") << "the description's default room once the GUI is built";
        const auto room = static_cast<Steinberg::Vst::ParamID>(ProductParamId("ConvoReverbWrapper_Impulse"));
        // The two ends of the normalised range select the first and the last room, 0.0 for Room 1
        // and 1.0 for Room 13. No messages are pumped between the set and the read, so the label
        // has to follow within the call itself.
        ASSERT_EQ(controller->setParamNormalized(room, 0.0), Steinberg::kResultOk);
        EXPECT_EQ(label->GetText(), "Room 1");
        ASSERT_EQ(controller->setParamNormalized(room, 1.0), Steinberg::kResultOk);
        EXPECT_EQ(label->GetText(), "Room 13");
    }
    // Pairs with initialize and must come before the smart pointer gives up its reference.
    controller->terminate();
}

/// A local preset drop-down over "Master Volume", with the two popups it asks for.
constexpr const char* kLocalPresetGui = R"(<?xml version="1.0"?><rootnode syntax_version="2">
<components x="0" y="0" w="400" h="300">
  <message-popup title="MessagePopup" x="0" y="0" w="300" h="200" auto-resize="0">
    <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/><label title="MessagePopup Title Icon" x="0" y="0" w="30" h="30"/>
    <label title="MessagePopup Message" x="0" y="40" w="300" h="40" text-multiline="1"/>
    <ibutton title="MessagePopup Buttons 1" x="0" y="160" w="80" h="30" monostable="1"/>
    <ibutton title="MessagePopup Buttons 2" x="100" y="160" w="80" h="30" monostable="1"/>
  </message-popup>
  <text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="200" auto-resize="0">
    <label title="TextInputPopup Title" x="40" y="0" w="200" h="30"/><label title="TextInputPopup Title Icon" x="0" y="0" w="30" h="30"/>
    <label title="TextInputPopup Message" x="0" y="40" w="300" h="40" text-multiline="1"/>
    <textbox title="TextInputPopup Text Entry" editable="1" x="0" y="90" w="300" h="28"/>
    <ibutton title="TextInputPopup Buttons 1" x="0" y="160" w="80" h="30" monostable="1"/>
    <ibutton title="TextInputPopup Buttons 2" x="100" y="160" w="80" h="30" monostable="1"/>
  </text-input-popup>
  <localpresetcombobrowser title="Volume Presets" x="0" y="0" w="120" h="20" show-save="1" show-preset-name="1" use-global="1"/>
</components>
<actions>
  <localpresetmanager title="Volume Manager" extension="xml" path="fixture-volume-presets" path_shared="1" handler="Volume Presets">
    <controlled-block><controlled param="Master Volume"/></controlled-block>
  </localpresetmanager>
</actions></rootnode>)";

TEST_F(ProductGuiOnTheController, ALocalPresetChosenInItsDropDownIsOneHostGestureAndGlobalKeepsTheControllersValue)
{
    using namespace Corvane::WrapperLib::ControllerTesting;
    namespace fs = std::filesystem;
    const juce::ScopedJuceInitialiser_GUI juce;
    // The GUI document has to be in the tree before the controller looks for its files and builds
    // from it.
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", kLocalPresetGui);
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    controller->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    // Declared after the controller, so it is destroyed before it; that is why the controller is
    // told to drop it at the end of the case.
    RecordingComponentHandler handler;
    controller->setComponentHandler(&handler);
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(controller->BuildGui(false)) << controller->GetMainUIBuilder()->GetLastError();
        // Both lookups use titles from the document above, where the manager's handler attribute
        // names the drop-down and so ties the two together. A missing title or another type gives
        // null, which the asserts below catch.
        auto* manager = dynamic_cast<Corvane::JuceCorvaneLib::LocalPresetManager*>(
            controller->GetMainUIBuilder()->FindAction("Volume Manager"));
        auto* combo = dynamic_cast<Corvane::JuceCorvaneLib::LocalPresetComboboxBrowser*>(
            controller->GetMainUIBuilder()->FindComponent("Volume Presets"));
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(combo, nullptr);
        const fs::path factory = manager->GetSettings().mFolders.mFactory;
        // The folders may not exist yet, and an existing one is no error for this call.
        fs::create_directories(factory);
        fs::create_directories(manager->GetSettings().mFolders.mUser);
        // One value for the one parameter the manager controls. The temporary stream is closed at
        // the end of the statement, so the file is complete before the lists are read again.
        std::ofstream(factory / "Quiet.xml") << R"(<rootnode><size nb-params="1"/><param value="0.25"/></rootnode>)";
        // The GUI was built before the preset was written, so without this the menu would not be
        // sure to offer it.
        manager->RefreshPresetLists();

        const auto tag = static_cast<Steinberg::Vst::ParamID>(ProductParamId("Master Volume"));
        // Drops the calls recorded while the GUI was built, so that what follows belongs to the
        // menu choice.
        handler.Clear();
        auto menu = combo->BuildMenu();
        combo->ApplyMenuResult(*menu, 1); // "Quiet", the first factory preset
        EXPECT_NEAR(controller->GetParamValue(ProductParamId("Master Volume")), 0.25f, 1e-6f);
        const std::vector<RecordingComponentHandler::Kind> kinds = handler.KindsOf(tag);
        // A begin, at least one edit and an end make three calls. Begin, edit, edit, end passes,
        // while begin, end, begin, edit, end fails on its two begins. The assert also keeps front
        // and back off an empty list.
        ASSERT_GE(kinds.size(), 3u);
        EXPECT_EQ(kinds.front(), RecordingComponentHandler::Kind::kBegin);
        EXPECT_EQ(kinds.back(), RecordingComponentHandler::Kind::kEnd);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), RecordingComponentHandler::Kind::kBegin), 1);
        EXPECT_EQ(combo->GetText(), "Quiet");

        // "Global" keeps what the controller holds when it is saved, and gives it back.
        const auto slot = [&](const std::string& name) {
            // A failed ASSERT leaves just this lambda, not the test. The slot arrives as an
            // untyped value, and the cast throws if it does not hold a function without arguments
            // or result.
            Corvane::JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
            ASSERT_TRUE(combo->GetSlot(name, entry)) << name;
            boost::any_cast<std::function<void()>>(entry.value)();
        };
        // Three different values keep the steps apart: the preset left 0.25, 0.75 is what gets
        // saved, and 0.1 is set afterwards. Reading 0.75 at the end can then come neither from the
        // preset nor from the last host change.
        ASSERT_EQ(controller->setParamNormalized(tag, 0.75), Steinberg::kResultOk);
        slot("SaveGlobal");
        ASSERT_EQ(controller->setParamNormalized(tag, 0.1), Steinberg::kResultOk);
        // Forgets the earlier calls, so the gesture checked below is that of the load.
        handler.Clear();
        slot("LoadGlobal");
        EXPECT_NEAR(controller->GetParamValue(ProductParamId("Master Volume")), 0.75f, 1e-5f);
        // Has to be an ASSERT, because the two checks after it read the first and last element.
        ASSERT_FALSE(handler.KindsOf(tag).empty()) << "the host hears it";
        EXPECT_EQ(handler.KindsOf(tag).front(), RecordingComponentHandler::Kind::kBegin);
        EXPECT_EQ(handler.KindsOf(tag).back(), RecordingComponentHandler::Kind::kEnd);
        // Removes the folder above the factory one, so that the preset written here does not stay
        // behind for another case or run.
        fs::remove_all(factory.parent_path());
    }
    // The recording handler is about to go out of scope, so the controller has to let go of it
    // while it still exists.
    controller->setComponentHandler(nullptr);
    controller->terminate();
}

#if defined(TAVRIN_LOOPBACK_LIBRARY)
/// The stage view: the song list, the preset list and their viewports, and the playlist button.
constexpr const char* kLiveGui = R"(<?xml version="1.0"?><rootnode syntax_version="2">
<components x="0" y="0" w="400" h="300">
  <zoomablecomponent title="Playlist Live Viewport" x="0" y="0" w="150" h="100" attached_comp="Stage Songs" zooming="0">
    <liveplaylistpanel title="Stage Songs" x="0" y="0" w="150" h="100" item-height="20"/>
  </zoomablecomponent>
  <zoomablecomponent title="Playlist Content Viewport" x="150" y="0" w="200" h="100" attached_comp="Live Playlist Component" zooming="0">
    <liveplaylistcomponent title="Live Playlist Component" x="0" y="0" w="200" h="100" item-height="20"/>
  </zoomablecomponent>
  <button title="Stage Choose Playlist Menu Button" x="350" y="0" w="50" h="20"/>
</components></rootnode>)";

using Corvane::WrapperLib::ControllerTesting::ShippedResourceText;
using Corvane::WrapperLib::MessageLoopTesting::OnMessageThread;

/// The product's controller with the "Dorvel mk3" keyboard connected: its port is opened through
/// the loopback build of tavrin, put where the controller loads its port library, and the
/// keyboard's screens are decoded from the bytes the port received.
constexpr const char* kKeyboardDefinitions = "controllers/controllers.prefmidi.xml";
// Both paths are relative and serve twice: to read the shipped resource and to place its text at
// the same spot in the tree.
constexpr const char* kKeyboardDescription = "controllers/browser/Dorvel mk3-generated.xml";

/// The keyboard's definition and its user interface beside the program's description from the
/// program's start: the process takes the description once, at its first controller, with the
/// "MIDI Controller" items the definitions found then give.
class KeyboardDefinitionsInTheTree : public ::testing::Environment
{
public:
    // GoogleTest runs this before the first test of the program, so the definitions are in place
    // whichever case creates the first controller, even when a filter leaves out the keyboard
    // case.
    void SetUp() override
    {
        using namespace Corvane::WrapperLib::ControllerTesting;
        for (const char* relative : {kKeyboardDefinitions, kKeyboardDescription})
            ProductTree::Get().Tree().Touch(relative, ShippedResourceText(relative));
    }
};
// Registration happens during static initialisation, before the tests are run, as GoogleTest
// requires. GoogleTest owns the environment from then on, so it must not be deleted here; the
// variable exists just to make the call.
[[maybe_unused]] const ::testing::Environment* const kKeyboardDefinitionsInTheTree =
    ::testing::AddGlobalTestEnvironment(new KeyboardDefinitionsInTheTree);

// Carries bytes from the controller to a simulated screen: the controller sends through the
// loopback library, Settle reads them back through mRead, and the keyboard decodes them. The test
// creates the controller itself, after SetUp has put the library in place.
class LiveViewOnTheKeyboard : public ProductGuiOnTheController
{
protected:
    // Contains the name of the definition, "Dorvel mk3", which the test expects the controller to
    // recognise from the announced port.
    static constexpr const char* kPortName = "Dorvel mk3 MIDI";

    void SetUp() override
    {
        using namespace Corvane::WrapperLib::ControllerTesting;
        ProductTree& tree = ProductTree::Get();
        tree.Tree().Touch("strikefront_gui.xml", kLiveGui);
        const std::filesystem::path folder =
            std::filesystem::path(Corvane::Resources::GetInstance().GetProgramDataFolder()) / "Corvane" / "Shared" / "x64";
        std::filesystem::create_directories(folder);
        mLibraryPath = folder / "tavrin.so";
        // A copy left by a run that ended early would otherwise make this call throw.
        std::filesystem::copy_file(TAVRIN_LOOPBACK_LIBRARY, mLibraryPath,
                                   std::filesystem::copy_options::overwrite_existing);
        // The same path shares the controller's instance of the library, whose bytes are read here.
        ASSERT_TRUE(mLoopback.LoadLib(mLibraryPath.string()));
        // The symbol comes back untyped, so this signature has to match the library's: a port
        // number, a buffer and its size, with the number of bytes read as the result.
        mRead = reinterpret_cast<int (*)(int, unsigned char*, int)>(mLoopback.GetSymbol("Tavrin_Test_ReadPort"));
        ASSERT_NE(mRead, nullptr);
    }
    void TearDown() override
    {
        using namespace Corvane::WrapperLib::ControllerTesting;
        // TearDown also runs after a fatal failure in SetUp, when no controller was made yet.
        if (controller)
        {
            controller->setComponentHandler(nullptr);
            controller->terminate();
        }
        // Releases the controller here, before the library file is removed and while the handler
        // member still exists; the fixture's own destruction would come too late for both.
        controller.reset();
        std::filesystem::remove(mLibraryPath);
    }

    /// Lets the screens' timers and the sending worker run, then decodes what the port received.
    void Settle(int milliseconds = 200)
    {
        juce::Thread::sleep(milliseconds);
        // The empty task gives the message thread its turn, so that work queued during the sleep
        // is done before the sending worker gets its last 50 ms.
        OnMessageThread([] {});
        juce::Thread::sleep(50);
        std::vector<uint8_t> bytes(1 << 16);
        // Reads until the port has nothing more, in pieces of up to 65536 bytes, and passes on
        // just the bytes each read returned. What a longer burst leaves behind is picked up by the
        // next pass.
        for (int read = 0; (read = mRead(0, bytes.data(), static_cast<int>(bytes.size()))) > 0;)
            keyboard.FeedPortBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + read));
    }
    /// Settles until the keyboard's screen satisfies `shown`, for up to five seconds (a loaded
    /// machine sends late); true when it did.
    bool SettleUntil(const std::function<bool()>& shown)
    {
        // Counts just the 100 ms handed to Settle, which makes at most 50 rounds. Settle sleeps
        // another 50 ms each time, so a screen that never comes takes about 7.5 seconds.
        for (int waited = 0; waited < 5000; waited += 100)
        {
            // Settles before the first look, so the condition is judged on freshly read bytes and
            // even a condition that already holds costs one round.
            Settle(100);
            if (shown())
                return true;
        }
        return false;
    }

    std::filesystem::path mLibraryPath;
    Corvane::SharedLibrary mLoopback;
    // Points into the library held by mLoopback, so it may be called just while that stays loaded;
    // null until SetUp has found the symbol.
    int (*mRead)(int, unsigned char*, int) = nullptr;
    std::unique_ptr<RivozController, Release> controller;
    Corvane::WrapperLib::ControllerTesting::RecordingComponentHandler handler;
    // Keeps its state from one Settle to the next, so the screen it reports is built from the
    // bytes of the whole case.
    Corvane::WrapperLib::Testing::KeyboardSimulator keyboard;
};

TEST_F(LiveViewOnTheKeyboard, AClickedPresetReachesTheHostAndTheKeyboardsScreen)
{
    namespace Lib = Corvane::JuceCorvaneLib;
    using Corvane::WrapperLib::ControllerTesting::ProductParamId;
    controller.reset(new RivozController());
    controller->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    controller->setComponentHandler(&handler);
    auto* library = dynamic_cast<Lib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    // Lets the library's first population finish before a new preset file appears in its folders.
    OnMessageThread([&] { library->WaitForPopulation(); });

    // A preset of the controller's library that sets the master volume, in the one song of "Live".
    const auto volume = static_cast<Steinberg::Vst::ParamID>(ProductParamId("Master Volume"));
    // Kept for comparison after the load, where the volume must have changed.
    const double before = controller->getParamNormalized(volume);
    Lib::PresetData preset(Lib::PresetDataId("Bank L", "Stage Keys", "Piano", "Designer"));
    // The id has to agree with the folder below, which is named after the same instrument.
    preset.id.instrumentId = Lib::kProductInstrumentId;
    preset.id.subtype = "Grand";
    // This value must differ from the volume the controller starts with, or the comparison with
    // `before` could not show that the preset was loaded.
    preset.paramValues["Master Volume"] = 0.2f;
    // The folders repeat the preset's identity: instrument, "User", bank and then the name.
    const std::filesystem::path path = std::filesystem::path(library->GetPresetFolderPath()) /
                                       Lib::GetInstrumentName(static_cast<std::uint32_t>(Lib::kProductInstrumentId), true) / "User" / "Bank L" /
                                       "Stage Keys";
    ASSERT_TRUE(Lib::PresetData::WritePresetFile(path, preset));

    Lib::PlaylistLivePanel* panel = nullptr;
    // The order matters: the file is on disk before the results are refreshed, the playlist is
    // current before the GUI is built, and the keyboard's port is open before anything is clicked.
    // A failed ASSERT in here leaves just the lambda.
    OnMessageThread([&] {
        library->WaitForPopulation();
        library->Init(false);
        library->PrepareFirstDisplay();
        library->RefreshResults(true, false);
        Lib::IPlaylistController* playlists = library->GetPlaylistController();
        ASSERT_NE(playlists, nullptr);
        std::string name = "Live";
        std::string song = "Encore";
        std::string error;
        ASSERT_TRUE(playlists->CreatePlaylist(name, error, false, {})) << error;
        ASSERT_TRUE(playlists->AddSong("Live", song, error, false)) << error;
        playlists->AddPresets({path.string()}, "Live", -1);
        ASSERT_TRUE(playlists->SetCurrentPlaylist("Live"));

        // The keyboard announces itself and its port is opened as the first output.
        controller->OnStandaloneHostMessage(0, kPortName, std::strlen(kPortName) + 1);
        Corvane::WrapperLib::OutputMidiManager& midi = *controller->GetOutputMidiManager();
        ASSERT_EQ(midi.GetCurrentControllerName(), "Dorvel mk3");
        ASSERT_EQ(midi.SetMidiOutput(midi.GetControllerByName("Dorvel mk3"), kPortName, kPortName, 0), 1);
        // Checked before the GUI is built, so that a keyboard without its screen description fails
        // here and not later as a screen that stays empty.
        ASSERT_NE(controller->GetOutputHWManager()->GetSysexRoot(), nullptr);

        ASSERT_TRUE(controller->BuildGui(false)) << controller->GetMainUIBuilder()->GetLastError();
        panel = dynamic_cast<Lib::PlaylistLivePanel*>(controller->GetMainUIBuilder()->FindComponent("Stage Songs"));
        ASSERT_NE(panel, nullptr);
        panel->Refresh();
    });
    // Stops the test when an ASSERT inside the lambda returned early, since the panel is then
    // still null.
    ASSERT_NE(panel, nullptr);
    // The result is not used, because the assert after it looks again and gives the message.
    SettleUntil([&] { return keyboard.GetScreen().has_value(); });
    ASSERT_TRUE(keyboard.GetScreen().has_value()) << "the keyboard shows its preset screen";
    // The starting point for the last check: if the preset's name were already on the screen,
    // finding it there after the click would prove nothing.
    EXPECT_NE(keyboard.GetScreen()->first.text, "Stage Keys");

    // A restart sent while the library and the GUI were set up must not count as the answer to the
    // click.
    handler.Clear();
    OnMessageThread([&] {
        // One song with one preset was made above, and the counts are asserted before item 0 is
        // used.
        ASSERT_EQ(panel->GetSongItemCount(), 1u);
        Lib::PlaylistLiveComponent* list = panel->GetLiveComponent();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 1u);
        Lib::PresetLiveComponent& item = *list->GetItem(0);
        EXPECT_EQ(item.GetText(), "Stage Keys");
        // The click is handed straight to the panel with a made-up mouse event, so neither a
        // display nor a real pointer is needed.
        panel->onSmartComponentClicked(&item, Lib::DeclarativeUI::MouseOn(item, {5, 5}, {5, 5}));
    });
    bool loaded = false;
    // The load may finish after the click has returned, so the edited preset is polled, on the
    // message thread that owns it, for at most 50 rounds.
    for (int waited = 0; waited < 5000 && !loaded; waited += 100)
    {
        Settle(100);
        OnMessageThread([&] { loaded = controller->GetPresetManager()->GetEditedPreset().id.name == "Stage Keys"; });
    }
    ASSERT_TRUE(loaded);
    // Tests that there is a screen before reading its text, since the optional may still be empty.
    SettleUntil([&] { return keyboard.GetScreen() && keyboard.GetScreen()->first.text == "Stage Keys"; });

    // A whole preset reaches the host as one restart that asks it to read the values again.
    EXPECT_NE(controller->getParamNormalized(volume), before);
    bool restarted = false;
    // The restart flags are bits recorded as a number, so they are cast back and masked. A restart
    // with other flags counts too: 4 for changed values together with 8 for changed latency is 12,
    // and 12 & 4 is still 4.
    for (const auto& call : handler.Calls())
        restarted |= call.kind == Corvane::WrapperLib::ControllerTesting::RecordingComponentHandler::kRestart &&
                     (static_cast<int>(call.value) & Steinberg::Vst::kParamValuesChanged) != 0;
    EXPECT_TRUE(restarted) << "the host is told to read the preset's values";
    // Guards the read in the next check, because the result of the wait above was not used.
    ASSERT_TRUE(keyboard.GetScreen().has_value());
    EXPECT_EQ(keyboard.GetScreen()->first.text, "Stage Keys") << "the keyboard shows the loaded preset";
    // One simulator received the bytes of the whole case, so this covers the first screen as well
    // as the one after the click.
    EXPECT_EQ(keyboard.BrokenMessages(), 0);
}
#endif
#endif
} // namespace
