// The controller keyboards' manager inside a real controller: it reaches the real preset browser
// and undo history, and the preset manager hands it out.

#include "helpers/RecordingBrowserView.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

class KeyboardControllerTest : public HostedTest
{
protected:
    void SetUp() override
    {
        // A GUI description without a "database" element: the product's own presets are browsed.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        ASSERT_NE(controller->GetBrowserController(), nullptr);
        ASSERT_NE(controller->GetOutputHWManager(), nullptr);
    }
    void TearDown() override
    {
        if (controller)
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    float ParamByName(const char* name)
    {
        const std::optional<ParamId> id =
            ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id ? controller->GetParamValue(*id) : -1.0f;
    }

    ControllerPtr controller;
};

TEST_F(KeyboardControllerTest, TheManagerAndTheBrowserReachEachOther)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_NE(controller->GetOutputHWManager(), nullptr);
    ASSERT_NE(controller->GetPresetManager(), nullptr);
    // The browser speaks its own keyboard interface: the manager is reached behind it.
    JuceCorvaneLib::IOutputHWManager* output = controller->GetPresetManager()->GetOutputHWManager();
    ASSERT_NE(output, nullptr);
    EXPECT_NE(dynamic_cast<void*>(output), dynamic_cast<void*>(controller->GetOutputHWManager()));
    EXPECT_EQ(output->GetLikedMarker(), controller->GetOutputHWManager()->GetLikedMarker());

    // The encoder browses the real browser instead of meeting a missing one.
    IKeyboardBrowser* browser = controller->GetKeyboardBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_NO_THROW(controller->BrowseFilter(1, 0.0f, true));
    EXPECT_EQ(browser->GetResultCount(),
              static_cast<int>(controller->GetBrowserController()->GetModel().results.size()));
    EXPECT_EQ(browser->GetTypeName(105), "");
    // The editor's announcer exists only with an editor.
    EXPECT_EQ(controller->GetKeyboardAnnouncer(), nullptr);
}

TEST_F(KeyboardControllerTest, AnUndoableEditLightsTheUndoLed)
{
    const platform::vst3::HostCallLock lock;
    EXPECT_FLOAT_EQ(ParamByName("HardwareUndoLEDControl"), 0.0f);
    const std::optional<ParamId> gain = ParameterDescriptors::GetSlotParamIdFromName(
        BaseController::kProductInstrumentId, 0, "ConvoReverbWrapper_InputGain");
    ASSERT_TRUE(gain.has_value());
    controller->AddParamUndoRecord(10, *gain, 0.9f, false);
    ASSERT_TRUE(controller->GetUndoHistory()->CanUndo());
    EXPECT_FLOAT_EQ(ParamByName("HardwareUndoLEDControl"), 0.5f); // "On" of Off/On/Pressed
    EXPECT_FLOAT_EQ(ParamByName("HardwareRedoLEDControl"), 0.0f);

    controller->GetUndo().Undo();
    EXPECT_FLOAT_EQ(ParamByName("HardwareUndoLEDControl"), 0.0f);
    EXPECT_FLOAT_EQ(ParamByName("HardwareRedoLEDControl"), 0.5f);
}

TEST_F(KeyboardControllerTest, TheLockAndTheChosenControllerReachTheBrowserView)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    RecordingBrowserView view;
    browser.setBrowserComponent(&view);
    controller->SetControllerLockState(2);
    EXPECT_TRUE(browser.midiFocus);
    controller->SetControllerLockState(0);
    const std::optional<ParamId> chooser = controller->GetReservedInternalParamId(kReservedMidiController, 0);
    ASSERT_TRUE(chooser.has_value());
    const std::vector<std::string>& names = controller->GetParamDescriptor(*chooser).GetItemList().texts;
    ASSERT_FALSE(names.empty());
    controller->SetParam(5, *chooser, 1.0f);
    EXPECT_EQ(browser.midiControllerName, names.back());
    EXPECT_EQ(view.calls, (std::vector<std::string>{"focus on", "focus off", "controller " + names.back()}));
    browser.SetBrowserShown(false);
}

} // namespace
#endif
