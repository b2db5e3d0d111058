// The parameter-bound text box: discrete steps shown and entered as numbers with an offset,
// data parameters as text or as four bytes, and one host gesture per entry, whichever way the
// entry ends.

#include "jucecorvanelib/src/widgets/text/tests/helpers/TextBoxTestTools.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <functional>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
using Journal = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// With 16 values the stored value is step / 15, so step 0 is 0.0, step 5 is 5/15 and step 15 is
// 1.0.
constexpr std::int32_t kSteps = 110;  // discrete, 16 values
constexpr std::int32_t kNumber = 111; // data, 4 bytes
constexpr std::int32_t kLabel = 112;  // data, 8 bytes

// Boxes bound to the three ids above work on rows of the builder's table, where a test can read or
// change the stored value directly. Boxes bound to id 7 are checked through the journal that
// Take() hands out instead.
class TextBoxParameterTest : public test::TextBoxFixture
{
protected:
    void AddParameters() override
    {
        auto& rows = mBuilder->mTable.mRows;
        // The rows start at zero, which is what the first text of a newly built box shows: "0" for
        // the number, "1" for the steps with an offset of 1.
        rows[kSteps] = {FakeParameter::Kind::Discrete, "Steps", 16, 0.0f, 0.0f, {}};
        rows[kNumber] = {FakeParameter::Kind::Data, "Number", 0, 0.0f, 0.0f, Bytes(4, 0)};
        rows[kLabel] = {FakeParameter::Kind::Data, "Label", 0, 0.0f, 0.0f, Bytes(8, 0)};
        // Sixteen items give id 7 the same scale as the steps: an entered 3 is journalled as 3/15
        // = 0.200000.
        mBuilder->mParameters.mItemCounts[7] = 16; // a gesture-recording controller
    }
    TextBoxControlled& BuildBound(const std::string& attributes)
    {
        // The attributes are appended as they are, so the space after the first one has to stay.
        return BuildBox<TextBoxControlled>("editable=\"true\" " + attributes);
    }
    // The result of Find is dereferenced unchecked, so the id must be one that AddParameters has
    // added.
    FakeParameter& Row(std::int32_t id) { return *mBuilder->mTable.Find(id); }
};

TEST_F(TextBoxParameterTest, DiscreteStepsAreShownAndEnteredWithTheOffset)
{
    struct Case
    {
        const char* entered;
        float written;
        const char* shown;
    };
    const float step5 = 5.0f / 15.0f;
    // An entry is written as (number - 1) / 15, held to 0..1: "7" gives 6/15, "20" would be step
    // 19 and ends at 1.0, "0" would be step -1 and ends at 0.0. The empty text and "1234567890"
    // write nothing, so the box returns to "6".
    const Case cases[] = {
        {"16", 1.0f, "16"},       {"20", 1.0f, "16"},  {"0", 0.0f, "1"},   {"1", 0.0f, "1"},
        {"", step5, "6"},         {"1234567890", step5, "6"}, {"7", 6.0f / 15.0f, "7"},
    };
    TextBoxControlled& box = BuildBound("param=\"110\" data-type=\"dec\" discrete-offset=\"1\"");
    EXPECT_EQ(box.GetText(), "1") << "step 0 with offset 1";
    for (const Case& c : cases)
    {
        // Each case starts from step 5, a value neither end of the range shares, so a rejected
        // entry can be told from a clamped one.
        mBuilder->mTable.SetValue(kSteps, step5);
        ASSERT_EQ(box.GetText(), "6");
        box.SetTextBoxText(c.entered);
        EXPECT_FLOAT_EQ(Row(kSteps).mValue, c.written) << "entered " << c.entered;
        EXPECT_EQ(box.GetText(), c.shown) << "entered " << c.entered;
    }

    // The last case left step 6, so "0x1" also shows that building another box starts from step 0
    // again. Then 0x10 is 16, less the offset step 15, which is stored as 15/15.
    TextBoxControlled& hex = BuildBound("param=\"110\" data-type=\"hex\" discrete-offset=\"1\"");
    EXPECT_EQ(hex.GetText(), "0x1");
    hex.SetTextBoxText("0x10");
    EXPECT_FLOAT_EQ(Row(kSteps).mValue, 1.0f);
    EXPECT_EQ(hex.GetText(), "0x10");
}

TEST_F(TextBoxParameterTest, DataParametersHoldTheTextOrTheNumbersBytes)
{
    TextBoxControlled& number = BuildBound("param=\"111\" data-type=\"dec\"");
    EXPECT_EQ(number.GetText(), "0");
    // Numbers are stored low byte first: 258 is 0x0102, hence 02 01 00 00. Reading goes the same
    // way, 01 01 00 00 being 1 + 256.
    number.SetTextBoxText("258");
    EXPECT_EQ(Row(kNumber).mData, (Bytes{0x02, 0x01, 0x00, 0x00}));
    const Bytes elsewhere{0x01, 0x01, 0x00, 0x00};
    mBuilder->mTable.SetData(kNumber, elsewhere);
    EXPECT_EQ(number.GetText(), "257");

    TextBoxControlled& label = BuildBound("param=\"112\" data-type=\"string\"");
    // Text shorter than the parameter's 8 bytes is filled up with zeros, and longer text is cut to
    // 8 bytes with no terminating zero.
    label.SetTextBoxText("ab");
    EXPECT_EQ(Row(kLabel).mData, (Bytes{'a', 'b', 0, 0, 0, 0, 0, 0}));
    label.SetTextBoxText("0123456789");
    EXPECT_EQ(Row(kLabel).mData, (Bytes{'0', '1', '2', '3', '4', '5', '6', '7'}));

    EXPECT_EQ(TextBoxControlled::EncodeText("0x1020304", TextBox::kHex), (Bytes{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(TextBoxControlled::EncodeText("none", TextBox::kDec), Bytes{});
}

TEST_F(TextBoxParameterTest, TextStaysValidUtf8WhenCutOrReadBroken)
{
    // "aaaaaaa" and a two-byte character into 8 bytes: the character goes whole.
    TextBoxControlled& label = BuildBound("param=\"112\" data-type=\"string\"");
    // Seven letters and two bytes make nine. A plain cut at eight would leave a lone 0xC3, so the
    // last byte is zero instead.
    label.SetTextBoxText("aaaaaaa\xC3\xA9");
    EXPECT_EQ(Row(kLabel).mData, (Bytes{'a', 'a', 'a', 'a', 'a', 'a', 'a', 0}));
    EXPECT_EQ(label.GetText(), "aaaaaaa");
    EXPECT_EQ(label.GetEditor().getText(), juce::String("aaaaaaa"));

    // Data from a preset or a host state ending in a cut character, or a lone byte, is shown
    // with the replacement character.
    const struct
    {
        Bytes data;
        const char* shown;
    } broken[] = {
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0xC3}, "abcdefg\xEF\xBF\xBD"},
        {{0xC3, 0, 0, 0, 0, 0, 0, 0}, "\xEF\xBF\xBD"},
        {{'x', 0xE2, 0x82, 'y', 0, 0, 0, 0}, "x\xEF\xBF\xBDy"},
    };
    // Reading stops at the first zero byte. In the third row 0xE2 0x82 starts a three-byte
    // character that 'y' interrupts: both bytes become one replacement character and the 'y' is
    // kept.
    for (const auto& c : broken)
    {
        mBuilder->mTable.SetData(kLabel, c.data);
        EXPECT_EQ(label.GetText(), c.shown);
        EXPECT_EQ(label.GetEditor().getText().toStdString(), c.shown);
    }
    // Text set from outside is repaired the same way.
    label.SetTextBoxText("ok\xC3");
    EXPECT_EQ(label.GetText(), "ok\xEF\xBF\xBD");
}

TEST_F(TextBoxParameterTest, AModelUpdateReportsTheTextEvenWhenItStays)
{
    TextBoxControlled& box = BuildBound("param=\"110\" data-type=\"dec\"");
    std::vector<std::string> updates;
    SignalSlotEntry entry;
    ASSERT_TRUE(box.GetSignal("TextUpdated", entry));
    // The any_cast throws unless the signal type matches exactly. The scoped connection is
    // declared after the vector, so it disconnects before the vector its handler fills is
    // destroyed.
    const boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)->connect(
            [&](const std::string& text) { updates.push_back(text); });
    // Changing the table reports "2" once, and the explicit update with the same value reports it
    // again.
    mBuilder->mTable.SetValue(kSteps, 2.0f / 15.0f);
    box.UpdateViewFromModel(kSteps);
    EXPECT_EQ(updates, (std::vector<std::string>{"2", "2"}));
}

// Typing with immediate update writes at every keystroke inside one gesture, whichever way the
// entry ends; a plain focus loss, leaving edit mode and the box's removal end it too.
TEST_F(TextBoxParameterTest, AnEntryIsOneGestureWhicheverWayItEnds)
{
    struct Ending
    {
        const char* name;
        std::function<void(TextBoxControlled&)> end;
    };
    const Ending endings[] = {
        {"Return", [](TextBoxControlled& b) { PressReturn(b); }},
        {"Escape", [](TextBoxControlled& b) { PressEscape(b); }},
        {"plain focus loss", [](TextBoxControlled& b) { b.textEditorFocusLost(b.GetEditor()); }},
        {"edit mode left", [](TextBoxControlled& b) { b.SetEditMode(false); }},
        {"box removed", [this](TextBoxControlled&) { mRoot.DeleteAllChildren(); }},
    };
    for (const Ending& ending : endings)
    {
        TextBoxControlled& box = BuildBox<TextBoxControlled>("editable=\"true\" param=\"7\" data-type=\"dec\"");
        box.mouseDown(MouseOn(box, {5, 5}, {5, 5}));
        box.mouseUp(MouseOn(box, {5, 5}, {5, 5}));
        ASSERT_TRUE(box.IsEditing());
        box.GetEditor().clear();
        // Drops what building and clicking have journalled, so that the next Take() begins with
        // the first keystroke.
        Take();
        Type(box, "1");
        Type(box, "2");
        const Journal typed = Take();
        // The editor holds "1" and then "12", so the writes are 1/15 and 12/15, with a single
        // begin before both.
        EXPECT_EQ(typed, (Journal{"begin 7", "set 7 0.066667", "set 7 0.800000"})) << ending.name;
        EXPECT_TRUE(box.IsGestureOpen());
        // The last ending deletes the box, so the reference must not be used after this call; the
        // checks below read only the journal.
        ending.end(box);
        const Journal ended = Take();
        ASSERT_FALSE(ended.empty()) << ending.name;
        EXPECT_EQ(std::count(ended.begin(), ended.end(), "end 7"), 1) << ending.name;
        EXPECT_EQ(std::count(ended.begin(), ended.end(), "begin 7"), 0) << ending.name;
        const auto end = std::find(ended.begin(), ended.end(), "end 7");
        // An ending may write the value again before it closes the gesture. What follows "end 7"
        // is left open, apart from the counts above that rule out a second begin or end.
        EXPECT_TRUE(std::all_of(ended.begin(), end, [](const std::string& l) { return l.rfind("set 7", 0) == 0; }))
            << ending.name << ": only the entry's writes come before its end";
    }
}

TEST_F(TextBoxParameterTest, AValidationWithoutTypingOpensNoGesture)
{
    TextBoxControlled& box = BuildBox<TextBoxControlled>("editable=\"true\" param=\"7\" data-type=\"dec\"");
    // Empties the journal after building, so that the check below sees only what Return and the
    // focus loss add.
    Take();
    PressReturn(box);
    box.textEditorFocusLost(box.GetEditor());
    EXPECT_EQ(Take(), Journal{});
    // A write from a slot, outside an entry, is a gesture of its own.
    ASSERT_TRUE(CallSlot<void(const std::string&)>(box, "SetTextBoxText", std::string("3")));
    EXPECT_EQ(Take(), (Journal{"begin 7", "set 7 0.200000", "end 7"}));
    EXPECT_FALSE(box.IsGestureOpen());
}

} // namespace
