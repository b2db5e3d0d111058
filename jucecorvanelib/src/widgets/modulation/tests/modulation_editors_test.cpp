// The modulation editors on the real builder: the hover delays of the editor base, the source
// editor's layouts, colours and signals, the destination editor's groups, rows and placement,
// and the slot and matrix parameter layouts behind them.

#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"

#include "jucecorvanelib/src/widgets/modulation/tests/helpers/ModulationTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/log/CLog.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::EmissionLog;
using test::FakeOwner;
using test::Param;

namespace
{

// Slots: destination d's first amount at 100 + 10 d and its source choice at 200 + 10 d; slot s adds s.
constexpr std::int32_t kAmount = 100, kChoice = 200;
// Each entry is ten characters long, so entry and comma take 11. ColoursFor relies on this fixed
// width, and a colour written in another length would cut the list in the wrong place.
constexpr const char* kColours = "0xffff0000,0xff00ff00,0xff0000ff,0xffffff00,0xff00ffff,0xffff00ff,0xff808080";

// Defaults for the XML of SlotsSourceEditor. Tests override single fields with designated
// initialisers, which must follow the declaration order here, so a new field has to go where the
// existing calls still compile.
struct SlotsEditor
{
    int nbSrc = 4;
    int nbDest = 3;
    int srcLimit = 3;
    // Number of amount knob elements written into the XML. It is independent of srcLimit, so a
    // test that changes the number of positions has to change both.
    int knobs = 3;
    // Raw attribute text pasted into the opening tag after src-colors. It needs its own name and
    // quotes, for instance max-knob-per-row="0".
    std::string attributes = "";
    bool sidechains = false;
};

// Cuts the first `count` colours off the list without a trailing comma: 4 gives 4 * 11 - 1 = 43
// characters, which is four colours and three commas. The count has to be 1 to 7. With 0 the
// unsigned length wraps round and the whole list comes back, and above 7 there are simply no more
// colours to return.
std::string ColoursFor(int count)
{
    return std::string(kColours).substr(0, static_cast<std::size_t>(count) * 11 - 1);
}

// Writes softknobs titled prefix plus 1 to `count`. All of them sit at 0,0 and share one
// parameter, so a different position or parameter id seen later in a test was set by the editor's
// own layout.
std::string Knobs(const std::string& prefix, int count, std::int32_t param)
{
    std::string xml;
    for (int j = 1; j <= count; ++j)
        xml += "<softknob title=\"" + prefix + std::to_string(j) + "\" param=\"" + std::to_string(param) +
               "\" x=\"0\" y=\"0\" w=\"40\" h=\"40\"/>";
    return xml;
}

// Declares two parameters per destination, namely the ids of its first amount and its first source
// choice. Three destinations therefore give six parameters, the count that the layout without
// switches accepts. The ids of the further slots are not declared; the editor derives them by
// adding the slot number.
std::string SlotParams(int nbDest)
{
    std::string xml;
    for (int d = 0; d < nbDest; ++d)
        xml += test::Param("dest" + std::to_string(d) + "-amount-first", kAmount + 10 * d) +
               test::Param("dest" + std::to_string(d) + "-src-first", kChoice + 10 * d);
    return xml;
}

/// "SE": knobs of 40, margin 5, no gap, no background.
std::string SlotsSourceEditor(const SlotsEditor& e)
{
    return "<source-editor-with-slots title=\"SE\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" nb-src=\"" +
           std::to_string(e.nbSrc) + "\" nb-dest=\"" + std::to_string(e.nbDest) + "\" src-limit=\"" +
           std::to_string(e.srcLimit) + "\" knob-size=\"40\" sidechain-knob-size=\"20\" margin=\"5\" src-colors=\"" +
           ColoursFor(e.nbSrc) + "\" " + e.attributes + ">" + SlotParams(e.nbDest) + Knobs("SE Amount ", e.knobs, 900) +
           (e.sidechains ? Knobs("SE Sidechain ", e.knobs, 901) : "") + "</source-editor-with-slots>";
}

// Fixture shared by the tests. The editors read their state from mModel, and the values in it
// outlast a second Build within one test, so an assignment made for the first editor is still
// there for the next.
class ModulationEditors : public test::ModulationTestGui
{
protected:
    /// Slot s of destination d modulated by `source` with `amount`.
    void Assign(int d, int s, int source, float amount, int nbSrc = 4)
    {
        // Choice 0 means no source, so source n is choice n + 1 of nbSrc + 1 items. Normalised to
        // 0..1 that is (n + 1) / nbSrc: source 1 of 4 gives 2 / 4 = 0.5. nbSrc must match the
        // editor's nb-src, or the value lands on another source.
        mModel.mValues[kChoice + 10 * d + s] = static_cast<float>(source + 1) / static_cast<float>(nbSrc);
        // The amount is normalised with its centre at 0.5. A slot at exactly 0.5 counts as
        // unassigned even if a source is chosen, which the tests use to empty a slot; 0.7 and 0.3
        // both count as modulation.
        mModel.mValues[kAmount + 10 * d + s] = amount;
    }
    // Gives each choice parameter its number of items, one for "no source" and one per source, so
    // that a normalised value can be turned back into a choice. The ids leave room for ten slots
    // per destination; a larger srcLimit would run into the next destination's ids.
    void ChoiceItems(int nbDest, int srcLimit, int nbSrc)
    {
        for (int d = 0; d < nbDest; ++d)
            for (int s = 0; s < srcLimit; ++s)
                mModel.mItems[kChoice + 10 * d + s] = nbSrc + 1;
    }
    // Looks the editor up by title at each call. After another Build the reference has to be
    // fetched again, because the XML has been built into new components.
    SourceEditorWithSlots& SourceEditor() { return Widget<SourceEditorWithSlots>("SE"); }
    static juce::Rectangle<int> Bounds(const juce::Component& c) { return c.getBounds(); }
};

TEST_F(ModulationEditors, EditorOpensAndClosesOnTheHoverDelays)
{
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsSourceEditor({})), "");
    // Both owners need a modulated destination, because a source editor with nothing assigned
    // closes itself instead of showing. The owner's index, 1 or 2 here, is the destination number.
    Assign(1, 0, 0, 0.7f);
    Assign(2, 0, 1, 0.7f);
    SourceEditorWithSlots& editor = SourceEditor();
    EmissionLog log;
    log.Listen(editor, "OwnerChanged");
    FakeOwner first(1, {100, 100, 40, 40}), second(2, {300, 100, 40, 40});
    // Advances the fake clock before calling the timer by hand, so no real time passes. The
    // callback compares elapsed time itself: a tick at 49 ms leaves the editor closed, and one
    // more millisecond opens it.
    const auto tick = [&](int id, int ms)
    {
        mClock.Advance(ms);
        editor.timerCallback(id);
    };

    editor.SetOwner(first);
    tick(IModulationEditor::kOpenTimer, 50);
    ASSERT_TRUE(editor.isVisible());
    // Drops what the first opening emitted, so that the next Take holds the signals of the owner
    // change alone.
    log.Take();

    // A second owner closes the editor at once and reopens it for the new owner 50 ms later.
    editor.SetOwner(second);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(log.Take(), std::vector<std::string>{"OwnerChanged"});
    tick(IModulationEditor::kOpenTimer, 49);
    EXPECT_FALSE(editor.isVisible());
    tick(IModulationEditor::kOpenTimer, 1);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.GetOwnerIndex(), 2);

    // The same owner again: no close, no signal; the pending close goes, the open delay restarts.
    editor.OwnerLeft();
    editor.SetOwner(second);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(editor.IsDelayPending(IModulationEditor::kCloseTimer));
    EXPECT_TRUE(editor.IsDelayPending(IModulationEditor::kOpenTimer));

    // From the editor back onto the owner: no close delay; anywhere else: one.
    editor.EditorEntered();
    // The point is in the parent's coordinates: 310,110 lies inside the second owner's area of
    // 300..340 by 100..140, while 10,10 further down lies outside it.
    editor.EditorLeft({310, 110});
    EXPECT_FALSE(editor.IsDelayPending(IModulationEditor::kCloseTimer));
    editor.EditorEntered();
    editor.EditorLeft({10, 10});
    EXPECT_TRUE(editor.IsDelayPending(IModulationEditor::kCloseTimer));

    // A close tick while the pointer is over the owner or over the editor does nothing.
    tick(IModulationEditor::kCloseTimer, 50);
    EXPECT_TRUE(editor.isVisible()) << "over the owner";
    // From here the owner no longer holds the editor open, so the next tick tests the editor's own
    // hover state and the last one tests neither.
    second.mMouseOver = false;
    editor.EditorEntered();
    editor.OwnerLeft();
    tick(IModulationEditor::kCloseTimer, 50);
    EXPECT_TRUE(editor.isVisible()) << "over the editor";
    editor.EditorLeft({10, 10});
    tick(IModulationEditor::kCloseTimer, 50);
    EXPECT_FALSE(editor.isVisible());
}

// Reaches the group exit of an editor the way the hover group delivers it.
struct GroupExitOf : IModulationEditor
{
    // Naming the member through this derived struct gives access to a protected member, yet the
    // resulting pointer belongs to the base class. It can therefore be applied to an editor that
    // is not a GroupExitOf, and no object of this struct is needed.
    static void Deliver(IModulationEditor& editor, const juce::MouseEvent& event)
    {
        (editor.*(&GroupExitOf::MouseExitedGroup))(event);
    }
};

TEST_F(ModulationEditors, OpenDelayNeedsThePointerAndGroupExitsAreReadInTheParent)
{
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsSourceEditor({})), "");
    // Destination 1 has a source to show, so the editor staying closed below comes from the
    // pointer and not from an empty list.
    Assign(1, 0, 0, 0.7f);
    SourceEditorWithSlots& editor = SourceEditor();
    FakeOwner owner(1, {100, 100, 40, 40});

    // The open delay elapses with the pointer neither over the owner nor over the editor.
    owner.mMouseOver = false;
    editor.SetOwner(owner);
    mClock.Advance(50);
    editor.timerCallback(IModulationEditor::kOpenTimer);
    EXPECT_FALSE(editor.isVisible());

    // The group's exit point is on screen: the root sits away from the screen origin, so only
    // the point turned into the parent's coordinates lies on the owner.
    juce::Component* parent = editor.getParentComponent();
    ASSERT_NE(parent, nullptr);
    // Moves the screen coordinates 300,200 away from the root's own. With the parent at the root's
    // origin, 110,110 on the owner becomes 410,310 on screen, well off the owner, so code that
    // compared the raw screen point would start a close delay and fail the first expectation.
    editor.getTopLevelComponent()->setTopLeftPosition(300, 200);
    // Sends one group exit at a point given in the parent's coordinates and tells whether a close
    // delay is pending afterwards. The point is first converted to the editor's own coordinates,
    // because the mouse event is made relative to the editor. Entering first gives both exits the
    // same starting state.
    const auto exitAt = [&](juce::Point<int> inParent)
    {
        const juce::Point<int> local = editor.getLocalPoint(parent, inParent);
        editor.EditorEntered();
        GroupExitOf::Deliver(editor, MouseOn(editor, local.toFloat(), local.toFloat(), {}));
        return editor.IsDelayPending(IModulationEditor::kCloseTimer);
    };
    EXPECT_FALSE(exitAt({110, 110})) << "left onto the owner";
    EXPECT_TRUE(exitAt({10, 10})) << "left elsewhere";
    editor.getTopLevelComponent()->setTopLeftPosition(0, 0);
}

TEST_F(ModulationEditors, SpacingBetweenKnobsAndTheTooltipSlot)
{
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsSourceEditor({.attributes = "src-tooltips=\"LFO,Env,Rnd,Seq\" space-between-knobs=\"4\""})),
              "");
    SourceEditorWithSlots& editor = SourceEditor();
    FakeOwner owner(1, {300, 100, 40, 40});
    // LinkOwner followed by ShowForOwner shows the editor at once, without the open delay and
    // without any timer tick. The layout tests use this pair throughout.
    editor.LinkOwner(owner);
    Assign(1, 0, 0, 0.7f);
    Assign(1, 1, 1, 0.7f);
    Assign(1, 2, 2, 0.7f);
    // The return value says that the slot exists, not that the call had an effect. Index 1 renames
    // the second source, while index 4 is one past the last of four sources and still returns
    // true.
    EXPECT_TRUE(CallSlot<void(const std::string&, int)>(editor, "SetSrcTooltip", std::string("Noise"), 1));
    EXPECT_TRUE(CallSlot<void(const std::string&, int)>(editor, "SetSrcTooltip", std::string("Lost"), 4));
    editor.ShowForOwner();
    // Three columns of 40 with four gaps of 4 and margins of 5: 146 wide, 58 high.
    EXPECT_EQ(Bounds(editor), juce::Rectangle<int>(247, 139, 146, 58));
    // The first knob starts at margin 5 plus gap 4 = 9, and each further one is 40 + 4 = 44 to the
    // right. The editor's x of 247 comes from the owner's centre, 320, less half the width, 73;
    // its y of 139 overlaps the owner's bottom edge at 140 by one pixel.
    const std::vector<juce::Point<int>> places = {{9, 9}, {53, 9}, {97, 9}};
    for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(editor.GetAmountKnobs()[i]->getPosition(), places[i]) << i;
    // The template is the source's name followed by ": @". The name is chosen by the assigned
    // source and not by the knob's position.
    EXPECT_EQ(editor.GetAmountKnobs()[0]->mTooltipTemplate, "LFO: @");
    EXPECT_EQ(editor.GetAmountKnobs()[1]->mTooltipTemplate, "Noise: @");
}

TEST_F(ModulationEditors, SourceListsAreSplitAtCommasOnly)
{
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsSourceEditor({.attributes = "src-tooltips=\"LFO, Env,Rnd,Seq\""})), "");
    SourceEditorWithSlots& editor = SourceEditor();
    FakeOwner owner(1, {300, 100, 40, 40});
    editor.LinkOwner(owner);
    // Source 1 sits in slot 0, so the first knob takes the second list item, the one written with
    // a blank after the comma.
    Assign(1, 0, 1, 0.7f);
    editor.ShowForOwner();
    EXPECT_EQ(editor.GetAmountKnobs()[0]->mTooltipTemplate, " Env: @") << "the item keeps its blank";

    // Without "src-tooltips" a knob keeps the tooltip text it has.
    ASSERT_EQ(Build(SlotsSourceEditor({})), "");
    // The assignment made before this second Build is still in the model, which is why the first
    // knob is shown here without another Assign.
    SourceEditorWithSlots& plain = SourceEditor();
    plain.GetAmountKnobs()[0]->mTooltipTemplate = "own";
    plain.LinkOwner(owner);
    plain.ShowForOwner();
    ASSERT_TRUE(plain.GetAmountKnobs()[0]->isVisible());
    EXPECT_EQ(plain.GetAmountKnobs()[0]->mTooltipTemplate, "own");
}

TEST_F(ModulationEditors, EditorDimensionsAndConstructionTexts)
{
    // Without "src-limit" the editor has as many positions as sources.
    {
        // Four knobs, because without a limit the four sources give four positions and each
        // position has its own amount knob.
        const std::string xml = SlotsSourceEditor({.knobs = 4});
        std::string noLimit = xml;
        // The text searched for must match the default srcLimit of 3. If that default changes,
        // find returns npos and erase throws, so the test stops here instead of building the wrong
        // XML.
        noLimit.erase(noLimit.find("src-limit=\"3\""), std::string("src-limit=\"3\"").size());
        ASSERT_EQ(Build(noLimit), "");
        EXPECT_EQ(SourceEditor().mSrcLimit, 4u);
        EXPECT_EQ(SourceEditor().GetAmountKnobs().size(), 4u);
    }
    struct Case
    {
        // One failing variation of the valid XML: `from` is replaced by `to`. `error` is the
        // expected text, and `where` is the start of the code location after it. An empty `where`
        // leaves the location unchecked beyond its opening bracket.
        std::string from, to, error, where = "";
    };
    const std::string attributes = "Corvane::JuceCorvaneLib::SourceEditorAttributes::SourceEditorAttributes:";
    const std::vector<Case> cases = {
        {"nb-src=\"4\"", "", "Attribute (nb-src) required not defined"},
        {"nb-dest=\"3\"", "", "Attribute (nb-dest) required not defined"},
        {ColoursFor(4), ColoursFor(3),
         "[SourceEditorBase] must define a color for each source through the attribute src-colors", attributes},
        {"knob-size", "src-tooltips=\"a,b\" knob-size",
         "[SourceEditorBase] if defined, src-tooltips must declare a tooltip text for each source", attributes},
        {"knob-size", "src-bipolar=\"1,4\" knob-size", "[SourceEditorBase] source index 4 out of range", attributes},
        {"knob-size", "max-knob-per-row=\"256\" knob-size", "attribute max-knob-per-row too big: 256 (max 255)"},
    };
    for (const Case& c : cases)
    {
        std::string xml = SlotsSourceEditor({});
        // Replaces the first occurrence. For "knob-size" that is the knob-size attribute itself,
        // which comes before sidechain-knob-size; since the replacement ends with the same word,
        // the new attribute is inserted in front and the old one kept. Text that is not found
        // makes replace throw.
        xml.replace(xml.find(c.from), c.from.size(), c.to);
        // The whole text, between the builder's own frame and the location: no context prefix.
        const std::string error = Build(xml);
        EXPECT_NE(error.find("gui.xml : " + c.error + "(" + c.where), std::string::npos) << c.error << "\n" << error;
    }
}

TEST_F(ModulationEditors, SourceEditorLaysOutRowsAndPlacesItselfBesideTheOwner)
{
    ChoiceItems(1, 5, 6);
    // Six sources, but five positions and five knobs: enough to overflow a row of four by exactly
    // one.
    ASSERT_EQ(Build(SlotsSourceEditor({.nbSrc = 6, .nbDest = 1, .srcLimit = 5, .knobs = 5})), "");
    SourceEditorWithSlots& editor = SourceEditor();
    FakeOwner owner(0, {300, 100, 40, 40});
    editor.LinkOwner(owner);
    const auto knobAt = [&](int i) { return editor.GetAmountKnobs()[static_cast<std::size_t>(i)]->getPosition(); };

    // Five with four per row: the fifth alone in column 2, half a step to the left.
    for (int s = 0; s < 5; ++s)
        Assign(0, s, s, 0.7f, 6);
    editor.ShowForOwner();
    ASSERT_TRUE(editor.isVisible());
    EXPECT_EQ(Bounds(editor), juce::Rectangle<int>(235, 139, 170, 90));
    // Four columns of 40 and two margins of 5 give a width of 170, and two rows give a height of
    // 90. The last knob would be at 5 + 2 * 40 = 85 in column 2; half a step back puts it at 65,
    // so it covers 65 to 105 and is centred on 85, the middle of the editor.
    const std::vector<juce::Point<int>> five = {{5, 5}, {45, 5}, {85, 5}, {125, 5}, {65, 45}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(knobAt(i), five[static_cast<std::size_t>(i)]) << i;

    // Three: one row three knobs wide, no centring.
    for (int s = 3; s < 5; ++s)
        Assign(0, s, s, 0.5f, 6);
    // Slots 3 and 4 now have the neutral amount, so their sources no longer count. The width
    // shrinks to 3 * 40 + 10 = 130, and the editor is centred on the owner again at 320 - 65 =
    // 255.
    editor.ShowForOwner();
    EXPECT_EQ(Bounds(editor), juce::Rectangle<int>(255, 139, 130, 50));
    EXPECT_EQ(knobAt(2), juce::Point<int>(85, 5));
    EXPECT_FALSE(editor.GetAmountKnobs()[3]->isVisible());

    // Near the bottom it opens above, its bottom one pixel over the owner's top.
    FakeOwner low(0, {300, 560, 40, 40});
    // Opened below, it would reach from 599 to 649. Opened above, its bottom is at 560 + 1 = 561,
    // and with a height of 50 its top is at 511.
    editor.LinkOwner(low);
    editor.ShowForOwner();
    EXPECT_EQ(editor.getBounds().getBottom(), 561);
    EXPECT_EQ(editor.getY(), 511);

    // Near the edges it stays inside the parent.
    FakeOwner right(0, {780, 100, 40, 40}), left(0, {-30, 100, 40, 40});
    // Centred on the right owner, the editor would span 735 to 865, so it is pushed back until its
    // right edge is at 800. Centred on the left one it would start at -75, and it is moved to 0.
    editor.LinkOwner(right);
    editor.ShowForOwner();
    EXPECT_EQ(editor.getRight(), 800);
    editor.LinkOwner(left);
    editor.ShowForOwner();
    EXPECT_EQ(editor.getX(), 0);

    // Nothing assigned: the editor closes.
    for (int s = 0; s < 3; ++s)
        Assign(0, s, s, 0.5f, 6);
    editor.ShowForOwner();
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(ModulationEditors, ZeroKnobsPerRowLaysOutOneColumn)
{
    ChoiceItems(3, 3, 4);
    // A limit of 0 has to be treated as one knob per row, since a row that holds nothing could not
    // place any knob. Three knobs then stack to 3 * 40 + 10 = 130 high, with the third at 5 + 2 *
    // 40 = 85.
    ASSERT_EQ(Build(SlotsSourceEditor({.attributes = "max-knob-per-row=\"0\""})), "");
    SourceEditorWithSlots& editor = SourceEditor();
    FakeOwner owner(1, {300, 100, 40, 40});
    editor.LinkOwner(owner);
    for (int s = 0; s < 3; ++s)
        Assign(1, s, s, 0.7f);
    editor.ShowForOwner();
    EXPECT_EQ(editor.getWidth(), 50);
    EXPECT_EQ(editor.getHeight(), 130);
    EXPECT_EQ(editor.GetAmountKnobs()[2]->getPosition(), juce::Point<int>(5, 85));
}

TEST_F(ModulationEditors, PreviewShowsInFullColourAndTheOthersDimmed)
{
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsSourceEditor({.attributes = "src-tooltips=\"LFO,Env,Rnd,Seq\""})), "");
    SourceEditorWithSlots& editor = SourceEditor();
    FakeOwner owner(1, {300, 100, 40, 40});
    editor.LinkOwner(owner);
    Assign(1, 0, 0, 0.7f);
    Assign(1, 1, 2, 0.7f);
    // The preview is named by its amount parameter and not by its position: 111 is slot 1 of
    // destination 1, which carries source 2.
    editor.mPreview = kAmount + 10 + 1;
    editor.ShowForOwner();
    const auto colourOf = [&](int i) { return editor.GetAmountKnobs()[static_cast<std::size_t>(i)]->Foreground().GetColour(); };
    // Alpha 51 is a fifth of 255. The colour follows the source of each slot, so knob 0 has source
    // 0's red and knob 1 has source 2's blue, although it is the second knob.
    EXPECT_EQ(colourOf(0), juce::Colour(0xffff0000u).withAlpha(juce::uint8(51)));
    EXPECT_EQ(colourOf(1), juce::Colour(0xff0000ffu));
    // The layout rebinds the knob from the 900 written in the XML to the amount of the slot it
    // shows. Turning the knob therefore edits that slot.
    EXPECT_EQ(editor.GetAmountKnobs()[0]->GetParamIdFromIdx(0), kAmount + 10);
    EXPECT_EQ(editor.GetAmountKnobs()[1]->mTooltipTemplate, "Rnd: @");

    // A colour at "nb-src" is ignored; one inside the list is used at the next layout.
    EXPECT_TRUE(CallSlot<void(const std::string&, int)>(editor, "SetSrcColor", std::string("0xff112233"), 4));
    EXPECT_TRUE(CallSlot<void(const std::string&, int)>(editor, "SetSrcColor", std::string("0xff445566"), 2));
    // With the preview still set, knob 0 would stay dimmed and the full red expected below would
    // not appear.
    editor.mPreview.reset();
    editor.ShowForOwner();
    EXPECT_EQ(colourOf(0), juce::Colour(0xffff0000u));
    EXPECT_EQ(colourOf(1), juce::Colour(0xff445566u));
}

TEST_F(ModulationEditors, HoverSignalsComeInOrder)
{
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsSourceEditor({})), "");
    SourceEditorWithSlots& editor = SourceEditor();
    FakeOwner owner(1, {300, 100, 40, 40});
    editor.LinkOwner(owner);
    // Source 2 sits in slot 0 of destination 1. The three numbers differ, so the signals below
    // show which index each of them carries.
    Assign(1, 0, 2, 0.7f);
    EmissionLog log;
    for (const char* name : {"SrcAssignedToCurrentDst", "SrcIsEdited", "OneAmountIsHovered", "EditedModAmountId",
                             "EditedModAmountDestId", "EditedModAmountSrc"})
        log.Listen(editor, name);
    // Closing reports each of the four sources as not edited, which gives a known starting point.
    // The first argument is the on/off state and the second the source.
    editor.CloseComponent();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SrcIsEdited(0,0)", "SrcIsEdited(0,1)", "SrcIsEdited(0,2)",
                                                    "SrcIsEdited(0,3)"}));

    // Showing sends the full round again, with the one assigned source on. A listener is therefore
    // brought up to date without having to remember the previous round.
    editor.ShowForOwner();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SrcIsEdited(0,0)", "SrcIsEdited(0,1)", "SrcIsEdited(1,2)",
                                                    "SrcIsEdited(0,3)"}));
    // Entering the editor alone emits nothing. The highlight waits for its own delay of 100 ms, so
    // a pointer that merely crosses the editor does not make other controls light up.
    editor.EditorEntered();
    EXPECT_TRUE(log.Take().empty());
    mClock.Advance(100);
    editor.timerCallback(SourceEditorBase::kHighlightTimer);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SrcAssignedToCurrentDst(1,0)", "SrcAssignedToCurrentDst(0,1)",
                                                    "SrcAssignedToCurrentDst(0,2)", "OneAmountIsHovered(1)"}));
    SoftKnob& knob = *editor.GetAmountKnobs()[0];
    // Entering a knob takes effect at once, with no delay. The last three signals identify the
    // amount: parameter 110 of destination 1, destination 1 switched on, and source 2.
    editor.onSmartComponentMouseEnter(&knob, MouseOn(knob, {5, 5}, {5, 5}));
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"SrcAssignedToCurrentDst(0,0)", "SrcAssignedToCurrentDst(0,1)",
                                        "SrcAssignedToCurrentDst(1,2)", "OneAmountIsHovered(1)",
                                        "EditedModAmountId(110,1)", "EditedModAmountDestId(1,1)",
                                        "EditedModAmountSrc(2)"}));
    // The exit point's x of 50 lies beyond the 40-wide knob. The log is read after the release
    // timer has run, so the expectation fixes the order of the two off signals but not which of
    // these calls sent each one.
    editor.onSmartComponentMouseExit(&knob, MouseOn(knob, {50, 5}, {5, 5}));
    editor.EditorLeft({10, 10});
    mClock.Advance(100);
    editor.timerCallback(SourceEditorBase::kHoverReleaseTimer);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"EditedModAmountDestId(0,1)", "OneAmountIsHovered(0)"}));
}

// ---- destination editors ----

/// "DE" over the slot parameters: `rows` rows of 120 x 20 with a sidechain pair in the first.
std::string SlotsDestinationEditor(int rows, const std::string& attributes = "dest-names=\"A,B,C\"",
                                   const std::string& content = "")
{
    // source-editor-name links this editor to "SE", from which it takes the sources' colours. The
    // slot parameters come first, then the optional content, then the rows.
    std::string xml = "<destination-editor-with-slots title=\"DE\" x=\"0\" y=\"0\" w=\"120\" h=\"100\" nb-src=\"4\" "
                      "nb-dest=\"3\" src-limit=\"3\" source-editor-name=\"SE\" " +
                      attributes + ">" + SlotParams(3) + content;
    // Rows are found by their titles, counted from 1: a container holding a Text and an Amount.
    // The 902 given to each Amount is a placeholder that showing the editor replaces with the
    // listed destination's own amount.
    for (int i = 1; i <= rows; ++i)
    {
        const std::string prefix = "DE Dest " + std::to_string(i) + " ";
        xml += "<smartcomponent title=\"" + prefix + "Container\" x=\"0\" y=\"" + std::to_string(20 * (i - 1)) +
               "\" w=\"120\" h=\"20\"><smartcomponent title=\"" + prefix +
               "Text\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/><softbar title=\"" + prefix +
               "Amount\" param=\"902\" x=\"40\" y=\"0\" w=\"40\" h=\"20\"/>";
        // The first row alone gets the sidechain pair, so the other rows also show that a row is
        // accepted without one.
        if (i == 1)
            xml += "<softbar title=\"" + prefix + "Sidechain Source\" param=\"950\" x=\"80\" y=\"0\" w=\"20\" h=\"20\"/>"
                   "<softbar title=\"" + prefix + "Sidechain Amount\" param=\"951\" x=\"100\" y=\"0\" w=\"20\" h=\"20\"/>";
        xml += "</smartcomponent>";
    }
    return xml + "</destination-editor-with-slots>";
}

TEST_F(ModulationEditors, DestinationGroupsTakeRangesIdsAndParents)
{
    // The groups cover the ways to declare members and ids. A group without an id takes the one
    // after the group before it, so Low is 0, Same is 1, Seven states 7, and Eight becomes 8.
    const std::string content = "<content>"
                                "<dest-group name=\"Low\" dest-from=\"3\" dest-to=\"5\"/>"
                                "<dest-group name=\"Same\" dest-from=\"3\" dest-to=\"3\" dest-from2=\"6\" dest-to2=\"8\"/>"
                                "<dest-group id=\"7\" name=\"Seven\" dests=\"1, 2\" parent=\"0\"/>"
                                "<dest-group name=\"Eight\" dests=\"0\"/>"
                                "</content>";
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsDestinationEditor(1, "dest-names=\"A,B,C\"", content)), "");
    auto& editor = Widget<DestinationEditorWithSlots>("DE");
    const std::map<std::uint8_t, std::string> names = {{0, "Low"}, {1, "Same"}, {7, "Seven"}, {8, "Eight"}};
    EXPECT_EQ(editor.GetGroupNames(), names);
    // Seven's destinations 1 and 2 also belong to group 0, because Seven names 0 as its parent.
    // Low's range 3 to 5 includes both ends. Same adds no entry: a range that starts and ends on
    // the same number has no members, and its second range, 6 to 8, is not taken either.
    const std::map<std::int32_t, std::set<std::uint8_t>> groups = {
        {0, {8}}, {1, {0, 7}}, {2, {0, 7}}, {3, {0}}, {4, {0}}, {5, {0}}};
    EXPECT_EQ(editor.GetGroupsOfDestination(), groups);

    // Hiding reports every destination and every named group as not edited.
    EmissionLog log;
    log.Listen(editor, "DestIsEdited");
    log.Listen(editor, "GrouptIsEdited");
    editor.setVisible(false);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"DestIsEdited(0,0)", "DestIsEdited(0,1)", "DestIsEdited(0,2)",
                                                    "GrouptIsEdited(0,0)", "GrouptIsEdited(0,1)",
                                                    "GrouptIsEdited(0,7)", "GrouptIsEdited(0,8)"}));

    // Shown for a source that modulates destination 1: it, its amount and its groups are edited.
    Assign(1, 0, 2, 0.7f);
    log.Listen(editor, "DestSwitchModId");
    log.Listen(editor, "AmountIsHovered");
    // For a destination editor the owner's index is a source, whereas for a source editor it is a
    // destination. Index 2 matches the source assigned to destination 1 above.
    FakeOwner owner(2, {100, 100, 40, 40});
    editor.LinkOwner(owner);
    editor.ShowForOwner();
    ASSERT_TRUE(editor.isVisible());
    // Destination 1 is in groups 0 and 7, so those two are switched on. DestSwitchModId carries
    // the amount parameter 110 with its destination, and AmountIsHovered starts as off.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"DestIsEdited(1,1)", "DestSwitchModId(110,1)", "GrouptIsEdited(1,0)",
                                                    "GrouptIsEdited(1,7)", "AmountIsHovered(0,1)"}));
}

TEST_F(ModulationEditors, PointerOverARowsAmountMarksItsDestinationAndGroups)
{
    // The groups get the ids 0, 1 and 2 in this order. Destination 1 belongs to Mid and Both, so
    // groups 1 and 2 are expected to be on, and Low is there to show that it stays off.
    const std::string content = "<content><dest-group name=\"Low\" dests=\"0\"/>"
                                "<dest-group name=\"Mid\" dests=\"1\"/><dest-group name=\"Both\" dests=\"0, 1\"/>"
                                "</content>";
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsDestinationEditor(1, "dest-names=\"A,B,C\"", content)), "");
    auto& editor = Widget<DestinationEditorWithSlots>("DE");
    Assign(1, 0, 2, 0.7f);
    FakeOwner owner(2, {100, 100, 40, 40});
    editor.LinkOwner(owner);
    editor.ShowForOwner();
    ASSERT_TRUE(editor.isVisible());
    EmissionLog log;
    log.Listen(editor, "AmountIsHovered");
    log.Listen(editor, "GrouptIsEdited");
    // One event serves for both components below. Their results differ, so the row is found from
    // the component passed in and not from the event.
    const auto event = MouseOn(editor, {5, 5}, {5, 5}, {});

    auto& amount = Widget<SoftBar>("DE Dest 1 Amount");
    // All groups are switched off before the row's own are switched on, so no group stays lit from
    // a row hovered before.
    editor.onSmartComponentMouseEnter(&amount, event);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"GrouptIsEdited(0,0)", "GrouptIsEdited(0,1)", "GrouptIsEdited(0,2)",
                                                    "AmountIsHovered(1,1)", "GrouptIsEdited(1,1)",
                                                    "GrouptIsEdited(1,2)"}));
    // Leaving the amount changes the hover state only: the destination is still edited by the
    // shown source, so its groups 1 and 2 come back on.
    editor.onSmartComponentMouseExit(&amount, event);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"GrouptIsEdited(0,0)", "GrouptIsEdited(0,1)", "GrouptIsEdited(0,2)",
                                                    "AmountIsHovered(0,1)", "GrouptIsEdited(1,1)",
                                                    "GrouptIsEdited(1,2)"}));
    // Only a row's amount slider counts.
    editor.onSmartComponentMouseEnter(&Widget<SmartComponent>("DE Dest 1 Text"), event);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ModulationEditors, DestinationEditorListsRowsAndStaysInsideItsParent)
{
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsDestinationEditor(2)), "");
    auto& editor = Widget<DestinationEditorWithSlots>("DE");
    // Source 2 modulates destinations 0 and 2. Destination 1 is left out although source 2 is
    // chosen in its slot 2, because that amount is neutral; its slot 0 belongs to source 1. The
    // amount of 0.3 shows that values below the centre count too.
    Assign(0, 1, 2, 0.7f);
    Assign(1, 2, 2, 0.5f);
    Assign(2, 0, 2, 0.3f);
    Assign(1, 0, 1, 0.7f);
    const std::vector<DestinationEntry> entries = editor.GetDestinations(2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mAmountParam, kAmount + 1);
    EXPECT_EQ(entries[0].mName, "A");
    EXPECT_EQ(entries[1].mDestination, 2);
    // -1 stands for "no parameter": the six declared parameters include no switches.
    EXPECT_EQ(entries[1].mOnOffParam, -1);

    // More destinations than rows: the rows' worth.
    Assign(1, 2, 2, 0.7f);
    FakeOwner right(2, {780, 300, 40, 40}), left(2, {-20, 300, 40, 40});
    editor.LinkOwner(right);
    editor.ShowForOwner();
    ASSERT_TRUE(editor.isVisible());
    // Three destinations match now, but there are two rows, so A and B are shown and C is dropped.
    // The list keeps the order of the destinations, which is why B, assigned last, takes the
    // second row with slot 2's amount, 112.
    EXPECT_EQ(editor.GetShownEntries().size(), 2u);
    EXPECT_EQ(editor.GetRows()[1].mText->GetText(), "B");
    EXPECT_EQ(editor.GetRows()[1].mAmount->GetParamIdFromIdx(0), kAmount + 12);
    // The slots report no sidechain: the first row's pair leaves the XML's 950/951 for nothing
    // and, having nothing to edit, stays closed.
    const DestinationRow& first = editor.GetRows()[0];
    EXPECT_EQ(first.mSidechainSource->GetParamIdFromIdx(0), -1);
    EXPECT_EQ(first.mSidechainAmount->GetParamIdFromIdx(0), -1);
    EXPECT_FALSE(dynamic_cast<juce::Component*>(first.mSidechainSource)->isVisible());
    EXPECT_FALSE(first.mSidechainAmount->isVisible());
    // Centred on the owner the editor would start at 740 and end at 860, so it is moved left to
    // 800 - 120 = 680. Its top is the owner's bottom, 340, without the one pixel of overlap the
    // source editor has.
    EXPECT_EQ(editor.getPosition(), juce::Point<int>(680, 340));
    editor.LinkOwner(left);
    editor.ShowForOwner();
    EXPECT_EQ(editor.getX(), 0);

    // A source without destinations closes it.
    FakeOwner none(3, {100, 100, 40, 40});
    editor.LinkOwner(none);
    editor.ShowForOwner();
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(ModulationEditors, SidechainChoiceOpensAndColoursItsAmount)
{
    ChoiceItems(3, 3, 4);
    // Five items are "no source" and the four sources. The value 0.5 then means item 0.5 * 4 = 2.
    mModel.mItems[950] = 5;
    // Both editors go into one gui, because the destination editor reads the colour of the chosen
    // source from the source editor it names.
    ASSERT_EQ(Build(SlotsSourceEditor({}) + SlotsDestinationEditor(1)), "");
    auto& editor = Widget<DestinationEditorWithSlots>("DE");
    // The editor has not been shown for an owner, so the row still has the sidechain parameters of
    // the XML. Showing it would rebind them to -1, and parameter 950 would no longer have any
    // effect.
    const DestinationRow& row = editor.GetRows()[0];
    const juce::Colour before = row.mSidechainAmount->Foreground().GetColour();
    // Opened by hand first, so that the update has something to close. Choice 0 then hides the
    // slider and leaves its colour alone.
    row.mSidechainAmount->setVisible(true);
    mModel.mValues[950] = 0.0f;
    editor.UpdateSidechainAmount(row);
    EXPECT_FALSE(row.mSidechainAmount->isVisible());
    EXPECT_EQ(row.mSidechainAmount->Foreground().GetColour(), before);
    mModel.mValues[950] = 0.5f; // choice 2: source 1
    editor.UpdateSidechainAmount(row);
    EXPECT_TRUE(row.mSidechainAmount->isVisible());
    EXPECT_EQ(row.mSidechainAmount->Foreground().GetColour(), juce::Colour(0xff00ff00u));
}

TEST_F(ModulationEditors, DestinationEditorTextsAndTheNameSlot)
{
    // The two locations tell the checks apart: a list in the attribute is counted in the
    // constructor, while its absence is noticed after the children are loaded, when the names of
    // the parameter are counted instead.
    const std::string constructor = "(Corvane::JuceCorvaneLib::DestinationEditorBase::DestinationEditorBase:";
    const std::string children = "(Corvane::JuceCorvaneLib::DestinationEditorBase::UpdateAfterChildrenLoading:";
    EXPECT_NE(Build(SlotsDestinationEditor(1, "dest-names=\"A,B\""))
                  .find("[DestinationEditorBase] dest-names: Must declare 3 destination names. Only 2 destination "
                        "names are declared" + constructor),
              std::string::npos);
    EXPECT_NE(Build(SlotsDestinationEditor(1, ""))
                  .find("[DestinationEditorBase] wrong number of destination names defined 0 (param) vs 3 (gui "
                        "attribute)" + children),
              std::string::npos);
    std::string noAmount = SlotsDestinationEditor(1);
    // The 16 is the length of "DE Dest 1 Amount". The slider stays in the XML under another title,
    // so the row is found without its amount and is refused.
    noAmount.replace(noAmount.find("DE Dest 1 Amount"), 16, "DE Dest 1 Other");
    EXPECT_NE(Build(noAmount).find("[DestinationEditorBase] must define a Text component and an Amount Slider" +
                                   children),
              std::string::npos);

    ASSERT_EQ(Build(SlotsDestinationEditor(1)), "");
    auto& editor = Widget<DestinationEditorWithSlots>("DE");
    LogCapture capture({"gui"});
    EXPECT_TRUE(CallSlot<void(const std::string&, int)>(editor, "SetDestName", std::string("Cutoff"), 1));
    EXPECT_TRUE(CallSlot<void(const std::string&, int)>(editor, "SetDestName", std::string("Lost"), 99));
    const auto lines = capture.Lines();
    // Counting to exactly one shows that the valid call at index 1 logs nothing. The names checked
    // at the end show that the refused call changed nothing and did not extend the list.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("[DestinationEditorBase] Slot SetDestNameused with an invalid "
                                                 "index 99") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(capture.HasLocatedMessage("gui", CLog::kError, "SetDestName",
                                          "[DestinationEditorBase] Slot SetDestNameused with an invalid index 99"));
    EXPECT_EQ(editor.mDestNames, (std::vector<std::string>{"A", "Cutoff", "C"}));
}

// ---- the slot and matrix layouts ----

TEST_F(ModulationEditors, SlotsAcceptTheTwoDeclaredCountsOnly)
{
    // Builds the XML with a chosen number of parameters. Without switches there are 2 * 3 = 6.
    // With them there are three per destination plus one per source, 9 + 7 = 16. The 10 is the
    // first layout plus four of the seven source switches, a count that fits neither.
    const auto editor = [](int declared)
    {
        std::string params;
        for (int i = 0; i < 7 && declared == 16; ++i)
            params += Param("src" + std::to_string(i) + "-activated", 300 + i);
        for (int d = 0; d < 3; ++d)
        {
            const std::string dest = "dest" + std::to_string(d) + "-";
            params += Param(dest + "amount-first", kAmount + 10 * d) + Param(dest + "src-first", kChoice + 10 * d);
            if (declared == 16)
                params += Param(dest + "activated-first", 400 + 10 * d);
        }
        for (int i = 0; declared == 10 && i < 4; ++i)
            params += Param("src" + std::to_string(i) + "-activated", 300 + i);
        return "<source-editor-with-slots title=\"SE\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" nb-src=\"7\" nb-dest=\"3\" "
               "src-limit=\"3\" src-colors=\"" +
               std::string(kColours) + "\">" + params + "</source-editor-with-slots>";
    };
    ASSERT_EQ(Build(editor(6)), "");
    EXPECT_FALSE(SourceEditor().HasSwitches());
    // The first argument is the destination and the second the slot, for the amounts, choices and
    // switches alike. SourceSwitchId takes a source instead: 300 + 6 = 306.
    EXPECT_EQ(SourceEditor().AmountId(1, 2), kAmount + 10 + 2);
    EXPECT_EQ(SourceEditor().SourceId(2, 1), kChoice + 20 + 1);
    ASSERT_EQ(Build(editor(16)), "");
    EXPECT_TRUE(SourceEditor().HasSwitches());
    EXPECT_EQ(SourceEditor().SwitchId(1, 2), 412);
    EXPECT_EQ(SourceEditor().SourceSwitchId(6), 306);
    EXPECT_NE(Build(editor(10)).find("[ModulationSlotsParamController] Must declare 6 or  16 param ids(Corvane::"
                                     "JuceCorvaneLib::ModulationSlotsParamController::"
                                     "GetParamAttributesWithExpectedNames:"),
              std::string::npos);
}

TEST_F(ModulationEditors, SlotsFillFreeSlotsInOwnGestures)
{
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(SlotsSourceEditor({})), "");
    SourceEditorWithSlots& editor = SourceEditor();
    // A source chosen at amount 0.5 leaves its slot free.
    Assign(0, 0, 1, 0.5f);
    EXPECT_TRUE(editor.GetAssignments(0).empty());
    // The source comes first and the destination second. Slot 0 is reused in spite of its old
    // choice of source 1, and the returned id is that slot's amount.
    EXPECT_EQ(editor.AddAssignment(2, 0), kAmount);
    // The choice becomes (2 + 1) / 4 = 0.75 and the amount 0.625. The new amount has to differ
    // from 0.5, or the slot would count as free again at once. Each parameter gets a complete
    // gesture of its own, one closed before the next begins.
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 200", "set 200 0.75", "end 200", "begin 100", "set 100 0.625",
                                                "end 100"}));
    ASSERT_EQ(editor.GetAssignments(0).size(), 1u);
    EXPECT_EQ(editor.GetAssignments(0)[0].mSource, 2);

    // Three busy slots: a fourth source creates nothing.
    Assign(0, 1, 0, 0.7f);
    Assign(0, 2, 3, 0.7f);
    EXPECT_EQ(editor.AddAssignment(1, 0), std::nullopt);
    EXPECT_TRUE(Take().empty());

    // The slot is found from its amount id: 101 is slot 1 of destination 0, whose choice is 201.
    // Removal runs the other way round, with the amount set to neutral first and the choice
    // cleared afterwards.
    editor.RemoveAssignment(kAmount + 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 101", "set 101 0.5", "end 101", "begin 201", "set 201 0",
                                                "end 201"}));
}

// Matrix: source s, destination d at first + s + 4 d.
constexpr std::int32_t kMatrixAmount = 1000, kMatrixActivated = 1020, kMatrixSidechain = 1040,
                       kMatrixSidechainAmount = 1060, kCurrentSrc = 1200, kCurrentDest = 1201, kDestNames = 1202;

// A matrix declares the id of its first cell only, and the others follow by arithmetic. The step
// of 4 between destinations in the tests comes from nb-src="4", so the two have to change
// together.
std::string MatrixDestinationEditor(int nbDest, const std::string& attributes, const std::string& params = "")
{
    return "<destination-editor-with-matrix title=\"DM\" x=\"0\" y=\"0\" w=\"120\" h=\"40\" nb-src=\"4\" nb-dest=\"" +
           std::to_string(nbDest) + "\" " + attributes + ">" +
           test::Param("first-amount", kMatrixAmount) + params +
           "<smartcomponent title=\"DM Dest 1 Container\" x=\"0\" y=\"0\" w=\"120\" h=\"20\">"
           "<smartcomponent title=\"DM Dest 1 Text\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"
           "<softbar title=\"DM Dest 1 Amount\" param=\"902\" x=\"40\" y=\"0\" w=\"40\" h=\"20\"/></smartcomponent>"
           "</destination-editor-with-matrix>";
}

TEST_F(ModulationEditors, UnnamedDestinationsAndHiddenOnes)
{
    ChoiceItems(3, 3, 4);
    ASSERT_EQ(Build(MatrixDestinationEditor(8, "dest-names=\"a,b,c,d,e,f,g,h\" allow-hiding-dests=\"1\"")), "");
    auto& matrix = Widget<DestinationEditorWithMatrix>("DM");
    // Source 0 modulates destinations 1 and 2. These two cells also stay set for the matrix with
    // the missing names further down.
    mModel.mValues[kMatrixAmount + 0 + 4 * 1] = 0.7f;
    mModel.mValues[kMatrixAmount + 0 + 4 * 2] = 0.7f;
    const auto listed = [&]
    {
        std::vector<int> destinations;
        for (const DestinationEntry& entry : matrix.GetDestinations(0))
            destinations.push_back(entry.mDestination);
        return destinations;
    };
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(CallSlot<void(int, int)>(matrix, "HideDest", 2, 1));
    EXPECT_EQ(listed(), (std::vector<int>{1}));
    // Destination 99 does not exist: the slot accepts the call and the list stays as it was.
    EXPECT_TRUE(CallSlot<void(int, int)>(matrix, "HideDest", 99, 1));
    EXPECT_EQ(listed(), (std::vector<int>{1}));
    // 0x100 shows the destination again because its low byte is 0. Treating any non-zero number as
    // true would have kept it hidden.
    EXPECT_TRUE(CallSlot<void(int, int)>(matrix, "HideDest", 2, 0x100));
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
    ASSERT_EQ(Build(MatrixDestinationEditor(8, "dest-names=\"a,b,c,d,e,f,g,h\"")), "");
    EXPECT_FALSE(CallSlot<void(int, int)>(Widget<DestinationEditorWithMatrix>("DM"), "HideDest", 2, 1))
        << "no hiding without allow-hiding-dests";

    // Names from the "dest-names" parameter: a destination without a name is never listed by the
    // matrix editor, while the slots editor calls it "Dest" and its index.
    mModel.mItemNames[kDestNames] = {"a"};
    mModel.mValues[kMatrixAmount] = 0.7f;
    // These two editors are made with Create directly. Build also runs the checks that follow the
    // loading of the children, and those refuse an editor whose names do not match its
    // destinations. The test owns the editors through the unique_ptrs.
    XmlFixture matrixXml(MatrixDestinationEditor(3, "", Param("dest-names", kDestNames)));
    std::unique_ptr<SmartComponent> named(
        DestinationEditorWithMatrix::Create(matrixXml.Root(), "DM2", mBuilder->GetShared()));
    auto& unnamed = dynamic_cast<DestinationEditorWithMatrix&>(*named);
    EXPECT_EQ(unnamed.GetDestinations(0).size(), 1u);
    XmlFixture slotsXml(SlotsDestinationEditor(1, ""));
    std::unique_ptr<SmartComponent> slots(
        DestinationEditorWithSlots::Create(slotsXml.Root(), "DE2", mBuilder->GetShared()));
    Assign(1, 0, 0, 0.7f);
    const auto entries = dynamic_cast<DestinationEditorWithSlots&>(*slots).GetDestinations(0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mName, "Dest 1");
}

std::string MatrixSourceEditor(const std::string& params = "")
{
    return "<source-editor-with-matrix title=\"SM\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" nb-src=\"4\" nb-dest=\"3\" "
           "src-limit=\"3\" knob-size=\"40\" sidechain-knob-size=\"20\" margin=\"5\" src-colors=\"" +
           ColoursFor(4) + "\">" + test::Param("first-amount", kMatrixAmount) + params +
           Knobs("SM Amount ", 3, 900) + Knobs("SM Sidechain ", 3, 901) + "</source-editor-with-matrix>";
}

TEST_F(ModulationEditors, MatrixSourceEditorStaysClosedWhileACurrentCellIsSet)
{
    // One item for "none" comes on top of the three destinations and the four sources, so a value
    // of 0 means that no current cell is set.
    mModel.mItems[kCurrentDest] = 4;
    mModel.mItems[kCurrentSrc] = 5;
    ASSERT_EQ(Build(MatrixSourceEditor(Param("current-mod-src", kCurrentSrc) + Param("current-mod-dest", kCurrentDest))),
              "");
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    EXPECT_EQ(editor.mNbDest, 3u);
    // The cell of source 1 and destination 2, at 1000 + 1 + 4 * 2 = 1009. The owner's index 2 is
    // that destination, so the editor opens before any current cell is set.
    mModel.mValues[kMatrixAmount + 1 + 4 * 2] = 0.7f;
    FakeOwner owner(2, {300, 100, 40, 40});
    editor.LinkOwner(owner);
    editor.ShowForOwner();
    ASSERT_TRUE(editor.isVisible());

    // Writes the model first and then tells the editor which parameter changed, so that the editor
    // reads the new value before it is asked to show itself again.
    const auto set = [&](std::int32_t id, float value)
    {
        mModel.mValues[id] = value;
        editor.UpdateViewFromModel(id);
        editor.ShowForOwner();
        return editor.isVisible();
    };
    // One of the two being set is enough to keep the editor closed. Clearing the source alone does
    // not help while the destination is still set; the editor opens once both are back at 0.
    EXPECT_FALSE(set(kCurrentSrc, 0.5f));
    EXPECT_FALSE(set(kCurrentDest, 0.5f));
    EXPECT_FALSE(set(kCurrentSrc, 0.0f));
    EXPECT_TRUE(set(kCurrentDest, 0.0f));
}

TEST_F(ModulationEditors, MatrixCellsOutOfRangeLogAndActOnNothing)
{
    ASSERT_EQ(Build(MatrixSourceEditor() + MatrixDestinationEditor(3, "dest-names=\"a,b,c\"")), "");
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    auto& destinations = Widget<DestinationEditorWithMatrix>("DM");
    // Source 3 and destination 2 form the last valid cell: 1000 + 3 + 4 * 2 = 1011. A cell kind
    // that the XML does not declare gives -1 even for valid indices.
    EXPECT_EQ(editor.Cell(SourceEditorWithMatrix::kFirstAmount, 3, 2), kMatrixAmount + 11);
    EXPECT_EQ(editor.Cell(SourceEditorWithMatrix::kFirstActivated, 0, 0), -1);
    struct OutOfRange
    {
        // Held as a function so that the call happens inside the loop, after the log capture has
        // started.
        std::function<std::int32_t()> cell;
        const char* line;
    };
    // The source needs its own check: source 4 of destination 0 would compute to 1004, which is
    // the cell of source 0 and destination 1, so a bad index would silently edit another
    // modulation.
    const OutOfRange cases[] = {
        {[&] { return editor.Cell(SourceEditorWithMatrix::kFirstAmount, 4, 0); },
         "SourceEditorWithMatrix: out of range src index."},
        {[&] { return editor.Cell(SourceEditorWithMatrix::kFirstAmount, 0, 3); },
         "SourceEditorWithMatrix: out of range dest index."},
        {[&] { return destinations.Cell(ModulationMatrixParamController::kFirstAmount, 4, 0); },
         "ModulationMatrixParamController: out of range src index."},
        {[&] { return destinations.Cell(ModulationMatrixParamController::kFirstAmount, 0, 3); },
         "ModulationMatrixParamController: out of range dest index."},
    };
    for (const OutOfRange& c : cases)
    {
        LogCapture capture({"param"});
        EXPECT_EQ(c.cell(), -1) << c.line;
        EXPECT_TRUE(capture.HasLocatedMessage("param", CLog::kError, "MatrixCell", c.line))
            << ::testing::PrintToString(capture.Lines());
    }
    // Reading "no parameter" gives the neutral amount, so a missing cell looks unmodulated. The
    // removals and the addition below must not start a gesture either, which the empty Take
    // confirms.
    EXPECT_EQ(destinations.Read(-1), 0.5f);
    editor.RemoveAssignment(-1);
    editor.RemoveSidechain(-1, std::nullopt);
    EXPECT_EQ(editor.AddAssignment(4, 0), std::nullopt);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ModulationEditors, SwitchIdsOfBothLayouts)
{
    // Slots with switches: sources' switches at 300 + source, slots' at 400 + 10 d + s.
    ChoiceItems(3, 3, 4);
    // Four source switches and three slot switches join the six slot parameters. The total of 13
    // equals 3 * 3 + 4, the count of the layout with switches for this editor.
    std::string switches;
    for (int i = 0; i < 4; ++i)
        switches += Param("src" + std::to_string(i) + "-activated", 300 + i);
    for (int d = 0; d < 3; ++d)
        switches += Param("dest" + std::to_string(d) + "-activated-first", 400 + 10 * d);
    ASSERT_EQ(Build(SlotsDestinationEditor(2, "dest-names=\"A,B,C\"", switches)), "");
    auto& slots = Widget<DestinationEditorWithSlots>("DE");
    ASSERT_TRUE(slots.HasSwitches());
    Assign(1, 2, 2, 0.7f);
    const std::vector<DestinationEntry> entries = slots.GetDestinations(2);
    ASSERT_EQ(entries.size(), 1u);
    // Slot 2 of destination 1 has its switch at 400 + 10 + 2 = 412. The source's own switch is a
    // separate parameter at 300 + 2, and both become -1 when the XML declares no switches.
    EXPECT_EQ(entries[0].mOnOffParam, 412);
    EXPECT_EQ(slots.GetSourceOnOffParam(2), 302);
    ASSERT_EQ(Build(SlotsDestinationEditor(2)), "");
    EXPECT_EQ(Widget<DestinationEditorWithSlots>("DE").GetSourceOnOffParam(2), -1);

    // Matrix: the cells of "first-activated", the sources' switches after "first-source-activated".
    ASSERT_EQ(Build(MatrixDestinationEditor(3, "dest-names=\"a,b,c\"",
                                            Param("first-activated", kMatrixActivated) +
                                                Param("first-source-activated", 1300))),
              "");
    auto& matrix = Widget<DestinationEditorWithMatrix>("DM");
    mModel.mValues[kMatrixAmount + 1 + 4 * 2] = 0.7f;
    const std::vector<DestinationEntry> cells = matrix.GetDestinations(1);
    ASSERT_EQ(cells.size(), 1u);
    // The switch lies at the same offset as the amount: 1020 + 1 + 4 * 2 = 1029. The sources'
    // switches form a plain row instead, so source 2 is at 1300 + 2.
    EXPECT_EQ(cells[0].mOnOffParam, kMatrixActivated + 1 + 4 * 2);
    EXPECT_EQ(matrix.GetSourceOnOffParam(2), 1302);
    ASSERT_EQ(Build(MatrixDestinationEditor(3, "dest-names=\"a,b,c\"")), "");
    EXPECT_EQ(Widget<DestinationEditorWithMatrix>("DM").GetSourceOnOffParam(2), -1);
}

TEST_F(ModulationEditors, MatrixSourceEditorListsInTheDisplayedOrderAndReadsItsSwitches)
{
    std::string xml = MatrixSourceEditor(Param("first-activated", kMatrixActivated));
    // The 10 is the length of margin="5", which is written again in front of the new attribute so
    // that it is kept.
    xml.replace(xml.find("margin=\"5\""), 10, "margin=\"5\" src-displayed=\"2,0\"");
    ASSERT_EQ(Build(xml), "");
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    // Sources 0, 1 and 2 all modulate destination 1. Source 1 is missing from src-displayed, so it
    // is left out of the list, and the other two come in the order of the attribute rather than by
    // number.
    for (int source = 0; source < 3; ++source)
        mModel.mValues[kMatrixAmount + source + 4 * 1] = 0.7f;
    std::vector<int> sources;
    for (const ModulationAssignment& assignment : editor.GetAssignments(1))
        sources.push_back(assignment.mSource);
    EXPECT_EQ(sources, (std::vector<int>{2, 0}));

    // The switch of source 1 and destination 2. IsAssignmentActive takes the source first and then
    // the destination, the reverse of the slot layout's id methods.
    mModel.mValues[kMatrixActivated + 1 + 4 * 2] = 0.0f;
    EXPECT_FALSE(editor.IsAssignmentActive(1, 2));
    mModel.mValues[kMatrixActivated + 1 + 4 * 2] = 1.0f;
    EXPECT_TRUE(editor.IsAssignmentActive(1, 2));
}

TEST_F(ModulationEditors, MissingRequiredParametersFailWithTheComponentsName)
{
    // Six parameters, one of them under a further slot's role: the count holds, a declared role is missing.
    std::string slots = SlotsSourceEditor({});
    // The 18 is the length of "dest1-amount-first". Keeping six parameters gets past the check of
    // the count, so the error comes from the search for destination 1's missing amount.
    slots.replace(slots.find("dest1-amount-first"), 18, "dest0-INTERNAL-amount-1");
    EXPECT_NE(Build(slots).find("SE: Missing required parameter ."), std::string::npos) << Build(slots);
    std::string matrix = MatrixSourceEditor();
    const std::string amount = Param("first-amount", kMatrixAmount);
    // The matrix has no fixed number of parameters, so swapping the amount for an optional one is
    // enough to leave the required one missing.
    matrix.replace(matrix.find(amount), amount.size(), Param("first-activated", kMatrixActivated));
    EXPECT_NE(Build(matrix).find("SM: Missing required parameter ."), std::string::npos) << Build(matrix);
}

} // namespace
