// The multi-point envelope editor ("multisegment") built from a GUI document over an 8-point
// parameter model: its handles and curve, the background click that inserts and drags a point
// in one press, the right-click and shift-drag rules, grid snap, the roles that follow the
// model, the display states, the undo groups of insertions, the drawing and the texts of bad
// documents.

#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "jucecorvanelib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"
#include "jucecorvanelib/src/widgets/envelopes/MsegRegenDrawingFeature.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"
#include "jucecorvanelib/src/widgets/tests/helpers/CableTestFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/math/mapping/MapRangeWithCurve.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <random>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Corvane::JuceCorvaneLib::test::Journal;
using Corvane::JuceCorvaneLib::test::UndoPresetManager;

// Max points, and so the step count of the discrete rows that hold a point index: index i is
// stored as i / 7. Editor() writes the same 8 into the document as a literal.
constexpr int kMax = 8;
constexpr std::int32_t kX = 300; ///< x of point i: 300 + 2i, its level 301 + 2i
// Tension of segment j is 400 + j. Eight points have seven segments, so the ids run from 400 to
// 406.
constexpr std::int32_t kTension = 400;
// The role strings in this file name these ids as literals ("500" to "514"). A changed constant
// without the matching text would leave the editor bound to an id that has no row in the table.
constexpr std::int32_t kCount = 500;
constexpr std::int32_t kEditedPoint = 501;
constexpr std::int32_t kEditedX = 502;
constexpr std::int32_t kEditedY = 503;
constexpr std::int32_t kLink = 504;
constexpr std::int32_t kSnap = 505;
constexpr std::int32_t kBipolar = 506;
constexpr std::int32_t kFeedbackSegment = 507;
constexpr std::int32_t kFeedbackPhase = 508;
constexpr std::int32_t kLoopStart = 509;
constexpr std::int32_t kSustain = 510;
constexpr std::int32_t kDisplay = 511;
constexpr std::int32_t kRegenOn = 512;
constexpr std::int32_t kRegenAmount = 513;
constexpr std::int32_t kTool = 514;
// Size of the editor, repeated as literals in Editor(). The root of the fixture is larger (400 x
// 200), so the editor does not fill it.
constexpr int kW = 280;
constexpr int kH = 140;
/// The plot area of the fixture's editor: x over the full width, levels 108 px high from y 16
/// (half a 32-pixel handle from the top and the bottom).
constexpr int kPlotLeft = 0;
constexpr int kPlotW = kW;
constexpr int kPlotRight = kPlotLeft + kPlotW;

/// A controller over the table that journals gestures and writes.
class JournalingController : public FakeParameterController
{
public:
    JournalingController(FakeParameterTable& table, std::int32_t id, IViewControlled* view, Journal& journal)
        : FakeParameterController(table, id, view), mJournal(journal)
    {
    }
    // The line is logged before the value is passed on, so that writes set off by this one appear
    // after it in the journal.
    void SetValue(float value, bool notify) override
    {
        mJournal.push_back("set " + std::to_string(GetParamId()));
        FakeParameterController::SetValue(value, notify);
    }
    // Begin and end only log and report success. The base class is not called, so a gesture has no
    // effect on the table, and the journal is the one trace of it.
    bool BeginEdit() override
    {
        mJournal.push_back("begin " + std::to_string(GetParamId()));
        return true;
    }
    bool EndEdit() override
    {
        mJournal.push_back("end " + std::to_string(GetParamId()));
        return true;
    }

private:
    // Refers to the journal of the builder, which therefore has to outlive the widgets that hold
    // these controllers. The fixture's TearDown deletes the widgets first.
    Journal& mJournal;
};

class EnvelopeBuilder : public WidgetTestBuilder
{
public:
    EnvelopeBuilder(IPresetManager* presets, SmartComponent* root) : WidgetTestBuilder(presets, nullptr, root, 0) {}
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent* owner,
                                                                    IViewControlled* view) override
    {
        // The choice is made when a widget is built, so a test that needs an extra parameter has
        // to put its row into the table before Build. Ids without a row get whatever the base
        // builder makes for them.
        if (mTable.Find(id) != nullptr)
            return std::make_unique<JournalingController>(mTable, id, view, mGestures);
        return WidgetTestBuilder::CreateParameterController(id, owner, view);
    }
    Journal mGestures;
};

/// The parameter list: the 8 x/level pairs, the 7 tensions, then the roles by title.
std::string ParamList(const std::string& roles)
{
    // Titles count from 1, ids from point 0: point 2 is "X3" and "Y3" with ids 304 and 305. The
    // roles come last and are passed through as text.
    std::string list;
    for (int i = 0; i < kMax; ++i)
        list += "<multiple_params title=\"X" + std::to_string(i + 1) + "\" param=\"" + std::to_string(kX + 2 * i) +
                "\"/><multiple_params title=\"Y" + std::to_string(i + 1) + "\" param=\"" +
                std::to_string(kX + 2 * i + 1) + "\"/>";
    for (int j = 0; j + 1 < kMax; ++j)
        list += "<multiple_params title=\"T" + std::to_string(j + 1) + "\" param=\"" + std::to_string(kTension + j) +
                "\"/>";
    return list + roles;
}

// The strings for loops, regeneration and grid are built from this one at namespace scope. Such
// objects are initialised from top to bottom within a file, so this definition has to stay above
// them.
const std::string kRoles = "<multiple_params title=\"EnvelopLastActivePointIndex\" param=\"500\"/>"
                           "<multiple_params title=\"Edited Point\" param=\"501\"/>"
                           "<multiple_params title=\"Edited X\" param=\"502\"/>"
                           "<multiple_params title=\"Edited Y\" param=\"503\"/>";

std::string Editor(const std::string& tag, const std::string& title, const std::string& attributes,
                   const std::string& roles)
{
    // The default scale is added only when the caller gives none, because an XML element must not
    // carry an attribute twice. A scale of 0.5 halves the default side of 64, which gives the
    // 32-pixel points the coordinates in these tests count on.
    const std::string scale = attributes.find("widgets-scale") == std::string::npos ? "widgets-scale=\"0.5\" " : "";
    return "<" + tag + " title=\"" + title + "\" x=\"0\" y=\"0\" w=\"280\" h=\"140\" max-points=\"8\" " + scale +
           attributes + ">" + ParamList(roles) + "</" + tag + ">";
}

// The tag picks the editor class: "multisegment", "loopablemultisegment" or
// "regen-drawing_multisegment". The component is titled "E", which is the name Build looks up
// afterwards and the prefix of the undo group names.
std::string Document(const std::string& attributes, const std::string& roles = kRoles,
                     const std::string& tag = "multisegment")
{
    return "<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" + Editor(tag, "E", attributes, roles) +
           "</components></rootnode>";
}

// "segment-color" is a required attribute, so nearly every document starts from this string. The
// glow is turned off so that pixel checks near the curve see the fill alone, until a "Status" call
// turns it on again.
const std::string kLook = "segment-color=\"#FFE2A23A\" draw-glow=\"0\"";

/// The centre the editor gives point i of the fixture (32-pixel points in 280 x 140).
juce::Point<int> Centre(float x, float level)
{
    // Half a handle is 16 pixels and 140 - 32 leaves 108 for the levels. Point 2 at x 0.5 and
    // level 0.5 lands on (140, 70), level 1 on y 16 and level 0 on y 124. The casts cut off
    // fractions of a pixel.
    return {kPlotLeft + static_cast<int>(kPlotW * x), static_cast<int>(16.0f + (1.0f - level) * 108.0f)};
}

/// The x value of an editor pixel column.
float PlotX(float pixel)
{
    // The reverse of Centre for x: column 120 gives 120 / 280, about 0.4286.
    return (pixel - kPlotLeft) / kPlotW;
}

/// The fixture's preset manager, able to report a slot swapping its engine.
class EnvelopePresets : public UndoPresetManager
{
public:
    bool IsPresetTransitionInProgress() const override { return mTransition; }
    bool mTransition = false;
};

// Many tests loop over cases and call SetUp and TearDown themselves, on top of the calls the
// framework makes. Both therefore have to stand being run twice in a row: SetUp replaces the
// builder with its table, TearDown empties the root. The preset manager is a plain member and
// keeps its undo journal from case to case.
class MultiSegment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setSize(400, 200);
        mBuilder = std::make_unique<EnvelopeBuilder>(&mPresets, &mRoot);
        FakeParameterTable& table = mBuilder->mTable;
        // Four live points at (0, 124), (70, 16), (140, 70) and (280, 16) in editor pixels; most
        // coordinates in the tests are read off these. The slots above are spare, at x 1 and level
        // 0.
        const float xs[kMax] = {0.0f, 0.25f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        const float ys[kMax] = {0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < kMax; ++i)
        {
            table.mRows[kX + 2 * i] = Continuous("X", xs[i]);
            table.mRows[kX + 2 * i + 1] = Continuous("Y", ys[i]);
        }
        // The middle of the range is a tension of zero, a straight segment. With "max-tension"
        // 1000 the value 0.75 would stand for +500.
        for (int j = 0; j + 1 < kMax; ++j)
            table.mRows[kTension + j] = Continuous("T", 0.5f);
        table.mRows[kCount] = {FakeParameter::Kind::Discrete, "Count", kMax, StepIndexToNormalized(3, kMax), 0.0f, {}};
        table.mRows[kEditedPoint] = {FakeParameter::Kind::Discrete, "Edited", kMax, 0.0f, 0.0f, {}};
        table.mRows[kFeedbackSegment] = {FakeParameter::Kind::Discrete, "Feedback", kMax, 0.0f, 0.0f, {}};
        table.mRows[kLoopStart] = {FakeParameter::Kind::Discrete, "Loop", kMax, 0.0f, 0.0f, {}};
        // Step 1, so that a loopable editor starts with its loop from point 0 to point 1. The loop
        // tests assert this before they move a pin.
        table.mRows[kSustain] = {FakeParameter::Kind::Discrete, "Sustain", kMax, StepIndexToNormalized(1, kMax), 0.0f, {}};
        // The tool row has four steps of its own, so tool 1 is written as StepIndexToNormalized(1,
        // 4) and not with kMax.
        table.mRows[kTool] = {FakeParameter::Kind::Discrete, "Tool", 4, 0.0f, 0.0f, {}};
        // At 1 the loopable editor shows its loop pins; the tests write 0 to switch to the sustain
        // display.
        table.mRows[kDisplay] = Continuous("D", 1.0f);
        for (const std::int32_t id : {kEditedX, kEditedY, kLink, kSnap, kBipolar, kFeedbackPhase, kRegenOn, kRegenAmount})
            table.mRows[id] = Continuous("R", 0.0f);
    }
    void TearDown() override
    {
        // The widgets hold controllers that refer to the builder's table and journal, so they are
        // deleted while the builder is still there.
        mRoot.DeleteAllChildren();
        mEditor = nullptr;
    }

    static FakeParameter Continuous(const char* name, float value)
    {
        return {FakeParameter::Kind::Continuous, name, 0, value, value, {}};
    }

    // Rows added to the table or changed in place have to be in position before this call, since
    // the editor reads its start state from them. The returned reference is good until the next
    // TearDown, which deletes the editor.
    BasicMultiPointEnvelopEditor& Build(const std::string& attributes = kLook, const std::string& roles = kRoles,
                                        const std::string& tag = "multisegment")
    {
        const bool built = mBuilder->BuildText(Document(attributes, roles, tag));
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        mEditor = dynamic_cast<BasicMultiPointEnvelopEditor*>(mBuilder->FindComponent("E"));
        EXPECT_NE(mEditor, nullptr);
        // Whatever was written while building is dropped, so the journal holds only what the test
        // itself causes.
        mBuilder->mGestures.clear();
        return *mEditor;
    }
    float Value(std::int32_t id) { return mBuilder->mTable.Find(id)->mValue; }
    // Goes through the table, not through a controller, so the write itself leaves no line in the
    // journal. Lines that do appear are the editor's answers to the change.
    void Set(std::int32_t id, float value) { mBuilder->mTable.SetValue(id, value); }
    // Taken from the handle's real bounds with whole-pixel halves, so it can be compared exactly
    // with Centre(), which computes the same place from the model values.
    juce::Point<int> CentreOf(int index) const
    {
        const DraggablePoint* point = mEditor->GetPoint(index);
        return {point->getX() + point->getWidth() / 2, point->getY() + point->getHeight() / 2};
    }
    /// A press on point `index`, a drag by `by` and the release, with `mods` held.
    void DragPoint(int index, juce::Point<float> by, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The press is at the middle of a 32-pixel handle, and a single drag event carries the
        // full offset. An offset of {130, 0} on point 1 therefore asks for column 70 + 130 = 200.
        DraggablePoint& point = *mEditor->GetPoint(index);
        const juce::Point<float> down(16.0f, 16.0f);
        point.mouseDown(MouseOn(point, down, down, mods));
        point.mouseDrag(MouseOn(point, down + by, down, mods));
        point.mouseUp(MouseOn(point, down + by, down, mods));
    }
    // Press and release are both needed, because the point goes on the release. After a removal
    // the reference names a deleted handle, so nothing may use it past the mouseUp.
    void RightClick(int index)
    {
        DraggablePoint& point = *mEditor->GetPoint(index);
        const juce::Point<float> at(16.0f, 16.0f);
        point.mouseDown(MouseOn(point, at, at, juce::ModifierKeys::rightButtonModifier));
        point.mouseUp(MouseOn(point, at, at, juce::ModifierKeys::rightButtonModifier));
    }
    // boost::any_cast wants the exact stored type and throws otherwise, so the signature has to be
    // spelled out by the caller: "SetGridSize" needs void(double, double) and will not take ints.
    // A missing name ends the helper with a failed assertion.
    template <class Signature, class... Args> void CallSlot(const std::string& name, Args... args)
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(mEditor->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }
    /// Every write of the journal lies inside its parameter's one gesture.
    void ExpectWritesInsideOneGesturePerParameter()
    {
        // An id moves from 0 to 1 on "begin" and from 1 to 2 on "end". The lines "begin 304", "set
        // 304", "end 304" pass; a "set 304" on its own fails at state 0, and a second "begin 304"
        // fails at state 2. The journal must therefore not cover two gestures on the same
        // parameter.
        std::map<std::string, int> state; // 0 none, 1 open, 2 closed
        for (const std::string& line : mBuilder->mGestures)
        {
            const std::size_t space = line.find(' ');
            const std::string kind = line.substr(0, space);
            const std::string id = line.substr(space + 1);
            int& s = state[id];
            if (kind == "begin")
            {
                EXPECT_EQ(s, 0) << "one gesture for " << id;
                s = 1;
            }
            else if (kind == "end")
            {
                EXPECT_EQ(s, 1) << id;
                s = 2;
            }
            else
                EXPECT_EQ(s, 1) << "write of " << id << " outside its gesture";
        }
        // Catches gestures that were begun and not ended, and ids that were written without any
        // gesture, which are still at 0 here.
        for (const auto& [id, s] : state)
            EXPECT_EQ(s, 2) << id << " left open";
    }

    // The order of these members matters. JUCE is initialised first and shut down last, and the
    // presets and the root are declared before the builder, which is given pointers to both and is
    // destroyed before them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    EnvelopePresets mPresets;
    SmartComponent mRoot{"root"};
    std::unique_ptr<EnvelopeBuilder> mBuilder;
    BasicMultiPointEnvelopEditor* mEditor = nullptr;
};

TEST_F(MultiSegment, BuildsItsHandlesFromTheModelWithAStraightMiddleSegment)
{
    BasicMultiPointEnvelopEditor& editor = Build();
    ASSERT_EQ(editor.GetLivePointCount(), 4);
    ASSERT_EQ(editor.GetSegmentCount(), 3);
    // In pixels: (0, 124), (70, 16), (140, 70) and (280, 16).
    const juce::Point<int> expected[] = {Centre(0.0f, 0.0f), Centre(0.25f, 1.0f), Centre(0.5f, 0.5f), {kPlotRight, 16}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(editor.GetPoint(i)->getName().toStdString(), "Point " + std::to_string(i));
        EXPECT_EQ(CentreOf(i), expected[i]) << i;
        EXPECT_EQ(editor.GetPoint(i)->getWidth(), 32);
    }
    EXPECT_EQ(editor.GetSegment(1)->getName().toStdString(), "Segment 1");
    // Tension 0.5 is straight: the handle halfway between the centres, no bend in the path.
    EXPECT_EQ(editor.GetSegment(0)->getBounds(), juce::Rectangle<int>(35 - 6, 70 - 9, 13, 19));
    for (juce::Path::Iterator it(editor.GetCurvePath()); it.next();)
        EXPECT_FALSE(it.x1 > 0.0f && it.x1 < 70.0f) << "a vertex inside the straight first segment at " << it.x1;
    EXPECT_EQ(editor.GetSelectedIndex(), 0);
    EXPECT_TRUE(editor.GetPoint(0)->GetStyle().mRing);
    EXPECT_EQ(editor.GetDraggedComponent(0), nullptr);
    EXPECT_EQ(editor.GetDraggedComponent(2), editor.GetPoint(2));
}

TEST_F(MultiSegment, ABackgroundPressInsertsAPointAndDragsItInOneGestureAndOneUndoGroup)
{
    BasicMultiPointEnvelopEditor& editor = Build();
    // Column 105 lies between point 1 at 70 and the old point 2 at 140, so the new point gets
    // index 2 and the later ones move up.
    const juce::Point<float> down(105.0f, 70.0f);
    const juce::Point<float> to(120.0f, 40.0f);
    editor.mouseDown(MouseOn(editor, down, down));
    EXPECT_EQ(editor.GetLivePointCount(), 5);
    EXPECT_EQ(editor.GetSelectedIndex(), 2);
    // Checked between press and drag: the undo group is already closed when the press returns, so
    // the drag that follows is not inside it.
    EXPECT_EQ(mPresets.mUndo.mJournal, (Journal{"group 'E : Adding Point' 0", "end group 1"}));
    editor.mouseDrag(MouseOn(editor, to, down));
    EXPECT_EQ(editor.GetLastDragIndex(), 2) << "the drag is recorded for the auto-scroll";
    EXPECT_EQ(editor.GetLastDragX(), 120);
    ASSERT_NE(editor.GetLastDragEvent(), nullptr);
    editor.mouseUp(MouseOn(editor, to, down));

    EXPECT_FLOAT_EQ(Value(kCount), StepIndexToNormalized(4, kMax));
    EXPECT_NEAR(Value(kX + 4), PlotX(120.0f), 1e-6f);
    // Row 40 is 24 pixels below the top of the 108-pixel level range, so the level is 1 - 24 /
    // 108, about 0.778.
    EXPECT_NEAR(Value(kX + 5), 1.0f - 24.0f / 108.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Value(kX + 6), 0.5f) << "the old third point moved up one place";
    EXPECT_FLOAT_EQ(Value(kX + 7), 0.5f);
    EXPECT_FLOAT_EQ(Value(kX + 8), 1.0f);
    EXPECT_FLOAT_EQ(Value(kEditedPoint), StepIndexToNormalized(2, kMax));
    EXPECT_EQ(CentreOf(2), juce::Point<int>(120, 40));
    // Has to run before the next press. That press inserts again and would open second gestures
    // for the same parameters, which this check refuses.
    ExpectWritesInsideOneGesturePerParameter();

    // Inside an open transaction none is opened; at capacity nothing is inserted.
    mPresets.mUndo.mJournal.clear();
    mPresets.mUndo.mOpen = true;
    editor.mouseDown(MouseOn(editor, {200.0f, 100.0f}, {200.0f, 100.0f}));
    editor.mouseUp(MouseOn(editor, {200.0f, 100.0f}, {200.0f, 100.0f}));
    EXPECT_TRUE(mPresets.mUndo.mJournal.empty());
    EXPECT_EQ(editor.GetLivePointCount(), 6);
    // Step 7 of the count row means eight points, the max-points of the document, so the press
    // after it finds no room.
    Set(kCount, StepIndexToNormalized(7, kMax));
    EXPECT_EQ(editor.GetLivePointCount(), 8) << "the count parameter sets the points";
    editor.mouseDown(MouseOn(editor, {250.0f, 100.0f}, {250.0f, 100.0f}));
    editor.mouseUp(MouseOn(editor, {250.0f, 100.0f}, {250.0f, 100.0f}));
    EXPECT_EQ(editor.GetLivePointCount(), 8);
}

TEST_F(MultiSegment, WithoutAnUndoSystemAnInsertionRecordsNothing)
{
    SmartComponent root("root");
    root.setSize(400, 200);
    EnvelopeBuilder builder(nullptr, &root);
    // The second builder has no preset manager and therefore no undo system. It takes a copy of
    // the fixture's rows, so both start from the same four points while writes here stay out of
    // the fixture's table.
    builder.mTable = mBuilder->mTable;
    ASSERT_TRUE(builder.BuildText(Document(kLook))) << builder.GetLastError();
    auto* editor = dynamic_cast<BasicMultiPointEnvelopEditor*>(builder.FindComponent("E"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetUndoSystem(), nullptr);
    editor->mouseDown(MouseOn(*editor, {105.0f, 70.0f}, {105.0f, 70.0f}));
    editor->mouseUp(MouseOn(*editor, {105.0f, 70.0f}, {105.0f, 70.0f}));
    EXPECT_EQ(editor->GetLivePointCount(), 5);
    // The local builder is declared after the local root and is destroyed before it, so the
    // widgets have to be deleted here, while their table still exists.
    root.DeleteAllChildren();
}

TEST_F(MultiSegment, RightClicksRemoveOnlyInnerPointsAboveTheMinimum)
{
    struct Case
    {
        const char* attributes;
        int point;
        int pointsAfter;
    };
    const Case cases[] = {
        {"", 0, 4},                 // the first point stays
        {"", 1, 3},                 // an inner point goes on release
        {"", 3, 4},                 // the constrained last point stays
        {"min-points=\"4\"", 2, 4}, // not below the minimum
    };
    for (const Case& c : cases)
    {
        // The framework has already run SetUp, so the first case runs it a second time. That
        // replaces the builder before anything was built.
        SetUp();
        BasicMultiPointEnvelopEditor& editor = Build(kLook + " " + c.attributes);
        RightClick(c.point);
        EXPECT_EQ(editor.GetLivePointCount(), c.pointsAfter) << c.attributes << " point " << c.point;
        // One case removes a point. The old point 2 at x 0.5 slides into slot 1, the count row
        // drops to step 2 for three points, and the removal forms an undo group of its own.
        if (c.pointsAfter == 3)
        {
            EXPECT_FLOAT_EQ(Value(kCount), StepIndexToNormalized(2, kMax));
            EXPECT_FLOAT_EQ(Value(kX + 2), 0.5f) << "the later points moved down one place";
            EXPECT_EQ(mPresets.mUndo.mJournal, (Journal{"group 'E : Removing Point' 0", "end group 1"}));
        }
        TearDown();
        // The preset manager outlives TearDown, so its journal has to be emptied by hand or the
        // next case would find the old undo lines in it.
        mPresets.mUndo.mJournal.clear();
    }
}

TEST_F(MultiSegment, DragsStopAtTheNeighboursAndShiftDragsCarryTheLaterPoints)
{
    Build();
    // Asks for column 200, beyond point 2 at column 140, which stands for x 0.5.
    DragPoint(1, {130.0f, 0.0f});
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.5f) << "stopped at the right neighbour's centre";
    DragPoint(0, {60.0f, -50.0f});
    EXPECT_FLOAT_EQ(Value(kX + 0), 0.0f) << "the first point stays on the left edge";
    ExpectWritesInsideOneGesturePerParameter();
    TearDown();

    SetUp();
    // The last point is released here so that it may move at all. Its x of 1.0 then shows the
    // limit of the range and not the constraint that holds it in other tests.
    Build(kLook + " constrained-last-point=\"0\"");
    // 35 pixels are 0.125 of the width: point 1 goes from 0.25 to 0.375, point 2 from 0.5 to
    // 0.625, and the last point would reach 1.125.
    DragPoint(1, {35.0f, 0.0f}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.375f);
    EXPECT_FLOAT_EQ(Value(kX + 4), 0.625f) << "the later points move by the same amount";
    EXPECT_FLOAT_EQ(Value(kX + 6), 1.0f) << "limited to 1";
}

TEST_F(MultiSegment, GridSizesAndMagnetism)
{
    BasicMultiPointEnvelopEditor& editor = Build();
    // The slot takes a size and not a count, so a larger value gives fewer columns.
    const std::pair<double, int> sizes[] = {{0.2, 128}, {0.5, 64}, {1.0, 32}};
    for (const auto& [value, columns] : sizes)
    {
        CallSlot<void(double, double)>("SetGridSize", value, 0.0);
        EXPECT_EQ(editor.GetGridSizeX(), columns) << value;
    }
    TearDown();

    SetUp();
    Build(kLook + " grid-size=\"8\" magnetism=\"0.2\"",
          kRoles + "<multiple_params title=\"Snap To Grid\" param=\"505\"/>");
    Set(kSnap, 1.0f);
    ASSERT_TRUE(mEditor->IsSnapping());
    // Point 1 sits on line 2 (x 70, 35 px per step): 0.17 steps away it lands on the line,
    // 0.29 steps away it stays.
    DragPoint(1, {6.0f, 0.0f});
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.25f);
    DragPoint(1, {10.0f, 0.0f});
    EXPECT_NE(Value(kX + 2), 0.25f);
    EXPECT_NEAR(Value(kX + 2), PlotX(80.0f), 1.5f / kPlotW);
}

TEST_F(MultiSegment, TheRolesFollowTheModel)
{
    const std::string roles = kRoles + "<multiple_params title=\"LinkFirstAndLast\" param=\"504\"/>"
                                       "<multiple_params title=\"Bipolar\" param=\"506\"/>";
    BasicMultiPointEnvelopEditor& editor = Build(kLook + " zero-first-last=\"1\"", roles);
    // "Edited Point" one past the last point selects the last point and is written back.
    Set(kEditedPoint, StepIndexToNormalized(4, kMax));
    EXPECT_EQ(editor.GetSelectedIndex(), 3);
    EXPECT_FLOAT_EQ(Value(kEditedPoint), StepIndexToNormalized(3, kMax));
    Set(kEditedPoint, StepIndexToNormalized(1, kMax));
    EXPECT_EQ(editor.GetSelectedIndex(), 1);
    // Zero first last: the ends cannot be dragged; bipolar puts them on the middle line.
    DragPoint(3, {-40.0f, 60.0f});
    EXPECT_FLOAT_EQ(Value(kX + 7), 1.0f);
    Set(kBipolar, 1.0f);
    EXPECT_TRUE(editor.IsBipolar());
    EXPECT_FLOAT_EQ(Value(kX + 1), 0.5f);
    EXPECT_FLOAT_EQ(Value(kX + 7), 0.5f);
    TearDown();

    // The link copies the first level to the last one when it turns on (inverted here: at 0).
    SetUp();
    BasicMultiPointEnvelopEditor& linked = Build(kLook + " invert-link-param=\"1\"", roles);
    // The parameter starts at 0, which is already "on" when inverted. It goes to 1 first so that
    // the write of 0 is a real switch from off to on, the moment at which the level is copied.
    Set(kLink, 1.0f);
    Set(kLink, 0.0f);
    EXPECT_TRUE(linked.IsLinkOn());
    EXPECT_FLOAT_EQ(Value(kX + 7), 0.0f) << "the last level takes the first one";
    EXPECT_EQ(CentreOf(3), juce::Point<int>(kPlotRight, 124));
    // A model change of a point moves its handle.
    Set(kX + 3, 0.75f);
    EXPECT_EQ(CentreOf(1), Centre(0.25f, 0.75f));

    // Dragging a linked end writes the other end's level and places it again: one "PointMoved"
    // for that end, from its placing.
    std::vector<int> moved;
    SignalSlotEntry signal;
    ASSERT_TRUE(linked.GetSignal("PointMoved", signal));
    boost::any_cast<boost::signals2::signal<void(int)>*>(signal.value)->connect([&](int i) { moved.push_back(i); });
    // 54 pixels are half of the 108-pixel level range, so the last point goes from y 124 up to y
    // 70, level 0.5.
    DragPoint(3, {0.0f, -54.0f});
    EXPECT_FLOAT_EQ(Value(kX + 7), 0.5f);
    EXPECT_FLOAT_EQ(Value(kX + 1), 0.5f) << "the first level follows";
    EXPECT_EQ(CentreOf(0).y, Centre(0.0f, 0.5f).y);
    EXPECT_EQ(std::count(moved.begin(), moved.end(), 0), 1);
}

// The ends: "zero-last-y" keeps the last level at 0 through a drag; with the link on, a
// double-click on one end puts the other on the same base level.
TEST_F(MultiSegment, TheEndsKeepZeroLastYAndTheLinkThroughADoubleClick)
{
    Build(kLook + " zero-last-y=\"1\"");
    // The last point starts at level 1, y 16. A free point would end at y 46, level 0.72; this one
    // goes to the bottom at y 124.
    DragPoint(3, {0.0f, 30.0f});
    EXPECT_FLOAT_EQ(Value(kX + 7), 0.0f);
    EXPECT_EQ(CentreOf(3).y, Centre(1.0f, 0.0f).y);
    TearDown();

    SetUp();
    BasicMultiPointEnvelopEditor& editor =
        Build(kLook, kRoles + "<multiple_params title=\"LinkFirstAndLast\" param=\"504\"/>"
                              "<multiple_params title=\"Bipolar\" param=\"506\"/>");
    // Bipolar is set before the link so that the link copies a level of 0 to the last point. Both
    // ends are then off the bipolar base of 0.5, and the double-click has something to change on
    // each.
    Set(kBipolar, 1.0f);
    Set(kLink, 1.0f);
    ASSERT_FLOAT_EQ(Value(kX + 7), 0.0f) << "the link copied the first level";
    DraggablePoint& last = *editor.GetPoint(3);
    last.mouseDoubleClick(MouseOn(last, {16.0f, 16.0f}, {16.0f, 16.0f}));
    EXPECT_FLOAT_EQ(Value(kX + 7), 0.5f) << "the bipolar base level";
    EXPECT_FLOAT_EQ(Value(kX + 1), 0.5f) << "the first point follows";
    EXPECT_EQ(CentreOf(0).y, Centre(0.0f, 0.5f).y);
}

// "SetEditedPoint"/"ResetEditedPoint" select a point; "IsFirstPointSelected" and
// "IsLastPointSelected" send 0 each time and then 1 for the end that became selected.
TEST_F(MultiSegment, TheSelectionSlotsAndTheEndSignals)
{
    BasicMultiPointEnvelopEditor& editor = Build();
    std::vector<int> first;
    std::vector<int> last;
    for (auto& [name, sent] : {std::pair<const char*, std::vector<int>*>{"IsFirstPointSelected", &first},
                               std::pair<const char*, std::vector<int>*>{"IsLastPointSelected", &last}})
    {
        SignalSlotEntry signal;
        ASSERT_TRUE(editor.GetSignal(name, signal)) << name;
        // A plain copy of the pointer, because a lambda cannot portably capture the name of a
        // structured binding. The two vectors then collect every value their signal sends.
        std::vector<int>* into = sent;
        boost::any_cast<boost::signals2::signal<void(int)>*>(signal.value)->connect([into](int v) { into->push_back(v); });
    }
    CallSlot<void(int)>("SetEditedPoint", 3);
    EXPECT_EQ(editor.GetSelectedIndex(), 3);
    EXPECT_FLOAT_EQ(Value(kEditedPoint), StepIndexToNormalized(3, kMax));
    EXPECT_EQ(first, std::vector<int>{0});
    EXPECT_EQ(last, (std::vector<int>{0, 1}));
    // Point 1 is neither end, so both signals send just their 0. The reset to point 0 then adds 0
    // and 1 to the first list and a single 0 to the last, which gives the two sequences below.
    CallSlot<void(int)>("SetEditedPoint", 1);
    CallSlot<void()>("ResetEditedPoint");
    EXPECT_EQ(editor.GetSelectedIndex(), 0);
    EXPECT_FLOAT_EQ(Value(kEditedPoint), 0.0f);
    EXPECT_EQ(first, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(last, (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(MultiSegment, TheEditedValuesFollowTheSelectedPointUnlessTheAttachedStateIsChanging)
{
    Build(kLook, kRoles);
    Set(kEditedPoint, StepIndexToNormalized(1, kMax));
    Set(kX + 2, 0.3f);
    const float edited = Value(kEditedX);
    EXPECT_FLOAT_EQ(edited, Value(kX + 2)) << "the selected point's x is mirrored into \"Edited X\"";
    // The flag stands for an attached object whose state is being changed. The write of 0.35 still
    // reaches the point's own row, but "Edited X" keeps 0.3 until the next write after the flag is
    // cleared.
    mBuilder->mTable.mAttachedStateChangePending = true;
    Set(kX + 2, 0.35f);
    EXPECT_FLOAT_EQ(Value(kEditedX), edited) << "not while the attached object's state changes";
    mBuilder->mTable.mAttachedStateChangePending = false;
    Set(kX + 2, 0.4f);
    EXPECT_FLOAT_EQ(Value(kEditedX), Value(kX + 2));
}

// While the parameter manager is busy (a slot's GUI being built, a preset loading) or a slot
// swaps its engine, the model leads: the edited point and its x and y are not taken from
// "Edited Point/X/Y".
TEST_F(MultiSegment, TheEditedParametersWaitWhileTheParameterManagerIsBusy)
{
    const struct
    {
        const char* what;
        bool transition;
    } sources[] = {{"manager busy", false}, {"slot transition", true}};
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source.what);
        // Each source is one flag in a different place: the table reports a busy manager, the
        // preset manager a slot in transition. Setting them one at a time shows that either is
        // enough to hold the editor back.
        const auto setBusy = [&](bool on) {
            if (source.transition)
            {
                mPresets.mTransition = on;
            }
            else
            {
                mBuilder->mTable.mManagerBusy = on;
            }
        };
        BasicMultiPointEnvelopEditor& editor = Build(kLook, kRoles);
        // A change made while nothing is busy comes first. It proves that the selection follows
        // the parameter at all, so the refusal below is due to the flag.
        Set(kEditedPoint, StepIndexToNormalized(1, kMax));
        ASSERT_EQ(editor.GetSelectedIndex(), 1);
        const float x = Value(kX + 2);
        const float y = Value(kX + 3);
        setBusy(true);
        Set(kEditedPoint, StepIndexToNormalized(2, kMax));
        EXPECT_EQ(editor.GetSelectedIndex(), 1) << "Edited Point";
        Set(kEditedX, 0.3f);
        EXPECT_FLOAT_EQ(Value(kX + 2), x) << "Edited X";
        Set(kEditedY, 0.2f);
        EXPECT_FLOAT_EQ(Value(kX + 3), y) << "Edited Y";
        setBusy(false);
        Set(kEditedPoint, StepIndexToNormalized(0, kMax));
        EXPECT_EQ(editor.GetSelectedIndex(), 0) << "followed again once the manager is free";
        TearDown();
        SetUp();
    }
}

// A double-click puts a point on the base level: the bottom, or the middle line when bipolar
// or without levels.
TEST_F(MultiSegment, ADoubleClickPutsThePointOnItsBaseLevel)
{
    // Point 1 starts at level 1, so every case has to move it.
    const struct
    {
        std::string attributes;
        float level;
    } cases[] = {{"", 0.0f}, {"bipolar=\"1\"", 0.5f}, {"without-level=\"1\"", 0.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BasicMultiPointEnvelopEditor& editor = Build(kLook + " " + c.attributes);
        DraggablePoint& point = *editor.GetPoint(1);
        const juce::Point<float> at(16.0f, 16.0f);
        point.mouseDoubleClick(MouseOn(point, at, at));
        EXPECT_FLOAT_EQ(editor.GetLevel(1), c.level);
        EXPECT_EQ(CentreOf(1).y, Centre(0.25f, c.level).y);
        if (c.attributes.empty())
        {
            EXPECT_FLOAT_EQ(Value(kX + 3), 0.0f) << "written to the level parameter";
        }
        TearDown();
        SetUp();
    }
}

// With x relative each x value is the distance from the previous point: insertions, removals
// and plain moves keep the later points where they were, in absolute steps and in rates.
TEST_F(MultiSegment, RelativeXKeepsTheFollowingPointInPlace)
{
    // The expected numbers in both modes follow one idea: what the new point takes is taken from
    // the next one. In absolute steps a point's share is its value, in rates it is 1 - value.
    const struct
    {
        std::string attributes;
        bool rates;
        float click; ///< between points 1 and 2, which rates place 40 pixels per unit apart
    } modes[] = {{"x-relative=\"1\"", false, 105.0f}, {"x-relative=\"1\" using-rates=\"1\"", true, 20.0f}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.attributes);
        BasicMultiPointEnvelopEditor& editor = Build(kLook + " " + m.attributes);
        // Insertion between points 1 and 2: the old point 2 (now 3) gives up the new point's share.
        const float next = editor.GetXValue(2);
        editor.mouseDown(MouseOn(editor, {m.click, 70.0f}, {m.click, 70.0f}));
        editor.mouseUp(MouseOn(editor, {m.click, 70.0f}, {m.click, 70.0f}));
        ASSERT_EQ(editor.GetLivePointCount(), 5);
        const float added = editor.GetXValue(2);
        ASSERT_LT(added, 1.0f);
        // In absolute steps a next value of 0.5 and a new point at 0.125 leave 0.375. In rates the
        // next value goes up by 1 - added and is held in 0 to 1.
        const float afterInsert = m.rates ? std::clamp(1.0f - added + next, 0.0f, 1.0f) : next - added;
        EXPECT_FLOAT_EQ(editor.GetXValue(3), afterInsert) << "insert";
        EXPECT_FLOAT_EQ(Value(kX + 6), afterInsert);

        // A plain move of point 2: the next point takes the opposite change.
        const float before = editor.GetXValue(2);
        const float third = editor.GetXValue(3);
        DragPoint(2, {-5.0f, 0.0f});
        // The move is to the left, so the change is negative and the next value grows by the same
        // amount. Their sum, and with it the place of the later point, stays the same.
        const float delta = editor.GetXValue(2) - before;
        EXPECT_NE(delta, 0.0f);
        EXPECT_FLOAT_EQ(editor.GetXValue(3), third - delta) << "move";
        EXPECT_FLOAT_EQ(Value(kX + 6), third - delta);

        // Removing point 2 hands its share back to the point after it.
        const float removed = editor.GetXValue(2);
        const float following = editor.GetXValue(3);
        RightClick(2);
        ASSERT_EQ(editor.GetLivePointCount(), 4);
        // The reverse of the insertion: the removed value is added again, or in rates its share 1
        // - removed is subtracted, with the same limits.
        const float afterRemove =
            m.rates ? std::clamp(following - (1.0f - removed), 0.0f, 1.0f) : following + removed;
        EXPECT_FLOAT_EQ(editor.GetXValue(2), afterRemove) << "remove";
        EXPECT_FLOAT_EQ(Value(kX + 4), afterRemove);
        TearDown();
        SetUp();
    }
}

// "force-relative-move" makes every drag a relative one: with relative x the later points keep
// their own values, where a plain drag hands the change to the next point.
TEST_F(MultiSegment, ForcedRelativeMovesKeepTheNextPointsValue)
{
    const struct
    {
        const char* attributes;
        bool forced;
    } modes[] = {{"x-relative=\"1\"", false}, {"x-relative=\"1\" force-relative-move=\"1\"", true}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.attributes);
        BasicMultiPointEnvelopEditor& editor = Build(kLook + " " + m.attributes);
        const float before = editor.GetXValue(1);
        const float next = editor.GetXValue(2);
        const int nextCentre = CentreOf(2).x;
        const int centre = CentreOf(1).x;
        // Ten pixels to the left take 10 / 280 off the value. In the plain mode the next value
        // gains that much and its handle does not move; in the forced mode the value stays, so the
        // next point's place shifts with this one.
        DragPoint(1, {-10.0f, 0.0f}); // the last point sits on the right edge: only leftwards
        const float delta = editor.GetXValue(1) - before;
        ASSERT_NE(delta, 0.0f);
        EXPECT_LT(CentreOf(1).x, centre);
        if (m.forced)
        {
            EXPECT_FLOAT_EQ(editor.GetXValue(2), next) << "the next point keeps its value";
        }
        else
        {
            EXPECT_FLOAT_EQ(editor.GetXValue(2), next - delta);
            EXPECT_EQ(CentreOf(2).x, nextCentre) << "stays in place";
        }
        TearDown();
        SetUp();
    }
}

// "show-random" gives every point a randomness marker, kept with the points and centred on
// them; the "ShowRandom" slot removes them again.
TEST_F(MultiSegment, RandomMarkersFollowThePoints)
{
    BasicMultiPointEnvelopEditor& editor = Build(kLook + " show-random=\"1\"");
    const auto expectMarkers = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            const RandomnessMarker* marker = editor.GetMarker(i);
            ASSERT_NE(marker, nullptr) << i;
            EXPECT_EQ(marker->getName().toStdString(), "RandMarker " + std::to_string(i));
            EXPECT_EQ(marker->getWidth(), kW / 4);
            EXPECT_EQ(marker->getHeight(), kH / 2);
            EXPECT_EQ(marker->getBounds().getCentre(), CentreOf(i)) << i;
            EXPECT_EQ(marker->mColour, editor.GetSegmentColour());
            EXPECT_FLOAT_EQ(marker->mCapSize, 32.0f);
        }
        // One past the last point there is no marker. After a removal this shows that the marker
        // list shrank with the points and left none behind.
        EXPECT_EQ(editor.GetMarker(count), nullptr);
    };
    expectMarkers(4);
    editor.mouseDown(MouseOn(editor, {105.0f, 70.0f}, {105.0f, 70.0f}));
    editor.mouseUp(MouseOn(editor, {105.0f, 70.0f}, {105.0f, 70.0f}));
    expectMarkers(5);
    RightClick(1);
    expectMarkers(4);
    CallSlot<void(int)>("ShowRandom", 0);
    EXPECT_EQ(editor.GetMarker(0), nullptr);
}

// The randomness parameters by number: an inner point's amounts reach its marker; the ends
// have no horizontal randomness (reset and written back); with the link on, the last point
// takes the first point's vertical amount.
TEST_F(MultiSegment, RandomnessParametersByNumberAndTheEndRules)
{
    constexpr std::int32_t kRandX1 = 520, kRandY1 = 521, kRandX2 = 522, kRandY4 = 523, kRandX4 = 524;
    // The rows have to exist before Build, or the builder would not connect these ids to the
    // table.
    for (const std::int32_t id : {kRandX1, kRandY1, kRandX2, kRandY4, kRandX4})
    {
        mBuilder->mTable.mRows[id] = Continuous("R", 0.0f);
    }
    BasicMultiPointEnvelopEditor& editor =
        Build(kLook + " show-random=\"1\"",
              kRoles + "<multiple_params title=\"LinkFirstAndLast\" param=\"504\"/>"
                       "<multiple_params title=\"RandX1\" param=\"520\"/><multiple_params title=\"RandY1\" param=\"521\"/>"
                       "<multiple_params title=\"RandX2\" param=\"522\"/><multiple_params title=\"RandY4\" param=\"523\"/>"
                       "<multiple_params title=\"RandX4\" param=\"524\"/>");
    // Titles count from 1, so "RandX2" belongs to point 1 and its marker 1.
    Set(kRandX2, 0.4f);
    EXPECT_FLOAT_EQ(editor.GetMarker(1)->mAmountX, 0.4f);
    for (const auto& [id, point] : {std::pair{kRandX1, 0}, std::pair{kRandX4, 3}})
    {
        Set(id, 0.4f);
        EXPECT_FLOAT_EQ(Value(id), 0.0f) << "end " << point;
        EXPECT_FLOAT_EQ(editor.GetMarker(point)->mAmountX, 0.0f) << "end " << point;
    }
    // The link is turned on before the first point's amount changes, so the copy to "RandY4" comes
    // from the change itself.
    Set(kLink, 1.0f);
    Set(kRandY1, 0.3f);
    EXPECT_FLOAT_EQ(Value(kRandY4), 0.3f);
    EXPECT_FLOAT_EQ(editor.GetMarker(3)->mAmountY, 0.3f);
}

// Drawn through a clip narrower than the curve, only the visible stretch is stroked: it starts on
// the base at x -5 (bipolar: on the middle line 5 pixels left of the clip) and ends on the base
// 5 pixels right of the clip.
TEST_F(MultiSegment, TheVisibleStretchStartsAndEndsOnTheBase)
{
    const struct
    {
        std::string attributes;
        juce::Point<float> start, end;
    } cases[] = {{"", {-5.0f, 140.0f}, {155.0f, 140.0f}}, {"bipolar=\"1\"", {95.0f, 70.0f}, {155.0f, 70.0f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BasicMultiPointEnvelopEditor& editor = Build(kLook + " " + c.attributes);
        // The clip covers columns 100 to 150, which puts the right end at 155 and, when bipolar,
        // the start at 95.
        const juce::Path stretch = editor.VisibleStretch({100.0f, 0.0f, 50.0f, 140.0f});
        juce::Path::Iterator it(stretch);
        ASSERT_TRUE(it.next());
        EXPECT_EQ(it.elementType, juce::Path::Iterator::startNewSubPath);
        EXPECT_EQ(juce::Point<float>(it.x1, it.y1), c.start);
        juce::Point<float> last;
        while (it.next())
        {
            last = {it.x1, it.y1};
        }
        EXPECT_EQ(last, c.end);
        TearDown();
        SetUp();
    }
}

TEST_F(MultiSegment, TheFourStates)
{
    BasicMultiPointEnvelopEditor& editor = Build(kLook + " hl-color=\"#FF0000FF\" display-color=\"#FF00FF00\"");
    struct Case
    {
        int status;
        bool editable;
        juce::Colour colour;
        float fillAlpha;
    };
    // Status 0 shows the highlight colour at an alpha of 0x33, status 2 the same colour opaque,
    // status 1 the display colour. Status 3 alone uses the segment colour and accepts edits.
    const Case cases[] = {
        {0, false, juce::Colour(0x330000FFu), 0.3f},
        {1, false, juce::Colour(0xFF00FF00u), 0.2f},
        {2, false, juce::Colour(0xFF0000FFu), 0.2f},
        {3, true, juce::Colour(0xFFE2A23Au), 0.1f},
    };
    for (const Case& c : cases)
    {
        CallSlot<void(int, int)>("Status", 0, c.status);
        EXPECT_EQ(editor.GetStatus(), c.status);
        EXPECT_EQ(editor.IsEditable(), c.editable) << c.status;
        EXPECT_EQ(editor.GetPoint(1)->isVisible(), c.editable) << c.status;
        EXPECT_EQ(editor.GetSegmentColour(), c.colour) << c.status;
        if (c.status != 0)
        {
            EXPECT_FLOAT_EQ(editor.GetFillAlpha(), c.fillAlpha) << c.status;
        }
        EXPECT_EQ(editor.IsDrawingGlow(), c.status == 3);
        // Read again for each status, because the press in the editable state adds a point. The
        // press is the same in all four cases, so the difference comes from the status.
        const int before = editor.GetLivePointCount();
        editor.mouseDown(MouseOn(editor, {200.0f, 100.0f}, {200.0f, 100.0f}));
        editor.mouseUp(MouseOn(editor, {200.0f, 100.0f}, {200.0f, 100.0f}));
        EXPECT_EQ(editor.GetLivePointCount(), before + (c.editable ? 1 : 0)) << c.status;
    }
    // The first argument addresses an editor by number, and this one answers to 0.
    CallSlot<void(int, int)>("Status", 1, 0);
    EXPECT_EQ(editor.GetStatus(), 3) << "another editor's number changes nothing";
}

// Only the editable state shows and enables the handles: every point, segment handle and
// randomness marker follows it.
TEST_F(MultiSegment, TheEditableStateShowsAndEnablesEveryHandle)
{
    BasicMultiPointEnvelopEditor& editor = Build(kLook + " show-random=\"1\"");
    ASSERT_EQ(editor.GetLivePointCount(), 4);
    const auto expectHandles = [&](bool on) {
        for (int i = 0; i < editor.GetLivePointCount(); ++i)
        {
            std::vector<juce::Component*> handles = {editor.GetPoint(i), editor.GetMarker(i)};
            // There is one segment fewer than there are points, so the last point contributes only
            // itself and its marker.
            if (i < editor.GetSegmentCount())
                handles.push_back(editor.GetSegment(i));
            for (juce::Component* handle : handles)
            {
                ASSERT_NE(handle, nullptr) << i;
                EXPECT_EQ(handle->isVisible(), on) << handle->getName();
                EXPECT_EQ(handle->isEnabled(), on) << handle->getName();
            }
        }
    };
    expectHandles(true);
    for (const int status : {0, 1, 2, 3})
    {
        SCOPED_TRACE(status);
        CallSlot<void(int, int)>("Status", 0, status);
        expectHandles(status == 3);
    }
    // The direct call has to give the same result as the status slot, both for the handles and for
    // the press on the background.
    editor.SetEditable(false);
    expectHandles(false);
    editor.mouseDown(MouseOn(editor, {200.0f, 100.0f}, {200.0f, 100.0f}));
    editor.mouseUp(MouseOn(editor, {200.0f, 100.0f}, {200.0f, 100.0f}));
    EXPECT_EQ(editor.GetLivePointCount(), 4) << "a background click adds nothing";
    editor.SetEditable(true);
    expectHandles(true);
}

// "pretty-alpha" (read only with "draw-alpha") fades the fill from the top to 0.9 of the height and
// draws the bipolar line in the border colour at alpha 51; otherwise the fill is flat and the line
// has its own colour.
TEST_F(MultiSegment, PrettyAlphaFadesTheFillAndDimsTheBipolarLine)
{
    const auto paint = [&](BasicMultiPointEnvelopEditor& editor) {
        // A software image keeps the pixels in memory in the same way on each platform, so they
        // can be read back and compared by value. paintEntireComponent draws the editor and its
        // children without a window.
        juce::Image image(juce::Image::ARGB, kW, kH, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        editor.paintEntireComponent(g, false);
        return image;
    };
    // Column 95 lies under the straight segment from point 1 (70, 16) to point 2 (140, 70), clear of
    // the handles. The state-3 fill alpha is 0.1 (26 as a byte).
    const struct
    {
        const char* attributes;
        bool pretty;
        bool restate; ///< the "Status" slot turns draw alpha (and the glow, near the curve) on again
    } cases[] = {{"pretty-alpha=\"1\"", true, false},
                 {"", false, false},
                 {"draw-alpha=\"0\" pretty-alpha=\"1\"", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BasicMultiPointEnvelopEditor& editor = Build(kLook + " " + c.attributes);
        if (c.restate)
            CallSlot<void(int, int)>("Status", 0, 3);
        const juce::Image image = paint(editor);
        const int low = image.getPixelAt(95, 110).getAlpha();
        const int bottom = image.getPixelAt(95, 130).getAlpha();
        if (c.pretty)
        {
            // The fade ends at 126, which is 0.9 of 140. Row 60 has its centre at 60.5, so about
            // 13.5 of 26 is left; row 110 keeps about 3.2, and row 130 lies beyond the end.
            EXPECT_NEAR(image.getPixelAt(95, 60).getAlpha(), 26.0 * (1.0 - 60.5 / 126.0), 1.5);
            EXPECT_NEAR(low, 26.0 * (1.0 - 110.5 / 126.0), 1.5);
            EXPECT_EQ(bottom, 0) << "below 0.9 of the height";
        }
        else
        {
            // With the status restated the glow is on too. Row 60 is near enough to the curve,
            // which passes this column at about y 35, to be tinted by it, so that row is left out.
            if (!c.restate)
            {
                EXPECT_EQ(image.getPixelAt(95, 60).getAlpha(), 26);
            }
            EXPECT_EQ(low, 26);
            EXPECT_EQ(bottom, 26);
        }
        TearDown();
        SetUp();
    }

    // The bipolar middle line, where the bipolar gradient is transparent (half the height).
    for (const bool pretty : {true, false})
    {
        SCOPED_TRACE(pretty);
        BasicMultiPointEnvelopEditor& editor =
            Build(kLook + " bipolar=\"1\" border-color=\"#FF0000FF\" bipolar-line-color=\"#FF00FF00\"" +
                  (pretty ? " pretty-alpha=\"1\"" : ""));
        // Row 70 is half of the height. Border and line colours are set to pure blue and pure
        // green, so the pixel tells which of the two was used.
        const juce::Colour line = paint(editor).getPixelAt(95, 70);
        if (pretty)
        {
            EXPECT_NEAR(line.getAlpha(), 51, 1) << line.toDisplayString(true);
            EXPECT_GT(line.getBlue(), 240) << line.toDisplayString(true);
            EXPECT_EQ(line.getGreen(), 0) << line.toDisplayString(true);
        }
        else
        {
            EXPECT_EQ(line.getAlpha(), 255) << line.toDisplayString(true);
            EXPECT_GT(line.getGreen(), 200) << line.toDisplayString(true);
            EXPECT_LT(line.getBlue(), 40) << line.toDisplayString(true);
        }
        TearDown();
        SetUp();
    }
}

// While the "UpdatingParamBlock" slot holds a block of parameter writes, a change of the selected
// point's x or level is not mirrored into "Edited X" / "Edited Y".
TEST_F(MultiSegment, AnUpdatingParameterBlockStopsTheEditedMirror)
{
    Build(kLook, kRoles);
    Set(kEditedPoint, StepIndexToNormalized(1, kMax));
    // Values mirrored before the block serve as the reference. If the mirror did not work at all,
    // the unchanged 0.3 and 0.6 further down would prove nothing.
    Set(kX + 2, 0.3f);
    Set(kX + 3, 0.6f);
    ASSERT_FLOAT_EQ(Value(kEditedX), 0.3f);
    ASSERT_FLOAT_EQ(Value(kEditedY), 0.6f);
    CallSlot<void(int)>("UpdatingParamBlock", 1);
    Set(kX + 2, 0.35f);
    Set(kX + 3, 0.7f);
    EXPECT_FLOAT_EQ(Value(kEditedX), 0.3f);
    EXPECT_FLOAT_EQ(Value(kEditedY), 0.6f);
    CallSlot<void(int)>("UpdatingParamBlock", 0);
    // Ending the block is followed by new writes, because it is the next change of the point that
    // reaches "Edited X" and "Edited Y" again.
    Set(kX + 2, 0.4f);
    Set(kX + 3, 0.8f);
    EXPECT_FLOAT_EQ(Value(kEditedX), 0.4f);
    EXPECT_FLOAT_EQ(Value(kEditedY), 0.8f);
}

// "display-feedback-line" draws the playback marker as a one-pixel bar from the curve down to the
// bottom instead of a dot on the curve.
TEST_F(MultiSegment, TheFeedbackLineIsABarDownToTheBottom)
{
    for (const bool line : {true, false})
    {
        SCOPED_TRACE(line);
        BasicMultiPointEnvelopEditor& editor =
            Build(kLook + (line ? " display-feedback-line=\"1\"" : ""),
                  kRoles + "<multiple_params title=\"Feedback Current Phase\" param=\"507\"/>"
                           "<multiple_params title=\"Current Phase Position\" param=\"508\"/>");
        // This parameter counts segments from 1: value 2 is the segment from point 1 to point 2,
        // columns 70 to 140, which is GetSegment(1) elsewhere. Phase 0.5 is then column 105, where
        // the curve is at y 43.
        Set(kFeedbackSegment, StepIndexToNormalized(2, kMax));
        Set(kFeedbackPhase, 0.5f);
        juce::Image image(juce::Image::ARGB, kW, kH, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            editor.paintEntireComponent(g, false);
        }
        // u = 105, the marker 12.8 px (0.4 x the 32-px point): the bar's column starts at 98.6.
        const int fill = image.getPixelAt(90, 120).getAlpha();
        EXPECT_EQ(image.getPixelAt(99, 120).getAlpha() > fill, line) << "under the curve";
        EXPECT_EQ(image.getPixelAt(99, 138).getAlpha() > fill, line) << "at the bottom";
        EXPECT_EQ(image.getPixelAt(109, 43).getAlpha() > image.getPixelAt(109, 60).getAlpha(), !line)
            << "the dot's right side on the curve";
        TearDown();
        SetUp();
    }
}

TEST_F(MultiSegment, SegmentHandlesBendAndAnOutOfRangeHandleIsLogged)
{
    BasicMultiPointEnvelopEditor& editor = Build(kLook + " max-tension=\"1000\"");
    auto& handle = *editor.GetSegment(1);
    // About the middle of the 13 x 19 segment handle. The drag goes 20 pixels up.
    const juce::Point<float> down(6.0f, 9.0f);
    handle.mouseDown(MouseOn(handle, down, down));
    handle.mouseDrag(MouseOn(handle, down + juce::Point<float>(0.0f, -20.0f), down));
    handle.mouseUp(MouseOn(handle, down + juce::Point<float>(0.0f, -20.0f), down));
    EXPECT_NE(Value(kTension + 1), 0.5f) << "the tension was written";
    EXPECT_FLOAT_EQ(Value(kTension + 1), editor.GetTensionValue(1));
    ExpectWritesInsideOneGesturePerParameter();

    const juce::Rectangle<int> before = editor.GetSegment(0)->getBounds();
    testing::internal::CaptureStdout();
    // Four points have segments 0 to 2, so 3 and -1 lie just outside on either side. Each call
    // logs its line and returns without touching a handle. The output is captured around these two
    // calls alone.
    editor.PlaceSegmentHandle(3);
    editor.PlaceSegmentHandle(-1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "out of bounds dragging\nout of bounds dragging\n");
    EXPECT_EQ(editor.GetSegment(0)->getBounds(), before);
}

// "set-value-on-mouse-up": a point drag and a segment bend move the handles at once but write
// their parameters only on the release.
TEST_F(MultiSegment, SetValueOnMouseUpWritesOnTheRelease)
{
    BasicMultiPointEnvelopEditor& editor = Build(kLook + " set-value-on-mouse-up=\"1\"");
    DraggablePoint& point = *editor.GetPoint(1);
    const juce::Point<float> down(16.0f, 16.0f);
    // 70 + 21 = 91, so the handle is already at its new column while the row still holds 0.25. The
    // release then writes 91 / 280 = 0.325.
    const juce::Point<float> to = down + juce::Point<float>(21.0f, 0.0f);
    point.mouseDown(MouseOn(point, down, down));
    point.mouseDrag(MouseOn(point, to, down));
    EXPECT_EQ(CentreOf(1).x, 91);
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.25f) << "nothing written while dragging";
    point.mouseUp(MouseOn(point, to, down));
    EXPECT_NEAR(Value(kX + 2), PlotX(91.0f), 1e-6f);

    auto& handle = *editor.GetSegment(1);
    const juce::Point<float> grab(6.0f, 9.0f);
    const juce::Point<float> pulled = grab + juce::Point<float>(0.0f, -20.0f);
    handle.mouseDown(MouseOn(handle, grab, grab));
    handle.mouseDrag(MouseOn(handle, pulled, grab));
    EXPECT_NE(editor.GetTensionValue(1), 0.5f);
    EXPECT_FLOAT_EQ(Value(kTension + 1), 0.5f) << "nothing written while bending";
    handle.mouseUp(MouseOn(handle, pulled, grab));
    EXPECT_FLOAT_EQ(Value(kTension + 1), editor.GetTensionValue(1));
}

/// Answers every removal with `allow` and counts the questions.
struct RemovalListener : IMultiPointEnvelopeEditor::EnvelopeListener
{
    bool OnPointRemove(int) override
    {
        ++asked;
        return allow;
    }
    bool allow = true;
    int asked = 0;
};

// A listener can veto a removal (every listener is asked); a lower count from the model removes
// inner points and keeps the last one on the right edge.
TEST_F(MultiSegment, ListenersVetoRemovalsAndALowerCountKeepsTheLastPoint)
{
    BasicMultiPointEnvelopEditor& editor = Build();
    RemovalListener veto;
    RemovalListener pass;
    veto.allow = false;
    editor.AddEnvelopeListener(&veto);
    editor.AddEnvelopeListener(&pass);
    RightClick(1);
    EXPECT_EQ(editor.GetLivePointCount(), 4) << "vetoed";
    EXPECT_EQ(veto.asked, 1);
    EXPECT_EQ(pass.asked, 1) << "every listener is asked";
    // The editor keeps the plain pointers it was given. These listeners are locals and end with
    // the test body, before TearDown deletes the editor, so they are taken off first.
    editor.RemoveEnvelopeListener(&veto);
    editor.RemoveEnvelopeListener(&pass);

    // Step 2 means three points. Points 0 and 1 keep their places and the old point 2 goes. The
    // last handle becomes index 2: it stays on the right edge but takes its level from slot 2 of
    // the model, 0.5.
    Set(kCount, StepIndexToNormalized(2, kMax));
    ASSERT_EQ(editor.GetLivePointCount(), 3);
    EXPECT_EQ(editor.GetSegmentCount(), 2);
    EXPECT_EQ(CentreOf(1), Centre(0.25f, 1.0f));
    EXPECT_EQ(CentreOf(2), juce::Point<int>(kW, Centre(0.0f, 0.5f).y)) << "the last point, levelled from the model";
}

struct JournalingListener : IMultiPointEnvelopeEditor::EnvelopeListener
{
    void OnPointAdded(int index) override { events.push_back("added " + std::to_string(index)); }
    void OnPointMoved(DraggablePoint* point, int index) override
    {
        // A question mark is added when the handle passed is missing or reports another index than
        // the call does. The test searches the whole journal for that mark.
        events.push_back("moved " + std::to_string(index) + (point != nullptr && point->GetIndex() == index ? "" : " ?"));
    }
    std::vector<std::string> events;
};

// The listeners hear an insertion at its new index and each placing of a point with that point.
TEST_F(MultiSegment, ListenersHearInsertionsAndMovesOfTheirPoints)
{
    BasicMultiPointEnvelopEditor& editor = Build();
    JournalingListener listener;
    editor.AddEnvelopeListener(&listener);
    const juce::Point<float> down(105.0f, 70.0f);
    editor.mouseDown(MouseOn(editor, down, down));
    editor.mouseUp(MouseOn(editor, down, down));
    ASSERT_FALSE(listener.events.empty());
    // The insertion is reported before any placing of a point, so a listener that keeps a list of
    // its own can make room before moves with the new indices arrive.
    EXPECT_EQ(listener.events.front(), "added 2");
    EXPECT_EQ(std::count(listener.events.begin(), listener.events.end(), "added 2"), 1);
    listener.events.clear();
    DragPoint(1, {10.0f, 0.0f});
    EXPECT_NE(std::find(listener.events.begin(), listener.events.end(), "moved 1"), listener.events.end());
    EXPECT_EQ(std::count_if(listener.events.begin(), listener.events.end(),
                            [](const std::string& e) { return e.find('?') != std::string::npos; }),
              0)
        << "each call names its own point";
    editor.RemoveEnvelopeListener(&listener);
}

// Hovering a point selects it (its ring shows) and leaving it gives the selection back.
TEST_F(MultiSegment, AHoveredPointTakesTheRingUntilTheMouseLeaves)
{
    BasicMultiPointEnvelopEditor& editor = Build();
    ASSERT_EQ(editor.GetSelectedIndex(), 0);
    DraggablePoint& point = *editor.GetPoint(2);
    // No button is held, so this is a plain hover. The exit below uses a position outside the
    // 32-pixel handle.
    point.mouseEnter(MouseOn(point, {16.0f, 16.0f}, {16.0f, 16.0f}, {}));
    EXPECT_EQ(editor.GetSelectedIndex(), 2);
    EXPECT_TRUE(editor.GetPoint(2)->GetStyle().mRing);
    EXPECT_FALSE(editor.GetPoint(0)->GetStyle().mRing);
    EXPECT_FLOAT_EQ(Value(kEditedPoint), StepIndexToNormalized(2, kMax));
    point.mouseExit(MouseOn(point, {40.0f, 40.0f}, {40.0f, 40.0f}, {}));
    EXPECT_EQ(editor.GetSelectedIndex(), 0);
    EXPECT_TRUE(editor.GetPoint(0)->GetStyle().mRing);
    EXPECT_FALSE(editor.GetPoint(2)->GetStyle().mRing);
    EXPECT_FLOAT_EQ(Value(kEditedPoint), 0.0f);
    // Ends any timer the hover has left running on the point before the fixture deletes it.
    point.stopTimer();
}

// The curve's closed outline starts on its base: the bottom edge, or half a point size above it
// without "fill-bottom".
TEST_F(MultiSegment, TheCurveBaseFollowsFillBottom)
{
    const auto firstVertex = [](const juce::Path& path)
    {
        juce::Path::Iterator it(path);
        // An empty path yields (-1, -1), which matches neither expected start, so a missing
        // outline fails the comparison.
        return it.next() ? juce::Point<float>(it.x1, it.y1) : juce::Point<float>(-1.0f, -1.0f);
    };
    EXPECT_EQ(firstVertex(Build().GetCurvePath()), juce::Point<float>(-5.0f, 140.0f));
    TearDown();
    SetUp();
    EXPECT_EQ(firstVertex(Build(kLook + " fill-bottom=\"0\"").GetCurvePath()), juce::Point<float>(-5.0f, 124.0f));
}

// "Added Point" and "Removed Point" are written with the point's index + 1 over max points - 1.
TEST_F(MultiSegment, InsertionsAndRemovalsWriteTheirIndexPlusOne)
{
    constexpr std::int32_t kAdded = 516;
    constexpr std::int32_t kRemoved = 517;
    mBuilder->mTable.mRows[kAdded] = Continuous("A", 0.0f);
    mBuilder->mTable.mRows[kRemoved] = Continuous("R", 0.0f);
    BasicMultiPointEnvelopEditor& editor =
        Build(kLook, kRoles + "<multiple_params title=\"Added Point\" param=\"516\"/>"
                              "<multiple_params title=\"Removed Point\" param=\"517\"/>");
    const juce::Point<float> down(105.0f, 70.0f);
    editor.mouseDown(MouseOn(editor, down, down));
    editor.mouseUp(MouseOn(editor, down, down));
    ASSERT_EQ(editor.GetLivePointCount(), 5);
    // Index 2 plus 1 over 7. Because of the added 1 even an index of 0 would give 1 / 7 and could
    // not be taken for the start value 0.
    EXPECT_FLOAT_EQ(Value(kAdded), 3.0f / 7.0f) << "inserted as point 2";
    EXPECT_FLOAT_EQ(Value(kRemoved), 0.0f);
    RightClick(1);
    ASSERT_EQ(editor.GetLivePointCount(), 4);
    EXPECT_FLOAT_EQ(Value(kRemoved), 2.0f / 7.0f) << "point 1 removed";
}

// "Scale" maps its value v to the vertical scale 2v - 1 of the drawn curve; the handles stay.
TEST_F(MultiSegment, TheScaleRoleRescalesTheDrawnCurve)
{
    constexpr std::int32_t kScale = 515;
    // Starts at 1, which maps to a scale of 1, so the first check sees the curve unscaled.
    mBuilder->mTable.mRows[kScale] = Continuous("S", 1.0f);
    BasicMultiPointEnvelopEditor& editor =
        Build(kLook, kRoles + "<multiple_params title=\"Scale\" param=\"515\"/>");
    const auto hasVertex = [&](juce::Point<float> at)
    {
        for (juce::Path::Iterator it(editor.GetCurvePath()); it.next();)
            if (std::abs(it.x1 - at.x) < 0.01f && std::abs(it.y1 - at.y) < 0.01f)
                return true;
        return false;
    };
    const juce::Point<int> centre = CentreOf(1);
    ASSERT_TRUE(hasVertex(centre.toFloat())) << "at full scale the curve runs through the handle";
    Set(kScale, 0.25f);
    EXPECT_FLOAT_EQ(editor.GetYScale(), -0.5f);
    // The value 0.25 gives 2 x 0.25 - 1 = -0.5. The vertex of point 1 goes from y 16 to 16 x -0.5
    // + 140 = 132, while its handle stays at 16.
    EXPECT_TRUE(hasVertex({static_cast<float>(centre.x), static_cast<float>(centre.y) * -0.5f + 140.0f}))
        << "a negative scale mirrors the curve from the bottom";
    EXPECT_FALSE(hasVertex(centre.toFloat()));
    EXPECT_EQ(CentreOf(1), centre) << "the handles stay where the model puts them";
}

// Without "has-tension" the segment handles draw nothing and take no mouse input.
TEST_F(MultiSegment, WithoutTensionTheSegmentHandlesAreInert)
{
    BasicMultiPointEnvelopEditor& editor = Build(kLook + " has-tension=\"0\"");
    auto& handle = *editor.GetSegment(1);
    bool clicks = true;
    bool childClicks = true;
    handle.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks);
    const juce::Point<float> grab(6.0f, 9.0f);
    // The events are handed to the handle directly, past the check of who receives mouse input. So
    // this part shows that the handle's own reaction is off too, not just that clicks pass through
    // it.
    handle.mouseDown(MouseOn(handle, grab, grab));
    handle.mouseDrag(MouseOn(handle, grab + juce::Point<float>(0.0f, -20.0f), grab));
    handle.mouseUp(MouseOn(handle, grab + juce::Point<float>(0.0f, -20.0f), grab));
    EXPECT_FLOAT_EQ(editor.GetTensionValue(1), 0.5f) << "a drag bends nothing";
    juce::Image image(juce::Image::ARGB, handle.getWidth(), handle.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        handle.paintEntireComponent(g, false);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F(MultiSegment, AHoverOnlySegmentHandleDrawsNothingUntilTheMouseIsOverIt)
{
    BasicMultiPointEnvelopEditor& editor = Build(kLook);
    auto& handle = *editor.GetSegment(1);
    // Draws the handle into an empty image of its own size and counts the pixels that are not
    // transparent. No mouse is over the handle in this test, which is the state the hover rule is
    // about.
    const auto painted = [&] {
        juce::Image image(juce::Image::ARGB, handle.getWidth(), handle.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        handle.DrawComponent(g);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };
    EXPECT_GT(painted(), 0) << "the arrows are drawn by default";
    handle.SetShowArrowsOnHoverOnly(true);
    EXPECT_EQ(painted(), 0);
}

// The vertical grid lines: the border colour at the grid alpha (times the snap factor while
// snapping), every fourth line again times the quarter-line factor.
TEST_F(MultiSegment, GridLineAlphasFollowSnapAndQuarters)
{
    const struct
    {
        float snap;
        int line, quarter;
    } cases[] = {{0.0f, 20, 56}, {1.0f, 51, 143}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.snap);
        BasicMultiPointEnvelopEditor& editor =
            Build(kLook + " grid-size=\"8\" border-color=\"#FFFFFFFF\"",
                  kRoles + "<multiple_params title=\"Snap To Grid\" param=\"505\"/>");
        Set(kSnap, c.snap);
        juce::Image image(juce::Image::ARGB, kW, kH, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            editor.paintEntireComponent(g, false);
        }
        // Row 2 is above the top of the level range at y 16, so the curve and its fill are not in
        // the way and the pixel shows the line alone.
        EXPECT_EQ(image.getPixelAt(35, 2).getAlpha(), c.line) << "line 1";
        EXPECT_EQ(image.getPixelAt(140, 2).getAlpha(), c.quarter) << "line 4";
        EXPECT_EQ(image.getPixelAt(36, 2).getAlpha(), 0) << "one pixel wide";
        TearDown();
        SetUp();
    }
}

TEST_F(MultiSegment, ABipolarEditorDrawsGlowFillGridAndMarkerAndTheCurveFollowsTheTension)
{
    // Written straight into the row, since nothing is built yet that would have to hear of it. The
    // editor picks the value up in Build.
    mBuilder->mTable.mRows[kTension + 0].mValue = 0.75f; // +500 of 1000: a curved first segment
    BasicMultiPointEnvelopEditor& editor =
        Build("segment-color=\"#FFE2A23A\" max-tension=\"1000\" bipolar=\"1\" grid-size=\"8\" border-color=\"#FFFFFFFF\"",
              kRoles + "<multiple_params title=\"Snap To Grid\" param=\"505\"/>"
                       "<multiple_params title=\"Feedback Current Phase\" param=\"507\"/>"
                       "<multiple_params title=\"Current Phase Position\" param=\"508\"/>");
    Set(kFeedbackSegment, StepIndexToNormalized(2, kMax));
    Set(kFeedbackPhase, 0.5f);
    // The path samples the shared curve on every column of the bent segment.
    const float y0 = editor.MappedHeight(0);
    const float y1 = editor.MappedHeight(1);
    int sampled = 0;
    // Takes the vertices at the columns 10, 20 to 60, which lie inside the bent segment. The curve
    // is evaluated one pixel to the left of each vertex, hence the x1 - 1.
    for (juce::Path::Iterator it(editor.GetCurvePath()); it.next();)
        if (it.x1 > 1.0f && it.x1 < 70.0f && std::fmod(it.x1, 10.0f) == 0.0f)
        {
            EXPECT_NEAR(it.y1, MappingTools::MapRangeWithCurve(0.0f, y0, 70.0f, y1, it.x1 - 1.0f, 500.0f), 1e-3f);
            ++sampled;
        }
    // Without this count the loop would also pass on a path that has no vertex inside the segment.
    EXPECT_EQ(sampled, 6);

    juce::Image image(juce::Image::ARGB, kW, kH, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, false);
    }
    KeepWidgetSnapshot(image, "envelopes_multisegment_bipolar");
    const auto alphaAt = [&](int x, int y) { return image.getPixelAt(x, y).getAlpha(); };
    EXPECT_GT(alphaAt(105, 70), 0) << "the middle line";
    EXPECT_GT(alphaAt(35, 10), 0) << "a grid line";
    // The playback marker halfway along the second segment (70..140, 16..70).
    EXPECT_EQ(image.getPixelAt(105, 43).withAlpha(juce::uint8(255)), juce::Colour(0xFFE2A23Au));
}

/// The first point sits on the left edge and a constrained last point on the right edge; levels
/// keep half a handle from the top and the bottom (P/2 + (1 - level) x (H - P), also for an odd P).
TEST_F(MultiSegment, TheEndPointsSitOnTheEditorsEdges)
{
    const struct
    {
        const char* scale;
        int side;
    } cases[] = {{"0.5", 32}, {"0.515625", 33}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        BasicMultiPointEnvelopEditor& editor = Build(kLook + " widgets-scale=\"" + c.scale + "\"");
        ASSERT_EQ(editor.GetPoint(0)->getWidth(), c.side);
        const int top = c.side / 2;
        EXPECT_EQ(editor.PlotBounds(), juce::Rectangle<int>(0, top, kW, kH - c.side));
        // YToPixel and XToPixel take a point index here, not a value. Point 0 has level 0, point 1
        // level 1 and point 2 x 0.5, which covers both ends and the middle.
        EXPECT_EQ(editor.YToPixel(0), top + kH - c.side) << "level 0";
        EXPECT_EQ(editor.YToPixel(1), top) << "level 1";
        EXPECT_FLOAT_EQ(editor.PixelToY(static_cast<float>(top + kH - c.side)), 0.0f);
        EXPECT_EQ(editor.XToPixel(2), kW / 2);
        EXPECT_FLOAT_EQ(editor.PixelToX(static_cast<float>(kW / 4), 0), 0.25f);

        // "SendLastPtPosition": the last handle's right edge over the width.
        std::vector<double> sent;
        SignalSlotEntry signal;
        ASSERT_TRUE(editor.GetSignal("SendLastPtPosition", signal));
        boost::any_cast<boost::signals2::signal<void(double)>*>(signal.value)
            ->connect([&](double position) { sent.push_back(position); });
        CallSlot<void()>("LastPtPositionAsked");
        const DraggablePoint& last = *editor.GetPoint(3);
        ASSERT_EQ(sent.size(), 1u);
        // The last handle is centred on the right edge, so its own right edge lies beyond the
        // editor: 296 / 280, about 1.057, for the 32-pixel side. The position sent is therefore
        // above 1.
        EXPECT_NEAR(sent[0], static_cast<double>(last.getX() + last.getWidth()) / kW, 1e-6);
        TearDown();
        SetUp();
    }

    Build();
    EXPECT_EQ(CentreOf(0).x, 0);
    EXPECT_EQ(CentreOf(3).x, kW);
    DragPoint(0, {40.0f, 0.0f});
    DragPoint(3, {-40.0f, 0.0f});
    EXPECT_EQ(CentreOf(0).x, 0) << "the first point stays on the left edge";
    EXPECT_EQ(CentreOf(3).x, kW) << "the constrained last point stays on the right edge";
}

// "widgets-scale" takes any factor whose point side still fits an int; NaN and larger factors
// are refused (logged) and the side stays the default 64.
TEST_F(MultiSegment, AnyWidgetsScaleWhosePointSideFitsAnIntIsTaken)
{
    const struct
    {
        const char* scale;
        int side;
    } cases[] = {{"65", 4160}, {"100", 6400}, {"0/0", 64}, {"33554432", 64}, {"1000000000", 64}};
    // The side is 64 times the scale. 33554432 is 2 to the 25th, which gives 2 to the 31st, one
    // more than an int can hold, so it is the smallest refused whole number. "0/0" evaluates to
    // NaN.
    for (const auto& c : cases)
    {
        BasicMultiPointEnvelopEditor& editor = Build(kLook + " widgets-scale=\"" + c.scale + "\"");
        EXPECT_EQ(editor.GetPoint(0)->getWidth(), c.side) << c.scale;
        TearDown();
        SetUp();
    }
}

TEST_F(MultiSegment, BadDocumentsGiveTheirExactErrors)
{
    struct Case
    {
        std::string attributes;
        std::string roles;
        std::string error;
        // Where the error is located; empty for the standard exceptions, which carry none.
        std::string source;
    };
    const Case cases[] = {
        {"", kRoles, "Attribute (segment-color) required not defined",
         "src/widgets/IMultiPointEnvelopeEditor"},
        {kLook + " max-points=\"1\"", kRoles, "BasicMultiPointEnvelopEditor needs at least 2 points", ""},
        {kLook, kRoles + "<multiple_params title=\"Snap To Grid\" param=\"505\"/>",
         "Attribute (grid-size) required not defined", "src/widgets/BasicMultiPointEnvelopEditor"},
        {kLook, kRoles + "<multiple_params title=\"RandX\" param=\"506\"/>", "stoi", ""},
    };
    for (const Case& c : cases)
    {
        std::string document = Document(c.attributes, c.roles);
        // Editor() has already written max-points="8", and this case brings its own value. The
        // fixed one stands earlier in the text and is the one find() returns; it is cut out with
        // its 14 characters so that the attribute occurs once.
        if (c.error.find("needs at least") != std::string::npos)
            document.replace(document.find("max-points=\"8\""), 14, "");
        EXPECT_FALSE(mBuilder->BuildText(document)) << c.error;
        if (c.source.empty())
            EXPECT_EQ(mBuilder->GetLastErrorMessage(), c.error);
        else
            ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error, c.source);
        // A document that fails leaves no component behind under the editor's name.
        EXPECT_EQ(mBuilder->FindComponent("E"), nullptr);
        TearDown();
        SetUp();
    }
    std::string noCount = Document(kLook);
    noCount.replace(noCount.find("max-points=\"8\""), 14, "");
    EXPECT_FALSE(mBuilder->BuildText(noCount));
    ExpectLocatedText(mBuilder->GetLastErrorMessage(), "Attribute (max-points) required not defined",
                      "jucecorvanelib/src/Utils/XMLUtils");

    // Gives the test access to the protected limit, so that BuildParamLayout can be run with one
    // point without a document. The method has to refuse this by itself.
    struct OnePoint : BasicMultiPointEnvelopEditor
    {
        using BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor;
        void Limit(int points) { mMaxPoints = points; }
    };
    OnePoint editor("E", nullptr, {});
    editor.Limit(1);
    EXPECT_THROW(editor.BuildParamLayout(), std::logic_error);
}


// ---- loop pins ----------------------------------------------------------------------------------

const std::string kLoopRoles = kRoles + "<multiple_params title=\"Loop Start\" param=\"509\"/>"
                                        "<multiple_params title=\"Sustain Point\" param=\"510\"/>"
                                        "<multiple_params title=\"Display Sust Point\" param=\"511\"/>";

class LoopPins : public MultiSegment
{
protected:
    LoopableMultipointEnvelopEditor& BuildLoop(const std::string& attributes = "")
    {
        // The loop roles bind start, sustain and display rows. The typed reference is the same
        // editor that mEditor points to, so the helpers of the base fixture keep working.
        Build(kLook + " " + attributes, kLoopRoles, "loopablemultisegment");
        auto* loop = dynamic_cast<LoopableMultipointEnvelopEditor*>(mEditor);
        EXPECT_NE(loop, nullptr);
        return *loop;
    }
    /// Drags a pin so that its left edge asks for `x`.
    void DragPin(LooperPin& pin, int x)
    {
        // The offset is taken from where the pin is now, so a test can name an absolute column.
        // The start pin stands with its left edge on its point and the end pin with its right
        // edge, yet both are asked by the left edge.
        const juce::Point<float> down(2.0f, 2.0f);
        const juce::Point<float> to = down + juce::Point<float>(static_cast<float>(x - pin.getX()), 0.0f);
        pin.mouseDown(MouseOn(pin, down, down));
        pin.mouseDrag(MouseOn(pin, to, down));
        pin.mouseUp(MouseOn(pin, to, down));
    }
    // The reverse of StepIndexToNormalized for eight steps. It rounds, because 2 / 7 stored as a
    // float and multiplied by 7 need not be exactly 2.
    int Step(std::int32_t id) { return static_cast<int>(std::lround(Value(id) * (kMax - 1))); }
};

TEST_F(LoopPins, PinsTakeTheNearestPointWithinTheClamps)
{
    struct Case
    {
        const char* attributes;
        bool startPin;
        int askedX;
        int loopStart, loopEnd;
    };
    // The loop starts out as 0 to 1. Column 35 is as far from point 0 as from point 1; index 0
    // wins and is then raised to 1, as the end has to stay behind the start. Column 75 is nearest
    // to point 1, where the end already is.
    const Case cases[] = {
        {"", false, 280, 0, 2},                          // one point before the last
        {"loop-on-last-point=\"1\"", false, 280, 0, 3},  // the last point itself
        {"", false, 35, 0, 1},                           // a tie: the lowest index, clamped after the start
        {"", true, 140, 0, 1},                           // onto the loop end: one point before it, no change
        {"support-empty-loop=\"1\"", true, 75, 1, 1},    // an empty loop is allowed
    };
    for (const Case& c : cases)
    {
        SetUp();
        LoopableMultipointEnvelopEditor& editor = BuildLoop(c.attributes);
        ASSERT_TRUE(editor.IsLoopDisplay());
        EXPECT_EQ(editor.GetLoopEnd(), 1);
        DragPin(c.startPin ? *editor.GetStartPin() : *editor.GetEndPin(), c.askedX);
        EXPECT_EQ(editor.GetLoopStart(), c.loopStart) << c.attributes << " " << c.askedX;
        EXPECT_EQ(editor.GetLoopEnd(), c.loopEnd) << c.attributes << " " << c.askedX;
        // The model is checked next to the editor, since a pin that moved without writing its row
        // would pass the checks above.
        EXPECT_EQ(Step(kLoopStart), c.loopStart);
        EXPECT_EQ(Step(kSustain), c.loopEnd);
        EXPECT_EQ(editor.GetEndPin()->getRight(), CentreOf(c.loopEnd).x) << "the end pin's right edge on its point";
        TearDown();
    }
}

TEST_F(LoopPins, OnlyTheEditableStateShowsThePinsAndTheySizeWithTheEditor)
{
    LoopableMultipointEnvelopEditor& editor = BuildLoop("pin-size=\"0.25\"");
    ASSERT_EQ(editor.GetStatus(), 3);
    ASSERT_TRUE(editor.IsLoopDisplay());
    const auto pinsLive = [&](bool live) {
        for (LooperPin* pin : {editor.GetStartPin(), editor.GetEndPin()})
        {
            bool children = false, self = false;
            pin->getInterceptsMouseClicks(self, children);
            EXPECT_EQ(pin->isVisible(), live);
            EXPECT_EQ(pin->isEnabled(), live);
            EXPECT_EQ(self, live);
        }
    };
    pinsLive(true);
    for (const int status : {0, 1, 2})
    {
        SCOPED_TRACE(status);
        editor.SetStatus(status);
        pinsLive(false);
        // The loop display outside the editable state leaves them off.
        editor.SetLoopDisplay(true);
        pinsLive(false);
        editor.SetStatus(3);
        pinsLive(true);
    }

    // A new height re-sizes the square pins and puts them back on their points.
    editor.setSize(editor.getWidth(), 300);
    for (LooperPin* pin : {editor.GetStartPin(), editor.GetEndPin()})
    {
        EXPECT_EQ(pin->getWidth(), 75);
        EXPECT_EQ(pin->getHeight(), 75);
    }
    EXPECT_EQ(editor.GetEndPin()->getRight(), CentreOf(editor.GetLoopEnd()).x);
}

TEST_F(LoopPins, InsertionsAndRemovalsBeforeTheLoopShiftAndWriteBothIndices)
{
    LoopableMultipointEnvelopEditor& editor = BuildLoop();
    // The end is moved out before the start, so that start < end holds after each write and the
    // editor has no reason to repair the order.
    Set(kSustain, StepIndexToNormalized(2, kMax));
    Set(kLoopStart, StepIndexToNormalized(1, kMax));
    ASSERT_EQ(editor.GetLoopStart(), 1);
    ASSERT_EQ(editor.GetLoopEnd(), 2);
    // Column 35 lies between points 0 and 1, so the new point gets index 1. Both loop indices are
    // at or above it and go up by one; removing point 1 brings them down again.
    editor.mouseDown(MouseOn(editor, {35.0f, 70.0f}, {35.0f, 70.0f}));
    editor.mouseUp(MouseOn(editor, {35.0f, 70.0f}, {35.0f, 70.0f}));
    EXPECT_EQ(editor.GetLoopStart(), 2);
    EXPECT_EQ(editor.GetLoopEnd(), 3);
    EXPECT_EQ(Step(kLoopStart), 2);
    EXPECT_EQ(Step(kSustain), 3);
    RightClick(1);
    EXPECT_EQ(editor.GetLoopStart(), 1);
    EXPECT_EQ(editor.GetLoopEnd(), 2);
    EXPECT_EQ(Step(kLoopStart), 1);
    EXPECT_EQ(Step(kSustain), 2);
    RightClick(0);
    EXPECT_EQ(editor.GetLoopStart(), 1) << "the first point is never removed";
}

TEST_F(LoopPins, ASustainPointAtZeroKeepsTheLoopOnTheFirstPoints)
{
    LoopableMultipointEnvelopEditor& editor = BuildLoop();
    Set(kSustain, StepIndexToNormalized(2, kMax));
    Set(kLoopStart, StepIndexToNormalized(1, kMax));
    // An end at 0 would leave no room for a start before it. The end is therefore raised to 1 and
    // the start lowered to 0, and both rows are written.
    Set(kSustain, 0.0f);
    EXPECT_EQ(editor.GetLoopStart(), 0) << "not -1";
    EXPECT_EQ(editor.GetLoopEnd(), 1);
    EXPECT_EQ(Step(kLoopStart), 0);
    EXPECT_EQ(Step(kSustain), 1);
    // Past the last allowed point the loop end is written back one before the last.
    Set(kSustain, StepIndexToNormalized(3, kMax));
    EXPECT_EQ(editor.GetLoopEnd(), 2);
    EXPECT_EQ(Step(kSustain), 2);
    // Sustain display marks the sustain point and hides the pins; a double-click picks it.
    Set(kDisplay, 0.0f);
    EXPECT_FALSE(editor.GetStartPin()->isVisible());
    EXPECT_TRUE(editor.GetPoint(2)->GetStyle().mUseImage);
    // The editor's handler is called directly with the point and its index, in place of a
    // double-click on the handle.
    editor.PointDoubleClicked(editor.GetPoint(1), 1, MouseOn(editor, {70.0f, 16.0f}, {70.0f, 16.0f}));
    EXPECT_EQ(Step(kSustain), 1);
    EXPECT_TRUE(editor.GetPoint(1)->GetStyle().mUseImage);
    EXPECT_FALSE(editor.GetPoint(2)->GetStyle().mUseImage);
}

TEST_F(LoopPins, ALoopEndPastTheLastAllowedPointIsClampedAndLogged)
{
    LoopableMultipointEnvelopEditor& editor = BuildLoop();
    // Starts listening after the editor is built, so the single expected line can only come from
    // the write that follows.
    LogCapture log({"gui"});
    Set(kSustain, StepIndexToNormalized(3, kMax));
    EXPECT_EQ(editor.GetLoopEnd(), 2);
    EXPECT_EQ(Step(kSustain), 2);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("warning"), std::string::npos);
    EXPECT_TRUE(lines[0].ends_with("] [MSEG] Pt 2\n")) << lines[0];
}

TEST_F(LoopPins, RemovingAPointUnderAOnePointLoopAtTheEndMovesBothBack)
{
    LoopableMultipointEnvelopEditor& editor = BuildLoop();
    Set(kSustain, StepIndexToNormalized(2, kMax));
    Set(kLoopStart, StepIndexToNormalized(1, kMax));
    ASSERT_EQ(editor.GetLoopStart(), 1);
    ASSERT_EQ(editor.GetLoopEnd(), 2);
    // After the removal three points are left with the last at index 2, so the loop end may be 1
    // at most. The end goes from 2 to 1, and the start gives way from 1 to 0 to stay before it.
    RightClick(2);
    ASSERT_EQ(editor.GetLivePointCount(), 3);
    EXPECT_EQ(editor.GetLoopStart(), 0);
    EXPECT_EQ(editor.GetLoopEnd(), 1);
    EXPECT_EQ(Step(kLoopStart), 0);
    EXPECT_EQ(Step(kSustain), 1);
    EXPECT_EQ(editor.GetEndPin()->getRight(), CentreOf(1).x);
}

TEST_F(LoopPins, SustainDisplayMovesAPointOnTheLastPointBackAndLoopDisplayIgnoresDoubleClicks)
{
    LoopableMultipointEnvelopEditor& editor = BuildLoop();
    // In the plain editor a double-click sends a point to its base level. The levels are kept here
    // to show that the loopable editor in loop display leaves them alone, as it does the sustain
    // point.
    std::vector<float> levels;
    for (int i = 0; i < 4; ++i)
        levels.push_back(Value(kX + 2 * i + 1));
    editor.PointDoubleClicked(editor.GetPoint(2), 2, MouseOn(editor, {140.0f, 16.0f}, {140.0f, 16.0f}));
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(Value(kX + 2 * i + 1), levels[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(Step(kSustain), 1);
    EXPECT_EQ(editor.GetLoopEnd(), 1);

    Set(kDisplay, 0.0f);
    ASSERT_FALSE(editor.IsLoopDisplay());
    // Point 3 is the last point and may not be the sustain point in this display either. The mark
    // goes to point 2, and the row is written back to match.
    Set(kSustain, StepIndexToNormalized(3, kMax));
    EXPECT_EQ(editor.GetLoopEnd(), 2) << "the point before the last";
    EXPECT_EQ(Step(kSustain), 2);
    EXPECT_TRUE(editor.GetPoint(2)->GetStyle().mUseImage);
    EXPECT_FALSE(editor.GetPoint(3)->GetStyle().mUseImage);
}

// ---- regeneration and drawing -------------------------------------------------------------------

const std::string kRegenRoles = kRoles + "<multiple_params title=\"Regen On\" param=\"512\"/>"
                                         "<multiple_params title=\"Regen Amount\" param=\"513\"/>"
                                         "<multiple_params title=\"Drawing Tool\" param=\"514\"/>";
// Binding "Snap To Grid" makes "grid-size" a required attribute, so documents built with these
// roles have to bring one.
const std::string kGridRoles = kRegenRoles + "<multiple_params title=\"Snap To Grid\" param=\"505\"/>";

using RegenEditor = MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;

class RegenDrawing : public MultiSegment
{
protected:
    RegenEditor& BuildRegen(const std::string& roles = kRegenRoles, const std::string& attributes = "")
    {
        Build(kLook + " " + attributes, roles, "regen-drawing_multisegment");
        auto* editor = dynamic_cast<RegenEditor*>(mEditor);
        EXPECT_NE(editor, nullptr);
        return *editor;
    }
};

TEST_F(RegenDrawing, TheSwitchDrawsSeededTargetsAndTheAmountBlendsThem)
{
    RegenEditor& editor = BuildRegen();
    // The switch is a continuous row read against a threshold: 0.4 leaves it off, 0.6 turns it on.
    // The later step to 0.7 is a change that does not cross the threshold.
    Set(kRegenOn, 0.4f);
    EXPECT_FALSE(editor.IsRegenActive());
    Set(kRegenOn, 0.6f);
    ASSERT_TRUE(editor.IsRegenActive());
    // The same generator with the same seed as a fresh editor. Each draw is scaled to an offset
    // from -1 up to 1 and added to the level: the first number, 3499211612, gives about 0.629 on
    // level 0. Targets are not limited here, only when they are blended in.
    std::mt19937 random(5489u);
    const float levels[] = {0.0f, 1.0f, 0.5f, 1.0f};
    ASSERT_EQ(editor.GetTargets().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(editor.GetTargets()[i],
                        levels[i] + static_cast<float>(-1.0 + 2.0 * static_cast<double>(random()) / 4294967296.0))
            << i;
    const std::vector<float> drawn = editor.GetTargets();
    Set(kRegenOn, 0.7f);
    EXPECT_EQ(editor.GetTargets(), drawn) << "no new targets while on";

    // The amount starts at 0, so going to 1 first makes both writes real changes. At 1 the levels
    // are the limited targets; back at 0 they are the levels from before the drawing, which shows
    // that blending does not wear them away.
    Set(kRegenAmount, 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(Value(kX + 2 * i + 1), std::clamp(drawn[static_cast<std::size_t>(i)], 0.0f, 1.0f)) << i;
    Set(kRegenAmount, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(Value(kX + 2 * i + 1), levels[i]) << i;
    // A point added since the targets were drawn: new targets for all the points.
    editor.mouseDown(MouseOn(editor, {105.0f, 70.0f}, {105.0f, 70.0f}));
    editor.mouseUp(MouseOn(editor, {105.0f, 70.0f}, {105.0f, 70.0f}));
    // The fifth point has no target yet. It is the next change of the amount that notices the
    // different count and draws anew.
    Set(kRegenAmount, 0.5f);
    EXPECT_EQ(editor.GetTargets().size(), 5u);
}

TEST_F(RegenDrawing, AHiddenEditorNeitherDrawsTargetsNorBlends)
{
    RegenEditor& editor = BuildRegen();
    editor.setVisible(false);
    Set(kRegenOn, 1.0f);
    EXPECT_FALSE(editor.IsRegenActive());
    EXPECT_TRUE(editor.GetTargets().empty());
    editor.setVisible(true);
    // The row holds 1.0 from the write the hidden editor ignored. A different value above the
    // threshold is a fresh change, and the editor takes it now that it is visible. The amount goes
    // from 1.0 to 0.9 below for the same reason.
    Set(kRegenOn, 0.9f);
    ASSERT_TRUE(editor.IsRegenActive());
    editor.setVisible(false);
    const float before = Value(kX + 1);
    Set(kRegenAmount, 1.0f);
    EXPECT_EQ(Value(kX + 1), before) << "no blend while hidden";
    editor.setVisible(true);
    Set(kRegenAmount, 0.9f);
    EXPECT_NE(Value(kX + 1), before);
}

TEST_F(RegenDrawing, TwoEditorsOfOneDescriptionDrawTheSameTargets)
{
    // Both editors are bound to the same rows, so one write of the switch reaches both. Equal
    // targets mean that each has a generator of its own from the same seed; a shared one would
    // give the second editor the next numbers.
    const std::string document = "<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" +
                                 Editor("regen-drawing_multisegment", "E", kLook, kRegenRoles) +
                                 Editor("regen-drawing_multisegment", "F", kLook, kRegenRoles) +
                                 "</components></rootnode>";
    ASSERT_TRUE(mBuilder->BuildText(document)) << mBuilder->GetLastError();
    auto* e = dynamic_cast<RegenEditor*>(mBuilder->FindComponent("E"));
    auto* f = dynamic_cast<RegenEditor*>(mBuilder->FindComponent("F"));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(f, nullptr);
    Set(kRegenOn, 1.0f);
    EXPECT_EQ(e->GetTargets(), f->GetTargets());
    EXPECT_FALSE(e->GetTargets().empty());
}

TEST_F(RegenDrawing, AStrokeEditsItsColumnOnceAndWithoutAGridNothing)
{
    RegenEditor& editor = BuildRegen(kGridRoles, "grid-size=\"4\"");
    Set(kTool, StepIndexToNormalized(1, 4));
    ASSERT_EQ(editor.GetDrawingTool(), 1);
    // Four columns of 70 pixels make this column 1, from 70 to 140. It already holds points 1 and
    // 2 on its edges; the press adds its own point and one more.
    const juce::Point<float> down(100.0f, 60.0f);
    editor.mouseDown(MouseOn(editor, down, down));
    EXPECT_EQ(editor.GetLivePointCount(), 6) << "the click's point and one more: four in the column";
    // An insertion writes the count row, so the number of those lines shows whether later events
    // of the stroke insert. Comparing the point count alone would miss an insertion paired with a
    // removal.
    const auto countWrites = [&] {
        return std::count(mBuilder->mGestures.begin(), mBuilder->mGestures.end(), "set " + std::to_string(kCount));
    };
    const auto before = countWrites();
    editor.mouseDrag(MouseOn(editor, {110.0f, 40.0f}, down));
    editor.mouseDrag(MouseOn(editor, {120.0f, 30.0f}, down));
    EXPECT_EQ(countWrites(), before) << "later events of the stroke in the column insert nothing";
    EXPECT_EQ(editor.GetLivePointCount(), 6);
    EXPECT_NEAR(CentreOf(2).y, 30, 1) << "the step takes the mouse's height";
    EXPECT_NEAR(CentreOf(3).y, 30, 1);
    editor.mouseUp(MouseOn(editor, {120.0f, 30.0f}, down));
    // -1 stands for no column, so the next stroke edits its first column even if it is the same
    // one.
    EXPECT_EQ(editor.GetCurrentColumn(), -1);
    ExpectWritesInsideOneGesturePerParameter();
    TearDown();

    SetUp();
    RegenEditor& plain = BuildRegen();
    Set(kTool, StepIndexToNormalized(1, 4));
    plain.mouseDown(MouseOn(plain, down, down));
    plain.mouseUp(MouseOn(plain, down, down));
    EXPECT_EQ(plain.GetLivePointCount(), 5) << "without a grid only the click's point";
}

TEST_F(RegenDrawing, ARightDragRangeDeletesItsPointsButTheFirst)
{
    RegenEditor& editor = BuildRegen();
    const auto rightDrag = [&](float from, float to) {
        const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
        editor.mouseDown(MouseOn(editor, {from, 50.0f}, {from, 50.0f}, right));
        editor.mouseDrag(MouseOn(editor, {to, 50.0f}, {from, 50.0f}, right));
        editor.mouseUp(MouseOn(editor, {to, 50.0f}, {from, 50.0f}, right));
    };
    rightDrag(20.0f, 20.0f);
    EXPECT_EQ(editor.GetLivePointCount(), 4) << "a click without movement deletes nothing";
    // Dragged from right to left, so the range has to be ordered before use. It covers 60 to 150
    // and with it the points at 70 and 140; the ends at 0 and 280 are outside.
    rightDrag(150.0f, 60.0f);
    EXPECT_EQ(editor.GetLivePointCount(), 2);
    EXPECT_FLOAT_EQ(Value(kCount), StepIndexToNormalized(1, kMax));
    rightDrag(0.0f, 10.0f);
    EXPECT_EQ(editor.GetLivePointCount(), 2) << "the first point stays";
}

/// The 30 x 30 cursor image of `glyph`: the icon font at a point size of 30, baseline at y 30.
juce::Image CursorGlyph(char32_t glyph, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, 30, 30, true);
    juce::Graphics g(image);
    g.setColour(colour);
    g.setFont(Glyphs::IconFont().withPointHeight(30.0f));
    g.drawSingleLineText(Utf8ToJuce(Glyphs::GlyphText(glyph)), 0, 30, juce::Justification::left);
    return image;
}

int DifferingPixels(const juce::Image& a, const juce::Image& b)
{
    // Images of different size count as 1000 and skip the loop. Otherwise the count stops after
    // the first row with a difference, so the result says equal or not equal and is no measure of
    // how much differs.
    int count = a.getBounds() == b.getBounds() ? 0 : 1000;
    for (int y = 0; count == 0 && y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

TEST_F(RegenDrawing, TheCursorsAreTheIconGlyphsInTheCursorColourAndTheRangeIsFilledAtAlpha38)
{
    const juce::Colour green(0xFF00FF00u);
    RegenEditor& editor = BuildRegen(kRegenRoles, "cursor-color=\"#FF00FF00\"");
    const struct
    {
        const juce::Image& image;
        char32_t glyph;
    } cursors[] = {{editor.GetDrawingCursorImage(), Glyphs::kPencil},
                   {editor.GetSelectionCursorImage(), Glyphs::kRangeSelection}};
    for (const auto& c : cursors)
    {
        const juce::Image expected = CursorGlyph(c.glyph, green);
        // If the font had no such glyph, both images would be blank and the comparison below would
        // pass, so the expected image is first compared with an empty one.
        ASSERT_GT(DifferingPixels(expected, juce::Image(juce::Image::ARGB, 30, 30, true)), 0) << "the glyph draws";
        EXPECT_EQ(DifferingPixels(c.image, expected), 0) << std::hex << static_cast<std::uint32_t>(c.glyph);
    }

    EXPECT_TRUE(editor.getMouseCursor() == juce::MouseCursor::CrosshairCursor);
    Set(kTool, StepIndexToNormalized(1, 4));
    EXPECT_TRUE(editor.getMouseCursor() == editor.GetDrawingCursor());
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    editor.mouseDown(MouseOn(editor, {50.0f, 50.0f}, {50.0f, 50.0f}, right));
    EXPECT_TRUE(editor.getMouseCursor() == editor.GetSelectionCursor());
    editor.mouseDrag(MouseOn(editor, {150.0f, 50.0f}, {50.0f, 50.0f}, right));
    // Drawn between drag and release, while the range from column 50 to 150 still exists. Column
    // 100 is inside it and column 200 outside.
    juce::Image overlay(juce::Image::ARGB, kW, kH, true);
    {
        juce::Graphics g(overlay);
        editor.DrawOverChildren(g);
    }
    const juce::Colour inside = overlay.getPixelAt(100, 70);
    EXPECT_EQ(inside.getAlpha(), 38);
    EXPECT_GT(inside.getGreen(), 200);
    EXPECT_EQ(inside.getRed(), 0);
    EXPECT_EQ(overlay.getPixelAt(200, 70).getAlpha(), 0) << "outside the range";
    editor.mouseUp(MouseOn(editor, {150.0f, 50.0f}, {50.0f, 50.0f}, right));
    EXPECT_TRUE(editor.getMouseCursor() == editor.GetDrawingCursor()) << "back to the tool's cursor";
    Set(kTool, 0.0f);
    EXPECT_TRUE(editor.getMouseCursor() == juce::MouseCursor::CrosshairCursor) << "no tool: the crosshair again";
}

// ---- loop repairs and regeneration tools -------------------------------------------------------

TEST_F(LoopPins, ALoopStartWrittenFromOutsideRepairsTheOrderOrIsWrittenBack)
{
    struct Case
    {
        const char* attributes;
        int sustainUnseen; ///< a loop end the model holds without telling the editor, -1: none
        int loopStart;     ///< written into the model
        int expectedStart, expectedEnd;
    };
    const Case cases[] = {
        {"", -1, 1, 1, 2},                           // onto the loop end: the end moves one on
        {"support-empty-loop=\"1\"", -1, 2, 2, 2},   // after it, empty loops allowed: the end joins it
        {"", 3, 1, 2, 3},                            // an end not allowed: the start is written back before it
    };
    for (const Case& c : cases)
    {
        SetUp();
        LoopableMultipointEnvelopEditor& editor = BuildLoop(c.attributes);
        ASSERT_EQ(editor.GetLoopEnd(), 1);
        if (c.sustainUnseen >= 0)
        {
            // Writing the row in place sends no notice, so the editor still believes in an end of
            // 1 while the model says 3. The start written next lands on the editor's end, and the
            // repair then meets the model's value.
            mBuilder->mTable.Find(kSustain)->mValue = StepIndexToNormalized(c.sustainUnseen, kMax);
        }
        Set(kLoopStart, StepIndexToNormalized(c.loopStart, kMax));
        EXPECT_EQ(editor.GetLoopStart(), c.expectedStart) << c.attributes << " " << c.loopStart;
        EXPECT_EQ(Step(kLoopStart), c.expectedStart) << c.attributes << " " << c.loopStart;
        EXPECT_EQ(Step(kSustain), c.expectedEnd) << c.attributes << " " << c.loopStart;
        EXPECT_EQ(editor.GetStartPin()->getX(), CentreOf(c.expectedStart).x) << "the start pin's left edge on its point";
        // When the model was changed unseen, the editor's own end and its pin are not expected to
        // agree with the row, so they are compared only in the other cases.
        if (c.sustainUnseen < 0)
        {
            EXPECT_EQ(editor.GetLoopEnd(), c.expectedEnd);
            EXPECT_EQ(editor.GetEndPin()->getRight(), CentreOf(c.expectedEnd).x);
        }
        TearDown();
    }
}

TEST_F(LoopPins, APinDragThatStaysNearestItsPointWritesNothing)
{
    LoopableMultipointEnvelopEditor& editor = BuildLoop();
    Set(kSustain, StepIndexToNormalized(2, kMax));
    Set(kLoopStart, StepIndexToNormalized(1, kMax));
    mBuilder->mGestures.clear();
    // Six pixels are far less than half the way to a neighbour, so the nearest point is the same
    // as before. The drags may open and close gestures; only lines that write one of the two rows
    // are refused.
    DragPin(*editor.GetEndPin(), editor.GetEndPin()->getX() + 6);
    DragPin(*editor.GetStartPin(), editor.GetStartPin()->getX() - 6);
    for (const std::string& line : mBuilder->mGestures)
    {
        EXPECT_NE(line, "set " + std::to_string(kSustain));
        EXPECT_NE(line, "set " + std::to_string(kLoopStart));
    }
    EXPECT_EQ(editor.GetLoopStart(), 1);
    EXPECT_EQ(editor.GetLoopEnd(), 2);
}

TEST_F(LoopPins, TheCountGrowsAtTheLastPointAndShrinksToTheFirstPoints)
{
    LoopableMultipointEnvelopEditor& editor = BuildLoop();
    ASSERT_EQ(editor.GetLivePointCount(), 4);
    const juce::Point<int> lastCentre = CentreOf(3);
    Set(kCount, StepIndexToNormalized(5, kMax));
    ASSERT_EQ(editor.GetLivePointCount(), 6);
    // The count alone gives no place for the two new points, so they begin where the last one was
    // before the change.
    EXPECT_EQ(CentreOf(4), lastCentre) << "a new point starts on the old last one";

    // Shrinking keeps the first three points as they were, the third one included.
    Set(kCount, StepIndexToNormalized(2, kMax));
    ASSERT_EQ(editor.GetLivePointCount(), 3);
    const float xs[] = {0.0f, 0.25f, 0.5f};
    const float levels[] = {0.0f, 1.0f, 0.5f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(editor.GetXValue(i), xs[i]) << i;
        EXPECT_FLOAT_EQ(editor.GetLevel(i), levels[i]) << i;
    }
}

TEST_F(LoopPins, TheLoopIsDrawnBetweenItsPinsBelowTheirMiddle)
{
    LoopableMultipointEnvelopEditor& editor =
        BuildLoop("loop-color=\"#FFFF0000\" pin-color=\"#FF00FF00\" pin-line-size=\"2\"");
    Set(kSustain, StepIndexToNormalized(2, kMax));
    Set(kLoopStart, StepIndexToNormalized(0, kMax));
    const LooperPin& start = *editor.GetStartPin();
    // The outer edges of the pins are the ends of the loop: the start pin's left edge at column 0
    // and the end pin's right edge at column 140, the places of points 0 and 2.
    const int x0 = start.getX();
    const int xe = editor.GetEndPin()->getRight();
    const int half = start.getHeight() / 2;
    // The checks in the middle need a column that neither triangle reaches.
    ASSERT_GT(xe - x0, 2 * start.getWidth() + 8) << "room between the two triangles";
    juce::Image image(juce::Image::ARGB, kW, kH, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        editor.DrawOverChildren(g);
    }
    const juce::Colour red(0xFFFF0000), green(0xFF00FF00);
    const int mid = (x0 + xe) / 2;
    struct Case
    {
        int x, y;
        juce::Colour expected;
        const char* what;
    };
    const Case cases[] = {
        {mid, kH - 4, red, "the loop fill"},
        {mid, half + 2, red, "the fill starts at the pins' middle"},
        {mid, half - 3, juce::Colours::transparentBlack, "nothing above it"},
        {x0, kH - 4, green, "the start line"},
        {xe, kH - 4, green, "the end line"},
        {x0 + 3, half, green, "the start triangle points right"},
        {xe - 3, half, green, "the end triangle points left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.getPixelAt(c.x, c.y).getARGB(), c.expected.getARGB()) << c.what << " at " << c.x << "," << c.y;
}

TEST_F(RegenDrawing, WithTheFirstAndLastLinkedTheLastPointEndsOnTheFirstsLevel)
{
    RegenEditor& editor = BuildRegen(kRegenRoles, "link-first-last=\"1\"");
    Set(kRegenOn, 1.0f);
    ASSERT_TRUE(editor.IsRegenActive());
    // The first level is 0 plus a share of a positive offset, so it moves with each amount. The
    // last point's own level and target are different, so equality comes from the link and not by
    // chance.
    for (const float amount : {0.7f, 0.3f, 1.0f})
    {
        Set(kRegenAmount, amount);
        EXPECT_FLOAT_EQ(Value(kX + 7), Value(kX + 1)) << amount;
    }
    EXPECT_NE(Value(kX + 1), 0.0f) << "the first point did move";
}

TEST_F(RegenDrawing, TheToolsShapeTheColumnAndTheEdgeColumnsKeepTheirEnds)
{
    // 4 columns of 70 pixels; the plot runs from y 16 (top) to 124 (bottom).
    struct Case
    {
        int tool;
        float x;                             ///< where the stroke presses, at y 60
        std::vector<std::pair<int, int>> ys; ///< point index, centre y
    };
    // Column 1 ends up with points 1 to 4, of which 2 and 3 are the step. In column 0 the editor's
    // first point belongs to the step, and in the last column the closing point does, which is why
    // those cases look at three points.
    const Case cases[] = {
        {1, 100.0f, {{2, 60}, {3, 60}}},
        {2, 100.0f, {{2, 124}, {3, 60}}},            // rising: from the bottom up to the mouse
        {3, 100.0f, {{2, 60}, {3, 124}}},            // falling: from the mouse down to the bottom
        {1, 30.0f, {{0, 124}, {1, 60}, {2, 60}}},    // column 0: its first point to the bottom
        {1, 250.0f, {{4, 60}, {5, 60}, {6, 70}}},    // last column: its last point stays
    };
    for (const Case& c : cases)
    {
        SetUp();
        // The ends get levels they could not have by default: the first point at the top shows
        // that column 0 takes it down to the bottom, and the last one at 0.5 shows that its column
        // leaves it alone.
        mBuilder->mTable.mRows[kX + 1] = Continuous("Y", 1.0f); // the first point at the top
        mBuilder->mTable.mRows[kX + 7] = Continuous("Y", 0.5f); // the last point half-way, at y 70
        RegenEditor& editor = BuildRegen(kGridRoles, "grid-size=\"4\"");
        Set(kTool, StepIndexToNormalized(c.tool, 4));
        const juce::Point<float> down(c.x, 60.0f);
        editor.mouseDown(MouseOn(editor, down, down));
        for (const auto& [index, y] : c.ys)
            EXPECT_NEAR(CentreOf(index).y, y, 1) << "tool " << c.tool << " at " << c.x << ", point " << index;
        editor.mouseUp(MouseOn(editor, down, down));
        TearDown();
    }
}


TEST_F(RegenDrawing, AColumnIsCutToFourPointsThatStartAndEndOnTheCurveAtItsEdges)
{
    // 4 columns of 70 pixels; a value v sits at y 124 - 108 v.
    struct Case
    {
        const char* what;
        std::vector<float> xs, ys; ///< empty: the fixture's points 0, 70, 140, 280
        float pressX;
        std::vector<std::pair<int, int>> centres; ///< every point after the press at y 100
    };
    const Case cases[] = {
        // The press first puts a point under the mouse at (175, 100); column 2's right edge then lies a
        // third of the way along the straight segment from it to (280, 16), at y 72.
        {"edge levels", {}, {}, 175.0f, {{0, 124}, {70, 16}, {140, 70}, {140, 100}, {210, 100}, {210, 72}, {280, 16}}},
        // Five points in column 1 and the one the press adds: those before its last go.
        {"crowded",
         {0.0f, 0.25f, 0.3f, 0.35f, 0.4f, 0.5f, 1.0f},
         {0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f},
         100.0f,
         {{0, 124}, {70, 16}, {70, 100}, {140, 100}, {140, 70}, {280, 16}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        for (std::size_t i = 0; i < c.xs.size(); ++i)
        {
            mBuilder->mTable.mRows[kX + 2 * static_cast<std::int32_t>(i)] = Continuous("X", c.xs[i]);
            mBuilder->mTable.mRows[kX + 2 * static_cast<std::int32_t>(i) + 1] = Continuous("Y", c.ys[i]);
        }
        // The count row holds the last index, so seven points are step 6. It is set in place
        // because the editor has not been built yet.
        if (!c.xs.empty())
            mBuilder->mTable.mRows[kCount].mValue = StepIndexToNormalized(static_cast<int>(c.xs.size()) - 1, kMax);
        RegenEditor& editor = BuildRegen(kGridRoles, "grid-size=\"4\"");
        Set(kTool, StepIndexToNormalized(1, 4));
        const juce::Point<float> down(c.pressX, 100.0f);
        editor.mouseDown(MouseOn(editor, down, down));
        // All points are read and compared exactly, those outside the column as well, so a stroke
        // that disturbs a neighbouring column fails too.
        std::vector<std::pair<int, int>> centres;
        for (int i = 0; i < editor.GetLivePointCount(); ++i)
            centres.emplace_back(CentreOf(i).x, CentreOf(i).y);
        EXPECT_EQ(centres, c.centres);
        editor.mouseUp(MouseOn(editor, down, down));
        TearDown();
    }
}

// A change from outside that the editor corrects or mirrors is written back without a gesture
// of its own (a host reading automation must not see touches); while the user holds a press of
// the editor, the corrections join the press's gestures and end with it.
TEST_F(MultiSegment, WritesAnsweringTheModelOpenNoGestureUnlessAPressIsHeld)
{
    const std::string link = "<multiple_params title=\"LinkFirstAndLast\" param=\"504\"/>";
    const std::string bipolar = "<multiple_params title=\"Bipolar\" param=\"506\"/>";
    struct Case
    {
        const char* what;
        std::string attributes, roles, tag;
        std::vector<std::pair<std::int32_t, float>> changes; ///< written into the model in order
        std::int32_t repaired;                               ///< the parameter written back
        float value;                                         ///< what it is written back as
    };
    const Case cases[] = {
        {"edited point past the last", kLook, kRoles, "multisegment",
         {{kEditedPoint, StepIndexToNormalized(4, kMax)}}, kEditedPoint, StepIndexToNormalized(3, kMax)},
        {"zero last y", kLook + " zero-last-y=\"1\"", kRoles, "multisegment", {{kX + 7, 0.5f}}, kX + 7, 0.0f},
        {"link copy", kLook, kRoles + link, "multisegment", {{kLink, 1.0f}}, kX + 7, 0.0f},
        {"zero ends when bipolar", kLook + " zero-first-last=\"1\"", kRoles + bipolar, "multisegment",
         {{kBipolar, 1.0f}}, kX + 1, 0.5f},
        {"loop end moved by the start", kLook, kLoopRoles, "loopablemultisegment",
         {{kLoopStart, StepIndexToNormalized(1, kMax)}}, kSustain, StepIndexToNormalized(2, kMax)},
        {"loop end past the last allowed point", kLook, kLoopRoles, "loopablemultisegment",
         {{kSustain, StepIndexToNormalized(3, kMax)}}, kSustain, StepIndexToNormalized(2, kMax)},
        {"regen amount", kLook, kRegenRoles, "regen-drawing_multisegment", {{kRegenOn, 1.0f}, {kRegenAmount, 1.0f}},
         kX + 1, -1.0f},
    };
    const auto has = [this](const std::string& line) {
        return std::find(mBuilder->mGestures.begin(), mBuilder->mGestures.end(), line) != mBuilder->mGestures.end();
    };
    const std::string set = "set ";
    for (const bool held : {false, true})
        for (const Case& c : cases)
        {
            SetUp();
            const std::string at = std::string(c.what) + (held ? ", press held" : "");
            Build(c.attributes, c.roles, c.tag);
            DraggablePoint& point = *mEditor->GetPoint(1);
            const juce::Point<float> down(16.0f, 16.0f);
            // The press is held without a drag while the model changes, so the writes recorded
            // below are the editor's answers and not the drag's.
            if (held)
                point.mouseDown(MouseOn(point, down, down));
            // Drops what building and the press have logged. What follows is caused by the changes
            // and later by the release.
            mBuilder->mGestures.clear();
            for (const auto& [id, value] : c.changes)
                Set(id, value);
            const std::string id = std::to_string(c.repaired);
            EXPECT_TRUE(has(set + id)) << at;
            if (c.value >= 0.0f)
                EXPECT_FLOAT_EQ(Value(c.repaired), c.value) << at;
            // With a press held the written row must have been opened, without one it must not. No
            // "end" may appear yet in either case, since the gesture lasts until the release.
            EXPECT_EQ(has("begin " + id), held) << at;
            for (const std::string& line : mBuilder->mGestures)
                EXPECT_NE(line.rfind("end ", 0), 0u) << at << ": " << line;
            // rfind with position 0 tests for a prefix. No parameter at all may be opened here,
            // not just the repaired one.
            if (!held)
                for (const std::string& line : mBuilder->mGestures)
                    EXPECT_NE(line.rfind("begin ", 0), 0u) << at << ": " << line;
            if (held)
            {
                // The release closes whatever the corrections joined to the press, so the full
                // check of begin, write and end can run on the journal afterwards.
                point.mouseUp(MouseOn(point, down, down));
                EXPECT_TRUE(has("end " + id)) << at << ": the press's end ends the joined gesture";
                ExpectWritesInsideOneGesturePerParameter();
            }
            TearDown();
        }
}

} // namespace
