// The type combobox in a real window on a virtual X display: its menu window draws with the
// look-and-feel of the nearest ancestor that has one, else with the default.

#include "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

/// The display exists before the fixture starts JUCE.
struct ComboDisplayFirst
{
    // Named at its place in a separate base because a member of the fixture itself would be
    // created only after BrowserPageGui.
    VirtualDisplay display{"800x600x24"};
};

// Bases are built in the order listed and destroyed in reverse, so the display must stay first: it
// then exists before the page and outlives it.
class BrowserComboDisplay : public ComboDisplayFirst, public BrowserPageGui
{
protected:
    // Runs before either base is destroyed, so open menus and the window go while the display
    // still exists, even after a failed ASSERT.
    ~BrowserComboDisplay() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        mRoot.removeFromDesktop();
    }
};

TEST_F(BrowserComboDisplay, TheTypeMenuTakesTheNearestAncestorsLookAndFeel)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    // Removes any replaced shower, so that a real menu window opens.
    MenuRunner::SetShower(nullptr);
    struct Case
    {
        const char* what;
        std::string holderChildren;
    };
    for (const Case& c : {Case{"an ancestor with its own", "<lookandfeel/>"}, Case{"no ancestor with one", ""}})
    {
        SCOPED_TRACE(c.what);
        // "Middle" has no look-and-feel of its own, so the search must go past the direct parent
        // to reach the holder.
        ASSERT_EQ(Build(SharedPopupsXml() + "<smartcomponent title=\"Holder\" x=\"0\" y=\"0\" w=\"300\" h=\"100\">" +
                        "<smartcomponent title=\"Middle\" x=\"0\" y=\"0\" w=\"300\" h=\"100\">" +
                        Combobox("T", "Types") + "</smartcomponent>" + c.holderChildren + "</smartcomponent>"),
                  "");
        DeclarativeUI::SmartComponent& holder = Find<DeclarativeUI::SmartComponent>("Holder");
        BrowserCombobox& types = Find<BrowserCombobox>("T");
        juce::LookAndFeel& expected =
            c.holderChildren.empty() ? juce::LookAndFeel::getDefaultLookAndFeel() : holder.getLookAndFeel();
        if (!c.holderChildren.empty())
        {
            // Otherwise both cases would expect the default and the first would prove nothing.
            ASSERT_NE(&expected, &juce::LookAndFeel::getDefaultLookAndFeel()) << "the holder has its own";
        }
        mRoot.setBounds(50, 50, 400, 300);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Settle();
        ASSERT_TRUE(types.isShowing());

        // Only a combobox that is showing can be tested here, hence the window set up above.
        types.onSmartComponentClicked(types.GetButton(), DeclarativeUI::MakeDefaultMouseEvent(*types.GetButton()));
        ASSERT_TRUE(WaitFor([] { return OpenMenuWindow() != nullptr; })) << "the type menu opened";
        EXPECT_EQ(&OpenMenuWindow()->getLookAndFeel(), &expected);

        juce::PopupMenu::dismissAllActiveMenus();
        // The old menu must be gone before the next case, or it would be taken for the new one.
        ASSERT_TRUE(WaitFor([] { return OpenMenuWindow() == nullptr; }));
        mRoot.removeFromDesktop();
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
