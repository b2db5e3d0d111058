// Highlight containers and their overlay built from GUI documents: when a marked control shows
// the highlight (hover-only included), the Edit toggle that marks and unmarks it, the
// HasHighlight signal, the overlay's holes and LED list, and the refused documents.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/patterns/HighlightContainer.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// The ids are consecutive and ordered on, edit, hover, region. EachOfTheFourParametersIsRequired
// computes them as kOn + i, and Params() repeats the numbers as literal text, so renumbering one
// means changing those places too.
constexpr std::int32_t kOn = 2500;
constexpr std::int32_t kEdit = 2501;
constexpr std::int32_t kHover = 2502;
constexpr std::int32_t kRegion = 2503;

// Packs two floats into the eight bytes in which a region parameter keeps its data. In these tests
// (-1, -1) stands for an unmarked control, while pairs such as (0, 1) or (0.2, 0.4) count as a
// mark. Regions are compared byte by byte, so an expected pair must match exactly and not merely
// closely.
std::vector<std::uint8_t> Region(float a, float b)
{
    std::vector<std::uint8_t> bytes(8);
    const float values[2] = {a, b};
    std::memcpy(bytes.data(), values, 8);
    return bytes;
}

class HighlightContainerTest : public PadChainGui
{
protected:
    // The parameters exist before a test builds its document, and the region starts unmarked. A
    // test that needs other starting values adds the same ids again before it calls Make().
    HighlightContainerTest()
    {
        AddContinuous(kOn, "On");
        AddContinuous(kEdit, "Edit");
        AddContinuous(kHover, "Hover");
        AddData(kRegion, "Region", Region(-1, -1));
    }
    static std::string Params()
    {
        return "<multiple_params title=\"highlight-on\" param=\"2500\"/>"
               "<multiple_params title=\"highlight-edit\" param=\"2501\"/>"
               "<multiple_params title=\"highlight-hover\" param=\"2502\"/>"
               "<multiple_params title=\"highlighted-region\" param=\"2503\"/>";
    }
    // The title has to be this exact name, because the container looks its overlay up by it. Extra
    // attributes, such as the LED list, are written into the same tag.
    static std::string Overlay(const std::string& attributes = {})
    {
        return "<highlight_overlay title=\"Highlight Overlay\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" " + attributes + "/>";
    }
    // The inner control is named after the container plus " bg", which is how the container finds
    // it without a "comp" attribute; a label is found the same way under "hc bg Text". The colour
    // text is in ARGB order, so #FFFFFF00 is opaque yellow. XML forbids repeating an attribute in
    // one tag, so another method goes through the second argument and not through the attributes.
    static std::string Container(const std::string& attributes, const std::string& method = "border")
    {
        const std::string name = "hc";
        return "<highlightcontainer title=\"" + name + "\" x=\"10\" y=\"10\" w=\"100\" h=\"60\" highlight-method=\"" +
               method + "\" highlight-color=\"#FFFFFF00\" " +
               attributes + ">" + Params() + "<smartcomponent title=\"" + name +
               " bg\" x=\"0\" y=\"0\" w=\"100\" h=\"60\"/></highlightcontainer>";
    }
    HighlightContainer& Make(const std::string& attributes = {})
    {
        BuildOrFail(Overlay() + Container(attributes));
        return Find<HighlightContainer>("hc");
    }
    // Looks at the border colour alone, so it suits the "border" method. An unlit control has the
    // default border 0x00FFFFFF, which differs from the highlight colour 0xFFFFFF00.
    static bool Lit(HighlightContainer& c) { return c.GetComp()->Border().GetColour() == c.GetHighlightColour(); }
};

TEST_F(HighlightContainerTest, AMarkedControlShowsTheHighlightAsTheSwitchesSay)
{
    struct Case
    {
        bool hoverOnly;
        float on, edit, hover;
        bool lit;
    };
    // The region is marked in each case, so the switches alone decide. Without hover-only, On at 1
    // lights the control; with it, On alone does not, but Edit at 1 or Hover at 1 does. The last
    // case shows that Hover at 0.5 does not light the control.
    for (const Case& c : {Case{false, 1, 0, 0, true}, Case{false, 0, 0, 0, false}, Case{true, 1, 0, 0, false},
                          Case{true, 1, 1, 0, true}, Case{true, 0, 0, 1, true}, Case{false, 0, 0, 0.5f, false}})
    {
        // The hover-only attribute is part of the document, so each case needs a GUI of its own.
        HighlightContainer& container = Make(c.hoverOnly ? "hover-only=\"1\"" : "");
        mBuilder->mTable.SetData(kRegion, Region(0, 1));
        SetFromModel(kOn, c.on);
        SetFromModel(kEdit, c.edit);
        SetFromModel(kHover, c.hover);
        EXPECT_EQ(Lit(container), c.lit) << c.hoverOnly << " " << c.on << " " << c.edit << " " << c.hover;
        // The switches keep the case's values here, so a lit control has to go dark because of the
        // region change alone.
        mBuilder->mTable.SetData(kRegion, Region(-1, -1));
        EXPECT_FALSE(Lit(container)) << "unmarked";
        // Returns the switches to zero so that the next case does not start from this one's
        // values.
        SetFromModel(kOn, 0);
        SetFromModel(kEdit, 0);
        SetFromModel(kHover, 0);
    }
}

TEST_F(HighlightContainerTest, EachOfTheFourParametersIsRequired)
{
    // The order must match the ids, since roles[i] is paired with kOn + i: index 3 gives
    // "highlighted-region" the id 2503.
    const char* roles[] = {"highlight-on", "highlight-edit", "highlight-hover", "highlighted-region"};
    for (int missing = 0; missing < 4; ++missing)
    {
        std::string params;
        for (int i = 0; i < 4; ++i)
            if (i != missing)
                params += "<multiple_params title=\"" + std::string(roles[i]) + "\" param=\"" +
                          std::to_string(kOn + i) + "\"/>";
        // A refusal is expected, so this calls Build, which hands back the error text, and not
        // BuildOrFail.
        const std::string error =
            Build(Overlay() + "<highlightcontainer title=\"hc\" x=\"10\" y=\"10\" w=\"100\" h=\"60\">" + params +
                  "<smartcomponent title=\"hc bg\" x=\"0\" y=\"0\" w=\"100\" h=\"60\"/></highlightcontainer>");
        // The message leaves the name of the missing role blank, so the trace is what tells which
        // of the passes failed.
        SCOPED_TRACE(roles[missing]);
        // The four-role check carries its unit and its own line.
        EXPECT_EQ(error, "hc: Missing required parameter "
                         ".(jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList:188)");
    }
}

TEST_F(HighlightContainerTest, TheEditToggleMarksTheWholeRangeAndUnmarks)
{
    HighlightContainer& container = Make();
    // Collects the signal's values in order. The final comparison therefore checks their number as
    // well: one signal for each click, and none for the switch changes before them.
    std::vector<bool> emitted;
    // Declared after the vector, so it is destroyed first, and the lambda's reference to the
    // vector stays valid for as long as the connection object exists.
    const auto connection = ListenTo<void(int)>(container, "HasHighlight", [&](int b) { emitted.push_back(b != 0); });
    SetFromModel(kEdit, 1);
    SetFromModel(kOn, 1);
    Button& edit = *container.GetEditButton();
    EXPECT_EQ(edit.getBounds(), juce::Rectangle<int>(6, 6, 24, 34));
    // The symbol's area is twice the 24 by 34 button, and the offsets centre it: (24 - 48) / 2 =
    // -12 and (34 - 68) / 2 = -17.
    EXPECT_EQ(edit.Text().GetBounds(), juce::Rectangle<float>(-12, -17, 48, 68)) << "the symbol's area, centred";
    EXPECT_NEAR(edit.Text().GetFontSize(), 1.2f * 34, 1e-3f) << "the symbol's point height";
    Click(edit, 5, 5);
    EXPECT_EQ(Row(kRegion).mData, Region(0, 1));
    // Nothing hovers over the container in this test, so it is the mark that keeps the button
    // visible.
    EXPECT_TRUE(edit.isVisible());
    Click(edit, 5, 5);
    EXPECT_EQ(Row(kRegion).mData, Region(-1, -1));
    EXPECT_EQ(emitted, (std::vector<bool>{true, false}));
}

TEST_F(HighlightContainerTest, AMarkRestoredBeforeTheGuiOpensShowsAtOnce)
{
    // Gives the parameters their restored values before the GUI is built. No change follows the
    // build, so the container has to read the current values itself instead of waiting for a
    // notification.
    AddContinuous(kOn, "On", 1.0f);
    AddContinuous(kEdit, "Edit", 1.0f);
    AddData(kRegion, "Region", Region(0, 1));
    HighlightContainer& container = Make();
    EXPECT_TRUE(Lit(container)) << "the border";
    // Stops the test on a null button, because the next lines dereference it.
    ASSERT_NE(container.GetEditButton(), nullptr);
    EXPECT_TRUE(container.GetEditButton()->isVisible());
    EXPECT_TRUE(container.GetEditButton()->GetToggleState()) << "the Edit toggle shows the mark";
}

TEST_F(HighlightContainerTest, AHoveredMarkFillsTheSquareBackgroundAndTheSlotRemovesTheMark)
{
    struct Case
    {
        bool marked;
        float hover;
        juce::uint32 background;
        int corners;
    };
    // The fill and the square corners need both the mark and Hover at 1. If either is absent, the
    // background stays at 0 and all corners stay rounded. The On and Edit switches are not touched
    // here.
    for (const Case& c : {Case{true, 1, 0xFF112233u, 0}, Case{false, 1, 0u, ADrawable::kAllSides},
                          Case{true, 0, 0u, ADrawable::kAllSides}})
    {
        HighlightContainer& container = Make("highlighted-bg-color=\"#FF112233\"");
        mBuilder->mTable.SetData(kRegion, c.marked ? Region(0, 1) : Region(-1, -1));
        SetFromModel(kHover, c.hover);
        EXPECT_EQ(container.Background().GetColour().getARGB(), c.background) << c.marked << " " << c.hover;
        EXPECT_EQ(container.GetRoundedCorners(), c.corners) << c.marked << " " << c.hover;
        SetFromModel(kHover, 0);
    }
    HighlightContainer& container = Make();
    mBuilder->mTable.SetData(kRegion, Region(0, 1));
    // Forgets the notification flag recorded so far, including what the SetData call just above
    // may have left, so that the later check sees the slot's own write.
    mBuilder->mTable.mLastDataNotify.reset();
    EXPECT_TRUE(DeclarativeUI::CallSlot<void()>(container, "RemoveHighlight"));
    EXPECT_EQ(Row(kRegion).mData, Region(-1, -1));
    EXPECT_EQ(mBuilder->mTable.mLastDataNotify, std::optional<bool>(true))
        << "the cleared region is written with notification";
}

TEST_F(HighlightContainerTest, HoveringTheControlShowsTheEditButtonUntilTheMouseLeaves)
{
    HighlightContainer& container = Make();
    SetFromModel(kOn, 1);
    SetFromModel(kEdit, 1);
    Button& edit = *container.GetEditButton();
    EXPECT_FALSE(edit.isVisible()) << "unmarked and not hovered";
    auto& comp = Find<DeclarativeUI::SmartComponent>("hc bg");
    // The control sits at (0, 0) in the container with the same size, so its coordinates are also
    // the container's.
    comp.mouseEnter(At(comp, 50, 30, 50, 30));
    EXPECT_TRUE(container.IsHovering()) << "a descendant's enter";
    EXPECT_TRUE(edit.isVisible());
    // A descendant's exit: inside the one-pixel inner margin keeps the hover, on the edge ends it.
    comp.mouseExit(At(comp, 50, 30, 50, 30));
    EXPECT_TRUE(container.IsHovering());
    // x = 0 still belongs to the control, but it lies outside the area left after the one-pixel
    // margin, so the hover ends.
    comp.mouseExit(At(comp, 0, 30, 0, 30));
    EXPECT_FALSE(container.IsHovering());
    EXPECT_FALSE(edit.isVisible());
    // Once hovering, the global listener sees other components' events: leaving the area ends it.
    comp.mouseEnter(At(comp, 50, 30, 50, 30));
    ASSERT_TRUE(container.IsHovering());
    // The overlay starts at (0, 0) and the container at (10, 10), so an overlay position is 10
    // larger on both axes. (5, 5) becomes (-5, -5), outside the container; (50, 40) becomes (40,
    // 30), inside it.
    auto& outside = Find<DeclarativeUI::SmartComponent>("Highlight Overlay");
    juce::MouseListener& global = container.GetGlobalMouseListener();
    global.mouseEnter(At(outside, 5, 5, 5, 5));
    EXPECT_FALSE(container.IsHovering()) << "another component entered outside the container";
    // The listener is called directly, so it gets this enter although the hover has just ended,
    // and it starts the hover again.
    global.mouseEnter(At(outside, 50, 40, 50, 40));
    EXPECT_TRUE(container.IsHovering()) << "inside it again";
    // x = 110 on the overlay is 110 - 10 = 100 in the container, one past its last column, as the
    // columns run from 0 to 99.
    global.mouseExit(At(outside, 110, 40, 110, 40));
    EXPECT_FALSE(container.IsHovering()) << "exit at x = w + 10 in the container";
    // A change of the switches ends hovering.
    global.mouseEnter(At(outside, 50, 40, 50, 40));
    // A change to 0.2 is enough to end the hover, although the mouse has not moved.
    SetFromModel(kHover, 0.2f);
    EXPECT_FALSE(container.IsHovering());
}

// The container's own enter and exit are handled as the events of other components: an
// enter on its bare area starts hovering (and shows the Edit toggle of an unmarked control), an
// exit keeps it while inside (with the one-pixel margin when not yet hovering).
TEST_F(HighlightContainerTest, TheContainersOwnEnterAndExitFollowTheHoveringRules)
{
    HighlightContainer& container = Make();
    SetFromModel(kOn, 1);
    SetFromModel(kEdit, 1);
    Button& edit = *container.GetEditButton();
    container.mouseEnter(At(container, 50, 30, 50, 30));
    EXPECT_TRUE(container.IsHovering()) << "its own enter";
    EXPECT_TRUE(edit.isVisible()) << "the Edit toggle of the unmarked control";

    struct Case
    {
        const char* what;
        bool hoveringBefore, enter;
        float x, y;
        bool hovering;
    };
    // At x = 100 the position is already outside the width of 100. At x = 0 it is inside the
    // bounds but on the margin, so an exit there does not start a hover. An exit at x = 50 does
    // start one, even though the container was not hovering before.
    const Case cases[] = {
        {"enter inside while not hovering", false, true, 50, 30, true},
        {"enter outside while hovering", true, true, 150, 30, false},
        {"exit inside while hovering", true, false, 50, 30, true},
        {"exit on the far edge while hovering", true, false, 100, 30, false},
        {"exit on the margin while not hovering", false, false, 0, 30, false},
        {"exit inside the margin while not hovering", false, false, 50, 30, true},
    };
    for (const Case& c : cases)
    {
        // Forces the starting state, so a case does not depend on how the one before it ended.
        container.SetHovering(c.hoveringBefore);
        const juce::MouseEvent event = At(container, c.x, c.y, c.x, c.y);
        if (c.enter)
            container.mouseEnter(event);
        else
            container.mouseExit(event);
        // The desktop listener hears the same event; it must not be handled a second time.
        juce::MouseListener& global = container.GetGlobalMouseListener();
        if (c.enter)
            global.mouseEnter(event);
        else
            global.mouseExit(event);
        EXPECT_EQ(container.IsHovering(), c.hovering) << c.what;
    }
    container.SetHovering(false);
}

// The four roles come from the node's own "multiple_params" children when it has any, otherwise
// from its predefined style; the style's list is not merged into the node's.
TEST_F(HighlightContainerTest, TheParametersComeFromTheNodeOrElseFromItsStyle)
{
    const std::string style = "<predefined-style title=\"hl\">" + Params() + "</predefined-style>";
    const std::string body = "<smartcomponent title=\"hc bg\" x=\"0\" y=\"0\" w=\"100\" h=\"60\"/></highlightcontainer>";
    // The tag is left open so that parameter children can be put between the head and the body,
    // which closes it.
    const std::string head = "<highlightcontainer title=\"hc\" x=\"10\" y=\"10\" w=\"100\" h=\"60\" "
                             "highlight-method=\"border\" predefined-style=\"hl\">";
    BuildOrFail(Overlay() + head + body, style);
    // The ids are returned in the order on, edit, hover, region. HighlightContainer::kRegion is
    // used as an index into this list, so the order matters as well as the content.
    EXPECT_EQ(Find<HighlightContainer>("hc").GetRoleParamIds(),
              (std::vector<std::int32_t>{kOn, kEdit, kHover, kRegion}))
        << "the style's list";

    // Any list on the node replaces the style's list completely. These three children are enough
    // to hide the style's region, and the build is refused even though the style still names it.
    const std::string three = "<multiple_params title=\"highlight-on\" param=\"2500\"/>"
                              "<multiple_params title=\"highlight-edit\" param=\"2501\"/>"
                              "<multiple_params title=\"highlight-hover\" param=\"2502\"/>";
    EXPECT_EQ(Build(Overlay() + head + three + body, style),
              "hc: Missing required parameter .(jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList:188)")
        << "the node's own list alone, without the style's region";
}

// A descendant's exit ends the hover only when the component now under the mouse is another
// container itself; over anything else, a child of another container included, the position
// decides.
TEST_F(HighlightContainerTest, ADescendantsExitEndsTheHoverOnlyOverAnotherContainer)
{
    // Derives the second container from the text of the first: each "hc after a quote becomes
    // "hc2, which renames the container and its control together. The search goes on 4 characters
    // further, past the inserted text, since it would otherwise match its own result without end.
    std::string second = Container("");
    for (std::size_t at = second.find("\"hc"); at != std::string::npos; at = second.find("\"hc", at + 4))
        second.replace(at, 3, "\"hc2");
    // Replaces the first x="10", which is the container's own position. The two containers then
    // cover 10 to 110 and 200 to 300 and do not overlap.
    second.replace(second.find("x=\"10\""), 6, "x=\"200\"");
    BuildOrFail(Overlay() + Container("") + second);
    auto& container = Find<HighlightContainer>("hc");
    auto& comp = Find<DeclarativeUI::SmartComponent>("hc bg");
    juce::Component* under = nullptr;
    // The lookup of the component under the mouse is replaced by one that ignores the position and
    // returns the local variable. It is captured by reference, so a case just assigns the
    // variable.
    container.SetComponentFinder([&](juce::Point<int>) { return under; });
    SetFromModel(kOn, 1);
    struct Case
    {
        const char* what;
        juce::Component* under;
        float x;
        bool hovering;
    };
    // The exits at x = 50 are inside the margin and would keep the hover, so the first result
    // comes from the other container itself. Its child does not end the hover at 50 but does at 0,
    // where the position decides; with nothing under the mouse the position decides too.
    const Case cases[] = {
        {"another container", &Find<HighlightContainer>("hc2"), 50, false},
        {"a child of another container", &Find<DeclarativeUI::SmartComponent>("hc2 bg"), 50, true},
        {"a child of another container, on the edge", &Find<DeclarativeUI::SmartComponent>("hc2 bg"), 0, false},
        {"the container itself", &container, 50, true},
        {"its own control", &comp, 50, true},
        {"nothing", nullptr, 50, true},
    };
    for (const Case& c : cases)
    {
        // Each case begins with a fresh hover, because the previous one may have ended it.
        comp.mouseEnter(At(comp, 50, 30, 50, 30));
        ASSERT_TRUE(container.IsHovering()) << c.what;
        // Set between the enter and the exit, so that the case's component is the one found when
        // the exit is handled.
        under = c.under;
        comp.mouseExit(At(comp, c.x, 30, c.x, 30));
        EXPECT_EQ(container.IsHovering(), c.hovering) << c.what;
    }
}

// With the "knob" method the control's own region parameter replaces the container's: the mark
// is read from it, and the Edit toggle asks the control for its default region there.
TEST_F(HighlightContainerTest, AKnobControlKeepsTheMarkInItsOwnRegion)
{
    constexpr std::int32_t kKnob = 2510;
    constexpr std::int32_t kKnobRegion = 2511;
    // The knob's value is also where the default region begins: from 0.5, the toggle writes (0.5,
    // 0.75).
    AddContinuous(kKnob, "Knob", 0.5f);
    AddData(kKnobRegion, "Knob Region", Region(-1, -1));
    BuildOrFail(Overlay() + "<highlightcontainer title=\"hc\" x=\"10\" y=\"10\" w=\"100\" h=\"60\" highlight-method=\"knob\">" +
                Params() + "<softbar title=\"hc bg\" x=\"0\" y=\"0\" w=\"100\" h=\"60\" param=\"2510\" type=\"highlight\">"
                           "<multiple_params param=\"2511\" title=\"highlighted-region\"/></softbar></highlightcontainer>");
    auto& container = Find<HighlightContainer>("hc");
    EXPECT_EQ(container.GetMethod(), HighlightContainer::kKnob);
    // The container's own list still names kRegion; the control's id has taken that place in the
    // role list.
    EXPECT_EQ(container.GetRoleParamIds()[HighlightContainer::kRegion], kKnobRegion);
    EXPECT_FALSE(container.IsMarked());
    // Only the control's region is written here. The container's own stays at (-1, -1), so the
    // mark can come from nowhere else.
    mBuilder->mTable.SetData(kKnobRegion, Region(0.2f, 0.4f));
    EXPECT_TRUE(container.IsMarked()) << "the control's region";
    EXPECT_TRUE(container.GetEditButton()->GetToggleState());
    mBuilder->mTable.SetData(kKnobRegion, Region(-1, -1));
    EXPECT_FALSE(container.GetEditButton()->GetToggleState());

    SetFromModel(kOn, 1);
    SetFromModel(kEdit, 1);
    Click(*container.GetEditButton(), 5, 5);
    EXPECT_EQ(Row(kKnobRegion).mData, Region(0.5f, 0.75f)) << "from the knob's value upwards";
    EXPECT_EQ(Row(kRegion).mData, Region(-1, -1)) << "the container's own region is not used";
}

// The attributes that shape the Edit toggle and the default border of a "border" control.
TEST_F(HighlightContainerTest, TheEditToggleColoursBoundsAndTheDefaultBorder)
{
    struct Case
    {
        const char* attributes;
        juce::uint32 on, half;
        juce::Rectangle<int> bounds;
    };
    // An enable attribute replaces just its own value and the others keep their defaults: x = 2
    // and w = 10 turn (6, 6, 24, 34) into (2, 6, 10, 34). The off colour is the highlight colour
    // with half its alpha, 0xFF becoming 0x80 by rounding up.
    const Case cases[] = {
        {"", 0xFFFFFF00u, 0x80FFFF00u, {6, 6, 24, 34}},
        {"enable-x=\"2\" enable-w=\"10\"", 0xFFFFFF00u, 0x80FFFF00u, {2, 6, 10, 34}},
        {"enable-y=\"3\" enable-h=\"20\"", 0xFFFFFF00u, 0x80FFFF00u, {6, 3, 24, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        HighlightContainer& container = Make(c.attributes);
        Button& edit = *container.GetEditButton();
        EXPECT_EQ(edit.GetOnColour().getARGB(), c.on);
        EXPECT_EQ(edit.GetOffColour().getARGB(), c.half);
        EXPECT_EQ(edit.Background().GetColour().getARGB(), c.half) << "off, after the GUI opened";
        EXPECT_EQ(edit.getBounds(), c.bounds);
        DeclarativeUI::SmartComponent& comp = *container.GetComp();
        EXPECT_TRUE(comp.GetBorderFlag()) << "a border control without a border gets one";
        EXPECT_EQ(comp.Border().GetThickness(), 2.0f);
        // The alpha is zero, so the added border takes its thickness but cannot be seen until the
        // highlight colours it.
        EXPECT_EQ(comp.Border().GetColour().getARGB(), 0x00FFFFFFu);
    }
    std::string document = Container("");
    // Replaces the nine characters of the highlight colour. An alpha of 0x60 is 96 and its half is
    // 48, or 0x30, which shows that the off colour follows the given alpha and is not a fixed
    // value.
    document.replace(document.find("#FFFFFF00"), 9, "#60FF0000");
    BuildOrFail(Overlay() + document);
    Button& edit = *Find<HighlightContainer>("hc").GetEditButton();
    EXPECT_EQ(edit.GetOnColour().getARGB(), 0x60FF0000u);
    EXPECT_EQ(edit.GetOffColour().getARGB(), 0x30FF0000u) << "half the alpha";
    SetFromModel(kOn, 1);
    SetFromModel(kEdit, 1);
    Click(edit, 5, 5);
    EXPECT_EQ(edit.Background().GetColour().getARGB(), 0x60FF0000u) << "on";
    Click(edit, 5, 5);
    EXPECT_EQ(edit.Background().GetColour().getARGB(), 0x30FF0000u) << "off again";
}

TEST_F(HighlightContainerTest, TheLabelShowsTheHighlightByItsMethod)
{
    // The title is the control's name plus " Text", which ties the label to the control although
    // it lies outside the container.
    const std::string textLabel = R"(<smartcomponent title="hc bg Text" x="0" y="200" w="50" h="20" text="L" text-color="#FF0000FF"/>)";
    const std::string buttonLabel = R"(<button title="hc bg Text" x="0" y="200" w="50" h="20" toggle="1"/>)";
    // Writes the region first and the On switch second, and switches both back again, so a label
    // is checked in both directions.
    const auto highlight = [this](bool on) {
        mBuilder->mTable.SetData(kRegion, on ? Region(0, 1) : Region(-1, -1));
        SetFromModel(kOn, on ? 1.0f : 0.0f);
    };

    // No label method is given here, so this also shows that recolouring the text is the default.
    BuildOrFail(Overlay() + Container("") + textLabel);
    auto& text = Find<DeclarativeUI::SmartComponent>("hc bg Text");
    highlight(true);
    EXPECT_EQ(text.Text().GetTextColour(), juce::Colour(0xFFFFFF00u)) << "text-colour: the highlight colour";
    highlight(false);
    EXPECT_EQ(text.Text().GetTextColour(), juce::Colour(0xFF0000FFu)) << "and back to its own";

    BuildOrFail(Overlay() + Container("label-highlight-method=\"toggle\"") + buttonLabel);
    auto& toggle = Find<Button>("hc bg Text");
    highlight(true);
    EXPECT_TRUE(toggle.GetToggleState());
    highlight(false);
    EXPECT_FALSE(toggle.GetToggleState());

    BuildOrFail(Overlay() + Container("label-highlight-method=\"open-close\"") + textLabel);
    auto& opened = Find<DeclarativeUI::SmartComponent>("hc bg Text");
    highlight(true);
    EXPECT_TRUE(opened.isVisible());
    highlight(false);
    EXPECT_FALSE(opened.isVisible()) << "closed";

    // The toggle method needs a Button. With a plain component under the label's name the build
    // still succeeds, and the highlight leaves its text colour as it was.
    BuildOrFail(Overlay() + Container("label-highlight-method=\"toggle\"") + textLabel);
    auto& untouched = Find<DeclarativeUI::SmartComponent>("hc bg Text");
    highlight(true);
    EXPECT_EQ(untouched.Text().GetTextColour(), juce::Colour(0xFF0000FFu)) << "toggle leaves a plain label alone";
}

TEST_F(HighlightContainerTest, TheOverlayDarkensAllButMarkedContainersAndItsLeds)
{
    // The empty entry between the two commas is dropped, so the list yields two names and not
    // three.
    BuildOrFail(Overlay("leds=\"led1,,led2\"") + Container("") +
                "<smartcomponent title=\"led1\" x=\"300\" y=\"0\" w=\"10\" h=\"10\"/>"
                "<smartcomponent title=\"led2\" x=\"300\" y=\"20\" w=\"10\" h=\"10\"/>");
    HighlightOverlay& overlay = Find<HighlightOverlay>("Highlight Overlay");
    EXPECT_EQ(overlay.GetLedNames(), (std::vector<std::string>{"led1", "led2"}));
    ASSERT_EQ(overlay.GetLeds().size(), 2u);
    // JUCE counts a component as showing only if its top-level parent is on the desktop, so the
    // root is put there and made visible before the dark area is read.
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    // (50, 40) lies in the container, which covers 10 to 110 by 10 to 70. It is dark while the
    // control is unmarked, and marking it alone opens the hole. (305, 5) is the middle of the
    // first LED.
    EXPECT_TRUE(overlay.GetDarkArea().containsPoint(juce::Point<float>(50, 40)));
    EXPECT_FALSE(overlay.GetDarkArea().containsPoint(juce::Point<float>(305, 5))) << "an LED stays visible";
    mBuilder->mTable.SetData(kRegion, Region(0, 1));
    EXPECT_FALSE(overlay.GetDarkArea().containsPoint(juce::Point<float>(50, 40))) << "the marked container";
    mRoot.removeFromDesktop();
}

TEST_F(HighlightContainerTest, AnOverlayAwayFromTheOriginDarkensItsWholeArea)
{
    // The holes are in the overlay's coordinates, so the dark area starts from its own area too.
    BuildOrFail("<highlight_overlay title=\"Highlight Overlay\" x=\"50\" y=\"40\" w=\"300\" h=\"200\"/>");
    HighlightOverlay& overlay = Find<HighlightOverlay>("Highlight Overlay");
    // The bounds start at (0, 0) and not at the overlay's own position of (50, 40).
    EXPECT_EQ(overlay.GetDarkArea().getBounds(), juce::Rectangle<float>(0, 0, 300, 200));
}

TEST_F(HighlightContainerTest, TheTipsOverlayNameServesWhenThereIsNoHighlightOverlay)
{
    // Only a product's own code makes an overlay under the tips name; the document's tag refuses it.
    mPrepareBuilder = [](WidgetTestBuilder& builder) {
        // Registers a creator for a tag of the test's own, which makes an overlay under a title
        // that the highlight_overlay tag does not accept. The hook has to be set before the
        // document is built.
        builder.AddWidgetCreators({{"tips-overlay", [](DeclarativeUI::UIBuilder&, const XmlNode*, const std::string& title,
                                                       bool&) -> DeclarativeUI::SmartComponent* {
                                        return new HighlightOverlay(title);
                                    }}});
    };
    // The document holds no component named "Highlight Overlay", so the container has to fall back
    // to the tips name.
    BuildOrFail("<tips-overlay title=\"SD Tips Overlay\" x=\"0\" y=\"0\" w=\"400\" h=\"300\"/>" + Container(""));
    HighlightOverlay& overlay = Find<HighlightOverlay>("SD Tips Overlay");
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    EXPECT_TRUE(overlay.GetDarkArea().containsPoint(juce::Point<float>(50, 40))) << "the container registered with it";
    mBuilder->mTable.SetData(kRegion, Region(0, 1));
    EXPECT_FALSE(overlay.GetDarkArea().containsPoint(juce::Point<float>(50, 40))) << "the marked container";
    mRoot.removeFromDesktop();
}

TEST_F(HighlightContainerTest, RefusedDocuments)
{
    struct Case
    {
        std::string xml;
        std::string message;
        // Most refusals are located in the container's unit, so a case names a location only when
        // the overlay's unit refuses.
        std::string location = "jucecorvanelib/src/widgets/HighlightContainer";
    };
    const std::string overlay = "jucecorvanelib/src/widgets/HighlightOverlay";
    // The messages do not share one prefix: some begin with the tag, some with the container's
    // title and some with the class name, and the comparison includes it. The case with an empty
    // method shows that a plain control is then refused as not highlightable.
    for (const Case& c : {
             Case{Container(""), "highlightcontainer: can't find component \"Highlight Overlay\""},
             Case{"<smartcomponent title=\"Highlight Overlay\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>" + Container(""),
                  "highlightcontainer: component \"Highlight Overlay\" doesn't have the right type."},
             Case{Overlay() + Container("label-highlight-method=\"blink\""), "hc: highlight-method unknown: blink"},
             Case{Overlay() + Container("comp=\"other\""), "HighlightContainer: can't find component 'other'"},
             Case{Overlay() + Container("", ""), "HighlightContainer: comp 'hc bg' is not highlightable."},
             Case{"<highlight_overlay title=\"Overlay\"/>", "highlight_overlay: must be named Highlight Overlay",
                  overlay},
             Case{"<highlight_overlay title=\"SD Tips Overlay\"/>", "highlight_overlay: must be named Highlight Overlay",
                  overlay},
         })
    {
        SCOPED_TRACE(c.xml);
        ExpectLocatedText(Build(c.xml), c.message, c.location);
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
