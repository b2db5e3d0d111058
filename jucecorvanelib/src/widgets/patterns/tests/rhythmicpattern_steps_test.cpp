// The rhythmic pattern editor built from GUI documents: the length choices enable the steps and
// write byte 0, clicks write the 17-byte block only inside the length, a pattern length that is
// no choice is repaired, long blocks and extra buttons are cut, and the construction errors.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/patterns/RhythmicPatternEditor.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

constexpr std::int32_t kPattern = 1900;
constexpr std::int32_t kPatternLength = 1901;

class RhythmicPatternTest : public PadChainGui
{
protected:
    RhythmicPatternTest()
    {
        AddData(kPattern, "Pattern", std::vector<std::uint8_t>(17, 0));
        AddDiscrete(kPatternLength, "Length", 3, 0);
        NameLengths({"4", "8", "16"});
    }
    void NameLengths(std::vector<std::string> names)
    {
        mPrepareBuilder = [names](WidgetTestBuilder& builder) { builder.mTable.mItemNames[kPatternLength] = names; };
    }
    static std::string Xml(int buttons, const std::string& params = "<multiple_params title=\"pattern\" param=\"1900\"/>"
                                                                     "<multiple_params title=\"length\" param=\"1901\"/>")
    {
        std::string xml = "<rhythmic-pattern-editor title=\"rp\" x=\"0\" y=\"0\" w=\"400\" h=\"20\">" + params;
        for (int i = 0; i < buttons; ++i)
            xml += "<button title=\"s" + std::to_string(i) + "\" x=\"" + std::to_string(20 * i) +
                   "\" y=\"0\" w=\"20\" h=\"20\"/>";
        return xml + "</rhythmic-pattern-editor>";
    }
    RhythmicPatternEditor& Make(int buttons = 16)
    {
        BuildOrFail(Xml(buttons));
        return Find<RhythmicPatternEditor>("rp");
    }
    std::vector<std::uint8_t>& Data() { return Row(kPattern).mData; }
};

TEST_F(RhythmicPatternTest, ALengthChoiceWritesByteZeroAndEnablesTheStepsBelowIt)
{
    RhythmicPatternEditor& editor = Make();
    SetItem(kPatternLength, 1);
    EXPECT_EQ(Data().at(0), 8) << "length \"8\"";
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(editor.GetSteps()[i]->isEnabled(), i < 8) << i;
}

TEST_F(RhythmicPatternTest, ClicksWriteTheBlockOnlyInsideTheLength)
{
    RhythmicPatternEditor& editor = Make();
    SetItem(kPatternLength, 1);
    Button& inside = *editor.GetSteps()[3];
    Click(inside, 5, 5);
    ASSERT_TRUE(inside.GetToggleState());
    EXPECT_EQ(Data().at(4), 1);
    const std::vector<std::uint8_t> before = Data();
    editor.GetSteps()[10]->setEnabled(true);
    Click(*editor.GetSteps()[10], 5, 5);
    EXPECT_EQ(editor.GetPattern()[11], 1) << "the editor's copy changes";
    EXPECT_EQ(Data(), before) << "step 10 lies beyond length 8: nothing written";
}

TEST_F(RhythmicPatternTest, APatternFromTheModelSetsTheStepsAndRepairsAnUnknownLength)
{
    RhythmicPatternEditor& editor = Make();
    std::vector<std::uint8_t> block(17, 0);
    block[0] = 5;
    block[1] = block[3] = 1;
    mBuilder->mTable.SetData(kPattern, block);
    EXPECT_TRUE(editor.GetSteps()[0]->GetToggleState());
    EXPECT_FALSE(editor.GetSteps()[1]->GetToggleState());
    EXPECT_TRUE(editor.GetSteps()[2]->GetToggleState());
    EXPECT_EQ(Item(kPatternLength), 2) << "5 is no choice: the length goes to its maximum";
    EXPECT_EQ(Data().at(0), 16);
}

TEST_F(RhythmicPatternTest, APatternWithAnotherKnownLengthMovesTheLengthChoice)
{
    RhythmicPatternEditor& editor = Make();
    std::vector<std::uint8_t> block(17, 0);
    block[0] = 8;
    block[6] = 1;
    mBuilder->mTable.SetData(kPattern, block);
    EXPECT_EQ(Item(kPatternLength), 1) << "byte 0 = 8 selects the choice \"8\"";
    EXPECT_EQ(Data(), block) << "a known length is kept as it came";
    EXPECT_TRUE(editor.GetSteps()[5]->GetToggleState());
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(editor.GetSteps()[i]->isEnabled(), i < 8) << i;
}

TEST_F(RhythmicPatternTest, NestedButtonsAreStepsInDepthFirstOrder)
{
    // s0, then the group's s1 and its nested s2, then s3 after the group.
    BuildOrFail("<rhythmic-pattern-editor title=\"rp\" x=\"0\" y=\"0\" w=\"400\" h=\"20\">"
                "<multiple_params title=\"pattern\" param=\"1900\"/><multiple_params title=\"length\" param=\"1901\"/>"
                "<button title=\"s0\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
                "<smartcomponent title=\"g\" x=\"20\" y=\"0\" w=\"60\" h=\"20\">"
                "<button title=\"s1\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
                "<smartcomponent title=\"h\" x=\"20\" y=\"0\" w=\"40\" h=\"20\">"
                "<button title=\"s2\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/></smartcomponent></smartcomponent>"
                "<button title=\"s3\" x=\"80\" y=\"0\" w=\"20\" h=\"20\"/>"
                "</rhythmic-pattern-editor>");
    RhythmicPatternEditor& editor = Find<RhythmicPatternEditor>("rp");
    ASSERT_EQ(editor.GetSteps().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(editor.GetSteps()[static_cast<std::size_t>(i)], &Find<Button>("s" + std::to_string(i))) << i;
}

TEST_F(RhythmicPatternTest, TheStoredPatternShowsFromTheStart)
{
    std::vector<std::uint8_t> block(17, 0);
    block[0] = 4;
    block[2] = 1;
    AddData(kPattern, "Pattern", block);
    RhythmicPatternEditor& editor = Make();
    EXPECT_FALSE(editor.GetSteps()[0]->GetToggleState());
    EXPECT_TRUE(editor.GetSteps()[1]->GetToggleState());
    EXPECT_TRUE(editor.GetSteps()[3]->isEnabled());
    EXPECT_FALSE(editor.GetSteps()[4]->isEnabled());
    EXPECT_EQ(Data(), block) << "loading writes nothing";
}

TEST_F(RhythmicPatternTest, LongBlocksAndExtraButtonsAreCutToSixteenSteps)
{
    AddData(kPattern, "Pattern", std::vector<std::uint8_t>(40, 0));
    RhythmicPatternEditor& editor = Make(20);
    EXPECT_EQ(editor.GetSteps().size(), 16u);
    std::vector<std::uint8_t> block(40, 1);
    block[0] = 16;
    mBuilder->mTable.SetData(kPattern, block);
    EXPECT_EQ(editor.GetPattern()[16], 1);
    EXPECT_TRUE(editor.GetSteps()[15]->GetToggleState());
    EXPECT_FALSE(Find<Button>("s16").GetToggleState()) << "the 17th button is no step";
}

TEST_F(RhythmicPatternTest, ConstructionErrors)
{
    AddContinuous(1902, "Gain");
    struct Case
    {
        std::string params;
        std::vector<std::string> names;
        std::string message;
    };
    const std::string length = "<multiple_params title=\"length\" param=\"1901\"/>";
    for (const Case& c : {
             Case{length, {"4"}, "rp: Missing required parameter ."},
             Case{"<multiple_params title=\"pattern\" param=\"1902\"/>" + length, {"4"},
                  "[RhythmicPatternEditor] rp: needs to have a data parameter"},
             Case{"<multiple_params title=\"pattern\" param=\"1900\"/><multiple_params title=\"length\" param=\"1902\"/>",
                  {"4"}, "[RhythmicPatternEditor] rp: needs to have a discrete parameter for the pattern length"},
             Case{"<multiple_params title=\"pattern\" param=\"1900\"/>" + length, {"4", "eight", "16"},
                  "[RhythmicPatternEditor] rp: the length parameter must have integer discrete values"},
         })
    {
        NameLengths(c.names);
        SCOPED_TRACE(c.params);
        const std::string error = Build(Xml(2, c.params));
        // The role check is the parameter list's; the editor's own checks are located by its source.
        if (c.message.rfind("rp: Missing", 0) == 0)
            ExpectLocatedText(error, c.message, "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList");
        else
            ExpectLocatedText(error, c.message, "jucecorvanelib/src/widgets/RhythmicPatternEditor");
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
