// The function generator and the modulation manager's remove menu on the real controller: each
// generator tick and the removal chosen in the menu reach the host as one begin, the value, end.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/actions/FunctionGenerator.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/actions/ModulationManager.h"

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
using Corvane::JuceCorvaneLib::FunctionGenerator;
using Corvane::JuceCorvaneLib::MenuRunner;
using Corvane::JuceCorvaneLib::ModulationManager;

// Drives two action objects of a product GUI by hand and reads what the host handler recorded.
// SetUp declares the parameters and builds the document whose actions name them, and the tests
// then fetch an action by its title, call its tick or click entry point directly, and compare the
// recorded performs with the parameter's value. The menu shower is static state of MenuRunner, so
// a stub set in a test has to be taken out in TearDown.
class SynthActionsOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        // The declaration comes before the build because the document below refers to these four
        // parameters by name.
        const bool declared = AddToProductHostSection(
            "<param name=\"Fixture Gen\" defaultvalnorm=\"0\"/>\n"
            "<param name=\"Fixture Mod Cutoff\" defaultvalnorm=\"0.5\"/>\n"
            "<param name=\"Fixture Mod Amount\" defaultvalnorm=\"0.5\"/>\n"
            "<param name=\"Fixture Mod Source\"><item text=\"None\"/><item text=\"LFO 1\"/></param>\n");
        ASSERT_TRUE(declared);
        BuildProductGui(R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="300" h="100">
            <buttoncontrolled title="t0" x="0" y="0" w="20" h="20" param="Fixture Mod Source"/>
            <softbar title="d0" x="0" y="30" w="200" h="20" param="Fixture Mod Cutoff" type="modulation" horizontal="1">
              <multiple_params param="Fixture Mod Amount" title="mod-amount"/></softbar>
            <smartcomponent title="s0" x="0" y="60" w="40" h="20"/></components><actions>
            <function-generator title="gen" param="Fixture Gen" increment-time="10" function-time="100"
                                function-type="square"/>
            <modulationmanager title="mm" allow-rm-popup="1">
              <multiple_params title="first-amount" param="Fixture Mod Amount"/>
              <multiple_params title="current-mod-src" param="Fixture Mod Source"/>
              <src title="t0"/><dest title="d0" select="s0"/></modulationmanager>
            </actions></rootnode>)");
    }
    void TearDown() override
    {
        // Goes first, so the stub from the menu test is gone before the GUI and the controller are
        // torn down and cannot answer menus of a later test.
        MenuRunner::SetShower(nullptr);
        StandardWidgetsGuiTest::TearDown();
    }
    // Keeps the perform calls of one parameter in the order the host got them; begin and end calls
    // and other parameters are skipped.
    std::vector<double> Performs(const std::string& name)
    {
        std::vector<double> values;
        for (const auto& call : mHandler.Calls())
            if (call.kind == Kind::kPerform && call.id == Tag(name))
                values.push_back(call.value);
        return values;
    }
    template <class T> T& Action(const std::string& name)
    {
        // The name must be an action title in the document, since the result is dereferenced
        // unchecked; a wrong T throws std::bad_cast.
        return dynamic_cast<T&>(*mController->GetMainUIBuilder()->FindAction(name));
    }
};

TEST_F(SynthActionsOnTheController, EachGeneratorTickIsOneGesture)
{
    const platform::vst3::HostCallLock lock;
    auto& generator = Action<FunctionGenerator>("gen");
    // Ticks by hand, so no timer has to run. The square wave starts high: the parameter goes from
    // its default 0 to 1, and the second tick brings 0.
    generator.timerCallback();
    ExpectOneGesture("Fixture Gen");
    EXPECT_EQ(Performs("Fixture Gen"), std::vector<double>{1.0});
    EXPECT_EQ(Value("Fixture Gen"), 1.0f);
    // Without this the second check would see 1.0 and 0.0 together.
    mHandler.Clear();
    generator.timerCallback();
    EXPECT_EQ(Performs("Fixture Gen"), std::vector<double>{0.0});
}

TEST_F(SynthActionsOnTheController, TheRemoveMenusChoiceIsOneGestureOnTheAmount)
{
    const platform::vst3::HostCallLock lock;
    // Moves the amount off its default of 0.5, so the removal has something to set back: 0.8
    // becomes 0.5.
    ASSERT_EQ(mController->setParamNormalized(Tag("Fixture Mod Amount"), 0.8), Steinberg::kResultOk);
    // Stands in for the popup and answers at once with item 1, so the result is there when the
    // click returns.
    MenuRunner::SetShower([](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done)
                          { done(1); });
    mHandler.Clear();
    auto& select = Find<UI::SmartComponent>("s0");
    Action<ModulationManager>("mm").onSmartComponentClicked(
        &select, UI::MouseOn(select, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::rightButtonModifier));
    ExpectOneGesture("Fixture Mod Amount");
    EXPECT_EQ(Performs("Fixture Mod Amount"), std::vector<double>{0.5});
    EXPECT_EQ(Value("Fixture Mod Amount"), 0.5f);
}

} // namespace
#endif
