// A filter list inside a zoomable view that follows its content's height, in a real window on a
// virtual X display: a refill refits the view only while it is on screen.

#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds a zoomable view and its attached list from a GUI document, puts them in a desktop window
// and refills the list three times. Each pass sets the view's visibility, notes its height,
// refills and compares: a showing view takes the list's new height, a hidden one keeps its own.
// The passes share one view and one list, so each starts from the height the previous one left.
TEST(FilledListOnDisplay, ARefillRefitsTheZoomableViewOnlyWhileItIsShowing)
{
    VirtualDisplay display;
    // This check has to come before JUCE starts, because its windows need the display. Declared
    // first, the display also outlives JUCE.
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setBounds(0, 0, 300, 400);
    WidgetTestBuilder builder(&root);
    AddPresetBrowserViewCreators(builder);
    // The popup is declared because a list refuses to build without a component titled
    // MessagePopup.
    ASSERT_TRUE(builder.BuildText(
        "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"300\" h=\"400\">"
        "<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" attached_comp=\"L\" zooming=\"0\" "
        "adapt-to-children-height=\"1\" max-height=\"1000\"><simplefilledcomponent title=\"L\" x=\"0\" y=\"0\" "
        "w=\"300\" h=\"20\" item-h=\"20\" elem-by-row=\"1\"/></zoomablecomponent>"
        "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" auto-resize=\"0\">"
        "<label title=\"MessagePopup Title\" x=\"40\" y=\"0\" w=\"200\" h=\"30\"/>"
        "<label title=\"MessagePopup Title Icon\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>"
        "<label title=\"MessagePopup Message\" x=\"0\" y=\"40\" w=\"300\" h=\"20\" text-multiline=\"1\"/>"
        "<ibutton title=\"MessagePopup Buttons 1\" x=\"0\" y=\"70\" w=\"80\" h=\"30\" monostable=\"1\"/>"
        "<ibutton title=\"MessagePopup Buttons 2\" x=\"100\" y=\"70\" w=\"80\" h=\"30\" monostable=\"1\"/>"
        "</message-popup></components></rootnode>"))
        << builder.GetLastError();
    auto* zoomable = dynamic_cast<ZoomableComponent*>(builder.FindComponent("Z"));
    auto* list = dynamic_cast<SimpleFilledComponent*>(builder.FindComponent("L"));
    ASSERT_NE(zoomable, nullptr);
    ASSERT_NE(list, nullptr);
    juce::Component window("window");
    window.setBounds(0, 0, 300, 400);
    window.addAndMakeVisible(root);
    // JUCE reports a component as showing only when its whole parent chain is visible up to a
    // window on the desktop, so without this the first case fails.
    window.addToDesktop(0);
    window.setVisible(true);

    // With rows of item height + 1 at scale 1, the view goes from 30 to 63, then to 105, and stays
    // at 105 while the list shrinks to 42.
    const struct
    {
        const char* label;
        bool showing;
        std::vector<std::string> names;
    } cases[] = {
        {"on screen, three rows", true, {"a", "b", "c"}},
        {"on screen, five rows", true, {"a", "b", "c", "d", "e"}},
        {"hidden, two rows", false, {"a", "b"}},
    };
    for (const auto& c : cases)
    {
        zoomable->setVisible(c.showing);
        ASSERT_EQ(zoomable->isShowing(), c.showing) << c.label;
        const int before = zoomable->getHeight();
        list->FillWithNames(c.names, false, true);
        // If the list ended at the view's old height, a refit and no refit would look the same.
        ASSERT_NE(list->getHeight(), before) << c.label << ": the refill changes the list's height";
        EXPECT_EQ(zoomable->getHeight(), c.showing ? list->getHeight() : before) << c.label;
    }
    window.removeChildComponent(&root);
    root.DeleteAllChildren();
}

} // namespace
