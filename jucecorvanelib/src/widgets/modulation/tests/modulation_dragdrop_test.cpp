// Modulation drags on the real builder, without a display: the drop targets, the drop zones and
// the drag sources are driven through their drag-and-drop and mouse operations, the delays by
// a manual clock. Every parameter write is its own gesture.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ModulationDragSourceDisplay.h"
#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragDest.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragSource.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragTarget.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"
#include "jucecorvanelib/src/widgets/modulation/SidechainDropZone.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"

#include "jucecorvanelib/src/widgets/modulation/tests/helpers/ModulationTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::EmissionLog;
using test::Param;

namespace
{

using namespace test::ModulationFixture;

// Starts a test with the standard fixture already built. Tests that need another GUI call Build
// again, which replaces this one.
class ModulationDrags : public test::ModulationTestGui
{
protected:
    void SetUp() override
    {
        // The counts come before the build, so that the choices already report five items when the
        // widgets bind to them.
        PrepareModel(mModel);
        ASSERT_EQ(Build(Gui()), "");
    }

    // Looks the source up anew at each call, so it stays right after a rebuild, unlike a stored
    // reference.
    ModulationDragSource& Src(int i) { return Widget<ModulationDragSource>("Src" + std::to_string(i)); }
    static juce::DragAndDropTarget::SourceDetails From(juce::Component& source)
    {
        // The position is fixed at 0, 0. Where the drag currently is has to be told to the source
        // through mouseDrag, as DragOver does.
        return {juce::var(juce::String()), &source, {0, 0}};
    }
    /// Slot s of destination d modulated by `source`.
    void Assign(int d, int s, int source, float amount = 0.7f)
    {
        // A choice counts none as step 0, so source 1 is step 2 of 4 and stored as 0.5. Writing to
        // the model directly leaves no journal line, and the default amount of 0.7 lies off the
        // 0.5 rest value, so the slot counts as used.
        mModel.mValues[kChoice + 10 * d + s] = static_cast<float>(source + 1) / 4.0f;
        mModel.mValues[kAmount + 10 * d + s] = amount;
    }
    /// Presses the source, drags it and lets the 150 ms pass: a drag of that source is on.
    void StartDragging(ModulationDragSource& source)
    {
        // The press and a 3 px move arm the delay. The clock is manual, so time is advanced by
        // hand and the timer's callback is called in place of a real tick.
        source.mouseDown(MouseOn(source, {5, 5}, {5, 5}));
        source.mouseDrag(MouseOn(source, {8, 8}, {5, 5}));
        mClock.Advance(150);
        source.timerCallback(ModulationDragSource::kDragStartTimer);
    }
    /// The dragged source's pointer over the middle of `target`.
    void DragOver(ModulationDragSource& source, juce::Component& target)
    {
        // The source takes mouse events in its own coordinates, even far outside itself. With Src1
        // at (70, 10) and the middle of Dest0 at (130, 230), the event is at (60, 220). This moves
        // the pointer alone; enter and exit calls are the caller's task.
        const juce::Point<int> at = source.getLocalPoint(&target, target.getLocalBounds().getCentre());
        source.mouseDrag(MouseOn(source, at.toFloat(), {5, 5}));
    }
    /// Starts dragging the source, passes it over `dest` and on onto `editor`, leaving `dest`.
    void CarryOverDestOntoEditor(ModulationDragSource& source, ModulationDragDestComponent& dest,
                                 juce::Component& editor)
    {
        // The pointer must be over the editor before the destination is left, because the exit
        // looks at where the drag is to choose between closing the editor and keeping it open for
        // a drop.
        StartDragging(source);
        dest.itemDragEnter(From(source));
        DragOver(source, editor);
        dest.itemDragExit(From(source));
    }
};

// The preview already writes the assignment, so dropping merely has to stop treating it as a
// preview.
TEST_F(ModulationDrags, DropOnADestinationKeepsTheAssignmentInAFreeSlot)
{
    auto& dest = Widget<ModulationDragDestComponent>("Dest0");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    ASSERT_EQ(dest.GetSourceEditor(), &editor);
    ASSERT_EQ(dest.GetModulationDisplays().size(), 1u);

    // Dest0 is destination 1, and its slot 0 is free: choice 210 becomes (1 + 1) / 4 = 0.5 for
    // source 1, then amount 110 gets the preview value 0.625. The source is written before the
    // amount, in separate gestures.
    dest.itemDragEnter(From(Src(1)));
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 210", "set 210 0.5", "end 210", "begin 110", "set 110 0.625",
                                                "end 110"}));
    EXPECT_TRUE(editor.isVisible());
    // The preview is identified by its amount parameter, here 110, not by the slot number.
    EXPECT_EQ(editor.mPreview, kAmount + 10);
    EXPECT_EQ(editor.GetAmountKnobs()[0]->Foreground().GetColour(), juce::Colour(0xff00ff00u));

    // No write may follow the drop: the values stay as the preview left them, and the editor
    // forgets that they were a preview.
    dest.itemDropped(From(Src(1)));
    EXPECT_FALSE(editor.mPreview.has_value());
    EXPECT_FALSE(editor.mDragOver);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(mModel.Value(kAmount + 10), 0.625f);

    // The same source again: shown without preview, nothing added.
    const float otherSlot = mModel.Value(kAmount + 11);
    // Source 1 already modulates this destination, so entering again must neither occupy slot 1
    // nor mark the existing assignment as a preview, which an exit would remove.
    dest.itemDragEnter(From(Src(1)));
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(editor.mPreview.has_value());
    EXPECT_EQ(editor.GetAmountKnobs()[0]->Foreground().GetColour(), juce::Colour(0xff00ff00u));
    EXPECT_TRUE(editor.isVisible());
    // Dropped there: nothing is added.
    dest.itemDropped(From(Src(1)));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(mModel.Value(kAmount + 10), 0.625f);
    EXPECT_EQ(mModel.Value(kAmount + 11), otherSlot);
}

// Has no set-up of its own, because these tests vary the GUI or watch the log during the build.
class ModulationDropTargets : public test::ModulationTestGui
{
};

TEST_F(ModulationDropTargets, AMissingSourceEditorIsLoggedAndTheTargetIgnoresDrags)
{
    PrepareModel(mModel);
    // Capturing starts before the build, since the warning is logged while the destination looks
    // for its editor.
    LogCapture log({"gui"});
    ASSERT_EQ(Build(Gui() + Destination("Lost", 2, "Nowhere", 500, 520)), "");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kWarning, "Corvane::JuceCorvaneLib::ModulationDragDest::InitSourceEditorRef",
                                      "[ModulationDragDest] Source Editor Component not found in the map"));
    auto& lost = Widget<ModulationDragDestComponent>("Lost");
    EXPECT_EQ(lost.GetSourceEditor(), nullptr);
    EXPECT_EQ(lost.GetModulationDisplays().size(), 1u);
    auto& source = Widget<ModulationDragSource>("Src1");
    // With no editor to call, entering and dropping must do nothing: no write, and the other
    // destinations' editor stays closed.
    lost.itemDragEnter({juce::var(juce::String()), &source, {0, 0}});
    lost.itemDropped({juce::var(juce::String()), &source, {0, 0}});
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(Widget<SourceEditorWithSlots>("SE").isVisible());
}

TEST_F(ModulationDropTargets, ADestinationWithoutDisplaysStillTakesDrags)
{
    PrepareModel(mModel);
    // This destination has no knob inside and so no modulation display to update; the editor and
    // the parameter writes have to work without one.
    ASSERT_EQ(Build(Gui() + "<modulation_drag_dest title=\"Bare\" dest-index=\"0\" source-editor-name=\"SE\" "
                            "x=\"500\" y=\"200\" w=\"60\" h=\"60\"/>"),
              "");
    auto& bare = Widget<ModulationDragDestComponent>("Bare");
    EXPECT_TRUE(bare.GetModulationDisplays().empty());
    ASSERT_NE(bare.GetSourceEditor(), nullptr);
    auto& source = Widget<ModulationDragSource>("Src1");
    bare.itemDragEnter({juce::var(juce::String()), &source, {0, 0}});
    EXPECT_FALSE(Take().empty()) << "the preview is written";
    EXPECT_TRUE(Widget<SourceEditorWithSlots>("SE").isVisible());
}

TEST_F(ModulationDropTargets, SourceAndDestinationAttributesFailWithTheirTexts)
{
    PrepareModel(mModel);
    struct Case
    {
        std::string from, to, error;
    };
    const std::string source = Source(1);
    const std::string destination = Destination("Extra", 2, "SE", 500, 520);
    // The third field is searched for inside the build's error, so the file and position around it
    // do not matter. 256 is the first index too large for the byte that holds a source.
    const std::vector<Case> cases = {
        {"source-index=\"1\"", "", "Attribute (source-index) required not defined"},
        {"source-index=\"1\"", "source-index=\"256\"", ": attribute source-index too big: 256 (max 255)"},
        {"source-editor-name=\"SE\"", "", "Attribute (source-editor-name) required not defined"},
    };
    for (const Case& c : cases)
    {
        // The attribute to change tells which element to use. The element is built alone, as the
        // build is expected to stop at its attribute.
        std::string xml = c.from.rfind("source-index", 0) == 0 ? source : destination;
        xml.replace(xml.find(c.from), c.from.size(), c.to);
        EXPECT_NE(Build(xml).find(c.error), std::string::npos) << c.error << "\n" << Build(xml);
    }

    // Without "dest-index" the destination is destination 0.
    std::string unnumbered = destination;
    // Erased together with its value, so the attribute is absent rather than empty. The element
    // had index 2, so a result of 0 comes from the default.
    unnumbered.erase(unnumbered.find("dest-index=\"2\""), std::string("dest-index=\"2\"").size());
    ASSERT_EQ(Build(Gui() + unnumbered), "");
    EXPECT_EQ(Widget<ModulationDragDestComponent>("Extra").GetIndex(), 0);
}

TEST(ModulationDragDestOwner, AMissingOwnerFailsWithItsText)
{
    // A minimal destination that passes a null owner. Its GetComponent throws another exception
    // type, so a call to it could not pass for the expected error.
    struct Ownerless : ModulationDragDest
    {
        explicit Ownerless(SShared& shared) : ModulationDragDest(nullptr, nullptr, shared) {}
        SmartComponent& GetComponent() override { throw std::logic_error("never reached"); }
    };
    SShared shared;
    try
    {
        Ownerless dest(shared);
        FAIL() << "built without owner";
    }
    catch (const CException& e)
    {
        // rfind from position 0 compares the beginning alone; the text goes up to the colon, so
        // what follows it may change.
        EXPECT_EQ(std::string(e.what()).rfind("[ModulationDragDest] The owner is not allowed to be null"
                                              "(Corvane::JuceCorvaneLib::ModulationDragDest::ModulationDragDest:",
                                              0),
                  0u)
            << e.what();
    }
}

TEST_F(ModulationDrags, LeavingIntoSpaceRemovesThePreviewAndClosesTheEditor)
{
    auto& dest = Widget<ModulationDragDestComponent>("Dest0");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    // No drag was started on Src2, so when the destination is left the source is over nothing,
    // which counts as leaving into space.
    dest.itemDragEnter(From(Src(2)));
    Take();
    dest.itemDragExit(From(Src(2)));
    // The preview is undone in the reverse of its writing order: the amount goes back to 0.5
    // first, then the choice to 0, none.
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 110", "set 110 0.5", "end 110", "begin 210", "set 210 0",
                                                "end 210"}));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(editor.mPreview.has_value());
}

TEST_F(ModulationDrags, LeavingOntoTheEditorKeepsItOpenWithDropZones)
{
    // Slot 0 of destination 1 holds source 0, so the dragged source 1 previews in slot 1, ids 111
    // and 211. The kept assignment is what the editor can still show, and offer a zone for, once
    // the preview is gone.
    Assign(1, 0, 0);
    auto& dest = Widget<ModulationDragDestComponent>("Dest0");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    ModulationDragSource& source = Src(1);
    StartDragging(source);
    ASSERT_TRUE(source.IsDragging());
    dest.itemDragEnter(From(source));
    ASSERT_TRUE(editor.isVisible());
    ASSERT_EQ(editor.GetShownAssignments().size(), 2u);
    // The pointer moves before the exit call; otherwise the exit would find it off the editor and
    // close it. Take then discards the writes of entering.
    DragOver(source, editor);
    Take();

    dest.itemDragExit(From(source));
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 111", "set 111 0.5", "end 111", "begin 211", "set 211 0",
                                                "end 211"}));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.mDropOnEditor);
    EXPECT_TRUE(editor.GetZones()[0]->isVisible());

    // Back out of the editor into space: it closes.
    source.mouseDrag(MouseOn(source, {-300, 500}, {5, 5}));
    editor.itemDragExit(From(source));
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(ModulationDrags, DraggingBackOntoTheDestinationLaysTheEditorOutAgain)
{
    Assign(1, 0, 0);
    auto& dest = Widget<ModulationDragDestComponent>("Dest0");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    ModulationDragSource& source = Src(1);
    CarryOverDestOntoEditor(source, dest, editor);
    ASSERT_TRUE(editor.mDropOnEditor);
    ASSERT_TRUE(editor.isVisible());

    // Src1 sits at (70, 10), Dest0 at (100, 200): the middle of the destination.
    source.mouseDrag(MouseOn(source, {60, 220}, {5, 5}));
    // The editor's exit asks the source whether it is over the destination, so this must hold
    // before the call below.
    ASSERT_TRUE(source.IsDraggedOver(dest));
    editor.itemDragExit(From(source));
    EXPECT_TRUE(editor.isVisible()) << "the drag went back to the destination";
    EXPECT_FALSE(editor.mDropOnEditor);
    // The full layout again: one knob wide.
    EXPECT_EQ(editor.getWidth(), 50);
}

// Leaving the destination for the editor removes the preview from the middle slot: the editor
// keeps its size and its knobs their places, the removed one's place stays empty and the last
// assignment's knob takes the place the third knob had. Checked on the drawn editor: knobs
// 40 px at x 5, 45, 85 (margin 5), their zones' discs in the 20 px sidechain line below.
TEST_F(ModulationDrags, OnTheEditorTheRemovedPreviewLeavesItsPlaceEmpty)
{
    // Slots 0 and 2 are taken by sources 0 and 2, which leaves a gap in the middle. Removing a
    // preview from the end would not show whether the knobs keep their places.
    Assign(1, 0, 0);
    Assign(1, 2, 2);
    auto& dest = Widget<ModulationDragDestComponent>("Dest0");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    ModulationDragSource& source = Src(1);
    StartDragging(source);
    dest.itemDragEnter(From(source));
    ASSERT_EQ(editor.GetShownAssignments().size(), 3u);
    ASSERT_EQ(editor.mPreview, kAmount + 11) << "the preview takes the free middle slot";
    const juce::Rectangle<int> opened = editor.getBounds();
    // Three 40 px knobs and two 5 px margins make 130; a 40 px knob, the 20 px sidechain line and
    // two margins make 70.
    ASSERT_EQ(opened.getWidth(), 130);
    ASSERT_EQ(opened.getHeight(), 70);
    DragOver(source, editor);
    dest.itemDragExit(From(source));
    ASSERT_TRUE(editor.mDropOnEditor);
    ASSERT_EQ(editor.GetShownAssignments().size(), 2u);
    EXPECT_EQ(editor.getBounds(), opened) << "the editor keeps its size and place";

    // The image starts transparent, so a pixel with high alpha can come from nothing but the
    // editor's painting.
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, false);
    }
    // The opaque, red, green and blue pixels of a knob place (column, from y0 to y1).
    struct Ink
    {
        int red = 0, green = 0, blue = 0, opaque = 0;
    };
    const auto inkOf = [&](int column, int y0, int y1) {
        Ink ink;
        // Column 0 covers x 5 to 44, column 1 covers 45 to 84 and column 2 covers 85 to 124, so no
        // pixel counts for two places.
        for (int x = 5 + 40 * column; x < 45 + 40 * column; ++x)
            for (int y = y0; y < y1; ++y)
            {
                const juce::Colour c = image.getPixelAt(x, y);
                // Faint pixels, such as smoothed edges, are skipped so that a neighbour's edge
                // does not count as content of an empty place.
                if (c.getAlpha() < 200)
                    continue;
                ++ink.opaque;
                // A colour counts when its channel is above 200 and the others below 60, which
                // matches pure source colours and leaves out greys and white.
                ink.red += c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60;
                ink.green += c.getGreen() > 200 && c.getRed() < 60 && c.getBlue() < 60;
                ink.blue += c.getBlue() > 200 && c.getRed() < 60 && c.getGreen() < 60;
            }
        return ink;
    };
    // y 5 to 44 is the knob row. The thresholds of 20 pixels ask whether a knob of that colour is
    // there, not for its exact shape.
    const Ink first = inkOf(0, 5, 45), middle = inkOf(1, 5, 45), last = inkOf(2, 5, 45);
    EXPECT_GT(first.red, 20) << "source 0's knob stays in the first place";
    EXPECT_EQ(first.blue, 0);
    EXPECT_EQ(middle.opaque, 0) << "nothing where the preview was";
    EXPECT_GT(last.blue, 20) << "source 2's knob in the third place";
    EXPECT_EQ(last.red, 0);
    EXPECT_EQ(inkOf(1, 45, 65).opaque, 0) << "nor below it";
    // The drop zones offered: on the two kept places, none on the empty one.
    const auto& zones = editor.GetZones();
    // Zones are indexed by place, not by shown assignment: two assignments remain, yet the second
    // one's zone is number 2. A zone covers the knob and the sidechain line, hence 40 by 60.
    EXPECT_TRUE(zones[0]->isVisible());
    EXPECT_EQ(zones[0]->getBounds(), juce::Rectangle<int>(5, 5, 40, 60));
    EXPECT_FALSE(zones[1]->isVisible());
    EXPECT_TRUE(zones[2]->isVisible());
    EXPECT_EQ(zones[2]->getBounds(), juce::Rectangle<int>(85, 5, 40, 60));
    EXPECT_EQ(zones[2]->GetSource(), 2);
}

TEST_F(ModulationDrags, ZoneDropAddsTheMatrixSidechain)
{
    // Cell of source 0 at destination 2, the index of Dest1: 1000 + 0 + 4 * 2 = 1008. With 0.7 it
    // is in use and gives the dragged source something to be a sidechain of.
    mModel.mValues[kMatrixAmount + 0 + 4 * 2] = 0.7f;
    auto& dest = Widget<ModulationDragDestComponent>("Dest1");
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    ModulationDragSource& source = Src(2);
    StartDragging(source);
    dest.itemDragEnter(From(source));
    // The matrix has a fixed cell per source and destination, so previewing source 2 writes amount
    // 1000 + 2 + 8 = 1010 alone, with no choice to set as in the slots.
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 1010", "set 1010 0.625", "end 1010"}));
    DragOver(source, editor);
    dest.itemDragExit(From(source));
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 1010", "set 1010 0.5", "end 1010"}));
    ASSERT_TRUE(editor.mDropOnEditor);
    SidechainDropZone& zone = *editor.GetZones()[0];
    ASSERT_TRUE(zone.isVisible());
    // The zone stands for the assignment it would extend, source 0, not for the dragged source 2.
    EXPECT_EQ(zone.GetSource(), 0);
    // A disc of the knob size (20 at this scale) at the bottom of the zone, with a thin rim.
    const SmartComponent& disc = *zone.GetZoneElement();
    EXPECT_EQ(disc.getBounds(), juce::Rectangle<int>((zone.getWidth() - 20) / 2, zone.getHeight() - 20, 20, 20));
    EXPECT_EQ(disc.GetRoundedCorners(), ADrawable::kAllSides);
    // Half of the 20 px size on each corner makes the square a circle.
    EXPECT_FLOAT_EQ(disc.GetRoundedCornersSize(), 10.0f);
    EXPECT_FLOAT_EQ(disc.Border().GetThickness(), 1.0f);
    EXPECT_TRUE(disc.GetBorderFlag());

    const juce::Colour background = disc.Background().GetColour();
    EXPECT_EQ(background, juce::Colour(0xff123456u)) << "the editor's sidechain-zone-bg-color";
    // The cell is that of the assignment, offset 8: sidechain amount 1068, choice 1048 and switch
    // 1088. The dragged source 2 appears as the choice value (2 + 1) / 4 = 0.75.
    const std::vector<std::string> added = {"begin 1068", "set 1068 0.75", "end 1068", "begin 1048",
                                            "set 1048 0.75", "end 1048", "begin 1088", "set 1088 1", "end 1088"};
    zone.itemDragEnter(From(source));
    EXPECT_EQ(Take(), added);
    // The sidechain preview is remembered by its choice cell, 1048.
    EXPECT_EQ(editor.mSidechainPreview, kSidechain + 8);
    EXPECT_EQ(zone.GetZoneElement()->Background().GetColour(), juce::Colour(0xff0000ffu).withAlpha(juce::uint8(128)));
    // Leaving the zone takes the preview away and gives the disc its background back.
    zone.itemDragExit(From(source));
    EXPECT_FALSE(editor.mSidechainPreview.has_value());
    // Taking the preview away resets the choice alone; the sidechain amount and the switch are not
    // written. With the choice at none, entering again finds no sidechain and makes the full set
    // of writes once more.
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 1048", "set 1048 0", "end 1048"})) << "the choice back to none";
    EXPECT_EQ(disc.Background().GetColour(), background);
    zone.itemDragEnter(From(source));
    EXPECT_EQ(Take(), added);
    ASSERT_TRUE(editor.mDragOver);
    // Laid out while a sidechain preview names the assignment's sidechain amount: its zone is
    // placed at its knob, hidden now that the assignment holds the sidechain, and its knobs are
    // dimmed. (The matrix's own preview is the choice cell, which names no amount.)
    SoftKnob& amount = *editor.GetAmountKnobs()[0];
    SoftKnob& sidechain = *editor.GetSidechainKnobs()[0];
    const juce::Colour red(0xffff0000u), blue(0xff0000ffu);
    // Set by hand to the sidechain amount 1068 for one layout, then put back to the choice cell
    // 1048 that entering the zone had stored, so the drop below starts from the state of a real
    // drag.
    editor.mSidechainPreview = kSidechainAmount + 8;
    editor.ShowForOwner();
    editor.mSidechainPreview = kSidechain + 8;
    EXPECT_FALSE(zone.isVisible());
    EXPECT_EQ(zone.getPosition(), amount.getPosition());
    EXPECT_EQ(zone.GetSource(), 0);
    EXPECT_EQ(amount.Foreground().GetColour(), red.withAlpha(SourceEditorBase::kDimmedAlpha));
    EXPECT_EQ(sidechain.Foreground().GetColour(), blue.withAlpha(SourceEditorBase::kDimmedAlpha));
    // Dropping ends the preview state without undoing its writes, so the assignment shown
    // afterwards holds source 2 as its sidechain.
    zone.itemDropped(From(source));
    EXPECT_FALSE(editor.mSidechainPreview.has_value());
    EXPECT_EQ(amount.Foreground().GetColour(), red) << "full colours after the drop";
    EXPECT_EQ(sidechain.Foreground().GetColour(), blue);
    // The drop ends the editor's drag: the zones are hidden again and the drop is no longer
    // one onto the editor.
    EXPECT_FALSE(editor.mDragOver);
    EXPECT_FALSE(editor.mDropOnEditor);
    EXPECT_FALSE(zone.isVisible());
    ASSERT_EQ(editor.GetShownAssignments().size(), 1u);
    EXPECT_TRUE(editor.GetShownAssignments()[0].mHasSidechain);
    EXPECT_EQ(editor.GetShownAssignments()[0].mSidechainSource, 2u);

    // Already holding a sidechain: the zone only recolours.
    zone.itemDragEnter(From(Src(1)));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(zone.GetZoneElement()->Background().GetColour(), juce::Colour(0xff00ff00u).withAlpha(juce::uint8(128)));

    // A zone holding a handle counts only a sidechain with that same handle (this one has
    // none): it adds its own.
    const std::optional<std::int32_t> handle = zone.GetSidechainHandle();
    ASSERT_EQ(editor.GetShownAssignments()[0].mSidechainHandle, handle);
    // Any handle different from the assignment's will do; one more than the current value, or 1
    // without one, is sure to differ.
    zone.SetSidechainHandle(handle.value_or(0) + 1);
    zone.itemDragEnter(From(Src(1)));
    EXPECT_FALSE(Take().empty());
    EXPECT_TRUE(editor.mSidechainPreview.has_value());
    zone.itemDragExit(From(Src(1)));
    Take();
    // The zone and its assignment name the same handle again when the test ends.
    zone.SetSidechainHandle(handle);
}

// A zone given fewer colours than there are sources: a source past the list still gets its
// sidechain, and the disc keeps its colour.
TEST_F(ModulationDrags, ASourcePastTheZonesColoursAddsTheSidechainAndKeepsTheColour)
{
    mModel.mValues[kMatrixAmount + 0 + 4 * 2] = 0.7f;
    auto& dest = Widget<ModulationDragDestComponent>("Dest1");
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    ModulationDragSource& source = Src(2);
    // Leaves the drag on the editor with the preview removed. The Take after it drops those
    // writes, so the next check sees the zone's own.
    CarryOverDestOntoEditor(source, dest, editor);
    Take();
    ASSERT_TRUE(editor.mDropOnEditor);

    // Valid indexes are 0 and 1, so the dragged source 2 is the first one past the end of the
    // list.
    const std::vector<juce::Colour> two{juce::Colour(0xffff0000u), juce::Colour(0xff00ff00u)};
    // The zone is made directly instead of by the editor, with its own colour list. It is given no
    // source, and the writes land in cell 8, that of source 0; the destination comes from the
    // editor passed in.
    SidechainDropZone zone("Narrow", editor, 20, juce::Colour(0xff101010u), two);
    SmartComponent disc("Disc");
    disc.SetBackgroundColour(juce::Colour(0xff101010u));
    zone.SetZoneElement(&disc);
    zone.itemDragEnter(From(source));
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 1068", "set 1068 0.75", "end 1068", "begin 1048",
                                                "set 1048 0.75", "end 1048", "begin 1088", "set 1088 1",
                                                "end 1088"}));
    EXPECT_EQ(editor.mSidechainPreview, kSidechain + 8);
    // The missing colour affects the look alone: the same nine writes are made as with a full
    // list, and the disc is left as it was.
    EXPECT_EQ(disc.Background().GetColour(), juce::Colour(0xff101010u));
    zone.itemDragExit(From(source));
    EXPECT_FALSE(editor.mSidechainPreview.has_value());
}

TEST_F(ModulationDrags, DragTargetsSignalAfterTheirDelay)
{
    // T0 names no view and is built on a Button, with a delay of 0. T300 names no delay and gets
    // 300 ms.
    auto& now = Widget<ModulationDragTargetT<Button>>("T0");
    auto& later = Widget<ModulationDragTargetT<SmartComponent>>("T300");
    EXPECT_EQ(later.GetDelayMs(), 300);
    EmissionLog log;
    log.Listen(now, "IsDraggedOverByASource");
    log.Listen(later, "IsDraggedOverByASource");
    // The first source passed in is another drag target, not a modulation source, and must be
    // refused.
    EXPECT_FALSE(now.isInterestedInDragSource({juce::var(), &later, {}}));
    EXPECT_TRUE(now.isInterestedInDragSource(From(Src(0))));

    // A delay of 0 signals within the enter call itself; neither the clock nor a tick is needed.
    now.itemDragEnter(From(Src(0)));
    EXPECT_EQ(log.Take().size(), 1u);
    later.itemDragEnter(From(Src(0)));
    // At 299 ms a tick comes too early and must not signal; the delay stays pending, and the tick
    // at exactly 300 ms ends it.
    mClock.Advance(299);
    later.timerCallback(0);
    EXPECT_TRUE(log.Take().empty());
    mClock.Advance(1);
    later.timerCallback(0);
    EXPECT_EQ(log.Take().size(), 1u);
    later.itemDragEnter(From(Src(0)));
    // Leaving cancels the delay, so a late tick after the full 300 ms finds nothing to end.
    later.itemDragExit(From(Src(0)));
    mClock.Advance(300);
    later.timerCallback(0);
    EXPECT_TRUE(log.Take().empty());

    // This build replaces the fixture, so the references above are not used after it.
    ExpectLocatedText(Build("<modulation-drag-target title=\"T\" view=\"slider\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"),
                      "[XML] Error on parse file gui.xml : "
                      "[ModulationDragTarget] Unsupported view: slider. You might need to implement it in "
                      "ModulationDragTarget file first.",
                      "Corvane::JuceCorvaneLib::ModulationDragTarget::Create");
}

TEST_F(ModulationDrags, SourceStartsOneDragAfterItsDelay)
{
    ModulationDragSource& source = Src(0);
    auto& editor = Widget<DestinationEditorWithSlots>("DE");
    ASSERT_EQ(source.GetDestinationEditor(), &editor);
    EmissionLog log;
    for (const char* name : {"IsDragging", "StartDragging", "StopDragging"})
        log.Listen(source, name);
    // Advances the clock first and then ticks, so the callback sees the time as already passed.
    const auto tick = [&](int ms)
    {
        mClock.Advance(ms);
        source.timerCallback(ModulationDragSource::kDragStartTimer);
    };

    // A click, or a release within 150 ms, never drags.
    source.mouseDown(MouseOn(source, {5, 5}, {5, 5}));
    source.mouseUp(MouseOn(source, {5, 5}, {5, 5}));
    source.mouseDown(MouseOn(source, {5, 5}, {5, 5}));
    source.mouseDrag(MouseOn(source, {9, 5}, {5, 5}));
    // One millisecond short of the delay. After the release, 10 ms more bring the total to 159,
    // which shows that the release cancelled the delay and did not just come before it.
    tick(149);
    source.mouseUp(MouseOn(source, {9, 5}, {5, 5}));
    tick(10);
    EXPECT_FALSE(source.IsDragging());
    log.Take();

    // Later drag events do not restart the delay.
    editor.setVisible(true);
    source.mouseDown(MouseOn(source, {5, 5}, {5, 5}));
    source.mouseDrag(MouseOn(source, {9, 5}, {5, 5}));
    tick(100);
    // This second event comes 100 ms after the first. If it restarted the delay, the tick 50 ms
    // later would be too early and no drag would begin.
    source.mouseDrag(MouseOn(source, {12, 5}, {5, 5}));
    tick(50);
    EXPECT_TRUE(source.IsDragging());
    // The state signal with its value comes before the event signal, and in the same order when
    // the drag stops.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"IsDragging(1)", "StartDragging"}));
    EXPECT_FALSE(editor.isVisible());
    source.mouseDrag(MouseOn(source, {20, 5}, {5, 5}));
    EXPECT_EQ(source.GetLastDragPoint(), juce::Point<int>(20, 5));
    // A further tick during the drag must not start a second one or repeat the signals.
    tick(200);
    EXPECT_TRUE(log.Take().empty());
    source.mouseUp(MouseOn(source, {20, 5}, {5, 5}));
    EXPECT_FALSE(source.IsDragging());
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"IsDragging(0)", "StopDragging"}));
}

TEST_F(ModulationDrags, SourceHeldOverAnotherSignalsOnce)
{
    ModulationDragSource& over = Src(1);
    EmissionLog log;
    log.Listen(over, "IsDraggedOverByASource");
    over.itemDragEnter(From(Src(0)));
    mClock.Advance(300);
    over.timerCallback(ModulationDragSource::kDraggedOverTimer);
    // The first tick ends the delay, so the second finds none pending and must stay silent.
    over.timerCallback(ModulationDragSource::kDraggedOverTimer);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"IsDraggedOverByASource"});
    over.itemDragEnter(From(Src(0)));
    // 200 ms before the exit and 100 after it add up to the full delay, so silence proves that the
    // exit cancelled it.
    mClock.Advance(200);
    over.itemDragExit(From(Src(0)));
    mClock.Advance(100);
    over.timerCallback(ModulationDragSource::kDraggedOverTimer);
    EXPECT_TRUE(log.Take().empty());

    // The container names the focused source.
    EmissionLog focus;
    focus.Listen(Widget<DraggableModulationContainer>("Mods"), "FocusedSrc");
    // Entering reports the source's index and leaving reports -1, which stands for no focused
    // source.
    over.GroupEntered();
    over.GroupLeft();
    EXPECT_EQ(focus.Take(), (std::vector<std::string>{"FocusedSrc(1)", "FocusedSrc(-1)"}));
}

TEST_F(ModulationDrags, ADragEndingAwayFromAnyTargetEndsTheSourcesDrag)
{
    // The toolkit calls the container when a drag ends wherever it ends.
    struct Ending : DraggableModulationContainer
    {
        // A derived class may form a pointer to an inherited member that is not public. Called
        // through it, the operation runs on the real container, which is not an Ending itself.
        static auto Ended() { return &Ending::dragOperationEnded; }
    };
    ModulationDragSource& source = Src(2);
    StartDragging(source);
    DragOver(source, Widget<SmartComponent>("Dest0"));
    // Shows that the drag is under way before it is ended; otherwise the false below would prove
    // nothing.
    ASSERT_TRUE(source.IsDraggedOver(Widget<SmartComponent>("Dest0")));
    (Widget<DraggableModulationContainer>("Mods").*Ending::Ended())(From(source));
    EXPECT_FALSE(source.IsDraggedOver(Widget<SmartComponent>("Dest0")));
}

TEST_F(ModulationDrags, DisplayShowsOnHoverHidesWhileDraggingAndAnswersForItsSource)
{
    ModulationDragSource& source = Src(2);
    ModulationDragSourceDisplay& display = Widget<ModulationDragSourceDisplay>("Src2 Display");
    EXPECT_EQ(source.GetDisplay(), &display);
    // The fixture's sources ask for their display on hover only, so it starts hidden.
    EXPECT_FALSE(display.isVisible());
    EXPECT_EQ(display.GetSourceIndex(), 2);

    source.mouseEnter(MouseOn(source, {5, 5}, {5, 5}));
    source.GroupEntered();
    EXPECT_TRUE(display.isVisible());
    StartDragging(source);
    EXPECT_FALSE(display.isVisible());
    DragOver(source, Widget<SmartComponent>("Dest0"));
    // The display asks its source for the answer; no event was sent to the display itself.
    EXPECT_TRUE(display.IsDraggedOver(Widget<SmartComponent>("Dest0")));
    EXPECT_FALSE(display.IsDraggedOver(Widget<SmartComponent>("Dest1")));
    // The button is released over the source, so the hover still holds and the display comes back;
    // the drag position no longer counts.
    source.mouseUp(MouseOn(source, {5, 5}, {5, 5}));
    EXPECT_TRUE(display.isVisible());
    EXPECT_FALSE(display.IsDraggedOver(Widget<SmartComponent>("Dest0")));

    // A display outside a source must answer too: index 0, over nothing, and the end of a drag has
    // no effect.
    ModulationDragSourceDisplay lone("lone");
    EXPECT_EQ(lone.GetSourceIndex(), 0);
    EXPECT_FALSE(lone.IsDraggedOver(display));
    lone.OnDragEnded();

    // The extra element lands inside Src0 next to its regular display, which makes two.
    EXPECT_NE(Build(Gui("<modulation_drag_source_display title=\"Second\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"))
                  .find("[ModulationDragSource] Several ModulationDragSourceDisplay have been defined inside the "
                        "dragsource. There must be only one"),
              std::string::npos);
}

TEST_F(ModulationDrags, EditorShowsAnAssignmentOnTheDestinationsDisplays)
{
    // Source 3 has no drag source in the GUI; its choice value is (3 + 1) / 4 = 1, the last of the
    // five items, and its colour is the fourth, yellow.
    Assign(1, 0, 3);
    auto& dest = Widget<ModulationDragDestComponent>("Dest0");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    WithModulationDisplay& display = *dest.GetModulationDisplays()[0];
    // Called directly, without hovering or opening the editor: the registered destination 1 passes
    // the amount id 110 and the colour on to its display.
    editor.ShowDestModulation(1, 3, kAmount + 10);
    EXPECT_EQ(display.GetAmountId(), kAmount + 10);
    EXPECT_EQ(display.mModColour, juce::Colour(0xffffff00u));
    EXPECT_TRUE(display.mAssigned);
    editor.ClearDestModulation(1);
    EXPECT_FALSE(display.mAssigned);

    // Hovering a destination links it to its editor and opens the editor 50 ms later.
    dest.GroupEntered();
    EXPECT_TRUE(dest.IsMouseOver());
    mClock.Advance(50);
    editor.timerCallback(IModulationEditor::kOpenTimer);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.GetEditorOwner(), &dest);
    // Leaving does not close the editor at once; the close has its own 50 ms delay, which leaves
    // time to move the pointer onto the editor.
    dest.GroupLeft();
    mClock.Advance(50);
    editor.timerCallback(IModulationEditor::kCloseTimer);
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(ModulationDrags, MatrixPrunesSidechainsLeftWithoutAmount)
{
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    // Source 1, destination 2: cell 1 + 4 * 2.
    constexpr std::int32_t cell = 9;
    struct Case
    {
        const char* what;
        float choice, sidechainAmount, amount;
        std::vector<std::string> writes;
    };
    const std::vector<std::string> cleared = {"begin 1049", "set 1049 0", "end 1049"};
    // A chosen sidechain is cleared as soon as either amount rests at 0.5. In the last case the
    // sidechain amount rests too, but the choice is already none, so nothing is written.
    const std::vector<Case> cases = {
        {"sidechain amount at rest", 0.75f, 0.5f, 0.7f, cleared},
        {"both in use", 0.75f, 0.6f, 0.7f, {}},
        {"amount at rest", 0.75f, 0.6f, 0.5f, cleared},
        {"no sidechain chosen", 0.0f, 0.5f, 0.7f, {}},
    };
    for (const Case& c : cases)
    {
        mModel.mValues[kSidechain + cell] = c.choice;
        mModel.mValues[kSidechainAmount + cell] = c.sidechainAmount;
        mModel.mValues[kMatrixAmount + cell] = c.amount;
        // The values above went straight into the model; Take clears what an earlier case may have
        // journaled, so the check sees this call's writes.
        Take();
        editor.PruneSidechain(1, 2, std::nullopt);
        EXPECT_EQ(Take(), c.writes) << c.what;
    }

    // The sidechain switch cell decides; the assignment has no switch block, so it is on.
    mModel.mValues[kSidechainSwitch + cell] = 0.0f;
    EXPECT_FALSE(editor.IsSidechainActive(1, 2));
    mModel.mValues[kSidechainSwitch + cell] = 1.0f;
    EXPECT_TRUE(editor.IsSidechainActive(1, 2));
    EXPECT_TRUE(editor.IsAssignmentActive(1, 2));
}

TEST_F(ModulationDrags, ShownAssignmentBindsItsActivationAndBipolarFlag)
{
    // "SE" marks source 3 bipolar; Dest0's knob has an activation entry.
    std::string xml = Gui();
    // 15 is the length of the text searched for. Including "hide" makes the match the editor's own
    // title; the new attribute goes between the two.
    xml.replace(xml.find("title=\"SE\" hide"), 15, "title=\"SE\" src-bipolar=\"3\" hide");
    const std::string amount = Param("mod-amount", 501);
    // Dest0's knob uses 500 and 501, so the entry added for its activation needs a free id; 520 is
    // not used elsewhere in this GUI.
    xml.replace(xml.find(amount), amount.size(), amount + Param("mod-activated", 520));
    ASSERT_EQ(Build(xml), "");
    auto& editor = Widget<SourceEditorWithSlots>("SE");
    auto& knob = Widget<SoftKnob>("Dest0 Knob");
    WithModulationDisplay& display = *Widget<ModulationDragDestComponent>("Dest0").GetModulationDisplays()[0];
    // An index of 0 or more means the knob really has an activation entry; without one the id
    // lookups below would test nothing.
    ASSERT_GE(display.GetSecondaryParamIndex(), 0);

    editor.ShowDestModulation(1, 3, kAmount + 10);
    // The slots name no activation parameter, and the entry is bound to the assignment's amount id
    // instead. It follows the shown assignment, from 110 to 111 below.
    EXPECT_EQ(knob.GetParamIdFromIdx(display.GetSecondaryParamIndex()), kAmount + 10) << "activation bound";
    EXPECT_TRUE(display.mAmountBipolar);
    editor.ShowDestModulation(1, 2, kAmount + 11);
    EXPECT_EQ(knob.GetParamIdFromIdx(display.GetSecondaryParamIndex()), kAmount + 11);
    EXPECT_FALSE(display.mAmountBipolar);

    // The bipolar flags change through the slot; an index past the sources changes nothing.
    EXPECT_TRUE(CallSlot<void(int, int)>(editor, "SetSrcIsBipolar", 2, 1));
    EXPECT_TRUE(CallSlot<void(int, int)>(editor, "SetSrcIsBipolar", 3, 0));
    EXPECT_TRUE(CallSlot<void(int, int)>(editor, "SetSrcIsBipolar", 4, 0));
    // The display takes the flag when an assignment is shown, so each one is shown again to read
    // the change.
    editor.ShowDestModulation(1, 2, kAmount + 11);
    EXPECT_TRUE(display.mAmountBipolar);
    editor.ShowDestModulation(1, 3, kAmount + 10);
    EXPECT_FALSE(display.mAmountBipolar);
}

TEST_F(ModulationDrags, DestinationReportsThePointerOverItsGroup)
{
    auto& dest = Widget<ModulationDragDestComponent>("Dest0");
    EmissionLog log;
    log.Listen(dest, "MouseIsOverGroup");
    dest.GroupEntered();
    dest.GroupLeft();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"MouseIsOverGroup(1)", "MouseIsOverGroup(0)"}));
}

TEST_F(ModulationDrags, HoveringASourceDrivesItsDestinationEditor)
{
    auto& source = Widget<ModulationDragSource>("Src0");
    auto& editor = Widget<DestinationEditorWithSlots>("DE");
    auto& display = Widget<SmartComponent>("Src0 Display");

    // Entering makes the source the editor's owner at once, while the opening itself waits for its
    // delay.
    source.mouseEnter(MouseOn(source, {5, 5}, {5, 5}, {}));
    EXPECT_EQ(editor.GetEditorOwner(), &source);
    EXPECT_TRUE(editor.IsDelayPending(IModulationEditor::kOpenTimer));
    EXPECT_TRUE(display.isVisible());
    // x 50 is past the 40 px width of the source. The pending opening is dropped and a closing
    // delay starts, even though the editor was not open yet.
    source.mouseExit(MouseOn(source, {50, 5}, {5, 5}, {}));
    EXPECT_FALSE(editor.IsDelayPending(IModulationEditor::kOpenTimer));
    EXPECT_TRUE(editor.IsDelayPending(IModulationEditor::kCloseTimer));
    EXPECT_FALSE(display.isVisible()) << "shown on hover only";

    // A drag that ends away from its source names no focused source; over it, nothing is said.
    EmissionLog focus;
    focus.Listen(Widget<DraggableModulationContainer>("Mods"), "FocusedSrc");
    // Forced hover plays the pointer resting on the source, where the end of a drag leaves the
    // focus unchanged. Without it the focus is cleared with -1.
    source.SetForcedHover(true);
    source.OnDragEnded();
    EXPECT_TRUE(focus.Take().empty());
    source.SetForcedHover(false);
    source.OnDragEnded();
    EXPECT_EQ(focus.Take(), std::vector<std::string>{"FocusedSrc(-1)"});
}

TEST_F(ModulationDrags, SourceBoundsAreGivenInTheEditorsParent)
{
    // Source 2 sits in a panel at (20, 30) of the container that holds the editors.
    std::string xml = Gui();
    const std::string source = Source(2);
    // The source's text is moved into the panel rather than added, so its name stays unique in the
    // GUI.
    xml.replace(xml.find(source), source.size(),
                "<smartcomponent title=\"Panel\" x=\"20\" y=\"30\" w=\"300\" h=\"100\">" + source +
                    "</smartcomponent>");
    ASSERT_EQ(Build(xml), "");
    // The panel's offset is added to the source's own place: (20 + 130, 30 + 10) = (150, 40).
    EXPECT_EQ(Widget<ModulationDragSource>("Src2").GetBoundsInEditorParent(), juce::Rectangle<int>(150, 40, 40, 40));
}

TEST_F(ModulationDrags, DestinationBoundsAreGivenInTheEditorsParent)
{
    // Dest0 sits in a panel at (20, 30) of the container that holds its editor.
    std::string xml = Gui();
    const std::string destination = Destination("Dest0", 1, "SE", 100, 500);
    xml.replace(xml.find(destination), destination.size(),
                "<smartcomponent title=\"Panel\" x=\"20\" y=\"30\" w=\"400\" h=\"300\">" + destination +
                    "</smartcomponent>");
    ASSERT_EQ(Build(xml), "");
    auto& dest = Widget<ModulationDragDestComponent>("Dest0");
    // The destination must still find its editor from inside the panel, since the bounds are given
    // relative to that editor's parent.
    ASSERT_EQ(dest.GetSourceEditor(), &Widget<SourceEditorWithSlots>("SE"));
    // (20 + 100, 30 + 200) = (120, 230); the size is unchanged.
    EXPECT_EQ(dest.GetBoundsInEditorParent(), juce::Rectangle<int>(120, 230, 60, 60));
}

TEST_F(ModulationDrags, DestinationsGiveTheirIndexToTheirDisplays)
{
    // The displays receive the dest-index, 1 and 2, not the number in the title.
    EXPECT_EQ(Widget<ModulationDragDestComponent>("Dest0").GetModulationDisplays()[0]->mAssignedByteIndex, 1u);
    EXPECT_EQ(Widget<ModulationDragDestComponent>("Dest1").GetModulationDisplays()[0]->mAssignedByteIndex, 2u);
}

TEST_F(ModulationDropTargets, AnEditorNameOfAnotherKindOfComponentGivesNoEditorSilently)
{
    PrepareModel(mModel);
    LogCapture log({"gui"});
    // "T0" exists but is a drag target. The name is found, so no warning is logged, yet the
    // component cannot serve as an editor and drags must be ignored as with a missing one.
    ASSERT_EQ(Build(Gui() + Destination("Odd", 2, "T0", 500, 520)), "");
    auto& odd = Widget<ModulationDragDestComponent>("Odd");
    EXPECT_EQ(odd.GetSourceEditor(), nullptr);
    EXPECT_FALSE(log.Contains("Source Editor Component not found"));
    odd.itemDragEnter({juce::var(juce::String()), &Widget<ModulationDragSource>("Src1"), {0, 0}});
    EXPECT_TRUE(Take().empty());
}

TEST_F(ModulationDropTargets, DragTargetViewsAreBuiltWithTheirAttributes)
{
    ASSERT_EQ(Build("<modulation-drag-target title=\"Group\" view=\"smartcomponentmousegroup\" x=\"0\" y=\"0\" "
                    "w=\"9\" h=\"9\"/>"
                    "<modulation-drag-target title=\"Push\" monostable=\"1\" text-color-active=\"0xff112233\" "
                    "x=\"10\" y=\"0\" w=\"9\" h=\"9\"/>"),
              "");
    // Widget throws when the type does not match, so getting through proves which class the view
    // name created.
    EXPECT_NO_THROW(Widget<ModulationDragTargetT<SmartComponentMouseGroup>>("Group"));
    auto& push = Widget<ModulationDragTargetT<Button>>("Push");
    EXPECT_FALSE(push.IsToggleable()) << "monostable, given to the button when it is made";
    EXPECT_EQ(push.GetOnTextColour(), juce::Colour(0xff112233u)) << "the toggle attributes applied";
}

// "view" goes through the constants; "view" and "timer-delay" fall back to the predefined style.
TEST_F(ModulationDropTargets, DragTargetViewsAndDelaysComeThroughConstantsAndTheStyle)
{
    // The constant holds a view name and the style gives both a view and a delay, so the two
    // targets below take their values from different places.
    const std::string head = "<constants><string name=\"TARGETVIEW\" value=\"smartcomponentmousegroup\"/></constants>"
                             "<predefined-styles><predefined-style title=\"target\" view=\"smartcomponent\""
                             " timer-delay=\"120\"/></predefined-styles>";
    ASSERT_EQ(Build("<modulation-drag-target title=\"Named\" view=\"${TARGETVIEW}\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"
                    "<modulation-drag-target title=\"Styled\" predefined-style=\"target\" x=\"10\" y=\"0\" w=\"9\""
                    " h=\"9\"/>",
                    800, 600, head),
              "");
    // The constant is resolved before the view is chosen. This target names no style, so its delay
    // is the default of 300, not the style's 120.
    EXPECT_NO_THROW(Widget<ModulationDragTargetT<SmartComponentMouseGroup>>("Named"));
    EXPECT_EQ(Widget<ModulationDragTargetT<SmartComponentMouseGroup>>("Named").GetDelayMs(), 300);
    auto& styled = Widget<ModulationDragTargetT<SmartComponent>>("Styled");
    EXPECT_EQ(styled.GetDelayMs(), 120);
}

TEST_F(ModulationDrags, TheZonesDiscFollowsTheUiScale)
{
    // A local object that the root points to after SetRenderState; the root belongs to the fixture
    // and lives longer, which is why the last line of the test takes the pointer back.
    GLRenderState state;
    state.mUIScale = 2.0f;
    mRoot.SetRenderState(&state);
    mModel.mValues[kMatrixAmount + 0 + 4 * 2] = 0.7f;
    auto& dest = Widget<ModulationDragDestComponent>("Dest1");
    auto& editor = Widget<SourceEditorWithMatrix>("SM");
    ModulationDragSource& source = Src(2);
    // The scale is set before the editor opens, so the zones are laid out with it.
    CarryOverDestOntoEditor(source, dest, editor);
    ASSERT_TRUE(editor.mDropOnEditor);
    SidechainDropZone& zone = *editor.GetZones()[0];
    ASSERT_TRUE(zone.isVisible());
    EXPECT_TRUE(editor.isParentOf(&zone)) << "the zone is in the editor's hierarchy";
    EXPECT_EQ(zone.GetZoneElement()->getParentComponent(), &zone);
    // The knob size of 20 at scale 2.
    const SmartComponent& disc = *zone.GetZoneElement();
    // The disc is centred across the zone and rests on its bottom edge, as at scale 1, but 20 * 2
    // = 40 px wide. The corner size doubles to 20 and the rim to 2, so it stays a circle with the
    // same proportions.
    EXPECT_EQ(disc.getBounds(), juce::Rectangle<int>((zone.getWidth() - 40) / 2, zone.getHeight() - 40, 40, 40));
    EXPECT_FLOAT_EQ(disc.GetRoundedCornersSize(), 20.0f);
    EXPECT_FLOAT_EQ(disc.Border().GetThickness(), 2.0f);
    mRoot.SetRenderState(nullptr);
}

} // namespace
