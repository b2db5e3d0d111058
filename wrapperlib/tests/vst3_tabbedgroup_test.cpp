// A parameter-bound tabbed group on the real controller: the page follows a host parameter of
// four items, and a tab click reaches the host as one begin, the page's value, end.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

// Adds the four-item parameter that the group's `default` element names.
void DeclarePageParameter()
{
    // The static runs the call once per process, so a second SetUp does not add the parameter
    // again.
    static const bool declared = AddToProductHostSection(
        "<param name=\"Fixture Page\"><item text=\"A\"/><item text=\"B\"/><item text=\"C\"/><item text=\"D\"/></param>\n");
    ASSERT_TRUE(declared);
}

// Builds four buttons next to each other, at x = 0, 30, 60 and 90, and four pages on the same
// rectangle. Each controller element ties button tN to page pN, so N is also the parameter's item
// index.
std::string TabbedGroupGui()
{
    std::string components;
    std::string controllers;
    for (int i = 0; i < 4; ++i)
    {
        const std::string n = std::to_string(i);
        components += "<button title=\"t" + n + "\" x=\"" + std::to_string(30 * i) + "\" y=\"0\" w=\"24\" h=\"20\"/>";
        components += "<smartcomponent title=\"p" + n + "\" x=\"0\" y=\"30\" w=\"100\" h=\"80\"/>";
        controllers += "<controller control=\"t" + n + "\" component=\"p" + n + "\"/>";
    }
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="400" h="200">)" +
           components + "</components><actions><tabbed_group title=\"g\">" + controllers +
           "<default param=\"Fixture Page\"/></tabbed_group></actions></rootnode>";
}

class TabbedGroupOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        // The parameter must be declared before the GUI that refers to it is built.
        DeclarePageParameter();
        BuildProductGui(TabbedGroupGui());
    }
    // One digit per page in the order p0 to p3, so "0010" means that p2 alone is visible.
    std::string Visible()
    {
        std::string text;
        for (int i = 0; i < 4; ++i)
            text += Find<UI::SmartComponent>("p" + std::to_string(i)).isVisible() ? '1' : '0';
        return text;
    }
};

TEST_F(TabbedGroupOnTheController, ThePageFollowsTheHostAndATabClickIsOneGesture)
{
    const platform::vst3::HostCallLock lock;
    // Four items lie at 0, 1/3, 2/3 and 1. The value 0.5 is halfway between the second and the
    // third, and the third, p2, is expected.
    ASSERT_EQ(mController->setParamNormalized(Tag("Fixture Page"), 0.5), Steinberg::kResultOk);
    EXPECT_EQ(Visible(), "0010");

    auto& tab = Find<JuceCorvaneLib::ButtonBase>("t1");
    // The middle of a button 24 wide and 20 high, in the button's own coordinates.
    const juce::Point<float> centre{12.0f, 10.0f};
    tab.mouseDown(UI::MouseOn(tab, centre, centre));
    tab.mouseUp(UI::MouseOn(tab, centre, centre));
    ExpectOneGesture("Fixture Page");
    std::vector<double> performs;
    for (const auto& call : mHandler.Calls())
        if (call.kind == Kind::kPerform && call.id == Tag("Fixture Page"))
            performs.push_back(call.value);
    ASSERT_FALSE(performs.empty());
    // Tab t1 is item 1 of 0 to 3, hence 1/3. Only the last value performed has to match.
    EXPECT_NEAR(performs.back(), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(Visible(), "0100");
}

} // namespace
#endif
