// Patch cables on the real controller, played by a host in process: the editor's widgets reach
// the controller's undo history through the preset manager, and a dragged cable reaches the
// host as gestures and the history as one step.

#include "helpers/GuiControllerTestSupport.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/widgets/cables/CableManager.h"
#include "jucecorvanelib/src/widgets/cables/CableSockets.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using namespace Corvane::WrapperLib::GuiControllerTesting;
using namespace Corvane::JuceCorvaneLib;
using K = RecordingComponentHandler::Kind;

/// The editor's road to the controller: GUI parameter controllers and the preset manager.
class EditorGenerator : public TestGenerator
{
public:
    explicit EditorGenerator(BaseController& controller)
        : TestGenerator(controller, controller.GetParamMappingMgr()), mController(controller)
    {
    }
    IPresetManager* GetPresetManager() const override { return mController.GetPresetManager(); }

private:
    BaseController& mController;
};

class CableDragTest : public HostedTest
{
protected:
    void SetUp() override
    {
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mController->setComponentHandler(&mHandler);
        mController->SetUndoRecording(true, false);
        mGerman = ProductParamId("Mic Setup German");
        mJapanese = ProductParamId("Mic Setup Japanese");
        mGenerator = std::make_unique<EditorGenerator>(*mController);
    }
    void TearDown() override
    {
        mController->setComponentHandler(nullptr);
        mController->terminate();
    }
    static Steinberg::Vst::ParamID Tag(ParamId id) { return static_cast<Steinberg::Vst::ParamID>(id); }

    /// Two inputs (the two microphone setups, "Setup 1" meaning not connected) and three outputs.
    std::unique_ptr<CableManager> MakeManager()
    {
        CablePhysics physics;
        auto manager =
            std::make_unique<CableManager>("C", mGenerator.get(), std::vector<int32_t>{mGerman, mJapanese}, 2, 3, 0, physics);
        manager->setBounds(0, 0, 400, 200);
        manager->setVisible(true);
        auto add = [&](DeclarativeUI::SmartComponent* socket, int x, int y) {
            socket->setBounds(x, y, 20, 20);
            manager->AddChild(socket);
            manager->addAndMakeVisible(socket);
        };
        add(new CableInput("C In 1", mGerman, -1, -1), 20, 20);
        add(new CableInput("C In 2", mJapanese, -1, -1), 20, 120);
        add(new CableOutput("C Out 1", "Setup 1", juce::Colours::grey), 360, 0);
        add(new CableOutput("C Out 2", "Setup 2", juce::Colours::red), 360, 60);
        add(new CableOutput("C Out 3", "Setup 3", juce::Colours::blue), 360, 120);
        manager->UpdateAfterChildrenLoading();
        return manager;
    }
    void Drag(CableManager& manager, const std::string& from, const std::string& to)
    {
        DeclarativeUI::SmartComponent& socket = *manager.GetChild(from, true);
        const juce::Point<float> down(10.0f, 10.0f);
        const juce::Point<float> at =
            socket.getLocalPoint(manager.GetChild(to, true), juce::Point<int>(10, 10)).toFloat();
        socket.mouseDrag(DeclarativeUI::MouseOn(socket, down + juce::Point<float>(4.0f, 0.0f), down));
        socket.mouseDrag(DeclarativeUI::MouseOn(socket, at, down));
        socket.mouseUp(DeclarativeUI::MouseOn(socket, at, down));
    }

    RecordingComponentHandler mHandler;
    ControllerPtr mController;
    ParamId mGerman = kInvalidParamId;
    ParamId mJapanese = kInvalidParamId;
    std::unique_ptr<EditorGenerator> mGenerator;
};

TEST_F(CableDragTest, APlacedOrMovedCableIsOneGestureEachAndOneUndoStep)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_NE(mController->GetPresetManager(), nullptr);
    ASSERT_NE(mController->GetUndoSystem(), nullptr);
    EXPECT_EQ(mController->GetPresetManager()->GetUndoSystem(), mController->GetUndoSystem())
        << "the preset manager hands out the controller's history";
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    mController->setParamNormalized(Tag(mGerman), 0.0);
    mController->setParamNormalized(Tag(mJapanese), 0.0);
    const auto manager = MakeManager();
    mHandler.Clear();
    const int32_t start = undo.GetTransactionCount();

    // From an output onto the first input: "Setup 2".
    Drag(*manager, "C Out 2", "C In 1");
    EXPECT_EQ(mHandler.KindsOf(Tag(mGerman)), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}));
    EXPECT_NEAR(mController->GetParamValue(mGerman), 1.0f / 3.0f, 1e-6f);
    EXPECT_TRUE(manager->GetCable(0)->GetStyle().isVisible());
    EXPECT_EQ(undo.GetTransactionCount(), start + 1);

    // Carried from the first input to the second: both parameters in one step.
    mHandler.Clear();
    Drag(*manager, "C In 1", "C In 2");
    EXPECT_EQ(mHandler.KindsOf(Tag(mGerman)), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}));
    EXPECT_EQ(mHandler.KindsOf(Tag(mJapanese)), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}));
    EXPECT_FLOAT_EQ(mController->GetParamValue(mGerman), 0.0f);
    EXPECT_NEAR(mController->GetParamValue(mJapanese), 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(undo.GetTransactionCount(), start + 2);
    EXPECT_FALSE(undo.IsNamedTransactionOpen());
    EXPECT_FALSE(manager->GetCable(0)->GetStyle().isVisible());
    EXPECT_TRUE(manager->GetCable(1)->GetStyle().isVisible());

    // Undone in one step: the cable is back on the first input.
    undo.Undo();
    EXPECT_NEAR(mController->GetParamValue(mGerman), 1.0f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(mJapanese), 0.0f);
    EXPECT_TRUE(manager->GetCable(0)->GetStyle().isVisible()) << "the undo's change reached the widget";
}

} // namespace
#endif
