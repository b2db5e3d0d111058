// A feedback tracer on the data parameter the fake processor reports: its history fills from
// what the process-data manager's drain applies on the message loop, through the plug-in's GUI
// parameter controller.
#include "helpers/ActionsTestHarness.h"
#include "helpers/MessagePump.h"
#include "helpers/hosting/ProcessDataFixture.h"

#include "jucecorvanelib/src/widgets/screens/FeedbackTracer.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/GUI/DevazGuiParamController.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

using namespace HostingTest;

namespace
{
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::WrapperLib::ActionsTesting::FakeParamManager;

/// The drain's edits also reach the parameters the editor's controllers listen to.
class ForwardingController : public TestController
{
public:
    explicit ForwardingController(FakeParamManager& params) : mParams(params) {}
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override
    {
        TestController::SetParam(origin, id, value);
        return mParams.SetParam(origin, id, value);
    }

private:
    FakeParamManager& mParams;
};

class FeedbackTracerDrainTest : public ::testing::Test, public UI::IParameterControllerGenerator
{
protected:
    void SetUp() override
    {
        handler = StartSlotZero(library, slots, manager, controller);
    }
    std::unique_ptr<UI::IParameterController> CreateParameterController(int32_t paramId, UI::SmartComponent* owner,
                                                                        UI::IViewControlled* widget) override
    {
        return std::make_unique<Corvane::WrapperLib::DevazGuiParamController>(
            params, paramId, owner, widget, params.GetParamDescriptor(paramId), nullptr);
    }
    void RebindParameterController(UI::IParameterController&, int32_t, UI::IViewControlled*) override {}

    juce::ScopedJuceInitialiser_GUI juceGui;
    FakeLibrary library;
    std::unique_ptr<PlugInHandler> handler;
    FakeParamManager params{TestInstrument::kId};
    ForwardingController controller{params};
    TestSlots slots;
    ProcessDataManager manager;
    TestMixer mixer{manager, slots};
    TestHost host;
};
} // namespace

TEST_F(FeedbackTracerDrainTest, TheReportedDataFillsTheHistoryThroughTheDrain)
{
    Corvane::JuceCorvaneLib::FeedbackTracer tracer("Tracer", this, TestInstrument::kTable);
    tracer.UpdateAfterChildrenLoading();
    ASSERT_EQ(tracer.GetReceivedCount(), 0u);
    library.Control().outputDataEvents = 1;
    library.Control().outputDataIndex = 4; // the "Table" data parameter
    for (int block = 0; block < 3; ++block)
    {
        host.Begin(64);
        ASSERT_TRUE(mixer.RunSlot(host, 0));
    }
    EXPECT_EQ(tracer.GetReceivedCount(), 0u) << "nothing reaches the editor on the audio side";
    EXPECT_TRUE(Corvane::WrapperLib::MessageLoopTesting::PumpUntil([&] { return tracer.GetReceivedCount() > 0; }))
        << "the 20 ms drain applies the reported data as an edit the tracer follows";
    EXPECT_EQ(tracer.GetHistorySize(), 32u) << "a history size never given follows the reported value's length";
    EXPECT_FALSE(tracer.GetHistory().empty());
}
