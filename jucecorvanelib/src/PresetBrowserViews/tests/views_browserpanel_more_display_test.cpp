// The browser panel in a window on a virtual X display of the test's own (skipped without Xvfb):
// where the keyboard focus goes when Escape closes a filter panel.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

const char* const kFilterButtons[] = {"Types Filter Button", "Variations Filter Button",
                                      "Characteristics Filter Button", "Packs Filter Button",
                                      "Artists Filter Button"};

/// The display comes before JUCE's first window, hence before the page's fixture.
struct PanelOwnDisplay
{
    VirtualDisplay display;
};

class BrowserPanelOnDisplay : public PanelOwnDisplay, public BrowserPageGui
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
        std::string extra = "<smartcomponent title=\"Grid Filter Panel\" x=\"0\" y=\"0\" w=\"100\" h=\"50\"/>"
                            "<smartcomponent title=\"Animated Filter Panel\" x=\"0\" y=\"50\" w=\"100\" h=\"50\"/>";
        int x = 100;
        for (const char* name : kFilterButtons)
        {
            extra += std::string("<button title=\"") + name + "\" x=\"" + std::to_string(x) +
                     "\" y=\"0\" w=\"20\" h=\"20\"/>";
            x += 30;
        }
        ASSERT_EQ(BuildPage("", extra), "");
        mView.setBounds(0, 0, 400, 300);
        mView.addAndMakeVisible(mRoot);
        mView.addToDesktop(0);
        mView.setVisible(true);
        PumpMessages(60);
    }
    void TearDown() override
    {
        if (mView.isOnDesktop())
        {
            mView.removeFromDesktop();
        }
        mView.removeAllChildren();
    }

    DeclarativeUI::ViewComp mView{"DEVAZ_VIEW_COMP"};
};

// Escape on a filter panel hands the keyboard to the first filter button that is on, in the
// order of the filter bar; with none on, the focus stays where it was.
TEST_F(BrowserPanelOnDisplay, EscapeOnAFilterPanelFocusesTheFirstFilterButtonThatIsOn)
{
    for (const char* name : kFilterButtons)
    {
        Find<Button>(name).setWantsKeyboardFocus(true); // as a GUI that lets the keyboard reach them declares it
    }
    List().setWantsKeyboardFocus(true);
    List().grabKeyboardFocus();
    if (!PumpUntil([this] { return List().hasKeyboardFocus(false); }))
    {
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
    }

    struct Case
    {
        const char* panel;
        std::set<std::string> on;
        const char* focused; ///< nullptr: the result list keeps the focus
    };
    const Case cases[] = {
        {"Grid Filter Panel", {"Types Filter Button", "Packs Filter Button"}, "Types Filter Button"},
        {"Grid Filter Panel", {"Variations Filter Button", "Types Filter Button"}, "Types Filter Button"},
        {"Animated Filter Panel", {"Packs Filter Button", "Variations Filter Button"}, "Variations Filter Button"},
        {"Grid Filter Panel", {"Artists Filter Button", "Characteristics Filter Button"}, "Characteristics Filter Button"},
        {"Animated Filter Panel", {"Artists Filter Button"}, "Artists Filter Button"},
        {"Grid Filter Panel", {}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.focused == nullptr ? "none on" : c.focused);
        for (const char* name : kFilterButtons)
        {
            Find<Button>(name).SetToggleState(c.on.count(name) != 0);
        }
        List().grabKeyboardFocus();
        ASSERT_TRUE(PumpUntil([this] { return List().hasKeyboardFocus(false); }));
        EXPECT_TRUE(Panel().onSmartComponentEscapeKey(&Find<DeclarativeUI::SmartComponent>(c.panel)));
        juce::Component& expected = c.focused == nullptr ? static_cast<juce::Component&>(List())
                                                         : static_cast<juce::Component&>(Find<Button>(c.focused));
        EXPECT_TRUE(PumpUntil([&expected] { return expected.hasKeyboardFocus(false); }));
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
