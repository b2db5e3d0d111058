// The product's controller builds every GUI with the product's builder, on the main root, as
// the builder of slot 0; the bundle's GUI on the controller follows what the host sets; a local
// preset drop-down loads and saves through the controller, and the host sees each load as one
// gesture.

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
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#endif

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane::Product;
using Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent;

namespace
{
struct Release
{
    void operator()(RivozController* controller) const { controller->release(); }
};

TEST(RivozControllerGui, EveryGuiIsTheProductBuildersOnTheMainRoot)
{
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    EXPECT_EQ(controller->GetMainUIBuilder(), nullptr);
    SmartComponent root("root");
    SmartComponent slotView("slot view");
    controller->SetRootGuiComponent(&root);

    controller->CreateSlotUIBuilder(0, "", &root);
    const auto* first = dynamic_cast<RivozUIBuilder*>(controller->GetMainUIBuilder());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRootComponent(), &root);

    // A slot's views: still the main builder, on the main root, looking up its own slot.
    controller->CreateSlotUIBuilder(1, "ignored", &slotView);
    const auto* second = dynamic_cast<RivozUIBuilder*>(controller->GetMainUIBuilder());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRootComponent(), &root);
    EXPECT_EQ(second->GetPartSlot(), 1u);
    EXPECT_EQ(second->GetController(), controller.get());
    EXPECT_EQ(controller->GetSlotUIBuilder(1), nullptr);
}

#if defined(HAMMERCORE_LIBRARY) && defined(TESSARO_BUNDLE_DATA_DIR)
class ProductGuiOnTheController : public Corvane::WrapperLib::ControllerTesting::HostedTest
{
};

TEST_F(ProductGuiOnTheController, TheReverbRoomLabelNamesTheRoomTheHostSets)
{
    using namespace Corvane::WrapperLib::ControllerTesting;
    const juce::ScopedJuceInitialiser_GUI juce;
    ProductTree::Get();
    // The bundle's own GUI document and images, as the plug-in finds them.
    Corvane::Resources::GetInstance().AddNewResourcesPath(TESSARO_BUNDLE_DATA_DIR "/");
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    controller->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(controller->BuildGui(false)) << controller->GetMainUIBuilder()->GetLastError();
        SmartComponent* label = controller->GetMainUIBuilder()->FindComponent("Reverb Room Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), "Room 5") << "the description's default room once the GUI is built";
        const auto room = static_cast<Steinberg::Vst::ParamID>(ProductParamId("ConvoReverbWrapper_Impulse"));
        ASSERT_EQ(controller->setParamNormalized(room, 0.0), Steinberg::kResultOk);
        EXPECT_EQ(label->GetText(), "Room 1");
        ASSERT_EQ(controller->setParamNormalized(room, 1.0), Steinberg::kResultOk);
        EXPECT_EQ(label->GetText(), "Room 13");
    }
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
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", kLocalPresetGui);
    std::unique_ptr<RivozController, Release> controller(new RivozController());
    controller->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    RecordingComponentHandler handler;
    controller->setComponentHandler(&handler);
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(controller->BuildGui(false)) << controller->GetMainUIBuilder()->GetLastError();
        auto* manager = dynamic_cast<Corvane::JuceCorvaneLib::LocalPresetManager*>(
            controller->GetMainUIBuilder()->FindAction("Volume Manager"));
        auto* combo = dynamic_cast<Corvane::JuceCorvaneLib::LocalPresetComboboxBrowser*>(
            controller->GetMainUIBuilder()->FindComponent("Volume Presets"));
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(combo, nullptr);
        const fs::path factory = manager->GetSettings().mFolders.mFactory;
        fs::create_directories(factory);
        fs::create_directories(manager->GetSettings().mFolders.mUser);
        std::ofstream(factory / "Quiet.xml") << R"(<rootnode><size nb-params="1"/><param value="0.25"/></rootnode>)";
        manager->RefreshPresetLists();

        const auto tag = static_cast<Steinberg::Vst::ParamID>(ProductParamId("Master Volume"));
        handler.Clear();
        auto menu = combo->BuildMenu();
        combo->ApplyMenuResult(*menu, 1); // "Quiet", the first factory preset
        EXPECT_NEAR(controller->GetParamValue(ProductParamId("Master Volume")), 0.25f, 1e-6f);
        const std::vector<RecordingComponentHandler::Kind> kinds = handler.KindsOf(tag);
        ASSERT_GE(kinds.size(), 3u);
        EXPECT_EQ(kinds.front(), RecordingComponentHandler::Kind::kBegin);
        EXPECT_EQ(kinds.back(), RecordingComponentHandler::Kind::kEnd);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), RecordingComponentHandler::Kind::kBegin), 1);
        EXPECT_EQ(combo->GetText(), "Quiet");

        // "Global" keeps what the controller holds when it is saved, and gives it back.
        const auto slot = [&](const std::string& name) {
            Corvane::JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
            ASSERT_TRUE(combo->GetSlot(name, entry)) << name;
            boost::any_cast<std::function<void()>>(entry.value)();
        };
        ASSERT_EQ(controller->setParamNormalized(tag, 0.75), Steinberg::kResultOk);
        slot("SaveGlobal");
        ASSERT_EQ(controller->setParamNormalized(tag, 0.1), Steinberg::kResultOk);
        handler.Clear();
        slot("LoadGlobal");
        EXPECT_NEAR(controller->GetParamValue(ProductParamId("Master Volume")), 0.75f, 1e-5f);
        ASSERT_FALSE(handler.KindsOf(tag).empty()) << "the host hears it";
        EXPECT_EQ(handler.KindsOf(tag).front(), RecordingComponentHandler::Kind::kBegin);
        EXPECT_EQ(handler.KindsOf(tag).back(), RecordingComponentHandler::Kind::kEnd);
        fs::remove_all(factory.parent_path());
    }
    controller->setComponentHandler(nullptr);
    controller->terminate();
}
#endif
} // namespace
