// A parameter-bound tabbed group on the real controller: the page follows a host parameter of
// four items, and a tab click reaches the host as one begin, the page's value, end. The sliding
// group slides to the page the host sets, its blurable pages blurred along the slide while it moves.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/actions/SlidingTabbedGroupControlled.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/lists/BlurableComponent.h"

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

// Builds the same four-page group in a plain and a sliding form from one document generator and
// checks the link between page and host parameter in both directions. Each fixture declares the
// page parameter first and then builds its GUI, because the group's default entry refers to that
// parameter by name. The plain group is read through page visibility after a host change and after
// a mouse click. The sliding group is stepped by calling its timer callback, so positions and blur
// can be checked at exact ticks.
void DeclarePageParameter()
{
    const bool declared = AddToProductHostSection(
        "<param name=\"Fixture Page\"><item text=\"A\"/><item text=\"B\"/><item text=\"C\"/><item text=\"D\"/></param>\n");
    ASSERT_TRUE(declared);
}

// Tab i stands at x = 30 * i and controls page i. The four pages lie on the same rectangle, 100 px
// wide, so showing one means hiding the others. With sliding set, the pages become blurable
// components and the group gets its slide time.
std::string TabbedGroupGui(bool sliding = false)
{
    std::string components;
    std::string controllers;
    for (int i = 0; i < 4; ++i)
    {
        const std::string n = std::to_string(i);
        components += "<button title=\"t" + n + "\" x=\"" + std::to_string(30 * i) + "\" y=\"0\" w=\"24\" h=\"20\"/>";
        components += std::string(sliding ? "<blurable-component" : "<smartcomponent") + " title=\"p" + n +
                      "\" x=\"0\" y=\"30\" w=\"100\" h=\"80\"/>";
        controllers += "<controller control=\"t" + n + "\" component=\"p" + n + "\"/>";
    }
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="400" h="200">)" +
           components + "</components><actions>" +
           (sliding ? "<sliding_tabbed_group title=\"g\" time-ms=\"500\" horizontal-sliding=\"1\">"
                    : "<tabbed_group title=\"g\">") +
           controllers + "<default param=\"Fixture Page\"/>" + (sliding ? "</sliding_tabbed_group>" : "</tabbed_group>") +
           "</actions></rootnode>";
}

class TabbedGroupOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        DeclarePageParameter();
        BuildProductGui(TabbedGroupGui());
    }
    // One character per page, page 0 first: "0010" says that page 2 alone is visible.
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
    // With four items, 0.5 selects the third, which is page 2.
    ASSERT_EQ(mController->setParamNormalized(Tag("Fixture Page"), 0.5), Steinberg::kResultOk);
    EXPECT_EQ(Visible(), "0010");

    auto& tab = Find<JuceCorvaneLib::ButtonBase>("t1");
    // Half of the tab's 24 x 20 size, in its own coordinates and not the window's.
    const juce::Point<float> centre{12.0f, 10.0f};
    tab.mouseDown(UI::MouseOn(tab, centre, centre));
    tab.mouseUp(UI::MouseOn(tab, centre, centre));
    ExpectOneGesture("Fixture Page");
    std::vector<double> performs;
    for (const auto& call : mHandler.Calls())
        if (call.kind == Kind::kPerform && call.id == Tag("Fixture Page"))
            performs.push_back(call.value);
    ASSERT_FALSE(performs.empty());
    // Four items are spread over 0 to 1 in steps of a third, so page 1 is 1/3. The tolerance
    // covers rounding of that third.
    EXPECT_NEAR(performs.back(), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(Visible(), "0100");
}

class SlidingGroupOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        DeclarePageParameter();
        BuildProductGui(TabbedGroupGui(true));
    }
    // The cast inside Find needs the sliding document; the plain one has smart components under
    // the same titles.
    JuceCorvaneLib::BlurableComponent& Page(int i)
    {
        return Find<JuceCorvaneLib::BlurableComponent>("p" + std::to_string(i));
    }
};

TEST_F(SlidingGroupOnTheController, APageTheHostSetsSlidesInBlurredAndStopsSharp)
{
    using JuceCorvaneLib::BlurableComponent;
    const platform::vst3::HostCallLock lock;
    auto& group = Action<JuceCorvaneLib::SlidingTabbedGroupControlled>("g");
    // The expected offsets below rest on this count: 500 ms give ten steps, each a tenth of the
    // page width.
    ASSERT_EQ(group.GetStepCount(), 10);
    ASSERT_FALSE(group.IsSliding());

    ASSERT_EQ(mController->setParamNormalized(Tag("Fixture Page"), 1.0 / 3.0), Steinberg::kResultOk);
    ASSERT_TRUE(group.IsSliding());
    EXPECT_EQ(group.GetToPage(), 1);
    group.timerCallback();
    group.timerCallback();
    // Linear easing, a tenth of the way per tick: the blur is 4 % of a tenth of the 100 px width.
    for (int page : {0, 1})
    {
        EXPECT_EQ(Page(page).GetBlurMode(), BlurableComponent::kHorizontal) << page;
        EXPECT_NEAR(Page(page).GetBlurSize(), 0.4f, 1e-4f) << page;
    }
    // Two ticks of ten over 100 px move both pages by 20: page 0 from 0 to -20, page 1 from 100 to
    // 80.
    EXPECT_EQ(Page(0).getX(), -20);
    EXPECT_EQ(Page(1).getX(), 80);
    EXPECT_EQ(Page(2).GetBlurMode(), BlurableComponent::kNoBlur) << "a page outside the slide";

    // Ticks 3 to 10 complete the ten steps; by then both pages are sharp and the old one is
    // hidden.
    for (int tick = 3; tick <= 10; ++tick)
        group.timerCallback();
    EXPECT_EQ(Page(0).GetBlurMode(), BlurableComponent::kNoBlur);
    EXPECT_EQ(Page(1).GetBlurMode(), BlurableComponent::kNoBlur);
    EXPECT_FALSE(Page(0).isVisible());
    // One tick more than the step count: the end of the slide is checked after this eleventh
    // callback.
    group.timerCallback();
    EXPECT_FALSE(group.IsSliding());
    EXPECT_EQ(Page(1).getPosition(), juce::Point<int>(0, 0));
    EXPECT_TRUE(Page(1).isVisible());
    // Read after the whole slide, so an edit sent at its start, on a tick or at its end would show
    // here.
    EXPECT_TRUE(mHandler.Calls().empty()) << "a page the host set goes back to the host";
}

} // namespace
#endif
