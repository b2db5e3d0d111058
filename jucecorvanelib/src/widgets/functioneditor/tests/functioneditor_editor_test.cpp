// The function editor built by the real builder road on its data parameter: the sustain and
// loop rules, resets, selections by Ctrl and rubber band, the two menus (the choice injected),
// group drags, snapping, the draw tool, the loop pins, the curve written once per user step and
// read back from outside changes, and the elements the builder must refuse.

#include "jucecorvanelib/src/widgets/functioneditor/FunctionDataBlob.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"

#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/files/CopyBlockComponent.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PopupXml.h"
#include "jucecorvanelib/src/widgets/tests/helpers/RootSampleSource.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds a function editor from XML on a table of fake parameters, drives it with synthetic mouse,
// key, menu and slot calls, and compares its points with the blob in the table. These ids key that
// table: the XML binds roles to them, the controllers log under them, and SetModel writes them
// from outside. Expected log entries spell the id out, as in "begin 500", so renumbering kDataId
// means changing those strings too. Rows and item names have to be set before Make, because the
// builder takes them over when it is created.
constexpr std::int32_t kDataId = 500;
constexpr std::int32_t kSustainId = 501;
constexpr std::int32_t kLoopStartId = 502;
constexpr std::int32_t kSnapId = 503;
constexpr std::int32_t kDrawModeId = 504;
constexpr std::int32_t kBipolarId = 505;
constexpr std::int32_t kPresetPathId = 506;
constexpr std::int32_t kMarkerPhaseId = 507;
constexpr std::int32_t kMarkerSegmentId = 508;
constexpr std::int32_t kColumnsId = 509;
constexpr std::int32_t kRowsId = 510;

// Declared ahead because the two classes need each other: the controller stores a reference to the
// builder, and the builder creates controllers. The controller's bodies therefore stand below the
// builder, where mLog and mTable are known.
class EditorBuilder;
/// A table controller that journals the writes and gestures of the editor.
class JournalController : public FakeParameterController
{
public:
    JournalController(EditorBuilder& builder, std::int32_t id, IViewControlled* view);
    void SetValue(float value, bool notify) override;
    void SetData(std::span<const std::uint8_t> data, bool notify) override;
    bool BeginEdit() override;
    bool EndEdit() override;

private:
    // A plain reference, so the builder has to outlive the controllers it hands out; every
    // journalled call appends to its log.
    EditorBuilder& mBuilder;
    std::int32_t mId;
};

class EditorBuilder : public WidgetTestBuilder
{
public:
    using WidgetTestBuilder::WidgetTestBuilder;
    // Chooses the controller by whether the id has a table row: such ids get a journalling
    // controller, and other ids fall through to the base builder's choice and leave no log
    // entries.
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent* owner,
                                                                    IViewControlled* view) override
    {
        if (mTable.Find(id) != nullptr)
            return std::make_unique<JournalController>(*this, id, view);
        return WidgetTestBuilder::CreateParameterController(id, owner, view);
    }
    // Calls in the order the editor made them: "set <id> <value>", "data <id>", "begin <id>" and
    // "end <id>". Tests compare whole lists, so an extra write or an unbalanced gesture shows up
    // as well as a missing one.
    std::vector<std::string> mLog;
};

JournalController::JournalController(EditorBuilder& builder, std::int32_t id, IViewControlled* view)
    : FakeParameterController(builder.mTable, id, view), mBuilder(builder), mId(id)
{
}
void JournalController::SetValue(float value, bool notify)
{
    // Logged before the call is passed on, so whatever the write sets off in turn is listed after
    // it. std::to_string prints six decimals, so 3/31 appears as 0.096774.
    mBuilder.mLog.push_back("set " + std::to_string(mId) + " " + std::to_string(value));
    FakeParameterController::SetValue(value, notify);
}
void JournalController::SetData(std::span<const std::uint8_t> data, bool notify)
{
    mBuilder.mLog.push_back("data " + std::to_string(mId));
    FakeParameterController::SetData(data, notify);
}
bool JournalController::BeginEdit()
{
    // Gestures are recorded and answered with true without going to the base class; the table sees
    // just the values, not the begin and end around them.
    mBuilder.mLog.push_back("begin " + std::to_string(mId));
    return true;
}
bool JournalController::EndEdit()
{
    mBuilder.mLog.push_back("end " + std::to_string(mId));
    return true;
}

using Points = std::vector<std::pair<float, float>>;

/// A 400 x 240 editor with 40 px points: the drawing is 360 x 200 from (20, 20).
class FunctionEditing : public test::StandAloneFixture
{
protected:
    void SetUp() override
    {
        StandAloneFixture::SetUp();
        using Kind = FakeParameter::Kind;
        // The curve row starts as a zero-filled blob, which reads as a curve with no points; Make
        // replaces the bytes before it builds.
        mRows[kDataId] = {Kind::Data, "Curve", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(kFunctionBlobSize, 0)};
        // With 32 values, point index i is stored as i / 31: index 3 is 3/31. The expectations on
        // the sustain and loop start rows rely on that divisor, so it has to change together with
        // the count here.
        mRows[kSustainId] = {Kind::Discrete, "Sustain", 32, 0.0f, 0.0f, {}};
        mRows[kLoopStartId] = {Kind::Discrete, "LoopStart", 32, 0.0f, 0.0f, {}};
        mRows[kSnapId] = {Kind::Continuous, "Snap", 0, 0.0f, 0.0f, {}};
        mRows[kDrawModeId] = {Kind::Discrete, "DrawMode", 4, 0.0f, 0.0f, {}};
        mRows[kBipolarId] = {Kind::Continuous, "Bipolar", 0, 0.0f, 0.0f, {}};
        mRows[kPresetPathId] = {Kind::Data, "PresetPath", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(256, 0)};
        mRows[kMarkerPhaseId] = {Kind::Continuous, "Phase", 0, 0.0f, 0.0f, {}};
        // One value more than the 32 of the sustain and loop rows, so a segment number s is stored
        // as s / 32, and 0 is left to mean that nothing plays.
        mRows[kMarkerSegmentId] = {Kind::Discrete, "NextSegment", 33, 0.0f, 0.0f, {}};
    }
    void TearDown() override
    {
        // The shower is static and outlives the test, while the lambda set by AnswerMenus captures
        // this fixture. It has to go before the fixture does, or a later menu would call into a
        // destroyed object.
        MenuRunner::SetShower(nullptr);
        StandAloneFixture::TearDown();
    }
    std::unique_ptr<WidgetTestBuilder> MakeBuilder() override
    {
        auto builder = std::make_unique<EditorBuilder>(nullptr, nullptr, &mRoot, 0);
        // Both settings are handed over here, when the builder is made. A test must assign
        // mSampleSource and mItemNames before it builds; a later change does not reach a builder
        // that already exists.
        builder->GetShared().mSampleSource = mSampleSource;
        builder->mTable.mItemNames = mItemNames;
        return builder;
    }
    // The static cast holds because MakeBuilder creates nothing but an EditorBuilder.
    EditorBuilder& Builder() { return static_cast<EditorBuilder&>(*mBuilder); }

    // Writes one editor element with the attributes pasted in as they are and a multiple_params
    // child per role, in the given order. A role left out stays unbound, which is how tests get an
    // editor without, say, its sustain parameter.
    static std::string Xml(const std::string& attributes, const std::vector<std::string>& roles)
    {
        // The lookup uses at(), so a role missing from this map throws std::out_of_range instead
        // of silently binding parameter 0. A new role needs an entry here and, unless the test
        // adds it itself, a row in SetUp.
        static const std::map<std::string, std::int32_t> ids = {
            {"function-data", kDataId}, {"sustain-point", kSustainId}, {"loopstart-point", kLoopStartId},
            {"snap-to-grid", kSnapId},  {"draw-mode", kDrawModeId},    {"bipolar", kBipolarId},
            {"current-preset-path", kPresetPathId}, {"feedback-phase", kMarkerPhaseId},
            {"feedback-next-segment-index", kMarkerSegmentId}, {"horizontal-grid", kColumnsId},
            {"vertical-grid", kRowsId}};
        std::string xml = R"(<paramdata-functioneditor title="fe" x="0" y="0" w="400" h="240" )" + attributes + ">";
        for (const std::string& role : roles)
            xml += "<multiple_params title=\"" + role + "\" param=\"" + std::to_string(ids.at(role)) + "\"/>";
        return xml + "</paramdata-functioneditor>";
    }
    // The common set. The grid, preset path and playback roles are left out; tests that need them
    // name them and, for the grid, add the rows as well.
    static std::vector<std::string> AllRoles()
    {
        return {"function-data", "sustain-point", "loopstart-point", "snap-to-grid", "draw-mode", "bipolar"};
    }
    /// The editor on a curve of these points (none: the stored value is empty).
    ParamDataFunctionEditor& Make(const std::vector<FunctionPointValue>& curve, const std::string& attributes = {},
                                  std::vector<std::string> roles = AllRoles())
    {
        // The curve goes into the row before the build, so the editor loads it as the parameter's
        // existing value and not as a change from outside.
        mRows[kDataId].mData = EncodeFunctionBlob(curve, kFunctionBlobSize);
        // An EXPECT and not an ASSERT, because gtest's fatal assertions return without a value and
        // cannot be used in a function that returns a reference.
        EXPECT_TRUE(Build(Xml(attributes, roles))) << mBuilder->GetLastError();
        // Drops whatever the build itself logged, so TakeLog starts with the first step of the
        // test.
        Builder().mLog.clear();
        return Find<ParamDataFunctionEditor>("fe");
    }
    // Rounds to three decimals so that positions which went through pixels can be compared exactly
    // with literals. 0.1875 comes out as 0.188, which is why a column edge is written that way in
    // the draw tool test.
    static Points Positions(FunctionEditor& editor)
    {
        Points out;
        for (const FunctionPoint& p : editor.GetPoints())
            out.emplace_back(std::round(p.mX * 1000.0f) / 1000.0f, std::round(p.mY * 1000.0f) / 1000.0f);
        return out;
    }
    /// The points the data parameter holds.
    Points Stored()
    {
        // A blob that cannot be decoded gives an empty list and its problem text is dropped, so
        // the failure shows as a mismatch with the editor's points. The rounding equals that of
        // Positions, which makes the two directly comparable.
        std::string problem;
        const auto points = DecodeFunctionBlob(mBuilder->mTable.Find(kDataId)->mData, problem);
        Points out;
        for (const FunctionPointValue& p : points.value_or(std::vector<FunctionPointValue>()))
            out.emplace_back(std::round(p.mX * 1000.0f) / 1000.0f, std::round(p.mY * 1000.0f) / 1000.0f);
        return out;
    }
    // Swaps the log out, so each call returns what happened since the previous one; calling it
    // without using the result discards the entries of a preparation step.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(Builder().mLog);
        return log;
    }
    // Turns curve coordinates into editor pixels. The y axis is flipped, since level 1 is at the
    // top: Pixel(0.5, 0.75) is (200, 70).
    static juce::Point<float> Pixel(float x, float y) { return {20.0f + 360.0f * x, 20.0f + 200.0f * (1.0f - y)}; }
    static juce::ModifierKeys Mods(int flags) { return juce::ModifierKeys(flags); }
    // A press and release on one spot with no drag between. The position is local to the
    // component, so {20, 20} is the centre of a 40 px point.
    void Press(juce::Component& c, juce::Point<float> at, int mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown(MouseOn(c, at, at, Mods(mods)));
        c.mouseUp(MouseOn(c, at, at, Mods(mods)));
    }
    /// The next menu answers `choice`; its item texts are kept.
    void AnswerMenus(int choice)
    {
        // The answer is given synchronously, inside the mouseDown that opened the menu, so the
        // chosen action has already run when that call returns. A choice of 0 stands for a
        // dismissed menu.
        MenuRunner::SetShower([this, choice](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                             std::function<void(int)> done) {
            // Replaced at each menu, not appended. A click that opens no menu leaves the old texts
            // in place, so a test expecting no menu has to clear the list itself. The iterator
            // stays on the top level and does not enter submenus.
            mMenuItems.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                mMenuItems.push_back(it.getItem().text.toStdString());
            done(choice);
        });
    }
    // Writes to the table directly and past the journalling controller, so it acts as a change
    // from outside and adds no "set" entry of its own.
    void SetModel(std::int32_t id, float value) { mBuilder->mTable.SetValue(id, value); }

    std::vector<std::string> mMenuItems;
    IMissingSampleSource* mSampleSource = nullptr;
    std::map<std::int32_t, std::vector<std::string>> mItemNames;
};

// Neighbours are 0.2 apart, which is 72 px, so two 40 px points never overlap. The five levels
// differ, which lets a test tell by its level which point survived or moved. The third value, 0.5,
// is a straight segment.
const std::vector<FunctionPointValue> kFivePoints = {
    {0.1f, 0.2f, 0.5f}, {0.3f, 0.8f, 0.5f}, {0.5f, 0.4f, 0.5f}, {0.7f, 0.6f, 0.5f}, {0.9f, 0.1f, 0.5f}};

TEST_F(FunctionEditing, TheSustainAndLoopIndicesFollowTheirRules)
{
    FunctionEditor& editor = Make(kFivePoints);
    editor.SetFunctionMode(2);
    editor.SetSustainIndex(1);
    editor.SetLoopStartIndex(0);
    // A loop start after the loop end: the loop runs from the old end to that point.
    editor.SetLoopStartIndex(3);
    // The loop was 0 to 1 and the new start 3 lies past its end. The old end 1 becomes the start
    // and 3 becomes the end, so the pair stays ordered, and both parameters are written.
    EXPECT_EQ(editor.GetLoopStartIndex(), 1u);
    EXPECT_EQ(editor.GetSustainIndex(), 3u);
    EXPECT_EQ(mBuilder->mTable.Find(kSustainId)->mValue, 3.0f / 31.0f);
    EXPECT_EQ(mBuilder->mTable.Find(kLoopStartId)->mValue, 1.0f / 31.0f);

    // Inserting before the sustain moves it on; deleting after it keeps it; deleting it moves it back.
    editor.mouseDown(MouseOn(editor, Pixel(0.4f, 0.5f), Pixel(0.4f, 0.5f)));
    editor.mouseUp(MouseOn(editor, Pixel(0.4f, 0.5f), Pixel(0.4f, 0.5f)));
    ASSERT_EQ(editor.GetPoints().size(), 6u);
    // The click at x 0.4 lands between points 1 (0.3) and 2 (0.5), so the new point takes index 2
    // and the sustain point moves from 3 to 4.
    EXPECT_EQ(editor.GetSustainIndex(), 4u);
    EXPECT_EQ(mBuilder->mTable.Find(kSustainId)->mValue, 4.0f / 31.0f);
    // Index 5 is the point at 0.9, behind the sustain point at 0.7, so nothing shifts. The next
    // deletion takes the sustain point itself, and the index falls back to 3, the point at 0.5.
    editor.DeletePoint(5);
    EXPECT_EQ(editor.GetSustainIndex(), 4u);
    editor.DeletePoint(4);
    EXPECT_EQ(editor.GetSustainIndex(), 3u);

    // The indices read from outside follow the parameters.
    SetModel(kSustainId, 2.0f / 31.0f);
    EXPECT_EQ(editor.GetSustainIndex(), 2u);
}

TEST_F(FunctionEditing, AModeWithoutItsParametersIsRefusedAfterItsColoursAreTaken)
{
    // Only the curve is bound, so modes 1 and 2 lack the parameters they need. Two different
    // colours are set so that the checks can tell which points were restyled before the exception.
    FunctionEditor& editor =
        Make(kFivePoints, R"(point-color="#FF102030" point-specific-color="#FFC0A080")", {"function-data"});
    const auto mainColour = [&](std::size_t i) { return editor.GetPoints()[i].mPoint->GetStyle().mMainColour; };
    ASSERT_EQ(mainColour(0), juce::Colour(0xFF102030u));
    const struct
    {
        int mode;
        const char* error;
    } cases[] = {
        {1, "[FunctionEditor] Must declare parameter sustain-point to use the envelope mode"},
        {2, "[FunctionEditor] Must declare parameters sustain-point and loopstart-point to use the loopable envelope mode"},
    };
    for (const auto& c : cases)
    {
        try
        {
            // The exception is the expected way out; the line after it is reached only if the mode
            // was accepted without its parameters.
            editor.SetFunctionMode(c.mode);
            ADD_FAILURE() << "mode " << c.mode << " without its parameters";
        }
        catch (const CException& error)
        {
            ExpectLocatedText(error.what(), c.error, "src/widgets/FunctionEditor");
        }
        // The throw does not roll back: the mode and the colours have already changed. The sustain
        // index is still 0, so point 0 takes the specific colour and point 1 keeps the main one.
        EXPECT_EQ(editor.GetFunctionMode(), c.mode) << "the mode was taken first";
        EXPECT_EQ(mainColour(0), juce::Colour(0xFFC0A080u)) << "the sustain point took the specific colour";
        EXPECT_EQ(mainColour(1), juce::Colour(0xFF102030u));
    }
    // The exception comes before the pins are updated. Mode 1 normally hides them, yet they still
    // show the state left by loading.
    EXPECT_TRUE(editor.GetPin(0).isVisible()) << "the pins keep their state: shown since loading";
    EXPECT_TRUE(editor.GetPin(1).isVisible());
}

TEST_F(FunctionEditing, ThePinsAreShownAfterLoadingAndThenFollowTheMode)
{
    FunctionEditor& editor = Make(kFivePoints);
    ASSERT_EQ(editor.GetFunctionMode(), 0);
    // Reads both pins as a pair, because the mode shows or hides them together.
    const auto shown = [&] { return std::make_pair(editor.GetPin(0).isVisible(), editor.GetPin(1).isVisible()); };
    EXPECT_EQ(shown(), std::make_pair(true, true)) << "after loading, whatever the mode";
    EXPECT_EQ(editor.GetPin(0).getParentComponent(), &editor);
    const struct
    {
        int mode;
        bool visible;
    } cases[] = {{0, false}, {2, true}, {1, false}, {2, true}};
    // Setting mode 0 again, although it is already the mode, hides the pins that loading showed.
    // Mode 2 appears twice to prove that hidden pins come back.
    for (const auto& c : cases)
    {
        editor.SetFunctionMode(c.mode);
        EXPECT_EQ(shown(), std::make_pair(c.visible, c.visible)) << "mode " << c.mode;
    }
}

TEST_F(FunctionEditing, AColourSlotAfterARefusedModeLogsInsteadOfThrowing)
{
    FunctionEditor& editor =
        Make(kFivePoints, R"(point-color="#FF102030" point-specific-color="#FFC0A080")", {"function-data"});
    const auto mainColour = [&](std::size_t i) { return editor.GetPoints()[i].mPoint->GetStyle().mMainColour; };
    // The direct call throws in the test above; through the slot no exception reaches the caller,
    // and the call still counts as handled although the mode lacks its parameter.
    ASSERT_TRUE(CallSlot<void(int)>(editor, "SetFunctionMode", 1));
    ASSERT_EQ(editor.GetFunctionMode(), 1) << "the refused mode is kept";
    using SetColour = void(const std::string&);
    // Recolouring works through the same mode that was just refused, so this path would meet the
    // missing parameter again. The text has no leading # and puts alpha first: FF, then 00FF00 for
    // green.
    EXPECT_NO_THROW(CallSlot<SetColour>(editor, "SetPointColor", std::string("FF00FF00")));
    EXPECT_NO_THROW(CallSlot<SetColour>(editor, "SetSpecificPointColor", std::string("FF0000FF")));
    EXPECT_EQ(mainColour(1), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(mainColour(0), juce::Colour(0xFF0000FFu)) << "the sustain point of mode 1 takes the specific colour";
}

TEST_F(FunctionEditing, ColourSlotsReadTheHouseColourSyntax)
{
    FunctionEditor& editor = Make(kFivePoints, R"(point-color="#FF102030")", {"function-data"});
    // Added after the build, so the slot has to look the name up when it is called and not from a
    // copy made while building.
    mBuilder->GetShared().mColorConstants["accent"] = juce::Colour(0xFF405060u);
    const auto mainColour = [&] { return editor.GetPoints()[1].mPoint->GetStyle().mMainColour; };
    using SetColour = void(const std::string&);
    struct Case
    {
        const char* text;
        juce::Colour expected;
    };
    // The order matters: the last text cannot be parsed and expects the green left by the case
    // before it. A constant is found with or without braces, and six digits after # give an opaque
    // colour.
    for (const Case& c : {Case{"red", juce::Colours::red}, Case{"accent", juce::Colour(0xFF405060u)},
                          Case{"{accent}", juce::Colour(0xFF405060u)}, Case{"#00FF00", juce::Colour(0xFF00FF00u)},
                          Case{"not a colour", juce::Colour(0xFF00FF00u)}})
    {
        SCOPED_TRACE(c.text);
        EXPECT_NO_THROW(CallSlot<SetColour>(editor, "SetPointColor", std::string(c.text)));
        EXPECT_EQ(mainColour(), c.expected) << "a malformed colour leaves the last one";
    }
}

TEST_F(FunctionEditing, TheLoopAndPinColourSlotsColourTheirOwnDrawing)
{
    FunctionEditor& editor = Make(kFivePoints);
    using SetColour = void(const std::string&);
    ASSERT_TRUE(CallSlot<SetColour>(editor, "SetPinColor", std::string("#00FF00")));
    ASSERT_TRUE(CallSlot<SetColour>(editor, "SetLoopColor", std::string("#0000FF")));
    // Draws only the layer above the children into a cleared image, so a pixel with any alpha must
    // come from that layer and not from the points or the background.
    const auto drawOver = [&] {
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g(image);
        editor.DrawOverChildren(g);
        return image;
    };

    // The envelope's sustain line is drawn in the pin colour.
    editor.SetFunctionMode(1);
    editor.SetSustainIndex(2);
    juce::Image image = drawOver();
    int drawn = 0;
    // Scans one row across the full width instead of a fixed x, so the check does not depend on
    // where the line falls. Edge pixels may be partly covered, so it tests the colour channels and
    // not equality.
    for (int x = 0; x < image.getWidth(); ++x)
        if (const juce::Colour c = image.getPixelAt(x, 120); c.getAlpha() > 0)
        {
            ++drawn;
            EXPECT_TRUE(c.getRed() == 0 && c.getBlue() == 0 && c.getGreen() > 0) << x << " " << c.toDisplayString(true);
        }
    EXPECT_GT(drawn, 0) << "the sustain line crosses the middle row";

    // The loopable envelope fills its loop in the loop colour.
    editor.SetFunctionMode(2);
    editor.SetLoopStartIndex(1);
    editor.SetSustainIndex(3);
    image = drawOver();
    // The loop runs from point 1 (x 128) to point 3 (x 272), so the middle between the pins is
    // near x 200, inside the fill and away from both of its ends.
    const int middle = (editor.GetPin(0).getBounds().getCentreX() + editor.GetPin(1).getBounds().getCentreX()) / 2;
    EXPECT_EQ(image.getPixelAt(middle, 120), juce::Colour(0xFF0000FFu));
}

TEST_F(FunctionEditing, TheGridChoicesAreTheLeadingNumbersOfTheValueNames)
{
    using Kind = FakeParameter::Kind;
    mRows[kColumnsId] = {Kind::Discrete, "Columns", 3, 0.0f, 0.0f, {}};
    mRows[kRowsId] = {Kind::Discrete, "Rows", 2, 0.0f, 0.0f, {}};
    // The blank before "4 bars" is there on purpose: std::stoi skips leading white space and stops
    // at the first character that is no digit, so the name still gives 4.
    mItemNames[kColumnsId] = {"2", " 4 bars", "8"};
    mItemNames[kRowsId] = {"3 rows", "6"};
    FunctionEditor& editor = Make(kFivePoints, "", {"function-data", "horizontal-grid", "vertical-grid"});
    // The choice is trunc(value x count), the last one at value 1.
    const struct
    {
        std::int32_t id;
        float value;
        // Worked through: 0.5 x 3 = 1.5 picks name 1 (4), 1.0 x 3 = 3 is held at the last name
        // (8), 0.3 x 3 = 0.9 picks name 0 (2). For the rows 0.99 x 2 = 1.98 gives 6 and 0.49 x 2 =
        // 0.98 gives 3.
        int shown;
    } cases[] = {{kColumnsId, 0.5f, 4}, {kColumnsId, 1.0f, 8}, {kColumnsId, 0.3f, 2}, {kRowsId, 0.99f, 6},
                 {kRowsId, 0.49f, 3}};
    for (const auto& c : cases)
    {
        SetModel(c.id, c.value);
        // The count lives in two places, the editor for its drawing and the point list for
        // snapping. Both must follow the parameter, or the points would snap to lines other than
        // the visible ones.
        const int shown = c.id == kColumnsId ? editor.GetGridColumns() : editor.GetGridRows();
        const int points = c.id == kColumnsId ? editor.GetPoints().mGridColumns : editor.GetPoints().mGridRows;
        EXPECT_EQ(shown, c.shown) << c.id << " " << c.value;
        EXPECT_EQ(points, c.shown) << c.id << " " << c.value;
    }

    // A name without leading digits is the conversion's own invalid-argument error.
    mItemNames[kColumnsId] = {"2", "bars"};
    // The row's value 0 picks the valid first name "2", and still the build fails: the names are
    // converted while the editor is built, not when one is chosen.
    EXPECT_FALSE(Build(Xml("", {"function-data", "horizontal-grid"})));
    EXPECT_NE(mBuilder->GetLastError().find("stoi"), std::string::npos) << mBuilder->GetLastError();
}

TEST_F(FunctionEditing, AGridValueNameIsKeptAsAByte)
{
    using Kind = FakeParameter::Kind;
    mRows[kColumnsId] = {Kind::Discrete, "Columns", 2, 0.0f, 0.0f, {}};
    const struct
    {
        const char* name;
        // The number is reduced to eight bits: 300 - 256 = 44, and 256 becomes 0. So a count of 0
        // can come from a large name as well as from a literal "0".
        int shown;
    } cases[] = {{"0", 0}, {"300", 44}, {"256 bars", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mItemNames[kColumnsId] = {"2", c.name};
        std::vector<std::string> roles = AllRoles();
        roles.push_back("horizontal-grid");
        FunctionEditor& editor = Make(kFivePoints, "", roles);
        // Value 1 takes the last of the two names, the one under test; the first name "2" only
        // fills the place before it.
        SetModel(kColumnsId, 1.0f);
        EXPECT_EQ(editor.GetGridColumns(), c.shown);
        EXPECT_EQ(editor.GetPoints().mGridColumns, c.shown);

        // The grid is drawn and the draw tool fills a column whatever the count.
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g(image);
        // Painting with a count of 0 has to work, although the column width comes from dividing by
        // that count.
        editor.paintEntireComponent(g, false);
        SetModel(kDrawModeId, 0.3f); // draw mode 1: steps
        const juce::Point<float> at = Pixel(0.5f, 0.75f);
        editor.mouseDown(MouseOn(editor, at, at));
        editor.mouseUp(MouseOn(editor, at, at));
        EXPECT_EQ(Stored(), Positions(editor));
        // Range checks are written as comparisons that must hold, so a NaN from a division by zero
        // columns fails them too; a check for values outside the range would let it pass.
        for (const FunctionPoint& p : editor.GetPoints())
            EXPECT_TRUE(p.mX >= 0.0f && p.mX <= 1.0f && p.mY >= 0.0f && p.mY <= 1.0f) << p.mX << " " << p.mY;
    }
}

TEST_F(FunctionEditing, SizesAndTheResetLevelHaveNoCapOfTheirOwn)
{
    for (const char* attribute : {R"(point-size="1200")", R"(segment-handle-size="1200")", R"(reset-value="1.5")"})
        EXPECT_TRUE(Build(Xml(attribute, AllRoles()))) << attribute << ": " << mBuilder->GetLastError();
    // The feedback point has no cap of its own either.
    EXPECT_EQ(Make({}, R"(feedback-type="point" feedback-point-size="1200")").mFeedbackPointSize, 1200);
    {
        // A limit below 1 is said and taken as 1.
        Corvane::LogCapture log({"gui"});
        // The capture is opened before the build, because the warning is written while the
        // attribute is read.
        EXPECT_EQ(Make({}, R"(points-limit="0")").mPointsLimit, 1);
        EXPECT_TRUE(log.Contains("FunctionEditor: points-limit 0 is below 1, 1 is used"));
    }
    // The blob holds 72 points and the stored tension +-1000: those two stay capped.
    for (const char* attribute : {R"(points-limit="73")", R"(max-tension="1001")"})
    {
        // Unlike a limit that is too low, a value above these caps is not corrected: the whole
        // build fails with an error.
        EXPECT_FALSE(Build(Xml(attribute, AllRoles()))) << attribute;
        EXPECT_NE(mBuilder->GetLastError().find("too big"), std::string::npos) << mBuilder->GetLastError();
    }
}

TEST_F(FunctionEditing, TheCurveSlotsEditTheCurveAndWriteIt)
{
    FunctionEditor& editor = Make({{0.25f, 0.5f, 0.5f}, {0.75f, 1.0f, 0.5f}});
    // Each level y becomes 1 - y and x stays: 0.5 is its own mirror image, and 1.0 goes to 0.0.
    ASSERT_TRUE(CallSlot<void()>(editor, "MirrorVertical"));
    EXPECT_EQ(Positions(editor), (Points{{0.25f, 0.5f}, {0.75f, 0.0f}}));
    EXPECT_EQ(Stored(), Positions(editor));
    ASSERT_TRUE(CallSlot<void()>(editor, "DoubleCurve"));
    EXPECT_EQ(editor.GetPoints().size(), 4u);
    EXPECT_EQ(Stored(), Positions(editor));
    // Clear does not leave an empty curve. A looped, unipolar one falls back to the single point
    // (0.5, 0), the same as a reset.
    ASSERT_TRUE(CallSlot<void()>(editor, "Clear"));
    EXPECT_EQ(Positions(editor), (Points{{0.5f, 0.0f}}));
    EXPECT_EQ(Stored(), Positions(editor));
    EXPECT_TRUE(CallSlot<void(int)>(editor, "Shift", 1)) << "a looped curve shifts";

    FunctionEditor& open = Make(kFivePoints, R"(edge-continuity="0")");
    // CallSlot returns false when the slot does not exist, so an open curve offers no shift at all
    // instead of ignoring the call. The editor above is looped without any attribute: edge
    // continuity is on unless switched off.
    EXPECT_FALSE(CallSlot<void(int)>(open, "Shift", 1)) << "an open curve has no shift slot";
}

TEST_F(FunctionEditing, ShiftingTheCurveKeepsTheLoopOnItsPoints)
{
    // The last point wraps round to the front when shifted right, and back when shifted left.
    FunctionEditor& editor =
        Make({{0.1f, 0.2f, 0.5f}, {0.3f, 0.8f, 0.5f}, {0.5f, 0.4f, 0.5f}, {0.7f, 0.6f, 0.5f}, {0.99f, 0.1f, 0.5f}});
    // The mode comes first, then the sustain index, then the loop start. With the start set while
    // the end was still at 0, the rule for a start past its end would swap the two.
    editor.SetFunctionMode(2);
    editor.SetSustainIndex(2);
    editor.SetLoopStartIndex(1);
    struct Case
    {
        int direction;
        std::uint32_t sustain, loopStart;
    };
    // The second case continues from the first. One step right carries the point at 0.99 past the
    // end to index 0, so 2 and 1 become 3 and 2; one step left undoes that.
    for (const Case& c : {Case{1, 3, 2}, Case{-1, 2, 1}})
    {
        editor.ShiftCurve(c.direction);
        EXPECT_EQ(editor.GetSustainIndex(), c.sustain) << c.direction;
        EXPECT_EQ(editor.GetLoopStartIndex(), c.loopStart) << c.direction;
        // Level 0.4 belongs to one point of this curve, so it proves that the index followed its
        // point and did not just change by one.
        EXPECT_FLOAT_EQ(editor.GetPoints()[editor.GetSustainIndex()].mY, 0.4f) << "the sustain point is the same one";
        EXPECT_EQ(mBuilder->mTable.Find(kSustainId)->mValue, static_cast<float>(c.sustain) / 31.0f);
    }
}

TEST_F(FunctionEditing, DuplicatingIsRefusedAboveHalfThePointsLimit)
{
    const std::vector<FunctionPointValue> four(kFivePoints.begin(), kFivePoints.begin() + 4);
    // With a limit of 8, four points double to exactly 8 and are allowed. Five would need 10, so
    // the curve is left as it is, not cut to the limit.
    for (const auto& [curve, expected] : {std::pair{four, 8u}, std::pair{kFivePoints, 5u}})
    {
        FunctionEditor& editor = Make(curve, R"(points-limit="8")");
        editor.DuplicateCurve();
        EXPECT_EQ(editor.GetPoints().size(), expected) << curve.size();
        EXPECT_EQ(Stored().size(), expected) << curve.size();
    }
}

TEST_F(FunctionEditing, TheDrawModeTakesTheDrawCursorAndPointEditingTheArrow)
{
    FunctionEditor& editor = Make(kFivePoints);
    const juce::MouseCursor arrow(juce::MouseCursor::NormalCursor);
    SetModel(kDrawModeId, 1.0f / 3.0f);
    ASSERT_EQ(editor.GetDrawMode(), 1);
    // Neither of the two stock cursors: the draw tool has one of its own.
    EXPECT_FALSE(editor.getMouseCursor() == arrow);
    EXPECT_FALSE(editor.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
    SetModel(kDrawModeId, 0.0f);
    ASSERT_EQ(editor.GetDrawMode(), 0);
    EXPECT_TRUE(editor.getMouseCursor() == arrow);
}

TEST_F(FunctionEditing, ThePresetPathIsBelowTheSamplesRootOnlyWithIsSamplePath)
{
    test::RootSampleSource source("/samples-root/");
    mSampleSource = &source;
    for (const bool samplePath : {true, false})
    {
        // Each pass starts from 256 zero bytes, so a path left by the pass before cannot satisfy
        // the check.
        mRows[kPresetPathId].mData.assign(256, 0);
        FunctionEditor& editor =
            Make(kFivePoints, samplePath ? R"(is-sample-path="1")" : "", {"function-data", "current-preset-path"});
        ASSERT_TRUE(CallSlot<void(const std::string&)>(editor, "SetCurrentPresetRelativeToPresetRootFolder",
                                                       std::string("shapes/saw.fnc")));
        // The expected root depends on the attribute: the folder of the sample source for a sample
        // path, otherwise the builder's resources folder. Going through juce::File removes the
        // difference of the trailing slash.
        const std::string root = samplePath ? std::string("/samples-root") : mBuilder->GetShared().mResourcesFolder;
        const std::vector<std::uint8_t>& data = mBuilder->mTable.Find(kPresetPathId)->mData;
        const std::string written(reinterpret_cast<const char*>(data.data()), data.size());
        // The string holds the full 256 bytes; comparing through c_str() stops at the first zero,
        // so the padding after the path does not count.
        EXPECT_EQ(written.c_str(), juce::File(root).getChildFile("shapes/saw.fnc").getFullPathName().toStdString())
            << samplePath;
    }
}

TEST_F(FunctionEditing, ResetsGiveTheDefaultCurve)
{
    struct Case
    {
        std::string attributes;
        float bipolar;
        Points expected;
    };
    // An open curve resets to two end points, the diagonal for a MIDI curve or a flat line at
    // reset-value. A looped one resets to a single middle point, whose level is 0.5 when bipolar
    // and 0 when not; 0.8 counts as on and 0.2 as off.
    const Case cases[] = {
        {R"(edge-continuity="0" midi-curve="1")", 0.0f, {{0.0f, 0.0f}, {1.0f, 1.0f}}},
        {R"(edge-continuity="0" reset-value="0.25")", 0.0f, {{0.0f, 0.25f}, {1.0f, 0.25f}}},
        {"", 0.8f, {{0.5f, 0.5f}}},
        {"", 0.2f, {{0.5f, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        // Set in the row before the build, so the editor finds the polarity when it loads and the
        // reset needs no further change.
        mRows[kBipolarId].mValue = c.bipolar;
        FunctionEditor& editor = Make(kFivePoints, c.attributes);
        AnswerMenus(FunctionEditor::kMenuReset);
        Press(editor, Pixel(0.5f, 0.5f), juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ(mMenuItems, (std::vector<std::string>{"Reset", "Duplicate", "Horizontal Flip", "Vertical Flip"}));
        EXPECT_EQ(Positions(editor), c.expected) << c.attributes;
        EXPECT_EQ(Stored(), c.expected) << c.attributes;
    }
}

TEST_F(FunctionEditing, SaveAsAndCopyToComeWithTheEditorsChildren)
{
    mTree.MakeDir("curves");
    std::string xml = Xml("", AllRoles());
    // The children are inserted before the closing tag, since the editor finds its copy block and
    // file browser among its own child elements.
    xml.insert(xml.rfind("</paramdata-functioneditor>"),
               R"(<copyblockcomp title="fe copy" x="0" y="0" w="10" h="10" index="1" nb-blocks="3" block-name="Curve"/>)"
               R"(<mini_file_browser title="fe files" x="10" y="0" w="10" h="10" extension=".xml">)"
               R"(<folder path="curves"/><save_as/></mini_file_browser>)");
    ASSERT_TRUE(Build(xml + test::PopupXml(TextInputPopup::kTag, "TextInputPopup", test::kTextInputEntryXml)))
        << mBuilder->GetLastError();
    auto& editor = Find<ParamDataFunctionEditor>("fe");
    ASSERT_NE(editor.GetCopyBlock(), nullptr);
    ASSERT_NE(editor.GetMiniFileBrowser(), nullptr);
    std::vector<std::pair<int, std::string>> items;
    // Differs from AnswerMenus in walking into submenus, so the copy targets are listed after
    // their parent entry, which has id 0. It also records the ids, because the targets are told
    // apart by them.
    const auto answer = [&](int choice) {
        MenuRunner::SetShower([&items, choice](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                               std::function<void(int)> done) {
            items.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
                items.emplace_back(it.getItem().itemID, it.getItem().text.toStdString());
            done(choice);
        });
    };
    std::vector<std::pair<int, int>> copies;
    const auto connection = test::ListenTo<void(int, int)>(*editor.GetCopyBlock(), "PerformCopyPaste",
                                                           [&](int from, int to) { copies.emplace_back(from, to); });
    // Copy targets leave out the editor's own block: with index 1 of 3, id 6 is block 2 and id 7
    // is block 3. Answering 7 therefore reports a copy from 0 to 2, counted from zero.
    answer(FunctionEditor::kMenuFirstCopyTarget + 1);
    Press(editor, Pixel(0.5f, 0.5f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(items, (std::vector<std::pair<int, std::string>>{{1, "Reset"},
                                                               {2, "Duplicate"},
                                                               {3, "Horizontal Flip"},
                                                               {4, "Vertical Flip"},
                                                               {FunctionEditor::kMenuSaveAs, "Save as..."},
                                                               {0, "Copy to"},
                                                               {6, "Copy to Curve 2"},
                                                               {7, "Copy to Curve 3"}}));
    EXPECT_EQ(copies, (std::vector<std::pair<int, int>>{{0, 2}}));

    auto& input = Find<TextInputPopup>("TextInputPopup");
    EXPECT_FALSE(input.isVisible());
    answer(FunctionEditor::kMenuSaveAs);
    Press(editor, Pixel(0.5f, 0.5f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(input.isVisible()) << "the browser's save-as text input";
    EXPECT_EQ(input.GetTitle(), "Save As");
    // This shower refers to the local list of items, so it is removed before the list goes out of
    // scope; TearDown would come too late for that.
    MenuRunner::SetShower(nullptr);
}

TEST_F(FunctionEditing, DeletingTheLastPointOfALoopedCurveResetsIt)
{
    FunctionEditor& editor = Make({{0.3f, 0.7f, 0.5f}});
    // A looped curve must keep at least one point. Removing the last one puts the default curve in
    // its place, with its own handle and segment, so code that reads point 0 still finds one.
    editor.DeletePoint(0);
    EXPECT_EQ(Positions(editor), (Points{{0.5f, 0.0f}}));
    EXPECT_EQ(editor.GetPointContainer().getNumChildComponents(), 2) << "one point and its segment";
}

TEST_F(FunctionEditing, ARubberBandSelectsAndTheMenuThenDeletesOnlyTheSelection)
{
    FunctionEditor& editor = Make(kFivePoints);
    // Ctrl + click alone adds nothing.
    Press(editor, Pixel(0.2f, 0.5f), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(editor.GetPoints().size(), 5u);
    const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    // The band runs from x 0.2 to 0.6 over the full height, from (92, 20) to (236, 220). It covers
    // the points at 0.3 and 0.5 and leaves out those at 0.1 and 0.7.
    const juce::Point<float> from = Pixel(0.2f, 1.0f);
    const juce::Point<float> to = Pixel(0.6f, 0.0f);
    editor.mouseDown(MouseOn(editor, from, from, Mods(ctrl)));
    editor.mouseDrag(MouseOn(editor, to, from, Mods(ctrl)));
    ASSERT_EQ(editor.GetSelectedPoints().size(), 2u);
    EXPECT_EQ(editor.GetSelectedPoints()[0], editor.GetPoints()[1].mPoint.get());
    EXPECT_EQ(editor.GetSelectedPoints()[1], editor.GetPoints()[2].mPoint.get());
    EXPECT_FALSE(editor.GetRubberBand().isEmpty());
    // The release removes the band but keeps the selection, which the menu below depends on.
    editor.mouseUp(MouseOn(editor, to, from, Mods(ctrl)));
    EXPECT_TRUE(editor.GetRubberBand().isEmpty());

    // A right click on a selected point offers only the selection's deletion.
    AnswerMenus(FunctionEditor::kPointMenuDeleteSelected);
    DraggablePoint& selected = *editor.GetPoints()[1].mPoint;
    // Only the press is sent. The answer deletes this very point before mouseDown returns, so the
    // reference must not be used afterwards, not even for the release.
    selected.mouseDown(MouseOn(selected, {20, 20}, {20, 20}, Mods(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(mMenuItems, (std::vector<std::string>{"Delete selected points"}));
    EXPECT_EQ(Positions(editor), (Points{{0.1f, 0.2f}, {0.7f, 0.6f}, {0.9f, 0.1f}}));
    EXPECT_TRUE(editor.GetSelectedPoints().empty());
    EXPECT_EQ(Stored(), Positions(editor));
}

TEST_F(FunctionEditing, ThePointMenuFollowsTheModeAndTheKeysDeleteTheSelection)
{
    FunctionEditor& editor = Make(kFivePoints, R"(edge-continuity="0")");
    const auto rightClick = [&](std::size_t index, int answer) {
        AnswerMenus(answer);
        // Cleared first, so an empty result means that no menu opened; otherwise the items of the
        // previous click would be returned.
        mMenuItems.clear();
        DraggablePoint& point = *editor.GetPoints()[index].mPoint;
        // The menu answers inside the press: a deleted point gets no release.
        point.mouseDown(MouseOn(point, {20, 20}, {20, 20}, Mods(juce::ModifierKeys::rightButtonModifier)));
        return mMenuItems;
    };
    using Items = std::vector<std::string>;
    EXPECT_EQ(rightClick(0, 0), Items()) << "the first point of an open curve cannot be deleted";
    EXPECT_EQ(rightClick(4, 0), Items());
    EXPECT_EQ(rightClick(2, 0), (Items{"Delete point"}));

    editor.SetFunctionMode(1);
    // The answer makes point 2 the sustain point. That choice is carried over into mode 2 below,
    // where the same index is the loop end.
    EXPECT_EQ(rightClick(2, FunctionEditor::kPointMenuSustain), (Items{"Delete point", "Set sustain"}));
    EXPECT_EQ(editor.GetSustainIndex(), 2u);
    // The first point of an open curve still cannot be deleted, but it may hold the sustain, so in
    // this mode it has a menu after all.
    EXPECT_EQ(rightClick(0, 0), (Items{"Set sustain"}));

    editor.SetFunctionMode(2);
    editor.SetLoopStartIndex(0);
    // The loop is 0 to 2 here, and point 1 lies inside it, so it may become either end.
    EXPECT_EQ(rightClick(1, 0), (Items{"Delete point", "Set loop start", "Set loop end"}));
    // Point 3 lies behind the loop end 2, so it can only become the new end; as a start it would
    // come after the end.
    EXPECT_EQ(rightClick(3, FunctionEditor::kPointMenuSustain), (Items{"Delete point", "Set loop end"}));
    EXPECT_EQ(editor.GetSustainIndex(), 3u);
    // Point 2 now lies inside the loop 0 to 3 and becomes its start. That puts point 1 in front of
    // the loop, which is why the next click no longer offers a loop end.
    EXPECT_EQ(rightClick(2, FunctionEditor::kPointMenuLoopStart), (Items{"Delete point", "Set loop start", "Set loop end"}));
    EXPECT_EQ(editor.GetLoopStartIndex(), 2u);
    EXPECT_EQ(rightClick(1, 0), (Items{"Delete point", "Set loop start"})) << "before the loop start";
    EXPECT_EQ(rightClick(1, FunctionEditor::kPointMenuDelete), (Items{"Delete point", "Set loop start"}));
    EXPECT_EQ(editor.GetPoints().size(), 4u);
    EXPECT_EQ(Positions(editor), (Points{{0.1f, 0.2f}, {0.5f, 0.4f}, {0.7f, 0.6f}, {0.9f, 0.1f}}));

    // Backspace and Delete delete the selection; the first point of an open curve stays.
    EXPECT_FALSE(editor.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey))) << "nothing selected";
    const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    Press(*editor.GetPoints()[0].mPoint, {20, 20}, ctrl);
    Press(*editor.GetPoints()[2].mPoint, {20, 20}, ctrl);
    ASSERT_EQ(editor.GetSelectedPoints().size(), 2u);
    // A key that is no delete key reports false, so it is not used up, and the selection stays as
    // it was.
    EXPECT_FALSE(editor.keyPressed(juce::KeyPress('a')));
    EXPECT_EQ(editor.GetPoints().size(), 4u);
    // Points 0 and 2 are selected, but only the one at 0.7 goes: the first point of an open curve
    // is protected here as in the menu.
    EXPECT_TRUE(editor.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(Positions(editor), (Points{{0.1f, 0.2f}, {0.5f, 0.4f}, {0.9f, 0.1f}}));
    EXPECT_EQ(Stored(), Positions(editor));
    Press(*editor.GetPoints()[1].mPoint, {20, 20}, ctrl);
    EXPECT_TRUE(editor.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(editor.GetPoints().size(), 2u);
}

TEST_F(FunctionEditing, ADoubleClickDeletesThePointAndDropsASelectionItWasNotPartOf)
{
    FunctionEditor& editor = Make(kFivePoints);
    const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    const auto doubleClick = [&](std::size_t index) {
        DraggablePoint& point = *editor.GetPoints()[index].mPoint;
        point.mouseDoubleClick(MouseOn(point, {20, 20}, {20, 20}, Mods(juce::ModifierKeys::leftButtonModifier)));
    };
    Press(*editor.GetPoints()[1].mPoint, {20, 20}, ctrl);
    // Throws away what selecting the point logged, so the next list holds just the double-click.
    TakeLog();
    doubleClick(3);
    EXPECT_EQ(Positions(editor), (Points{{0.1f, 0.2f}, {0.3f, 0.8f}, {0.5f, 0.4f}, {0.9f, 0.1f}}));
    EXPECT_TRUE(editor.GetSelectedPoints().empty()) << "the point was not selected";
    // The deletion is one closed gesture with a single write, although it also changes the
    // selection.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"begin 500", "data 500", "end 500"}));

    Press(*editor.GetPoints()[1].mPoint, {20, 20}, ctrl);
    Press(*editor.GetPoints()[2].mPoint, {20, 20}, ctrl);
    ASSERT_EQ(editor.GetSelectedPoints().size(), 2u);
    // This time the point is part of the selection, so it alone leaves it, and the other selected
    // point stays selected.
    doubleClick(2);
    EXPECT_EQ(Positions(editor), (Points{{0.1f, 0.2f}, {0.3f, 0.8f}, {0.9f, 0.1f}}));
    EXPECT_EQ(editor.GetSelectedPoints().size(), 1u) << "the rest of the selection stays";

    // A right-button double-click deletes nothing.
    DraggablePoint& point = *editor.GetPoints()[1].mPoint;
    point.mouseDoubleClick(MouseOn(point, {20, 20}, {20, 20}, Mods(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(editor.GetPoints().size(), 3u);
}

TEST_F(FunctionEditing, SelectedPointsDragTogetherEachWithinItsNeighbours)
{
    FunctionEditor& editor = Make(kFivePoints);
    DraggablePoint& a = *editor.GetPoints()[1].mPoint;
    DraggablePoint& b = *editor.GetPoints()[3].mPoint;
    const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    Press(a, {20, 20}, ctrl);
    Press(b, {20, 20}, ctrl);
    ASSERT_EQ(editor.GetSelectedPoints().size(), 2u);
    // Copied as numbers before the drag, since the points themselves change under it.
    const float ax = editor.GetPoints()[1].mPixelX;
    const float bx = editor.GetPoints()[3].mPixelX;
    // Positions are relative to the press at x 20, so the two moves end at +20 px and not at 10 +
    // 20. Both points have 72 px to their right neighbour, so neither is stopped.
    Drag(a, {20, 20}, {{30, 20}, {40, 20}});
    EXPECT_FLOAT_EQ(editor.GetPoints()[1].mPixelX, ax + 20.0f);
    EXPECT_FLOAT_EQ(editor.GetPoints()[3].mPixelX, bx + 20.0f);
    // Far to the right each stops at its own neighbour.
    Drag(a, {20, 20}, {{400, 20}});
    // The drag asks for 380 px. Point 1 stops at its unselected neighbour at x 200 and point 3 at
    // x 344, so each is limited on its own and the spacing of the pair may change.
    EXPECT_FLOAT_EQ(editor.GetPoints()[1].mPixelX, editor.GetPoints()[2].mPixelX);
    EXPECT_FLOAT_EQ(editor.GetPoints()[3].mPixelX, editor.GetPoints()[4].mPixelX);
}

TEST_F(FunctionEditing, APinFollowsItsPointWhenAnotherSelectedPointIsDragged)
{
    FunctionEditor& editor = Make(kFivePoints);
    editor.SetFunctionMode(2);
    editor.SetSustainIndex(3);
    editor.SetLoopStartIndex(0);
    const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    Press(*editor.GetPoints()[1].mPoint, {20, 20}, ctrl);
    Press(*editor.GetPoints()[3].mPoint, {20, 20}, ctrl);
    ASSERT_EQ(editor.GetSelectedPoints().size(), 2u);
    // The end pin belongs to point 3, which is selected but not the one pressed. Its position is
    // noted first, because the pin has to follow a move made through another handle.
    const int endPin = editor.GetPin(1).getX();
    Drag(*editor.GetPoints()[1].mPoint, {20, 20}, {{30, 20}});
    EXPECT_EQ(editor.GetPin(1).getX(), endPin + 10) << "the sustain point moved with the pressed one";
}

TEST_F(FunctionEditing, CtrlTogglesSegmentsAndTheSelectedSegmentsBendTogether)
{
    FunctionEditor& editor = Make(kFivePoints);
    BendableSegment& falling = *editor.GetPoints()[1].mSegment; // 0.8 down to 0.4
    BendableSegment& rising = *editor.GetPoints()[2].mSegment;  // 0.4 up to 0.6
    const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    const juce::Point<float> at{13.0f, 19.0f};
    // Reports the release through the editor's handler directly. The third argument is where the
    // mouse is and `at` is where it went down, so a difference between them is travel.
    const auto press = [&](BendableSegment& segment, int mods, juce::Point<float> where) {
        segment.mouseDown(MouseOn(segment, where, at, Mods(mods)));
        editor.SegmentReleased(&segment, segment.GetIndex(), {}, MouseOn(segment, where, at, Mods(mods)));
    };
    using Selection = std::vector<BendableSegment*>;
    press(falling, ctrl, at);
    press(rising, ctrl, at);
    // The selection keeps the order in which segments were added, so it can be compared as a list.
    EXPECT_EQ(editor.GetSelectedSegments(), (Selection{&falling, &rising}));
    EXPECT_FALSE(rising.GetShowArrowsOnHoverOnly()) << "a selected segment shows its arrows";
    press(rising, ctrl, at);
    EXPECT_EQ(editor.GetSelectedSegments(), (Selection{&falling}));
    EXPECT_TRUE(rising.GetShowArrowsOnHoverOnly()) << "a deselected one only on hover";
    press(rising, ctrl, at);
    ASSERT_EQ(editor.GetSelectedSegments().size(), 2u);

    // The press reports 6 px of travel: every selected segment starts from it, so a drag to -4 px
    // bends both by 10 px (0.2). The falling segment bends up, the rising one down.
    const juce::Point<float> pressed{13.0f, 25.0f};
    falling.mouseDown(MouseOn(falling, pressed, at, Mods(juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ(editor.GetSelectedSegments().size(), 2u) << "a press on a selected segment keeps the selection";
    TakeLog();
    falling.mouseDrag(MouseOn(falling, {13.0f, 15.0f}, at, Mods(juce::ModifierKeys::leftButtonModifier)));
    // 10 px of travel are worth 0.2, and the tension is exp(0.2) - 1, about 0.221. Measured from
    // the mouse-down position alone, -4 px would give just 0.08, so the start at 6 px counts.
    EXPECT_NEAR(falling.GetTension(), std::exp(0.2f) - 1.0f, 1e-5f);
    // The rising segment gets the opposite sign, exp(-0.2) - 1, about -0.181, because the same
    // mouse movement bends it the other way.
    EXPECT_NEAR(rising.GetTension(), std::exp(-0.2f) - 1.0f, 1e-5f);
    // Each curve is the tension mapped onto 0..1 by its range: (range + t) x 0.5 / range.
    for (const std::size_t i : {1u, 2u})
    {
        const FunctionPoint& p = editor.GetPoints()[i];
        // Tension 0 maps to 0.5 and the full range to 1. With a range of 1000, a tension of 0.221
        // gives about 0.50011, so the stored value differs from 0.5 only slightly and the
        // tolerance has to be this small.
        EXPECT_NEAR(p.mCurve, (p.mTensionRange + p.mSegment->GetTension()) * 0.5f / p.mTensionRange, 1e-6f) << i;
        EXPECT_NE(p.mCurve, 0.5f) << i;
    }
    editor.SegmentReleased(&falling, 1, {}, MouseOn(falling, {13.0f, 15.0f}, at));
    std::string problem;
    const auto stored = DecodeFunctionBlob(mBuilder->mTable.Find(kDataId)->mData, problem);
    ASSERT_TRUE(stored.has_value()) << problem;
    // Both bent segments must reach the blob, not just the one under the mouse.
    for (const std::size_t i : {1u, 2u})
        EXPECT_FLOAT_EQ((*stored)[i].mCurve, editor.GetPoints()[i].mCurve) << "written: " << i;
    EXPECT_EQ(editor.GetPoints()[3].mCurve, 0.5f) << "an unselected segment keeps its curve";

    // A press on an unselected segment without Ctrl drops the selection.
    press(*editor.GetPoints()[3].mSegment, juce::ModifierKeys::leftButtonModifier, at);
    EXPECT_TRUE(editor.GetSelectedSegments().empty());
}

TEST_F(FunctionEditing, HoveringRingsAPointAndLeavingUnringsItUnlessItIsSelected)
{
    // Runs once with the ring enabled and once with it switched off; without it neither hovering
    // nor selecting may draw one.
    for (const bool ring : {true, false})
    {
        SCOPED_TRACE(ring);
        FunctionEditor& editor = Make(kFivePoints, ring ? "" : R"(selected-point-circle-around="0")");
        DraggablePoint& selected = *editor.GetPoints()[1].mPoint;
        DraggablePoint& other = *editor.GetPoints()[2].mPoint;
        const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
        Press(selected, {20, 20}, ctrl);
        ASSERT_EQ(editor.GetSelectedPoints().size(), 1u);
        for (DraggablePoint* point : {&selected, &other})
        {
            // The hover handlers are called directly, so no real mouse has to be over the
            // component.
            editor.PointEntered(point, point->GetIndex(), MouseOn(*point, {20, 20}, {20, 20}));
            EXPECT_EQ(point->GetStyle().mRing, ring) << point->GetIndex();
            editor.PointExited(point, point->GetIndex(), MouseOn(*point, {20, 20}, {20, 20}));
        }
        EXPECT_EQ(selected.GetStyle().mRing, ring) << "a selected point keeps its ring";
        EXPECT_FALSE(other.GetStyle().mRing);
    }

    // A new point dragged away from under the mouse loses the ring at the release (it is not selected).
    FunctionEditor& editor = Make(kFivePoints);
    const juce::Point<float> at = Pixel(0.4f, 0.5f);
    editor.mouseDown(MouseOn(editor, at, at));
    ASSERT_EQ(editor.GetPoints().size(), 6u);
    // The click at 0.4 falls between points 1 and 2, so the new point has index 2.
    DraggablePoint& added = *editor.GetPoints()[2].mPoint;
    EXPECT_TRUE(added.GetStyle().mRing) << "a new point is ringed";
    editor.mouseUp(MouseOn(editor, at, at));
    // Checked before the ring, because a point really under the mouse would be allowed to keep it.
    ASSERT_FALSE(added.isMouseOver());
    EXPECT_FALSE(added.GetStyle().mRing);
}

TEST_F(FunctionEditing, ADisabledEditorIgnoresTheBackgroundUnlessItReactsWhenDisabled)
{
    const struct
    {
        const char* attributes;
        bool parentDisabled;
        bool reacts;
    } cases[] = {{"", false, false}, {"", true, false}, {R"(react-to-mouse-when-disabled="1")", false, true},
                 {R"(react-to-mouse-when-disabled="1")", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + (c.parentDisabled ? " parent disabled" : " disabled"));
        FunctionEditor& editor = Make(kFivePoints, c.attributes);
        ASSERT_NE(editor.getParentComponent(), nullptr);
        // Disabling the parent counts as well: JUCE's isEnabled is false for a component whose
        // parent is disabled, so both cases must behave the same.
        juce::Component& disabled = c.parentDisabled ? *editor.getParentComponent() : editor;
        disabled.setEnabled(false);
        ASSERT_FALSE(editor.isEnabled());

        // A click on the background: a new point, dragged down.
        const juce::Point<float> at = Pixel(0.4f, 0.5f);
        editor.mouseDown(MouseOn(editor, at, at));
        editor.mouseDrag(MouseOn(editor, Pixel(0.4f, 0.3f), at));
        editor.mouseUp(MouseOn(editor, Pixel(0.4f, 0.3f), at));
        EXPECT_EQ(editor.GetPoints().size(), c.reacts ? 6u : 5u);
        // Looks at the log as well as the point count, so an ignored click may not even open a
        // gesture.
        EXPECT_EQ(TakeLog().empty(), !c.reacts) << "the curve is written only by an editor that reacts";

        // A Ctrl drag: the rubber band.
        const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
        const juce::Point<float> from = Pixel(0.0f, 1.0f);
        // The band spans the whole drawing, so an editor that reacts selects something wherever
        // its points are.
        editor.mouseDown(MouseOn(editor, from, from, Mods(ctrl)));
        editor.mouseDrag(MouseOn(editor, Pixel(1.0f, 0.0f), from, Mods(ctrl)));
        EXPECT_EQ(editor.GetSelectedPoints().empty(), !c.reacts);
        EXPECT_EQ(editor.GetRubberBand().isEmpty(), !c.reacts);
        editor.mouseUp(MouseOn(editor, Pixel(1.0f, 0.0f), from, Mods(ctrl)));
        disabled.setEnabled(true);
    }

    // Disabled between the press and the release: the release still ends the curve's gesture.
    FunctionEditor& editor = Make(kFivePoints);
    const juce::Point<float> at = Pixel(0.4f, 0.5f);
    editor.mouseDown(MouseOn(editor, at, at));
    editor.setEnabled(false);
    editor.mouseUp(MouseOn(editor, at, at));
    // The press had already opened the gesture. Were the release ignored like other input of a
    // disabled editor, the "end" would be missing and the gesture would stay open.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"begin 500", "data 500", "end 500"}));
    editor.setEnabled(true);
}

TEST_F(FunctionEditing, ShiftInvertsTheSnapForOneDrag)
{
    // Snap is on from the start, so Shift turns it off for the drag; the first case shows the same
    // movement without Shift.
    mRows[kSnapId].mValue = 1.0f;
    FunctionEditor& editor = Make(kFivePoints);
    struct Case
    {
        int mods;
        bool snapped;
    };
    for (const Case& c : {Case{juce::ModifierKeys::leftButtonModifier, true},
                          Case{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier, false}})
    {
        DraggablePoint& point = *editor.GetPoints()[2].mPoint;
        // Point 2 sits on the grid line at x = 200; a drag of 3 px stays within its magnet.
        const float start = editor.GetPoints()[2].mPixelX;
        point.mouseDown(MouseOn(point, {20, 20}, {20, 20}, Mods(c.mods)));
        point.mouseDrag(MouseOn(point, {23, 20}, {20, 20}, Mods(c.mods)));
        EXPECT_FLOAT_EQ(editor.GetPoints()[2].mPixelX, c.snapped ? start : start + 3.0f) << c.mods;
        point.mouseUp(MouseOn(point, {23, 20}, {20, 20}, Mods(c.mods)));
        EXPECT_TRUE(editor.GetPoints().mSnap) << "the release restores the parameter's snap";
        // Puts the point back on its line, so the second case starts from the same place whatever
        // the first drag did.
        editor.GetPoints().MovePoint(&point, start, editor.GetPoints()[2].mPixelY, true);
    }
}

TEST_F(FunctionEditing, TheDrawToolFillsTheClickedColumn)
{
    FunctionEditor& editor = Make({{0.0f, 0.5f, 0.5f}, {0.2f, 0.5f, 0.5f}, {0.22f, 0.3f, 0.5f}, {1.0f, 0.5f, 0.5f}},
                                  R"(edge-continuity="0")");
    SetModel(kDrawModeId, 0.6f); // draw mode 2: ramps up
    ASSERT_EQ(editor.GetDrawMode(), 2);
    // Column 3 of 16 spans 0.1875 .. 0.25; the click sets the level 0.75.
    const juce::Point<float> at = Pixel(0.21f, 0.75f);
    // The column comes from trunc(0.21 x 16) = 3. The old points at 0.2 and 0.22 lie inside it and
    // have to make way for the ramp.
    editor.mouseDown(MouseOn(editor, at, at));
    const Points drawn = Positions(editor);
    for (const FunctionPoint& p : editor.GetPoints())
        EXPECT_FALSE(p.mX > 0.1875f + 1e-6f && p.mX < 0.25f - 1e-6f) << "a point inside the column: " << p.mX;
    // A ramp up starts at 0 on the left edge and reaches the clicked level on the right one. The
    // left edge 0.1875 reads 0.188 after the rounding of Positions.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(0.188f, 0.0f)), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(0.25f, 0.75f)), drawn.end());
    // Dragging on inside the column only changes its level.
    const juce::Point<float> lower = Pixel(0.23f, 0.25f);
    // 0.23 x 16 = 3.68 is still column 3, so no points are added; the right end of the ramp moves
    // from 0.75 down to 0.25.
    editor.mouseDrag(MouseOn(editor, lower, at));
    EXPECT_EQ(editor.GetPoints().size(), drawn.size());
    EXPECT_NE(std::find_if(editor.GetPoints().begin(), editor.GetPoints().end(),
                           [](const FunctionPoint& p) { return std::abs(p.mX - 0.25f) < 1e-4f && p.mY == 0.25f; }),
              editor.GetPoints().end());
    editor.mouseUp(MouseOn(editor, lower, at));
    EXPECT_EQ(Stored(), Positions(editor));
}

TEST_F(FunctionEditing, ADrawStrokeFillsEveryColumnItCrossesAndThePinsKeepTheirPoints)
{
    FunctionEditor& editor = Make({{0.0f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}, {0.8f, 0.3f, 0.5f}, {1.0f, 0.5f, 0.5f}},
                                  R"(edge-continuity="0")");
    editor.SetFunctionMode(2);
    // The pins sit on the points at 0.6 and 0.8, to the right of everything the stroke will touch,
    // so their indices must change while their points do not.
    editor.SetSustainIndex(2);
    editor.SetLoopStartIndex(1);
    SetModel(kDrawModeId, 0.6f); // draw mode 2: ramps up
    ASSERT_EQ(editor.GetDrawMode(), 2);
    // Columns of 1/16: the stroke starts in column 1 and goes right to column 4, then back to column 2.
    const juce::Point<float> from = Pixel(0.07f, 0.75f);
    editor.mouseDown(MouseOn(editor, from, from));
    // One mouse move from column 1 (0.07 x 16 = 1.12) to column 4 (0.3 x 16 = 4.8). The columns
    // skipped between two events have to be filled too, or a fast stroke would leave gaps.
    editor.mouseDrag(MouseOn(editor, Pixel(0.3f, 0.5f), from));
    // Returns a list because two points can share an x: at 2/16 column 1 ends at 0.75 and column 2
    // starts at 0.
    const auto levelAt = [&](float x) {
        std::vector<float> levels;
        for (const FunctionPoint& p : editor.GetPoints())
            if (std::abs(p.mX - x) < 1e-4f)
                levels.push_back(std::round(p.mY * 1000.0f) / 1000.0f);
        return levels;
    };
    const auto has = [&](float x, float level) {
        const std::vector<float> levels = levelAt(x);
        return std::find(levels.begin(), levels.end(), level) != levels.end();
    };
    EXPECT_TRUE(has(2.0f / 16.0f, 0.75f)) << "column 1 ends at its level";
    for (const int k : {2, 3, 4})
    {
        EXPECT_TRUE(has(static_cast<float>(k) / 16.0f, 0.0f)) << "column " << k << " ramps from 0";
        EXPECT_TRUE(has(static_cast<float>(k + 1) / 16.0f, 0.5f)) << "column " << k << " is drawn";
    }
    // Points are allowed on the column edges but not between them, so what was inside must be gone
    // and each ramp consists of its two ends alone.
    for (const FunctionPoint& p : editor.GetPoints())
        for (int k = 1; k <= 4; ++k)
            EXPECT_FALSE(p.mX > k / 16.0f + 1e-4f && p.mX < (k + 1) / 16.0f - 1e-4f) << "inside column " << k;
    // The new points came before both pins: each still sits on its own point.
    EXPECT_FLOAT_EQ(editor.GetPoints()[editor.GetLoopStartIndex()].mX, 0.6f);
    EXPECT_FLOAT_EQ(editor.GetPoints()[editor.GetSustainIndex()].mX, 0.8f);
    // The shifted index also has to be written to the parameter, otherwise the host would hold the
    // sustain on another point.
    EXPECT_EQ(mBuilder->mTable.Find(kSustainId)->mValue, static_cast<float>(editor.GetSustainIndex()) / 31.0f);

    // Back to the left: the columns from 2 up to the one before the last drawn are drawn again.
    editor.mouseDrag(MouseOn(editor, Pixel(0.13f, 0.25f), from));
    // 0.13 x 16 = 2.08 is column 2. The right ends of columns 2 and 3 take the new level 0.25,
    // while column 4, where the mouse was before, is not drawn again.
    for (const int k : {2, 3})
        EXPECT_TRUE(has(static_cast<float>(k + 1) / 16.0f, 0.25f)) << "column " << k << " is drawn again";
    EXPECT_TRUE(has(5.0f / 16.0f, 0.5f)) << "column 4 keeps its level";
    EXPECT_FALSE(has(5.0f / 16.0f, 0.25f));
    editor.mouseUp(MouseOn(editor, Pixel(0.13f, 0.25f), from));
    EXPECT_FLOAT_EQ(editor.GetPoints()[editor.GetSustainIndex()].mX, 0.8f);
    EXPECT_EQ(Stored(), Positions(editor));
}

TEST_F(FunctionEditing, TheStartPinStaysBeforeTheSustainPointOrOnItWithEmptyLoops)
{
    struct Case
    {
        const char* attributes;
        std::size_t target; ///< the point the pin is dragged onto
        std::uint32_t loopStart;
    };
    const Case cases[] = {
        {"", 4, 1},                           // past the sustain point: one before it
        {"", 2, 1},                           // onto it
        {R"(support-empty-loop="1")", 4, 2}, // an empty loop allowed: on it
        {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        FunctionEditor& editor = Make(kFivePoints, c.attributes);
        editor.SetFunctionMode(2);
        editor.SetSustainIndex(2);
        // The start index is chosen to differ from the expected one, so a pin that does not move
        // at all fails the case.
        editor.SetLoopStartIndex(c.target == 0 ? 1 : 0);
        editor.PinPressed(0);
        // Pin 0 is the loop start and pin 1 the loop end; the handler takes the x in the editor's
        // pixels, here the centre of the target point.
        editor.PinDragged(0, static_cast<int>(editor.GetPoints()[c.target].mPixelX), 0);
        editor.PinReleased(0);
        EXPECT_EQ(editor.GetLoopStartIndex(), c.loopStart) << c.attributes << " " << c.target;
        // Dragging the start pin too far stops it at the limit. It does not push the end on,
        // unlike SetLoopStartIndex with an index behind the end.
        EXPECT_EQ(editor.GetSustainIndex(), 2u) << c.attributes << " " << c.target;
        EXPECT_EQ(mBuilder->mTable.Find(kLoopStartId)->mValue, static_cast<float>(c.loopStart) / 31.0f);
    }
}

TEST_F(FunctionEditing, WithPointsSelectedTheBackgroundMenuOnlyDeletesThem)
{
    FunctionEditor& editor = Make(kFivePoints);
    const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    Press(*editor.GetPoints()[1].mPoint, {20, 20}, ctrl);
    Press(*editor.GetPoints()[3].mPoint, {20, 20}, ctrl);
    AnswerMenus(FunctionEditor::kMenuDeleteSelected);
    // Pixel(0.6, 0.95) is (236, 30), a spot no point covers, so this is the background menu. It
    // shows the same text as the menu of a selected point but has its own answer constant.
    Press(editor, Pixel(0.6f, 0.95f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mMenuItems, (std::vector<std::string>{"Delete selected points"}));
    EXPECT_EQ(Positions(editor), (Points{{0.1f, 0.2f}, {0.5f, 0.4f}, {0.9f, 0.1f}}));
}

TEST_F(FunctionEditing, APinHalfWayBetweenTwoPointsGoesToTheLaterOne)
{
    FunctionEditor& editor = Make(kFivePoints, R"(loop-on-last-point="1")");
    editor.SetFunctionMode(2);
    editor.SetSustainIndex(2);
    editor.SetLoopStartIndex(0);
    const float x3 = editor.GetPoints()[3].mPixelX;
    const float x4 = editor.GetPoints()[4].mPixelX;
    struct Case
    {
        float x;
        std::uint32_t sustain;
    };
    // Points 3 and 4 are at x 272 and 344. The middle, 308, goes to point 4, and one pixel less to
    // point 3; the second case thus also moves the pin back from where the first left it.
    for (const Case& c : {Case{(x3 + x4) / 2.0f, 4}, Case{(x3 + x4) / 2.0f - 1.0f, 3}})
    {
        editor.PinPressed(1);
        editor.PinDragged(1, static_cast<int>(c.x), 0);
        editor.PinReleased(1);
        EXPECT_EQ(editor.GetSustainIndex(), c.sustain) << c.x;
    }
}

TEST_F(FunctionEditing, TheCurveIsWrittenOncePerUserStepAndReadFromOutside)
{
    FunctionEditor& editor = Make(kFivePoints);
    DraggablePoint& point = *editor.GetPoints()[2].mPoint;
    Drag(point, {20, 20}, {{20, 30}, {20, 40}, {20, 50}});
    // Three moves give three writes but a single begin and end, so a host sees the whole drag as
    // one step to undo.
    const std::vector<std::string> expected = {"begin 500", "data 500", "data 500", "data 500", "end 500"};
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_EQ(Stored(), Positions(editor));
    // 30 px down is 30 / 200 = 0.15, so the level goes from 0.4 to 0.25.
    EXPECT_EQ(Positions(editor)[2], std::make_pair(0.5f, 0.25f));

    // A menu action is one edit as well.
    AnswerMenus(FunctionEditor::kMenuVerticalFlip);
    Press(editor, Pixel(0.5f, 0.5f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"begin 500", "data 500", "end 500"}));

    // An outside change rebuilds the points and writes nothing.
    mBuilder->mTable.SetData(kDataId, EncodeFunctionBlob({{0.25f, 0.5f, 0.5f}, {0.75f, 1.0f, 1.0f}}, 868));
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(Positions(editor), (Points{{0.25f, 0.5f}, {0.75f, 1.0f}}));
    EXPECT_FLOAT_EQ(editor.GetPoints()[0].mSegment->GetTension(), 0.0f) << "curve 0.5 is straight";
    // Solving curve = (range + t) x 0.5 / range for curve 1 gives t = range, so the top of the
    // stored scale is the full tension of 1000.
    EXPECT_FLOAT_EQ(editor.GetPoints()[1].mSegment->GetTension(), 1000.0f);
    EXPECT_EQ(editor.GetPointContainer().getNumChildComponents(), 4);

    // An empty curve is repaired to the default one and written back, with no gesture of its
    // own: nobody touched the editor.
    mBuilder->mTable.SetData(kDataId, std::vector<std::uint8_t>(868, 0));
    EXPECT_EQ(Positions(editor), (Points{{0.5f, 0.0f}}));
    EXPECT_EQ(Stored(), (Points{{0.5f, 0.0f}}));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"data 500"}));
    // While a press of the user is held, the repair joins its gesture.
    editor.PinPressed(1);
    // Pressing the pin has opened the gesture, so the repair adds only its data entry. It must not
    // close the gesture, whose end belongs to the release below.
    mBuilder->mTable.SetData(kDataId, std::vector<std::uint8_t>(868, 0));
    EXPECT_EQ(Stored(), (Points{{0.5f, 0.0f}}));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"begin 500", "data 500"}));
    editor.PinReleased(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"end 500"}));

    // A value with no count at all keeps the points.
    mBuilder->mTable.SetData(kDataId, std::vector<std::uint8_t>(2, 1));
    // Two bytes are too short to hold a count. That is treated as unreadable and not as empty, so
    // no repair takes place and the present points stay.
    EXPECT_EQ(Positions(editor), (Points{{0.5f, 0.0f}}));
}

TEST_F(FunctionEditing, AThreePointCurveFromOutsideGivesThreeHandlesAndItsPinsOnTheNewPoints)
{
    FunctionEditor& editor = Make(kFivePoints);
    editor.SetFunctionMode(2);
    editor.SetSustainIndex(1);
    editor.SetLoopStartIndex(0);
    // The selected point 3 will not exist in the three-point curve, so a selection kept across the
    // load would refer to a deleted handle.
    Press(*editor.GetPoints()[3].mPoint, {20, 20}, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ(editor.GetSelectedPoints().size(), 1u);
    TakeLog();

    mBuilder->mTable.SetData(kDataId,
                             EncodeFunctionBlob({{0.2f, 0.3f, 0.5f}, {0.6f, 0.9f, 0.5f}, {0.8f, 0.1f, 0.5f}}, 868));
    ASSERT_EQ(editor.GetPoints().size(), 3u);
    // The handles are replaced, not added to: the ten children of the old curve must be gone.
    EXPECT_EQ(editor.GetPointContainer().getNumChildComponents(), 6) << "three points and their segments";
    for (const FunctionPoint& p : editor.GetPoints())
        EXPECT_TRUE(p.mSegment->isVisible()) << "segment " << p.mIndex << ", the closing one included";
    EXPECT_TRUE(editor.GetSelectedPoints().empty());
    // The loop indices are read again after the points: the pins stand on the new points.
    EXPECT_EQ(editor.GetPin(0).getX(), 92);
    // Point 0 is at 20 + 360 x 0.2 = 92, where the start pin has its left edge. Point 1 is at 20 +
    // 360 x 0.6 = 236, where the end pin has its right edge, hence the width taken off.
    EXPECT_EQ(editor.GetPin(1).getX(), 236 - editor.GetPin(1).getWidth());
    EXPECT_TRUE(TakeLog().empty()) << "loading writes nothing back";
}

TEST_F(FunctionEditing, TheBuilderRefusesBrokenEditorsAndKeepsTheRest)
{
    struct Case
    {
        std::string attributes;
        std::vector<std::string> roles;
        std::string error;
    };
    // The second case asks for stereo feedback without the second phase parameter it needs; the
    // third binds a role but not the curve, without which there is nothing to edit.
    const Case cases[] = {
        {R"(feedback-type="dot")", AllRoles(), "[FunctionEditor] Unknown feedback type dot"},
        {R"(stereo-feedback="1")", AllRoles(), "Mandatory param feedback-phase-additional not found "},
        {"", {"sustain-point"}, "[FunctionEditor] fe: function-data must be bound to a data parameter"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(Xml(c.attributes, c.roles) + R"(<knob title="after" x="0" y="250" w="20" h="20"/>)"));
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos) << mBuilder->GetLastError();
    }
    EXPECT_FALSE(Build(Xml(R"(feedback-type="dot")", AllRoles())));
    // The stored message also carries the place it was raised, while the loop above searches for
    // the bare text.
    ExpectLocatedText(mBuilder->GetLastErrorMessage(), "[FunctionEditor] Unknown feedback type dot",
                      "src/widgets/FunctionEditor");
}

} // namespace

namespace
{

TEST(FunctionEditorGrid, LineAlphasMarkTheBeatsOfTheColumns)
{
    struct Case
    {
        int columns;
        std::vector<std::pair<int, float>> lines;
    };
    const Case cases[] = {
        {32, {{0, 1.0f}, {8, 1.0f}, {32, 1.0f}, {4, 0.675f}, {12, 0.675f}, {28, 0.675f}, {1, 0.35f}, {30, 0.35f}}},
        {20, {{0, 1.0f}, {8, 1.0f}, {20, 0.35f}, {4, 0.35f}}},
        {16, {{4, 1.0f}, {6, 0.35f}}},
        {12, {{3, 1.0f}, {4, 0.35f}}},
        {5, {{1, 1.0f}, {3, 1.0f}}},
    };
    for (const Case& c : cases)
        for (const auto& [line, alpha] : c.lines)
            EXPECT_FLOAT_EQ(FunctionEditor::GridLineAlpha(line, c.columns), alpha) << c.columns << " " << line;
}

TEST_F(FunctionEditing, TheGridBarsAndTheSustainLineAreDrawnWhereTheyBelong)
{
    using Kind = FakeParameter::Kind;
    // One value leaves a single choice, so 1.0 x 1 = 1 has to be held at name 0, "20".
    mRows[kColumnsId] = {Kind::Discrete, "Columns", 1, 1.0f, 1.0f, {}};
    mItemNames[kColumnsId] = {"20"};
    FunctionEditor& editor = Make(kFivePoints, R"(grid-color="#FF0000FF" pin-color="#FF00FF00" pin-line-size="2")",
                                  {"function-data", "sustain-point", "bipolar", "horizontal-grid"});
    SetModel(kColumnsId, 1.0f);
    ASSERT_EQ(editor.GetGridColumns(), 20);
    const auto alphaAt = [&editor](int x, int y) {
        juce::Image image(juce::Image::ARGB, 400, 240, true, juce::SoftwareImageType());
        {
            // The inner scope ends the Graphics object before the pixel is read, so the drawing is
            // complete. A software image keeps its pixels in memory, independent of the platform's
            // renderer.
            juce::Graphics g(image);
            editor.DrawComponent(g);
            editor.DrawOverChildren(g);
        }
        return image.getPixelAt(x, y);
    };
    // Columns 18 px apart from x 20; the bars across take the colour of the last column line (0.35).
    const int faint = juce::roundToInt(255 * 0.35f);
    struct Case
    {
        int x, y, alpha;
        const char* what;
    };
    // Column 8 is at 20 + 8 x 18 = 164 and column 1 at 38. The bars are probed at x 47, halfway
    // between columns 1 and 2, where no vertical line can be mistaken for them.
    const Case bars[] = {
        {164, 100, 255, "column 8 in full"},
        {38, 100, faint, "column 1"},
        {47, 20, faint, "the top bar"},
        {47, 220, faint, "the bottom bar"},
        {47, 120, 0, "no middle bar while unipolar"},
    };
    for (const Case& c : bars)
        EXPECT_EQ(alphaAt(c.x, c.y).getAlpha(), c.alpha) << c.what;
    SetModel(kBipolarId, 1.0f);
    EXPECT_EQ(alphaAt(47, 120).getAlpha(), faint) << "the middle bar of a bipolar curve";

    // Envelope mode: the sustain line one margin right of the end pin's left edge, less half its width.
    editor.SetFunctionMode(1);
    editor.SetSustainIndex(2);
    const int x = editor.GetPin(1).getX() + 20 - 1;
    EXPECT_EQ(alphaAt(x, 150).getARGB(), 0xFF00FF00u) << "the line at " << x;
    // The line is 2 px wide, so 3 px further on its colour must be gone; a fill or a wider line
    // would fail here.
    EXPECT_NE(alphaAt(x + 3, 150).getARGB(), 0xFF00FF00u) << "only there";
}

TEST_F(FunctionEditing, TheTracerGetsAPaddedPolylineMarkersAndAnInjectedClock)
{
    FunctionEditor& editor = Make({{0.25f, 0.5f, 0.5f}, {0.75f, 1.0f, 0.5f}});
    editor.UpdatePolyline();
    ASSERT_GE(editor.GetVertexCount(), 2);
    // Two floats per vertex plus 128 extra ones behind them, so the buffer is longer than its used
    // part; GetVertexCount and not the size tells where the curve ends.
    EXPECT_EQ(editor.GetPolyline().size(), static_cast<std::size_t>(2 * editor.GetVertexCount() + 128));
    EXPECT_FALSE(editor.IsDirty());

    // No marker while no segment plays; half-way through the first segment otherwise.
    EXPECT_FALSE(editor.GetFeedbackMarker(true));
    // The injected clock counts nanoseconds: 16'000'000 more is 0.016 s.
    std::int64_t now = 5'000'000'000;
    editor.SetClock([&now] { return now; });
    editor.AdvanceClock();
    // Compared as a difference, so the test does not depend on what the first reading is taken to
    // be.
    const float first = editor.GetElapsedSeconds();
    now += 16'000'000;
    editor.AdvanceClock();
    EXPECT_NEAR(editor.GetElapsedSeconds() - first, 0.016f, 1e-4f);
}

TEST_F(FunctionEditing, ThePlaybackMarkerFollowsThePlayingSegmentAndWrapsByOnePeriod)
{
    FunctionEditor& editor = Make({{0.25f, 0.5f, 0.5f}, {0.75f, 1.0f, 0.5f}}, {},
                                  {"function-data", "feedback-phase", "feedback-next-segment-index"});
    ASSERT_FLOAT_EQ(editor.GetMargin(), 20.0f);
    // Sets the segment before the phase and then asks for the marker, so each case sees both new
    // values. Segment numbers start at 1, since 0 means that nothing plays.
    const auto play = [&](int segment, float phase) {
        SetModel(kMarkerSegmentId, static_cast<float>(segment) / 32.0f);
        SetModel(kMarkerPhaseId, phase);
        return editor.GetFeedbackMarker(true);
    };
    struct Case
    {
        int segment;
        float phase;
        bool active;
        float x, y; // the marker's centre
    };
    // The points are at (110, 120) and (290, 20). Segment 2 runs on to (470, 120): a quarter of
    // the way is (335, 45). Three quarters is x 425, past the margin at 380, so 360 is taken off
    // and 65 remains, at y 95.
    const Case cases[] = {
        {0, 0.5f, false, 0.0f, 0.0f},   // nothing plays
        {1, 0.5f, true, 200.0f, 70.0f}, // half-way from (110, 120) to (290, 20)
        {1, 0.0f, true, 110.0f, 120.0f},
        {1, 1.0f, true, 290.0f, 20.0f},
        // The closing segment runs to the first point one period (360 px) later, and the marker
        // past the right margin is brought back by one period.
        {2, 0.25f, true, 335.0f, 45.0f},
        {2, 0.75f, true, 65.0f, 95.0f},
        {3, 0.5f, false, 0.0f, 0.0f}, // past the point count
    };
    for (const Case& c : cases)
    {
        const auto marker = play(c.segment, c.phase);
        ASSERT_EQ(marker.has_value(), c.active) << c.segment << " " << c.phase;
        // Without a marker there is nothing to measure, and reading the empty optional would be
        // undefined.
        if (!c.active)
            continue;
        EXPECT_NEAR(marker->getCentreX(), c.x, 1e-3f) << c.segment << " " << c.phase;
        EXPECT_NEAR(marker->getCentreY(), c.y, 1e-3f) << c.segment << " " << c.phase;
        // The marker is half the 40 px point size, scaled: 20 px across at scale 1.
        EXPECT_FLOAT_EQ(marker->getWidth(), editor.GetScale() * 40.0f * 0.5f);
        EXPECT_FLOAT_EQ(marker->getHeight(), marker->getWidth());
    }
    EXPECT_FALSE(editor.GetFeedbackMarker(false)) << "no additional pair without stereo feedback";
}

} // namespace
