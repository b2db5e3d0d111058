// A discrete parameter converter on the real controller: a host value reaches the label as the
// item's name, and the converter's item slot reaches the host as one begin, the value, end.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

// Drives one discrete parameter through a converter in both directions. The fixture declares the
// parameter and builds a GUI in which an action links it to a label's SetText slot. The test first
// plays the host, setting the value and reading the label, then calls the converter's own slot and
// reads what mHandler recorded as calls to the host. The slot call starts from "On", so the return
// to "Off" is a real change.
class ConverterOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        // The parameter has to exist before the GUI is built, because the converter refers to it
        // by name.
        const bool declared = AddToProductHostSection(
            "<param name=\"Fixture Switch\"><item text=\"Off\"/><item text=\"On\"/></param>\n");
        ASSERT_TRUE(declared);
        BuildProductGui(R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="200" h="40">)"
                        R"(<label title="l" x="0" y="0" w="100" h="20"/></components><actions>)"
                        R"(<discrete_param_converter title="c" type="string" param="Fixture Switch" dest="l" slot="SetText"/>)"
                        R"(</actions></rootnode>)");
    }
};

TEST_F(ConverterOnTheController, TheHostsItemReachesTheLabelAndTheItemSlotIsOneGesture)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_EQ(mController->setParamNormalized(Tag("Fixture Switch"), 1.0), Steinberg::kResultOk);
    EXPECT_EQ(Find<UI::SmartComponent>("l").GetText(), "On");

    auto* converter = dynamic_cast<UI::Slots*>(mController->GetMainUIBuilder()->FindAction("c"));
    ASSERT_NE(converter, nullptr);
    UI::SignalSlotEntry slot;
    ASSERT_TRUE(converter->GetSlot("SetParamValue_0", slot));
    // Drops what has been recorded so far, so that the gesture counted below is the slot's alone.
    mHandler.Clear();
    // The cast throws if the slot holds another signature, which fails the test.
    boost::any_cast<std::function<void()>>(slot.value)();
    ExpectOneGesture("Fixture Switch");
    std::vector<double> performs;
    for (const auto& call : mHandler.Calls())
        if (call.kind == Kind::kPerform && call.id == Tag("Fixture Switch"))
            performs.push_back(call.value);
    EXPECT_EQ(performs, std::vector<double>{0.0});
    EXPECT_EQ(Value("Fixture Switch"), 0.0f);
    EXPECT_EQ(Find<UI::SmartComponent>("l").GetText(), "Off");
}

} // namespace
#endif
