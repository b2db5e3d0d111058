// The hover side of the modulation widgets on the real builder's drag fixture: the editors'
// delays against their own hover and visibility, the dimensions read through constants and
// styles, the source editor's background, the destination editor's rows and placement, and the
// drag source's display, cursors and container.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ModulationDragSourceDisplay.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragDest.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragSource.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditor.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"
#include "jucecorvanelib/src/widgets/modulation/SidechainDropZone.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"

#include "jucecorvanelib/src/widgets/modulation/tests/helpers/ModulationTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/tests/helpers/CExceptionCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

namespace HoverGui = Corvane::JuceCorvaneLib::test::ModulationFixture;

// Tests here follow one pattern: write normalised parameter values into mModel, build a GUI from
// XML text, then call the widgets' mouse, hover and timer entry points by hand. Nothing waits for
// real time, because Tick moves the fixture's clock and fires the timer itself.
class ModulationHovers : public test::ModulationTestGui
{
protected:
    void SetUp() override { HoverGui::PrepareModel(mModel); }

    /// The fixture with the first `from` replaced by `to`.
    static std::string GuiWith(const std::string& from, const std::string& to)
    {
        // Only the first match is changed, so the search text must be specific enough to hit the
        // intended element. An attribute that several elements share changes on the earliest of
        // them.
        return Replaced(HoverGui::Gui(), from, to);
    }
    /// `xml` with the first `from` replaced by `to`.
    static std::string Replaced(std::string xml, const std::string& from, const std::string& to)
    {
        const std::size_t at = xml.find(from);
        // This is an EXPECT because gtest's fatal ASSERT macros need a function returning void.
        // When the text is missing, the failure is recorded with the text searched for and the
        // unchanged XML is returned, so the test runs on.
        EXPECT_NE(at, std::string::npos) << from;
        // std::string::replace throws std::out_of_range for a position of npos, which would hide
        // the clearer message above.
        if (at != std::string::npos)
            xml.replace(at, from.size(), to);
        return xml;
    }
    /// Slot s of destination d of the slot editors modulated by `source`.
    void AssignSlot(int d, int s, int source, float amount = 0.7f)
    {
        // Choice 0 means no source, so source n is stored as choice n + 1 out of steps 0 to 4.
        // Source 0 gives 0.25 and source 2 gives 0.75. Slots are spaced ten ids per destination:
        // slot 0 of destination 1 is at offset 10. An amount of 0.5 is the rest value and leaves
        // the slot without modulation, while the default 0.7 counts as an assignment.
        mModel.mValues[HoverGui::kChoice + 10 * d + s] = static_cast<float>(source + 1) / 4.0f;
        mModel.mValues[HoverGui::kAmount + 10 * d + s] = amount;
    }
    template <class Timers> void Tick(Timers& timers, int id, int ms)
    {
        // The clock moves before the callback runs, since the widgets check how much time has
        // really passed. A tick of 99 followed by one of 1 therefore ends a delay of 100, and a
        // single early tick does not.
        mClock.Advance(ms);
        timers.timerCallback(id);
    }
    ModulationDragSource& Src(int i) { return Widget<ModulationDragSource>("Src" + std::to_string(i)); }
    /// Presses `source`, drags it and lets the drag-start delay pass.
    void StartDragging(ModulationDragSource& source)
    {
        // The second point is where the button went down. It stays at {5, 5} while the drag below
        // moves the pointer to {8, 8}, so the gesture reads as one press that travelled.
        source.mouseDown(MouseOn(source, {5, 5}, {5, 5}));
        source.mouseDrag(MouseOn(source, {8, 8}, {5, 5}));
        Tick(source, ModulationDragSource::kDragStartTimer, 150);
    }
};

// The editor is opened twice. The first opening records where the owner places it, and the second
// repeats the delay with the pointer on the editor instead of the owner, expecting the same place.
TEST_F(ModulationHovers, AnOpenDelayShowsTheEditorWhileTheEditorItselfIsHovered)
{
    ASSERT_EQ(Build(HoverGui::Gui()), "");
    AssignSlot(1, 0, 0);
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    const juce::Rectangle<int> declared = editor.getBounds();
    test::FakeOwner owner(1, {100, 100, 40, 40});
    editor.SetOwner(owner);
    Tick(editor, IModulationEditor::kOpenTimer, 50);
    ASSERT_TRUE(editor.isVisible());
    const juce::Rectangle<int> placed = editor.getBounds();
    // If placing left the declared bounds unchanged, the later comparisons could not tell a placed
    // editor from an unplaced one.
    ASSERT_NE(placed, declared);

    // The pointer has moved from the owner onto the editor when the delay ends.
    editor.CloseComponent();
    // Closing does not put the bounds back, so they are reset here to make the second placement
    // visible.
    editor.setBounds(declared);
    // With the owner no longer hovered, the editor's own hover is the one reason left for the
    // delay to show it.
    owner.mMouseOver = false;
    editor.SetOwner(owner);
    editor.EditorEntered();
    EXPECT_EQ(editor.getBounds(), declared) << "entering opens the editor but does not place it";
    Tick(editor, IModulationEditor::kOpenTimer, 50);
    EXPECT_EQ(editor.getBounds(), placed);
}

// The close delay is run twice over the same state, once with the editor hidden and once shown.
// The second run shows that there really was something to prune, so the empty log of the first run
// means that closing was skipped.
TEST_F(ModulationHovers, ACloseDelayEndingOnAHiddenEditorClosesNothing)
{
    ASSERT_EQ(Build(HoverGui::Gui()), "");
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    // Source 1 on destination 2 with a sidechain, shown; its amount then goes back to rest, so
    // closing the editor prunes the sidechain.
    constexpr int cell = 1 + 4 * 2;
    // Matrix parameters are laid out as source + 4 * destination, which makes this cell 1 + 4 * 2
    // = 9. The same offset is added to every matrix base id below.
    mModel.mValues[HoverGui::kMatrixAmount + cell] = 0.7f;
    mModel.mValues[HoverGui::kSidechain + cell] = 0.75f;
    mModel.mValues[HoverGui::kSidechainAmount + cell] = 0.6f;
    test::FakeOwner owner(2, {300, 200, 60, 60});
    editor.SetOwner(owner);
    Tick(editor, IModulationEditor::kOpenTimer, 50);
    ASSERT_TRUE(editor.isVisible());
    // The sidechain amount rests at 0.5. Changing it while the editor is open prunes nothing yet,
    // as that waits for the close.
    mModel.mValues[HoverGui::kSidechainAmount + cell] = 0.5f;
    // Empties the log of model edits, so that the checks below see just what the close delay
    // causes.
    Take();

    // Hidden some other way before the delay ends: not closed again.
    owner.mMouseOver = false;
    // setVisible is used instead of CloseComponent because the latter would run the closing work
    // itself and spoil the check.
    editor.setVisible(false);
    editor.OwnerLeft();
    Tick(editor, IModulationEditor::kCloseTimer, 50);
    EXPECT_TRUE(Take().empty());
    // Shown, the same delay closes it.
    editor.setVisible(true);
    // The first delay has already been used up, so leaving the owner again is what starts a new
    // one.
    editor.OwnerLeft();
    Tick(editor, IModulationEditor::kCloseTimer, 50);
    EXPECT_FALSE(editor.isVisible());
    // Pruning is one complete edit gesture that sets the sidechain choice to 0, meaning no source.
    // Its id 1049 is the base 1040 plus cell 9.
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 1049", "set 1049 0", "end 1049"}));
}

// Source 2 is wrapped in two nested panels while source 0 stays where the fixture puts it. Both
// must find the same container, so the lookup cannot depend on a source being a direct child.
TEST_F(ModulationHovers, TheContainerReachesSourcesNestedInPanels)
{
    // The element's own text serves both as the search text and as the inner content, so the
    // source itself is unchanged and only its depth differs.
    const std::string source = HoverGui::Source(2);
    ASSERT_EQ(Build(GuiWith(source, "<smartcomponent title=\"Panel\" x=\"20\" y=\"30\" w=\"300\" h=\"100\">"
                                    "<smartcomponent title=\"Inner\" x=\"0\" y=\"0\" w=\"300\" h=\"100\">" +
                                        source + "</smartcomponent></smartcomponent>")),
              "");
    auto& container = Widget<DraggableModulationContainer>("Mods");
    EXPECT_EQ(Src(2).GetContainer(), &container);
    EXPECT_EQ(Src(0).GetContainer(), &container);
}

TEST_F(ModulationHovers, NamesAndDimensionsComeThroughConstantsAndThePredefinedStyle)
{
    // These declarations go in ahead of the interface. The style's src-limit of 2 differs on
    // purpose from the fixture's 3, so reading the wrong one would show.
    const std::string head = "<constants><double name=\"SOURCES\" value=\"4\"/>"
                             "<string name=\"DENAME\" value=\"DE\"/><string name=\"SENAME\" value=\"SE\"/>"
                             "<string name=\"NAMES\" value=\"A,B,C\"/></constants>"
                             "<predefined-styles><predefined-style title=\"dims\" src-limit=\"2\" nb-dest=\"3\"/>"
                             "</predefined-styles>";
    // The style is attached first, and the explicit attributes are then taken out below. Left in
    // place, they could supply the dimensions themselves and the style would not be tested.
    std::string xml = GuiWith("title=\"SE\" hide=\"1\"", "title=\"SE\" hide=\"1\" predefined-style=\"dims\"");
    // The source editor takes "nb-src" from a constant and the rest from its style.
    xml = Replaced(xml, " nb-src=\"4\" nb-dest=\"3\" src-limit=\"3\"", " nb-src=\"SOURCES\"");
    // The names use the ${...} form inside a string attribute, whereas nb-src takes the bare name
    // of a numeric constant.
    xml = Replaced(xml, "destination-editor-name=\"DE\"", "destination-editor-name=\"${DENAME}\"");
    xml = Replaced(xml, "dest-names=\"A,B,C\" source-editor-name=\"SE\"",
                   "dest-names=\"${NAMES}\" source-editor-name=\"${SENAME}\"");
    ASSERT_EQ(Build(xml, 800, 600, head), "");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    EXPECT_EQ(editor.mNbSrc, 4u);
    EXPECT_EQ(editor.mSrcLimit, 2u);
    EXPECT_EQ(editor.mNbDest, 3u);
    // The number of knobs follows src-limit, not the number of sources: there are four sources but
    // two positions to show them in.
    EXPECT_EQ(editor.GetAmountKnobs().size(), 2u) << "two positions";
    auto& destinations = Widget<DestinationEditorWithSlots>("DE");
    EXPECT_EQ(Src(0).GetDestinationEditor(), &destinations);
    EXPECT_EQ(destinations.GetSourceEditor(), &editor);
    // Source 1 is put on destination 2, so a destination editor owned by source 1 must show the
    // third entry of "A,B,C" in its first row. That traces the names list through its constant as
    // well.
    AssignSlot(2, 0, 1);
    test::FakeOwner owner(1, {100, 10, 40, 40});
    destinations.LinkOwner(owner);
    destinations.ShowForOwner();
    ASSERT_TRUE(destinations.isVisible());
    EXPECT_EQ(destinations.GetRows()[0].mText->GetText(), "C");
}

// The owner spans x 100 to 140 and ends at y 140. One knob of 40 with margins of 5 makes a 50 wide
// editor, centred at 120 - 25 = 95 and overlapping the owner's bottom by one pixel, at 139. A
// background adds 15 on each side: 80 wide, at 80 and 124. The background itself then lands at 95,
// 139, so the visible panel stays in the same place.
TEST_F(ModulationHovers, TheSourceEditorLaysItsKnobsOutInsideItsBackground)
{
    // The two groups of knobs must be joined exactly as they stand in the fixture, because the
    // pair is searched for as one piece of text and moved into the background.
    const std::string knobs = HoverGui::Knobs("SE Amount ", 900) + HoverGui::Knobs("SE Sidechain ", 901);
    struct Case
    {
        const char* what;
        std::string xml;
        // The editor's bounds are in its parent's coordinates and the background's are in the
        // editor's. An empty background marks the case that has none.
        juce::Rectangle<int> editor, background;
    } cases[] = {
        // Without a background the margin around it is 0 whatever "bg-margin" says.
        {"none", GuiWith("margin=\"5\"", "margin=\"5\" bg-margin=\"15\""), {95, 139, 50, 50}, {}},
        // The default margin of 15 around it.
        {"background", GuiWith(knobs, "<smartcomponent title=\"SE Background\" x=\"0\" y=\"0\" w=\"200\" h=\"200\">" +
                                          knobs + "</smartcomponent>"),
         {80, 124, 80, 80}, {15, 15, 50, 50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The interface is rebuilt for each case, so the widgets are looked up again after it and
        // no reference is carried over from the previous pass.
        ASSERT_EQ(Build(c.xml), "");
        AssignSlot(1, 0, 0);
        auto& editor = Widget<SourceEditorWithSlots>("SE");
        test::FakeOwner owner(1, {100, 100, 40, 40});
        editor.LinkOwner(owner);
        editor.ShowForOwner();
        ASSERT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.getBounds(), c.editor);
        SoftKnob& knob = *editor.GetAmountKnobs()[0];
        // The position is relative to the knob's parent, which is the editor in one case and the
        // background in the other. That is why the same point holds for both.
        EXPECT_EQ(knob.getPosition(), juce::Point<int>(5, 5));
        if (c.background.isEmpty())
        {
            EXPECT_EQ(knob.getParentComponent(), &editor);
            EXPECT_EQ(editor.GetZones()[0]->getParentComponent(), &editor);
            continue;
        }
        auto& background = Widget<SmartComponent>("SE Background");
        EXPECT_EQ(background.getBounds(), c.background);
        EXPECT_EQ(knob.getParentComponent(), &background);
        EXPECT_EQ(editor.GetZones()[0]->getParentComponent(), &background) << "the zones go into the background";
        // Zone names start with the editor's title, "SE", directly followed by "Drop Amount" and a
        // position counted from 1.
        EXPECT_EQ(editor.GetZones()[0]->getName(), "SEDrop Amount 1");
        EXPECT_EQ(editor.GetZones()[0]->GetZoneElement()->getName(), "SEDrop Amount 1 Zone");
    }
}

// The matrix editor "SM": source 1 on destination 2 with source 2 as its sidechain.
TEST_F(ModulationHovers, ASidechainKnobSitsUnderItsAmountKnobAndLeavingPrunesIt)
{
    // The tooltips are indexed by source, so source 1 reads "Env" and source 2, the sidechain,
    // reads "Rnd". The attribute is slipped in just before an existing one of the matrix editor.
    ASSERT_EQ(Build(GuiWith("sidechain-zone-bg-color", "src-tooltips=\"LFO,Env,Rnd,Seq\" sidechain-zone-bg-color")), "");
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    constexpr int cell = 1 + 4 * 2;
    mModel.mValues[HoverGui::kMatrixAmount + cell] = 0.7f;
    mModel.mValues[HoverGui::kSidechain + cell] = 0.75f; // choice 3: source 2
    mModel.mValues[HoverGui::kSidechainAmount + cell] = 0.6f;
    test::FakeOwner owner(2, {300, 100, 60, 60});
    editor.LinkOwner(owner);
    const juce::Colour blue(0xff0000ffu);
    // The switch goes on and then off on the same editor, so the second pass also shows that
    // calling ShowForOwner again refreshes the colour of a knob that is already up.
    for (const auto& [switchValue, colour] : {std::pair{1.0f, blue}, std::pair{0.0f, blue.withAlpha(SourceEditorBase::kDimmedAlpha)}})
    {
        SCOPED_TRACE(switchValue);
        mModel.mValues[HoverGui::kSidechainSwitch + cell] = switchValue;
        editor.ShowForOwner();
        ASSERT_TRUE(editor.isVisible());
        // Knobs of 40 and 20, margin 5: one row, and one sidechain line under it.
        EXPECT_EQ(editor.getBounds().getHeight(), 70);
        SoftKnob& amount = *editor.GetAmountKnobs()[0];
        SoftKnob& sidechain = *editor.GetSidechainKnobs()[0];
        EXPECT_EQ(amount.getBounds(), juce::Rectangle<int>(5, 5, 40, 40));
        // The smaller knob is centred under the larger one: x is 5 + (40 - 20) / 2 = 15 and y is 5
        // + 40 = 45. With its height of 20 and the bottom margin of 5 that gives the editor's 70.
        EXPECT_EQ(sidechain.getBounds(), juce::Rectangle<int>(15, 45, 20, 20));
        EXPECT_TRUE(sidechain.isVisible());
        EXPECT_EQ(sidechain.GetParamIdFromIdx(0), HoverGui::kSidechainAmount + cell);
        EXPECT_EQ(amount.mTooltipTemplate, "Env: @");
        EXPECT_EQ(sidechain.mTooltipTemplate, "Rnd SC: @");
        EXPECT_EQ(sidechain.Foreground().GetColour().getARGB(), colour.getARGB()) << "dimmed when switched off";
    }

    // Hovering the amount knob flags its source and its sidechain's source.
    test::EmissionLog highlight;
    highlight.Listen(editor, "SrcAssignedToCurrentDst");
    SoftKnob& knob = *editor.GetAmountKnobs()[0];
    editor.onSmartComponentMouseEnter(&knob, MouseOn(knob, {5, 5}, {5, 5}, {}));
    // The first number is the flag and the second the source: (1,1) is the amount's source and
    // (1,2) its sidechain's. The order of the emissions is checked too.
    EXPECT_EQ(highlight.Take(), (std::vector<std::string>{"SrcAssignedToCurrentDst(0,0)", "SrcAssignedToCurrentDst(1,1)",
                                                          "SrcAssignedToCurrentDst(1,2)"}));
    editor.onSmartComponentMouseExit(&knob, MouseOn(knob, {50, 5}, {5, 5}, {}));

    // The sidechain amount back at rest: leaving the editor prunes the sidechain.
    mModel.mValues[HoverGui::kSidechainAmount + cell] = 0.5f;
    Take();
    // The hover is entered first so that there is one to leave. No timer is ticked after
    // EditorLeft, so this path prunes at once, unlike OwnerLeft, which waits for the close delay.
    editor.EditorEntered();
    editor.EditorLeft({10, 10});
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 1049", "set 1049 0", "end 1049"}));
}

// "Dest1" (destination 2) is the owner of "SM": hovering a knob shows its assignment on the
// destination's display after the delay; leaving the knob clears it.
TEST_F(ModulationHovers, HoveringAnAmountKnobShowsItsAssignmentOnTheDestination)
{
    ASSERT_EQ(Build(HoverGui::Gui()), "");
    constexpr int cell = 1 + 4 * 2;
    mModel.mValues[HoverGui::kMatrixAmount + cell] = 0.7f;
    auto& dest = Widget<ModulationDragDestComponent>("Dest1");
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    WithModulationDisplay& display = *dest.GetModulationDisplays()[0];
    // Here the owner is a real destination. Entering its group is what links the editor and starts
    // its open delay, so no FakeOwner is needed.
    dest.GroupEntered();
    Tick(editor, IModulationEditor::kOpenTimer, 50);
    ASSERT_TRUE(editor.isVisible());
    // Clears whatever opening the editor may have put on the display, so that the assignment seen
    // later can come just from hovering the knob.
    dest.ClearModulationDisplays();
    ASSERT_FALSE(display.mAssigned);

    SoftKnob& knob = *editor.GetAmountKnobs()[0];
    editor.onSmartComponentMouseEnter(&knob, MouseOn(knob, {5, 5}, {5, 5}, {}));
    // One millisecond short of the delay of 100. The next tick adds the last one, which pins the
    // limit from both sides.
    Tick(editor, SourceEditorBase::kAmountHoverTimer, 99);
    EXPECT_FALSE(display.mAssigned);
    Tick(editor, SourceEditorBase::kAmountHoverTimer, 1);
    EXPECT_TRUE(display.mAssigned);
    EXPECT_EQ(display.GetAmountId(), HoverGui::kMatrixAmount + cell);
    // Green is the colour of source 1 in the fixture.
    EXPECT_EQ(display.mModColour, juce::Colour(0xff00ff00u));
    // Leaving clears the display directly, with no tick in between.
    editor.onSmartComponentMouseExit(&knob, MouseOn(knob, {50, 5}, {5, 5}, {}));
    EXPECT_FALSE(display.mAssigned);
    dest.GroupLeft();
}

// The hovered assignment's activation parameter is bound on the destination's display, and the
// display is bipolar as the assignment's source is.
TEST_F(ModulationHovers, TheHoveredAssignmentBindsItsActivationAndBipolarFlagOnTheDestination)
{
    constexpr int cell = 1 + 4 * 2;
    // A base id for the activations, apart from the fixture's other ids. With cell 9 the hovered
    // assignment's activation is 1109.
    constexpr std::int32_t activated = 1100;
    // src-bipolar is read from the XML, so each value needs its own build. Checking both shows
    // that the flag is taken from the source and is not just a default.
    for (const auto& [bipolarSources, bipolar] : {std::pair{"1", true}, std::pair{"0", false}})
    {
        SCOPED_TRACE(bipolarSources);
        std::string xml = GuiWith("title=\"SM\" hide", std::string("title=\"SM\" src-bipolar=\"") + bipolarSources +
                                                          "\" hide");
        const std::string first = test::Param("first-amount", HoverGui::kMatrixAmount);
        xml = Replaced(xml, first, first + test::Param("first-activated", activated));
        // The destination's knob also needs an activation parameter of its own. Without it the
        // display would have no secondary parameter to bind, and the index asserted below would be
        // negative.
        const std::string amount = test::Param("mod-amount", 511);
        xml = Replaced(xml, amount, amount + test::Param("mod-activated", 530));
        ASSERT_EQ(Build(xml), "");
        mModel.mValues[HoverGui::kMatrixAmount + cell] = 0.7f;
        mModel.mValues[activated + cell] = 1.0f;
        auto& dest = Widget<ModulationDragDestComponent>("Dest1");
        auto& editor = Widget<SourceEditorWithMatrix>("SM");
        auto& destKnob = Widget<SoftKnob>("Dest1 Knob");
        WithModulationDisplay& display = *dest.GetModulationDisplays()[0];
        ASSERT_GE(display.GetSecondaryParamIndex(), 0);
        dest.GroupEntered();
        Tick(editor, IModulationEditor::kOpenTimer, 50);
        ASSERT_TRUE(editor.isVisible());
        dest.ClearModulationDisplays();
        SoftKnob& knob = *editor.GetAmountKnobs()[0];
        editor.onSmartComponentMouseEnter(&knob, MouseOn(knob, {5, 5}, {5, 5}, {}));
        Tick(editor, SourceEditorBase::kAmountHoverTimer, 100);
        ASSERT_TRUE(display.mAssigned);
        // The slot was declared with id 530, and after the hover it must point to 1100 + 9 = 1109.
        // The index comes from the display, but the binding is read from the destination's knob.
        EXPECT_EQ(destKnob.GetParamIdFromIdx(display.GetSecondaryParamIndex()), activated + cell);
        EXPECT_EQ(display.mAmountBipolar, bipolar);
        editor.onSmartComponentMouseExit(&knob, MouseOn(knob, {50, 5}, {5, 5}, {}));
        dest.GroupLeft();
    }
}

// The background's rim and corners are declared at scale 1 and follow the UI scale.
TEST_F(ModulationHovers, TheSourceEditorsBackgroundRimAndCornersFollowTheUiScale)
{
    const std::string knobs = HoverGui::Knobs("SE Amount ", 900) + HoverGui::Knobs("SE Sidechain ", 901);
    ASSERT_EQ(Build(GuiWith(knobs, "<smartcomponent title=\"SE Background\" x=\"0\" y=\"0\" w=\"200\" h=\"200\""
                                   " border=\"1\" border-thickness=\"3\" rounded-corners-size=\"4\">" +
                                       knobs + "</smartcomponent>")),
              "");
    AssignSlot(1, 0, 0);
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    auto& background = Widget<SmartComponent>("SE Background");
    test::FakeOwner owner(1, {100, 100, 40, 40});
    editor.LinkOwner(owner);
    // The root keeps a pointer to this local object, so it is detached at the end of the test,
    // before the object goes out of scope.
    GLRenderState state;
    // Going up to 2 and back to 1 shows that scaling starts from the declared values: the rim goes
    // 3, 6, 3 and the corners 4, 8, 4. Scaling the current value again would not return to the
    // start.
    for (const float scale : {2.0f, 1.0f})
    {
        SCOPED_TRACE(scale);
        state.mUIScale = scale;
        mRoot.SetRenderState(&state);
        // The new scale is applied while the editor is being shown, so it must be shown again
        // after each change.
        editor.ShowForOwner();
        ASSERT_TRUE(editor.isVisible());
        EXPECT_FLOAT_EQ(background.Border().GetThickness(), 3.0f * scale);
        EXPECT_FLOAT_EQ(background.GetRoundedCornersSize(), 4.0f * scale);
    }
    mRoot.SetRenderState(nullptr);
}

// "SE" with two fixed placeholders, the second hidden.
TEST_F(ModulationHovers, VisiblePlaceholdersFollowTheAssignments)
{
    // The placeholders are added after the amount knobs and declared at 9 by 9, a size no knob
    // has, so one that was laid out can be told from one that was left alone.
    const std::string knobs = HoverGui::Knobs("SE Amount ", 900);
    ASSERT_EQ(Build(GuiWith(knobs, knobs + "<smartcomponent title=\"SE Fixed Modulation Placeholder 1\" x=\"0\" y=\"0\" "
                                           "w=\"9\" h=\"9\"/><smartcomponent title=\"SE Fixed Modulation Placeholder "
                                           "2\" hide=\"1\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>")),
              "");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    auto& shown = Widget<SmartComponent>("SE Fixed Modulation Placeholder 1");
    auto& hidden = Widget<SmartComponent>("SE Fixed Modulation Placeholder 2");
    test::FakeOwner owner(1, {100, 100, 40, 40});
    editor.LinkOwner(owner);
    // Nothing assigned: the placeholder alone opens the editor.
    editor.ShowForOwner();
    ASSERT_TRUE(editor.isVisible());
    // A placed placeholder takes the size of a knob, 40 by 40, and fills the first free position.
    EXPECT_EQ(shown.getBounds(), juce::Rectangle<int>(5, 5, 40, 40));
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(95, 139, 50, 50));
    // One assignment: the placeholder comes after it; the hidden one is not placed.
    AssignSlot(1, 0, 0);
    editor.ShowForOwner();
    EXPECT_EQ(editor.GetAmountKnobs()[0]->getBounds(), juce::Rectangle<int>(5, 5, 40, 40));
    EXPECT_EQ(shown.getBounds(), juce::Rectangle<int>(45, 5, 40, 40));
    EXPECT_NE(hidden.getWidth(), 40) << "not placed";
    EXPECT_FALSE(hidden.isVisible());
    // Two positions make the width 5 + 40 + 40 + 5 = 90, and centring on the owner's middle at 120
    // gives x = 120 - 45 = 75. A hidden placeholder that took up room would widen this.
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(75, 139, 90, 50));
}

TEST_F(ModulationHovers, DestinationRowsWithoutEntryCloseAndTheOffsetFollowsTheScale)
{
    ASSERT_EQ(Build(GuiWith("dest-names=\"A,B,C\"", "dest-names=\"A,B,C\" offset-x-from-source=\"10\"")), "");
    auto& editor = Widget<DestinationEditorWithSlots>("DE");
    // Source 2 drives destinations 0 and 1, which gives two rows for the owner of source 2.
    AssignSlot(0, 0, 2);
    AssignSlot(1, 0, 2);
    test::FakeOwner owner(2, {100, 10, 40, 40});
    editor.LinkOwner(owner);
    editor.ShowForOwner();
    ASSERT_TRUE(editor.isVisible());
    ASSERT_EQ(editor.GetRows().size(), 2u);
    EXPECT_TRUE(editor.GetRows()[1].mContainer->isVisible());
    // The offset is counted from the owner's left edge, 100 + 10 = 110, and the editor starts at
    // the owner's bottom, 10 + 40 = 50. At scale 2 the offset becomes 20 and x becomes 120, while
    // y does not move.
    EXPECT_EQ(editor.getPosition(), juce::Point<int>(110, 50));

    // One destination left: the second row closes; at UI scale 2 the offset doubles.
    AssignSlot(1, 0, 2, 0.5f);
    GLRenderState state;
    state.mUIScale = 2.0f;
    mRoot.SetRenderState(&state);
    editor.ShowForOwner();
    EXPECT_TRUE(editor.GetRows()[0].mContainer->isVisible());
    EXPECT_FALSE(editor.GetRows()[1].mContainer->isVisible());
    EXPECT_EQ(editor.getPosition(), juce::Point<int>(120, 50));
    // Detached before the next build, and before the local state goes away.
    mRoot.SetRenderState(nullptr);

    // A source editor name that names another kind of element gives none.
    ASSERT_EQ(Build(GuiWith("dest-names=\"A,B,C\" source-editor-name=\"SE\"",
                            "dest-names=\"A,B,C\" source-editor-name=\"T0\"")), "");
    // The build still succeeds with such a name; the link is simply left null, so users of
    // GetSourceEditor must allow for that.
    EXPECT_EQ(Widget<DestinationEditorWithSlots>("DE").GetSourceEditor(), nullptr);
}

TEST_F(ModulationHovers, ASidechainChoiceOpensAndColoursTheAmountsBorder)
{
    // Five items make the normalised steps 1/4 wide, so 0.5 is choice 2. Choice 0 is no source,
    // which makes choice 2 source 1.
    mModel.mItems[950] = 5;
    ASSERT_EQ(Build(GuiWith("<softbar title=\"DE Dest 1 Amount\" param=\"902\" x=\"40\" y=\"0\" w=\"80\" h=\"20\"/>",
                            "<softbar title=\"DE Dest 1 Amount\" param=\"902\" x=\"40\" y=\"0\" w=\"40\" h=\"20\"/>"
                            "<softbar title=\"DE Dest 1 Sidechain Source\" param=\"950\" x=\"80\" y=\"0\" w=\"20\" "
                            "h=\"20\"/><softbar title=\"DE Dest 1 Sidechain Amount\" param=\"951\" x=\"100\" y=\"0\" "
                            "w=\"20\" h=\"20\"/><smartcomponent title=\"DE Dest 1 Sidechain Amount Border\" x=\"100\" "
                            "y=\"0\" w=\"20\" h=\"20\"/>")),
              "");
    auto& editor = Widget<DestinationEditorWithSlots>("DE");
    const DestinationRow& row = editor.GetRows()[0];
    ASSERT_NE(row.mSidechainAmountBorder, nullptr);
    // Shown by hand first, so that the check for a hidden border depends on the update and not on
    // how it started.
    row.mSidechainAmountBorder->setVisible(true);
    mModel.mValues[950] = 0.0f;
    // The row is updated directly, without linking an owner or showing the editor, so the border
    // depends on the parameter's value alone.
    editor.UpdateSidechainAmount(row);
    EXPECT_FALSE(row.mSidechainAmountBorder->isVisible()) << "no sidechain source";
    mModel.mValues[950] = 0.5f; // choice 2: source 1
    editor.UpdateSidechainAmount(row);
    EXPECT_TRUE(row.mSidechainAmountBorder->isVisible());
    // The border takes the colour of the chosen sidechain source, here the green of source 1.
    EXPECT_EQ(row.mSidechainAmountBorder->Border().GetColour(), juce::Colour(0xff00ff00u));
}

// The matrix destination editor binds each row's switch to its assignment's activation and its
// own switch to the source's.
TEST_F(ModulationHovers, TheDestinationEditorBindsTheRowAndSourceSwitches)
{
    // The ids declared on the row's widgets, 902 and 991, are placeholders that the editor
    // replaces once it is shown for an owner.
    const std::string row = "<smartcomponent title=\"DM Dest 1 Container\" x=\"0\" y=\"0\" w=\"120\" h=\"20\">"
                            "<smartcomponent title=\"DM Dest 1 Text\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"
                            "<softbar title=\"DM Dest 1 Amount\" param=\"902\" x=\"40\" y=\"0\" w=\"40\" h=\"20\"/>"
                            "<buttoncontrolled title=\"DM Dest 1 OffOn\" param=\"991\" x=\"80\" y=\"0\" w=\"20\" h=\"20\"/>"
                            "</smartcomponent>";
    // This editor is built from its own XML instead of the fixture's. Amounts start at 1000,
    // assignment activations at 1020 and source activations at 1300.
    ASSERT_EQ(Build("<destination-editor-with-matrix title=\"DM\" x=\"0\" y=\"0\" w=\"120\" h=\"40\" nb-src=\"4\" "
                    "nb-dest=\"3\" dest-names=\"a,b,c\">" +
                    test::Param("first-amount", 1000) + test::Param("first-activated", 1020) +
                    test::Param("first-source-activated", 1300) + row +
                    "<buttoncontrolled title=\"DM OffOn\" param=\"990\" x=\"0\" y=\"20\" w=\"20\" h=\"20\"/>"
                    "</destination-editor-with-matrix>"),
              "");
    auto& editor = Widget<DestinationEditorWithMatrix>("DM");
    mModel.mValues[1000 + 1 + 4 * 2] = 0.7f; // source 1 on destination 2
    test::FakeOwner owner(1, {10, 10, 40, 40});
    editor.LinkOwner(owner);
    editor.ShowForOwner();
    ASSERT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.GetRows()[0].mText->GetText(), "c");
    // The cast is to a reference, so a widget that is not bound to parameters throws std::bad_cast
    // instead of passing a null pointer on.
    const auto boundTo = [this](const std::string& name)
    { return dynamic_cast<IViewControlled&>(Widget<SmartComponent>(name)).GetParamIdFromIdx(0); };
    // The row's switch uses the matrix cell, 1020 + 9 = 1029. The editor's own switch depends on
    // the source alone, so below it is 1300 + 1 = 1301.
    EXPECT_EQ(boundTo("DM Dest 1 OffOn"), 1020 + 1 + 4 * 2);
    EXPECT_EQ(boundTo("DM OffOn"), 1301);
}

TEST_F(ModulationHovers, TheDisplayFollowsTheHoverOnlyWhenAskedAndOnlyOverTheSource)
{
    // Source 0 does not show its display on hover.
    ASSERT_EQ(Build(GuiWith("show-display-comp-on-hover=\"1\"", "show-display-comp-on-hover=\"0\"")), "");
    // The attribute is switched off at its first match, which belongs to source 0; source 1 keeps
    // it and serves as the counterpart below.
    ModulationDragSource& quiet = Src(0);
    auto& quietDisplay = Widget<ModulationDragSourceDisplay>("Src0 Display");
    quiet.mouseEnter(MouseOn(quiet, {5, 5}, {5, 5}, {}));
    quiet.GroupEntered();
    EXPECT_FALSE(quietDisplay.isVisible()) << "entered";
    StartDragging(quiet);
    ASSERT_TRUE(quiet.IsDragging());
    EXPECT_FALSE(quietDisplay.isVisible()) << "dragged";
    quiet.mouseUp(MouseOn(quiet, {5, 5}, {5, 5}));
    EXPECT_FALSE(quietDisplay.isVisible()) << "released over the source";

    // Source 1 shows it, and reopens it on release only while the pointer is over its group.
    ModulationDragSource& shown = Src(1);
    auto& display = Widget<ModulationDragSourceDisplay>("Src1 Display");
    shown.mouseEnter(MouseOn(shown, {5, 5}, {5, 5}, {}));
    EXPECT_TRUE(display.isVisible());
    StartDragging(shown);
    EXPECT_FALSE(display.isVisible());
    // The pointer did enter the source itself, but its group was not entered, and the group's
    // hover is what decides whether the display comes back after a drag.
    shown.mouseUp(MouseOn(shown, {5, 5}, {5, 5}));
    EXPECT_FALSE(display.isVisible()) << "released away from the source";
    shown.GroupEntered();
    StartDragging(shown);
    shown.mouseUp(MouseOn(shown, {5, 5}, {5, 5}));
    EXPECT_TRUE(display.isVisible()) << "released over the source";
}

// The steps run on one source and each starts from the state the previous one left, so their order
// matters. The expected cursor alternates between the two, which means that every step after the
// first must really change it.
TEST_F(ModulationHovers, TheSourcesCursorShowsWhereItCanBeDragged)
{
    ASSERT_EQ(Build(HoverGui::Gui()), "");
    ModulationDragSource& source = Src(0);
    const juce::MouseCursor hand(juce::MouseCursor::DraggingHandCursor), normal(juce::MouseCursor::NormalCursor);
    const struct
    {
        const char* step;
        std::function<void()> run;
        // A reference to one of the two cursors declared above, which outlive the table.
        const juce::MouseCursor& cursor;
    } steps[] = {
        {"enter", [&] { source.mouseEnter(MouseOn(source, {5, 5}, {5, 5}, {})); }, hand},
        {"exit", [&] { source.mouseExit(MouseOn(source, {50, 5}, {5, 5}, {})); }, normal},
        {"group entered", [&] { source.GroupEntered(); }, hand},
        {"group left", [&] { source.GroupLeft(); }, normal},
        {"drag started", [&] { StartDragging(source); }, hand},
        {"drag ended away", [&] { source.OnDragEnded(); }, normal},
    };
    for (const auto& s : steps)
    {
        s.run();
        EXPECT_TRUE(source.getMouseCursor() == s.cursor) << s.step;
    }
}

// The extra element lands in a drag source that already has a display. Build returns the error as
// text, where a successful build returns an empty string, and both the message and the reporting
// method are checked.
TEST_F(ModulationHovers, SeveralDisplaysInASourceFailWithTheirLocation)
{
    ExpectLocatedText(Build(HoverGui::Gui("<modulation_drag_source_display title=\"Second\" x=\"0\" y=\"0\" w=\"9\" "
                                          "h=\"9\"/>")),
                      "[XML] Error on parse file gui.xml : [ModulationDragSource] Several ModulationDragSourceDisplay "
                      "have been defined inside the dragsource. There must be only one",
                      "Corvane::JuceCorvaneLib::ModulationDragSource::UpdateAfterChildrenLoading");
}

} // namespace
