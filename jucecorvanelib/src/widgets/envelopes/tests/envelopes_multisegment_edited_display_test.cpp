// The multi-point envelope editor shown in a window of a virtual X display: "Edited X" and
// "Edited Y" from the model move the selected point (only a shown editor takes them), within its
// neighbours, with the end points held by their rules, and write the point's own parameters.

#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ShownOnDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The same number is the max-points of the document Build writes and the step count of the two
// discrete rows, so StepIndexToNormalized(i, 8) and the editor agree on which value means index i.
constexpr int kEditedMax = 8;
constexpr std::int32_t kEditedXBase = 300; ///< x of point i: 300 + 2i, its level 301 + 2i
// Build repeats the ids 500 to 503 as literals in its parameter list, so these four constants and
// that text have to change together.
constexpr std::int32_t kEditedCount = 500;
constexpr std::int32_t kEditedPointId = 501;
constexpr std::int32_t kEditedXId = 502;
constexpr std::int32_t kEditedYId = 503;

/// An 8-point editor (280 x 140) over four live points at x 0, 0.25, 0.5, 1.
class EditedPointModel : public ::testing::Test
{
protected:
    // The tests also call this by hand after TearDown, to start a case from the original values.
    // Replacing the builder replaces its table, so no row written by the previous case survives.
    void SetUp() override
    {
        mRoot.setSize(280, 140);
        mBuilder = std::make_unique<test::WidgetTestBuilder>(&mRoot);
        FakeParameterTable& table = mBuilder->mTable;
        const float xs[kEditedMax] = {0.0f, 0.25f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        const float ys[kEditedMax] = {0.2f, 1.0f, 0.5f, 0.8f, 0.0f, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < kEditedMax; ++i)
        {
            table.mRows[kEditedXBase + 2 * i] = Continuous("X", xs[i]);
            table.mRows[kEditedXBase + 2 * i + 1] = Continuous("Y", ys[i]);
        }
        // The count row holds the index of the last live point: step 3 means four points. Slots 4
        // to 7 of the two arrays are spare.
        table.mRows[kEditedCount] = {FakeParameter::Kind::Discrete, "Count", kEditedMax,
                                     StepIndexToNormalized(3, kEditedMax), 0.0f, {}};
        table.mRows[kEditedPointId] = {FakeParameter::Kind::Discrete, "Edited", kEditedMax, 0.0f, 0.0f, {}};
        table.mRows[kEditedXId] = Continuous("EX", 0.0f);
        table.mRows[kEditedYId] = Continuous("EY", 0.0f);
    }
    void TearDown() override
    {
        // The widgets go while the builder and its table still exist. The pointer is cleared
        // because the editor it named was one of the deleted children.
        mRoot.DeleteAllChildren();
        mEditor = nullptr;
    }
    static FakeParameter Continuous(const char* name, float value)
    {
        return {FakeParameter::Kind::Continuous, name, 0, value, value, {}};
    }
    BasicMultiPointEnvelopEditor& Build(const std::string& attributes)
    {
        // Titles count from 1 and ids from point 0: point 1 is "X2" with id 302 and "Y2" with id
        // 303.
        std::string params;
        for (int i = 0; i < kEditedMax; ++i)
            params += "<multiple_params title=\"X" + std::to_string(i + 1) + "\" param=\"" +
                      std::to_string(kEditedXBase + 2 * i) + "\"/><multiple_params title=\"Y" +
                      std::to_string(i + 1) + "\" param=\"" + std::to_string(kEditedXBase + 2 * i + 1) + "\"/>";
        params += "<multiple_params title=\"EnvelopLastActivePointIndex\" param=\"500\"/>"
                  "<multiple_params title=\"Edited Point\" param=\"501\"/>"
                  "<multiple_params title=\"Edited X\" param=\"502\"/>"
                  "<multiple_params title=\"Edited Y\" param=\"503\"/>";
        const std::string xml =
            "<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\"><multisegment title=\"E\" x=\"0\" y=\"0\" "
            "w=\"280\" h=\"140\" max-points=\"8\" widgets-scale=\"0.5\" segment-color=\"#FFE2A23A\" "
            "draw-glow=\"0\" " +
            attributes + ">" + params + "</multisegment></components></rootnode>";
        EXPECT_TRUE(mBuilder->BuildText(xml)) << mBuilder->GetLastError();
        mEditor = dynamic_cast<BasicMultiPointEnvelopEditor*>(mBuilder->FindComponent("E"));
        EXPECT_NE(mEditor, nullptr);
        return *mEditor;
    }
    float Value(std::int32_t id) { return mBuilder->mTable.Find(id)->mValue; }
    // The write goes through the table's SetValue and not straight into the row, because the tests
    // need the editor to react to it as to a change of the model.
    void Set(std::int32_t id, float value) { mBuilder->mTable.SetValue(id, value); }
    void Select(int index) { Set(kEditedPointId, StepIndexToNormalized(index, kEditedMax)); }
    static std::int32_t XOf(int i) { return kEditedXBase + 2 * i; }
    static std::int32_t LevelOf(int i) { return kEditedXBase + 2 * i + 1; }

    // Declared first, so JUCE is initialised before the root component is constructed and shut
    // down after it is destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<test::WidgetTestBuilder> mBuilder;
    BasicMultiPointEnvelopEditor* mEditor = nullptr;
};

class EditedPointShown : public test::ShownOnDisplay<EditedPointModel, 280, 140>
{
};

TEST_F(EditedPointShown, EditedXMovesTheSelectedPointWithinItsNeighbours)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    // The two kinds of refusal differ in "Edited X". An inner point stopped by a neighbour writes
    // its old x back (0.7 becomes 0.25), while the held end points leave the value as it was set
    // (0.3 and 0.6).
    const struct
    {
        int selected;
        float edited;
        float x;       ///< the point's x value and parameter afterwards
        float shownX;  ///< "Edited X" afterwards: written back with the x before when outside
    } cases[] = {
        {1, 0.4f, 0.4f, 0.4f},   // inside 0 .. 0.5
        {1, 0.7f, 0.5f, 0.25f},  // past the next point: held at its x
        {2, 0.1f, 0.25f, 0.5f},  // before the previous point: held at its x
        {0, 0.3f, 0.0f, 0.3f},   // the first point stays at 0
        {3, 0.6f, 1.0f, 0.6f},   // the constrained last point stays at 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.selected) + " " + std::to_string(c.edited));
        BasicMultiPointEnvelopEditor& editor = Build("");
        ASSERT_TRUE(editor.isShowing());
        // The selection has to come first, since "Edited X" acts on the selected point. The
        // assertion stops the test before a write could land on another point.
        Select(c.selected);
        ASSERT_EQ(editor.GetSelectedIndex(), c.selected);
        Set(kEditedXId, c.edited);
        EXPECT_FLOAT_EQ(editor.GetXValue(c.selected), c.x);
        EXPECT_FLOAT_EQ(Value(XOf(c.selected)), c.x) << "the point's own parameter";
        EXPECT_FLOAT_EQ(Value(kEditedXId), c.shownX);
        // The handle follows as well: x 0.4 puts its centre at 112 of 280 pixels. Component bounds
        // are whole pixels, hence the tolerance of one.
        EXPECT_NEAR(editor.GetPoint(c.selected)->getBounds().getCentreX(), 280.0f * c.x, 1.0f);
        TearDown();
        SetUp();
    }

    // A hidden editor takes nothing from "Edited X".
    BasicMultiPointEnvelopEditor& editor = Build("");
    Select(1);
    // Hiding the parent is enough, because isShowing() also asks the parents. The point is
    // selected before that, while the editor is still shown.
    mRoot.setVisible(false);
    ASSERT_FALSE(editor.isShowing());
    Set(kEditedXId, 0.4f);
    EXPECT_FLOAT_EQ(editor.GetXValue(1), 0.25f);
    EXPECT_FLOAT_EQ(Value(XOf(1)), 0.25f);
}

TEST_F(EditedPointShown, EditedYSetsTheSelectedLevelAndZeroFirstLastHoldsTheEnds)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    // Points 0 and 3 are the ends of the four live points. With "zero-first-last" they are held at
    // 0, or at 0.5 when bipolar, whatever is asked; the inner point 1 still takes 0.3.
    const struct
    {
        const char* attributes;
        int selected;
        float edited;
        float level;
    } cases[] = {
        {"", 1, 0.3f, 0.3f},
        {"", 0, 0.7f, 0.7f},
        {"zero-first-last=\"1\"", 1, 0.3f, 0.3f},
        {"zero-first-last=\"1\"", 0, 0.7f, 0.0f},
        {"zero-first-last=\"1\"", 3, 0.7f, 0.0f},
        {"zero-first-last=\"1\" bipolar=\"1\"", 0, 0.7f, 0.5f},
        {"zero-first-last=\"1\" bipolar=\"1\"", 3, 0.2f, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + std::to_string(c.selected));
        BasicMultiPointEnvelopEditor& editor = Build(c.attributes);
        ASSERT_TRUE(editor.isShowing());
        Select(c.selected);
        ASSERT_EQ(editor.GetSelectedIndex(), c.selected);
        Set(kEditedYId, c.edited);
        EXPECT_FLOAT_EQ(editor.GetLevel(c.selected), c.level);
        EXPECT_FLOAT_EQ(Value(LevelOf(c.selected)), c.level) << "the point's own parameter";
        // The comparison is exact, since both sides are whole pixels and YToPixel is the editor's
        // own mapping from the level.
        EXPECT_EQ(editor.GetPoint(c.selected)->getBounds().getCentreY(), editor.YToPixel(c.selected));
        TearDown();
        SetUp();
    }
}

} // namespace
