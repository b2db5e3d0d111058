// The scale editor built by the real builder road: the scale table against the scales as
// written down (notes, mask and weights), the checks of its parameters and children, the notes
// and weights a preset shows, the custom scale and mask written by edits (each its own
// gesture), painting across the keyboard, the preset-loading case and deleted weight bars.

#include "jucecorvanelib/src/widgets/sliders/Scales.h"

#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// These ids are repeated as text: Xml writes 200 and 201 into the element, and the journal checks
// search for " 200", " 201" or " 20". A new number here must be changed in those strings too, and
// the weight ids must not begin with 20 or the journal filters would take them in.
constexpr std::int32_t kMaskId = 200;
constexpr std::int32_t kPresetId = 201;
constexpr std::int32_t kFirstWeightId = 300;

/// The scales as the instrument's documentation lists them: name, notes, weights C..B.
struct WrittenScale
{
    const char* name;
    // Names are separated by blanks and must be spelled as in kScaleNoteNames. An unknown spelling
    // sets no bit in MaskOfNotes, so it shows up as a wrong mask and not as an error of its own.
    const char* notes;
    // Index 0 is C and 11 is B, the order of the mask bits. Weights run from 1 to 6, and a 1 does
    // not mean the note is missing: notes outside the scale carry a 1 too, and some scale notes do
    // as well.
    std::array<int, 12> weights;
};
const WrittenScale kWrittenScales[] = {
    {"Chromatic", "C C# D D# E F F# G G# A A# B", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
    {"Major", "C D E F G A B", {6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3}},
    {"Natural Minor", "C D D# F G G# A#", {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 3, 1}},
    {"Harmonic Minor", "C D D# F G G# B", {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 1, 3}},
    {"Melodic Minor", "C D D# F G A B", {6, 1, 2, 4, 1, 2, 1, 4, 1, 3, 1, 3}},
    {"Lydian", "C D E F# G A B", {6, 1, 2, 1, 4, 1, 4, 4, 1, 2, 1, 2}},
    {"Mixolydian", "C D E F G A A#", {6, 1, 2, 1, 4, 3, 1, 4, 1, 2, 4, 1}},
    {"Dorian", "C D D# F G A A#", {6, 1, 2, 4, 1, 2, 1, 4, 1, 4, 3, 1}},
    {"Phrygian", "C C# D# F G G# A#", {6, 4, 1, 4, 1, 2, 1, 4, 2, 1, 3, 1}},
    {"Locrian", "C C# D# F F# G# A#", {6, 4, 1, 4, 1, 2, 4, 1, 2, 1, 3, 1}},
    {"Major Pentatonic", "C D E G A", {6, 1, 4, 1, 5, 1, 1, 5, 1, 4, 1, 1}},
    {"Minor Pentatonic", "C D# F G A#", {6, 1, 1, 5, 1, 4, 1, 5, 1, 1, 4, 1}},
    {"Blues", "C D# F F# G A#", {6, 1, 1, 5, 1, 4, 3, 5, 1, 1, 4, 3}},
    {"Fifth", "C G", {6, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1}},
    {"Acid Trap Style", "C C# D# F G G# A#", {6, 5, 1, 4, 1, 2, 1, 5, 2, 1, 4, 1}},
    {"Pentacidic", "C C# F G A#", {6, 5, 1, 1, 1, 3, 1, 5, 1, 1, 5, 1}},
    {"All About The Bass", "C C# D# F G G# A#", {6, 3, 1, 3, 1, 2, 1, 3, 2, 1, 3, 1}},
    {"Fifth Cruiser", "C D# F G G# A#", {6, 1, 1, 2, 1, 4, 1, 5, 4, 1, 4, 1}},
    {"Acid Dreams", "C D D# F# G A A#", {6, 1, 2, 2, 1, 1, 2, 3, 1, 2, 5, 1}},
    {"Wonky Acid", "C D# A", {6, 1, 1, 5, 1, 1, 1, 1, 1, 5, 1, 1}},
    {"Diminished", "C D# F# A", {6, 1, 1, 4, 1, 1, 4, 1, 1, 4, 1, 1}},
    {"Desert", "C C# E F G A#", {6, 4, 1, 1, 5, 4, 1, 2, 1, 1, 4, 1}},
    {"Maj/Min", "C D# E G A#", {6, 1, 1, 5, 4, 1, 1, 3, 1, 1, 4, 1}},
    {"BlueAcid", "C D D# E F G A A#", {6, 1, 2, 3, 3, 2, 1, 4, 1, 3, 4, 1}},
    {"Asian Penta", "C D E G A", {6, 1, 6, 1, 5, 1, 1, 5, 1, 5, 1, 1}},
    {"Contrasting Minor", "C D D# F G G# A#", {6, 1, 2, 5, 1, 2, 1, 5, 2, 1, 3, 1}},
    {"Oriental", "C D D# F# G A A#", {6, 1, 4, 2, 1, 1, 2, 4, 1, 4, 2, 1}},
    {"Japanese Thriller", "C D D# G G#", {6, 1, 4, 3, 1, 1, 1, 4, 3, 1, 1, 1}},
    {"Swinggity", "C D# F F# G A#", {6, 1, 1, 5, 1, 4, 5, 4, 1, 1, 2, 1}},
};

// Bit i stands for kScaleNoteNames[i]. "C D E F G A B" sets bits 0, 2, 4, 5, 7, 9 and 11, so 1 + 4
// + 16 + 32 + 128 + 512 + 2048 = 2741. A repeated note changes nothing, and an empty text gives 0.
std::uint32_t MaskOfNotes(const std::string& notes)
{
    std::uint32_t mask = 0;
    std::istringstream words(notes);
    std::string note;
    while (words >> note)
        for (int i = 0; i < 12; ++i)
            if (note == kScaleNoteNames[i])
                mask |= 1u << i;
    return mask;
}

/// A table controller that journals its writes and gestures and names its items.
class ScalesBuilder;
// Writes and gestures go into the builder's mLog in the order they arrive, so one list shows how
// the gestures of different parameters interleave. Item names and the preset-loading state are
// also asked of the builder on every call, which lets a test switch them after the editor is
// built.
class JournalController : public FakeParameterController
{
public:
    JournalController(ScalesBuilder& builder, std::int32_t id, IViewControlled* view);
    void SetValue(float value, bool notify) override;
    bool BeginEdit() override;
    bool EndEdit() override;
    std::vector<std::string> GetItemNames() const override;
    bool IsPresetLoading() const override;

private:
    // Held by reference, so the builder must outlive the controllers it creates.
    ScalesBuilder& mBuilder;
    std::int32_t mId;
};

class ScalesBuilder : public WidgetTestBuilder
{
public:
    using WidgetTestBuilder::WidgetTestBuilder;
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent* owner,
                                                                    IViewControlled* view) override
    {
        // Parameters with a row in the table get a journalling controller; other ids fall through
        // to the base builder and leave no trace in mLog.
        if (mTable.Find(id) != nullptr)
            return std::make_unique<JournalController>(*this, id, view);
        return WidgetTestBuilder::CreateParameterController(id, owner, view);
    }
    std::vector<std::string> mLog;
    // Left empty, the preset parameter gives the names the base controller has for it. Other
    // parameters are unaffected by this list.
    std::vector<std::string> mPresetNames;
    bool mPresetLoading = false;
};

JournalController::JournalController(ScalesBuilder& builder, std::int32_t id, IViewControlled* view)
    : FakeParameterController(builder.mTable, id, view), mBuilder(builder), mId(id)
{
}
// The line is logged before the value is passed on, so writes that this one sets off are logged
// after it. std::to_string gives six decimals: 17/4095 is logged as 0.004151, which is why
// expected lines are built with std::to_string as well.
void JournalController::SetValue(float value, bool notify)
{
    mBuilder.mLog.push_back("set " + std::to_string(mId) + " " + std::to_string(value));
    FakeParameterController::SetValue(value, notify);
}
// Gestures are journalled and accepted without calling the base class. EndEdit does the same, so
// the tests judge pairing and order by the log alone.
bool JournalController::BeginEdit()
{
    mBuilder.mLog.push_back("begin " + std::to_string(mId));
    return true;
}
bool JournalController::EndEdit()
{
    mBuilder.mLog.push_back("end " + std::to_string(mId));
    return true;
}
std::vector<std::string> JournalController::GetItemNames() const
{
    return mId == kPresetId && !mBuilder.mPresetNames.empty() ? mBuilder.mPresetNames
                                                                 : FakeParameterController::GetItemNames();
}
bool JournalController::IsPresetLoading() const
{
    return mBuilder.mPresetLoading;
}

// SetUp fills the parameter rows, Xml writes the editor element, and Make builds it and returns
// the editor. Tests then play the host by writing to mTable, or play the user with Click and
// direct calls of the mouse handlers, and compare the buttons, the parameter values and the
// journal.
class ScaleEditor : public test::StandAloneFixture
{
protected:
    void SetUp() override
    {
        StandAloneFixture::SetUp();
        using Kind = FakeParameter::Kind;
        // One item for each of the 2^12 combinations of twelve notes. A mask m is therefore stored
        // as m / 4095: C and D, mask 5, are 5/4095.
        mRows[kMaskId] = {Kind::Discrete, "ScaleData", 4096, 0.0f, 0.0f, {}};
        // Three items fit the usual "Major,Blues" list: item 0 is Major, item 1 Blues, and the
        // last, at value 1.0, is the custom scale.
        mRows[kPresetId] = {Kind::Discrete, "ScalePreset", 3, 0.0f, 0.0f, {}};
        // Thirteen rows, one more than an editor takes, so that the case with a bar too many fails
        // on the number of bars and not on a parameter without a row.
        for (int j = 0; j < 13; ++j)
            mRows[kFirstWeightId + j] = {Kind::Discrete, "Weight", 6, 0.0f, 0.0f, {}};
    }
    std::unique_ptr<WidgetTestBuilder> MakeBuilder() override
    {
        // The names are copied when the builder is made. A test must fill the fixture's
        // mPresetNames before building; later changes to it do not reach the existing builder.
        auto builder = std::make_unique<ScalesBuilder>(nullptr, nullptr, &mRoot, 0);
        builder->mPresetNames = mPresetNames;
        return builder;
    }
    // The cast is unchecked and relies on MakeBuilder above having made the builder. It must not
    // be called before there is one.
    ScalesBuilder& Builder() { return static_cast<ScalesBuilder&>(*mBuilder); }

    /// The editor "keys" with its twelve buttons (20 px each in a row), `bars` weight bars, the
    /// preset parameter unless `preset` is false, and more attributes.
    static std::string Xml(int bars, bool preset, const std::string& attributes = {}, int barSteps = 6)
    {
        std::string xml = R"(<scales title="keys" x="0" y="0" w="240" h="100" )" + attributes + ">";
        xml += R"(<multiple_params title="user-scale-data" param="200"/>)";
        if (preset)
            xml += R"(<multiple_params title="scale-preset" param="201"/>)";
        // The editor finds its keys by title, its own title plus "_" and the note, such as
        // "keys_C#". Key i covers x from 20 * i to 20 * i + 20, so the drag tests reach C# at 25
        // and D at 45.
        for (int i = 0; i < 12; ++i)
            xml += "<button title=\"keys_" + std::string(kScaleNoteNames[i]) + "\" x=\"" + std::to_string(20 * i) +
                   R"(" y="0" w="20" h="20" bg-color="FF808080"/>)";
        // barSteps is a switch and not a step count: 6 gives each bar its own weight row, any
        // other number binds all bars to parameter 5. At 18 px a bar, even thirteen bars end at
        // 234 and stay inside the 240 px editor.
        for (int j = 0; j < bars; ++j)
            xml += "<softbar title=\"w" + std::to_string(j) + "\" x=\"" + std::to_string(18 * j) +
                   R"(" y="30" w="18" h="60" param=")" + std::to_string(barSteps == 6 ? kFirstWeightId + j : 5) +
                   "\"/>";
        return xml + "</scales>";
    }
    Scales& Make(int bars, bool preset, const std::string& attributes = {})
    {
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used
        // in a function returning a reference. After a failed build the lookup below still runs.
        EXPECT_TRUE(Build(Xml(bars, preset, attributes))) << mBuilder->GetLastError();
        // Drops whatever was logged while building, so a test's journal starts with its own
        // actions.
        Builder().mLog.clear();
        return Find<Scales>("keys");
    }
    // Reads the buttons in note order, for comparison with Bits. GetNoteButton gives null for all
    // notes once one note button has been deleted, so this must not be called after that.
    std::vector<bool> Buttons(Scales& scales)
    {
        std::vector<bool> on;
        for (int i = 0; i < 12; ++i)
            on.push_back(scales.GetNoteButton(i)->GetToggleState());
        return on;
    }
    // The lowest bit comes first: Bits(5) is on at index 0 (C) and index 2 (D) and off elsewhere.
    // Bits above 11 are ignored.
    static std::vector<bool> Bits(std::uint32_t mask)
    {
        std::vector<bool> on;
        for (int i = 0; i < 12; ++i)
            on.push_back(((mask >> i) & 1u) != 0);
        return on;
    }
    // Press and release at the same point, so the component sees a click without movement. MouseOn
    // takes the current position first and the position of the press second, both in the
    // component's own coordinates.
    void Click(SmartComponent& c)
    {
        c.mouseDown(MouseOn(c, {5, 5}, {5, 5}));
        c.mouseUp(MouseOn(c, {5, 5}, {5, 5}));
    }
    // The id must have a row in the table, since the result of Find is used without a check.
    float Value(std::int32_t id) { return mBuilder->mTable.Find(id)->mValue; }
    // Undoes the division by 4095. Rounding is needed because a float holds 17/4095 only nearly,
    // and cutting off the decimals could give 16.
    int MaskValue() { return static_cast<int>(std::lround(Value(kMaskId) * 4095.0f)); }

    std::vector<std::string> mPresetNames;
};

TEST_F(ScaleEditor, TheTableHoldsTheWrittenScales)
{
    // Looking up each written name below finds scales missing from the table; the equal size finds
    // scales the table has in excess.
    ASSERT_EQ(ScaleTable().size(), std::size(kWrittenScales));
    for (const WrittenScale& written : kWrittenScales)
    {
        const auto found = ScaleTable().find(written.name);
        // Stops the test here, since the lines below dereference the iterator.
        ASSERT_NE(found, ScaleTable().end()) << written.name;
        EXPECT_EQ(found->second.mMask, MaskOfNotes(written.notes)) << written.name;
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(found->second.mWeights[i], written.weights[i]) << written.name << " " << i;
    }
    // Two masks given as plain numbers, so they do not depend on MaskOfNotes. Japanese Thriller is
    // C, D, D#, G and G#: 1 + 4 + 8 + 128 + 256 = 397.
    EXPECT_EQ(ScaleTable().at("Major").mMask, 2741u);
    EXPECT_EQ(ScaleTable().at("Japanese Thriller").mMask, 397u);
}

// Weight bars are found depth first in child order, also inside groups: a bar before the group
// that holds the next ten, then one after it.
TEST_F(ScaleEditor, WeightBarsInsideGroupsAreFoundDepthFirstInChildOrder)
{
    std::string xml = Xml(0, false);
    const auto bar = [](int j) {
        return "<softbar title=\"w" + std::to_string(j) + "\" x=\"" + std::to_string(18 * j) +
               R"(" y="30" w="18" h="60" param=")" + std::to_string(kFirstWeightId + j) + "\"/>";
    };
    std::string group;
    for (int j = 1; j <= 10; ++j)
    {
        group += bar(j);
    }
    // Bar 0 goes before the group and bar 11 after it. A search that took the direct children
    // first would list w0, w11, w1 and so on, and the comparison of titles would show it.
    xml.insert(xml.rfind("</scales>"), bar(0) + R"(<smartcomponent title="group" x="0" y="0" w="240" h="100">)" +
                                           group + "</smartcomponent>" + bar(11));
    ASSERT_TRUE(Build(xml)) << mBuilder->GetLastError();
    Scales& scales = Find<Scales>("keys");
    std::vector<std::string> titles;
    for (const SoftBar* weight : scales.GetWeightSliders())
    {
        titles.push_back(weight->getName().toStdString());
    }
    std::vector<std::string> expected;
    for (int j = 0; j < 12; ++j)
    {
        expected.push_back("w" + std::to_string(j));
    }
    EXPECT_EQ(titles, expected);
}

TEST_F(ScaleEditor, ChecksItsParametersAndChildren)
{
    struct Case
    {
        std::string xml;
        const char* error;
    };
    // "blues" fails although "Blues" exists, because scale names are compared with their case.
    // Eleven and thirteen bars stand on either side of the only number allowed besides none, and
    // the last case has twelve bars on a parameter other than a weight row.
    const Case cases[] = {
        {Xml(0, true, R"(scales-to-use="Major,blues")"), "[Scales] : Scale blues does not exist"},
        {Xml(11, false), "[Scales] : if using weights, 12 weight sliders must be defined"},
        {Xml(13, false), "[Scales] : if using weights, 12 weight sliders must be defined"},
        {Xml(12, false, {}, 5), "[Scales] : weights sliders must use a discrete parameter with 6 values"},
    };
    for (const Case& c : cases)
        EXPECT_NE(BuildError(c.xml).find(c.error), std::string::npos) << c.error << ": " << BuildError(c.xml);

    std::string noButton = Xml(0, false);
    // Both titles have seven characters. The editor looks for the sharp spelling, so the same key
    // named by its flat is not found.
    noButton.replace(noButton.find("keys_D#"), 7, "keys_Eb");
    EXPECT_NE(BuildError(noButton).find("[Scales] : component keys_D# is not a button."), std::string::npos);

    // One item short of the 4096 masks. The row keeps this count for the rest of the test, so
    // checks that need a valid mask parameter belong above this line.
    mRows[kMaskId].mItemCount = 4095;
    EXPECT_NE(BuildError(Xml(0, false)).find("[Scales] : ScaleData parameter has not a valid size."),
              std::string::npos);

    std::string noMask = Xml(0, false);
    // The first multiple_params element is the mask's, as Xml writes it before the preset's. The
    // length comes from a copy of that element's text, which must be kept the same as the one in
    // Xml.
    noMask.erase(noMask.find("<multiple_params"), std::string(R"(<multiple_params title="user-scale-data" param="200"/>)").size());
    EXPECT_NE(BuildError(noMask).find("keys: Missing required parameter ."), std::string::npos) << BuildError(noMask);
}

TEST_F(ScaleEditor, ScalesToUseAndPresetItemsWithoutCustom)
{
    Scales& chosen = Make(12, true, R"(scales-to-use="Major,Blues")");
    // The names keep the order of the attribute, which is also the order of the preset's items.
    EXPECT_EQ(chosen.GetScaleNames(), (std::vector<std::string>{"Major", "Blues"}));
    EXPECT_EQ(chosen.GetWeightSliders().size(), 12u);

    // Without the attribute the items name the scales, "Custom" left out wherever it stands.
    mPresetNames = {"Major", "Custom", "Dorian"};
    Scales& fromItems = Make(0, true);
    EXPECT_EQ(fromItems.GetScaleNames(), (std::vector<std::string>{"Major", "Dorian"}));
    mBuilder->mTable.SetValue(kPresetId, 0.5f); // item 1, "Custom", shows the second scale
    EXPECT_EQ(Buttons(fromItems), Bits(ScaleTable().at("Dorian").mMask));
}

TEST_F(ScaleEditor, PresetShowsItsNotesAndWeights)
{
    Scales& scales = Make(12, true, R"(scales-to-use="Major,Blues")");
    mBuilder->mTable.SetValue(kPresetId, 0.4f); // item 1: Blues
    // Blues is C, D#, F, F#, G and A#: 1 + 8 + 32 + 64 + 128 + 1024 = 1257.
    EXPECT_EQ(Buttons(scales), Bits(1257));
    // A weight of 1 is the bottom of its bar, 6 the top (Blues: C 6, C# 1, F# 3).
    EXPECT_EQ(Value(kFirstWeightId + 0), 1.0f);
    EXPECT_EQ(Value(kFirstWeightId + 1), 0.0f);
    // Six weights leave five steps between bottom and top, so a preset's weight w puts the bar at
    // (w - 1) / 5: weight 3 gives 2/5 = 0.4.
    EXPECT_NEAR(Value(kFirstWeightId + 6), 0.4f, 1e-6f);

    // The custom scale (item 2) shows the notes kept and the custom weights, except while a
    // preset loads, which brings weights of its own.
    Builder().mPresetLoading = true;
    // Blues had put the C bar at 1.0. The custom weights are still 0, so the bar would fall to 0.0
    // if they were shown now.
    mBuilder->mTable.SetValue(kPresetId, 1.0f);
    EXPECT_EQ(Value(kFirstWeightId + 0), 1.0f) << "left alone while a preset loads";
    Builder().mPresetLoading = false;
    // The preset already stands at the custom item, so it has to leave it for the next write to be
    // a change. Major also has weight 6 for C, so the bar is at 1.0 again before the custom
    // weights bring it down.
    mBuilder->mTable.SetValue(kPresetId, 0.0f);
    mBuilder->mTable.SetValue(kPresetId, 1.0f);
    EXPECT_EQ(Value(kFirstWeightId + 0), 0.0f) << "the custom weights, all 0 so far";
}

TEST_F(ScaleEditor, MaskZeroStillShowsCAndNoteEditsWriteItBack)
{
    Scales& scales = Make(0, false);
    // All notes are switched on first, so the following 0 is a real change and has eleven keys to
    // turn off.
    mBuilder->mTable.SetValue(kMaskId, 1.0f);
    mBuilder->mTable.SetValue(kMaskId, 0.0f);
    EXPECT_EQ(Buttons(scales), Bits(1)) << "C stays on";
    Builder().mLog.clear();
    Click(*scales.GetNoteButton(4)); // E on
    // E is index 4 and adds 16. The 1 is the C that was shown although the stored mask was 0: an
    // edit writes the notes as the keys show them.
    EXPECT_EQ(MaskValue(), 1 + 16);
    EXPECT_EQ(Builder().mLog, (std::vector<std::string>{"begin 200", "set 200 " + std::to_string(17.0f / 4095.0f), "end 200"}));
}

TEST_F(ScaleEditor, AMaskChangeLeavesAShownPresetAloneAndTheCustomItemShowsTheMask)
{
    Scales& scales = Make(0, true, R"(scales-to-use="Major,Blues")");
    // The preset row starts at 0, so it goes to Blues and back to make showing Major a change.
    mBuilder->mTable.SetValue(kPresetId, 0.4f);
    mBuilder->mTable.SetValue(kPresetId, 0.0f); // Major shown
    const std::vector<bool> major = Bits(ScaleTable().at("Major").mMask);
    ASSERT_EQ(Buttons(scales), major);
    mBuilder->mTable.SetValue(kMaskId, 1.0f / 4095.0f);
    EXPECT_EQ(Buttons(scales), major) << "the preset's notes stay while it is shown";
    // The mask keeps being taken in while Major hides it. Selecting the custom item then shows
    // this latest value and not the 1 written before it.
    mBuilder->mTable.SetValue(kMaskId, 5.0f / 4095.0f);
    mBuilder->mTable.SetValue(kPresetId, 1.0f); // the custom item
    EXPECT_EQ(Buttons(scales), Bits(5)) << "C and D, the notes kept";
}

TEST_F(ScaleEditor, NoteClickWithAPresetTurnsItCustomThenWritesTheMaskEachInOneGesture)
{
    Scales& scales = Make(12, true, R"(scales-to-use="Major,Blues")");
    mBuilder->mTable.SetValue(kPresetId, 0.4f);
    mBuilder->mTable.SetValue(kPresetId, 0.0f); // Major shown
    // The mask is set to Major's own notes, 2741, so the click has one bit to add: C# is 2, giving
    // 2743.
    mBuilder->mTable.SetValue(kMaskId, 2741.0f / 4095.0f);
    Builder().mLog.clear();
    Click(*scales.GetNoteButton(1)); // C# joins Major
    std::vector<std::string> log;
    for (const std::string& line : Builder().mLog)
        if (line.find(" 20") != std::string::npos)
            log.push_back(line);
    // The gestures follow each other and are not nested: the preset's is closed before the mask's
    // opens. The value 1.000000 is the last of the three items, the custom scale.
    const std::vector<std::string> expected = {"begin 201", "set 201 1.000000", "end 201",
                                               "begin 200", "set 200 " + std::to_string(2743.0f / 4095.0f), "end 200"};
    EXPECT_EQ(log, expected) << "the weight bars show the custom weights in between";
    EXPECT_EQ(MaskValue(), 2743);
    EXPECT_EQ(Buttons(scales), Bits(2743));

    // A weight edit turns the preset custom too and keeps the bar's weight.
    mBuilder->mTable.SetValue(kPresetId, 0.0f);
    // The bar is set through the table, and the click then makes the editor take its weight over.
    // Custom weights count the bar's steps from 0, so 0.8 of five steps is 4, where a preset would
    // call the same height 5.
    mBuilder->mTable.SetValue(kFirstWeightId + 3, 0.8f);
    Click(*scales.GetWeightSliders()[3]);
    EXPECT_EQ(Value(kPresetId), 1.0f);
    EXPECT_EQ(scales.GetCustomWeights()[3], 4);
}

TEST_F(ScaleEditor, DraggingAcrossTheKeysPaintsTheDraggedState)
{
    Scales& scales = Make(0, false);
    mBuilder->mTable.SetValue(kMaskId, 0.0f);
    // The drag is sent with C as its source for both positions, as JUCE keeps sending drags to the
    // component that was pressed. The x values are in C's coordinates and lie beyond its 20 px.
    // The painted state is that of C, which stays on even with mask 0.
    ButtonBase& c = *scales.GetNoteButton(0);
    // From C (on) across C# and D: both turn on.
    for (const float x : {25.0f, 45.0f})
        scales.onSmartComponentMouseDrag(&c, MouseOn(c, {x, 5.0f}, {5.0f, 5.0f}));
    EXPECT_EQ(MaskValue(), 1 + 2 + 4);
    EXPECT_EQ(Buttons(scales), Bits(7));
}

TEST_F(ScaleEditor, DraggingOntoAKeyLyingOverAnotherPaintsTheKeyOnTop)
{
    Scales& scales = Make(0, false);
    // A keyboard layout: C and D side by side, C# over their common edge and in front.
    ButtonBase& c = *scales.GetNoteButton(0);
    ButtonBase& cSharp = *scales.GetNoteButton(1);
    ButtonBase& d = *scales.GetNoteButton(2);
    d.setBounds(20, 0, 20, 20);
    // C# now spans x 14 to 26 and y 0 to 12, over C (0 to 20) and D (20 to 40).
    cSharp.setBounds(14, 0, 12, 12);
    cSharp.toFront(false);
    // Starting on C, which is on, C# must turn on: 1 becomes 3. Starting on D, which is off, C#
    // must turn off: 3 becomes 1. If the covered key C were painted instead, C# would keep its old
    // state and both rows would fail.
    struct Case
    {
        ButtonBase* from;
        float mask;
        int expected;
    };
    // The point (16, 5) of the editor lies on C# and, below it, on C.
    for (const Case& row : {Case{&c, 0.0f, 1 + 2}, Case{&d, 3.0f / 4095.0f, 1}})
    {
        mBuilder->mTable.SetValue(kMaskId, row.mask);
        // The handler expects the position relative to the key the drag began on. For D, which
        // starts at x 20, the editor's 16 becomes -4.
        const juce::Point<float> at = row.from->getLocalPoint(&scales, juce::Point<float>(16.0f, 5.0f));
        scales.onSmartComponentMouseDrag(row.from, MouseOn(*row.from, at, {5.0f, 5.0f}));
        EXPECT_EQ(MaskValue(), row.expected) << row.from->getName();
        EXPECT_EQ(Buttons(scales), Bits(row.expected)) << row.from->getName();
    }
}

TEST_F(ScaleEditor, DraggingOntoAPartInsideAKeyPaintsThatKey)
{
    Scales& scales = Make(0, false);
    ButtonBase& c = *scales.GetNoteButton(0);
    ButtonBase& d = *scales.GetNoteButton(2);
    // A label covering the key D that takes the mouse itself.
    juce::Component label;
    // The label fills the key, so the component found under the mouse is the label and the editor
    // has to go up to its parent to reach D.
    label.setBounds(0, 0, 20, 20);
    d.addAndMakeVisible(label);
    mBuilder->mTable.SetValue(kMaskId, 0.0f);
    const juce::Point<float> at = c.getLocalPoint(&scales, juce::Point<float>(50.0f, 5.0f));
    scales.onSmartComponentMouseDrag(&c, MouseOn(c, at, {5.0f, 5.0f}));
    // The drag jumps from C to D in one step. C#, which lies between them, is not painted, because
    // the key under the new position is what counts and not the path to it.
    EXPECT_EQ(MaskValue(), 1 + 4);
    // The label is a local object that the key does not own, so it is taken off before it goes out
    // of scope.
    d.removeChildComponent(&label);
}

TEST_F(ScaleEditor, ADeletedWeightBarIsNoLongerWritten)
{
    Scales& scales = Make(12, true, R"(scales-to-use="Major,Blues")");
    SoftBar* bar = scales.GetWeightSliders()[5];
    // The bar is gone after this call, and the pointer must not be used again.
    scales.DeleteChild(bar);
    EXPECT_EQ(scales.GetWeightSliders().size(), 11u);
    // Blues and then the custom item each send weights to the bars with one of them missing. The C
    // bar goes up to 1.0 and back to 0.0, which shows that the remaining bars are still served.
    mBuilder->mTable.SetValue(kPresetId, 0.4f);
    mBuilder->mTable.SetValue(kPresetId, 1.0f);
    EXPECT_EQ(Value(kFirstWeightId + 0), 0.0f);
}

TEST_F(ScaleEditor, EditsThatLeaveTheScaleParametersAlone)
{
    // Keeps the journal lines of the mask and the preset and leaves out those of the weight bars,
    // which a click or drag may write without touching the scale.
    const auto scaleWrites = [this] {
        std::vector<std::string> lines;
        for (const std::string& line : Builder().mLog)
            if (line.find(" 200") != std::string::npos || line.find(" 201") != std::string::npos)
                lines.push_back(line);
        return lines;
    };

    // Without a preset parameter a weight bar's click writes nothing.
    Scales& plain = Make(12, false);
    mBuilder->mTable.SetValue(kMaskId, 5.0f / 4095.0f);
    Builder().mLog.clear();
    Click(*plain.GetWeightSliders()[2]);
    EXPECT_EQ(scaleWrites(), std::vector<std::string>{});
    EXPECT_EQ(MaskValue(), 5);

    // With a preset bound, dragging a bar only keeps its custom weight, and dragging across the
    // keys paints nothing.
    Scales& scales = Make(12, true, R"(scales-to-use="Major,Blues")");
    mBuilder->mTable.SetValue(kPresetId, 0.0f);
    mBuilder->mTable.SetValue(kMaskId, 1.0f / 4095.0f);
    SoftBar& bar = *scales.GetWeightSliders()[2];
    mBuilder->mTable.SetValue(kFirstWeightId + 2, 0.5f);
    // Makes sure the drag below has something to do: setting the bar through the table has not
    // changed its custom weight. The bar's 0.5 is 2.5 of five steps and is kept as 3.
    ASSERT_NE(scales.GetCustomWeights()[2], 3);
    Builder().mLog.clear();
    scales.onSmartComponentMouseDrag(&bar, MouseOn(bar, {5.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_EQ(scales.GetCustomWeights()[2], 3);
    ButtonBase& c = *scales.GetNoteButton(0);
    // The same move from C onto C# turns C# on in an editor without a preset parameter.
    scales.onSmartComponentMouseDrag(&c, MouseOn(c, {25.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_EQ(scaleWrites(), std::vector<std::string>{});
    EXPECT_EQ(MaskValue(), 1);
}

TEST_F(ScaleEditor, AReversedBarAForeignButtonAndADeletedButton)
{
    // A reversed bar weighs its value turned around: 0.8 reads as 0.2, weight 1 (4 unreversed).
    std::string xml = Xml(12, true, R"(scales-to-use="Major,Blues")");
    // The text replaced, title="w3", is ten characters long. Only this bar is reversed; bar 2
    // keeps the normal direction for comparison.
    xml.replace(xml.find(R"(title="w3")"), 10, R"(title="w3" reverse="1")");
    // A button under the editor that is none of its notes.
    xml.replace(xml.find("</scales>"), 9, R"(<button title="other" x="0" y="95" w="5" h="5"/></scales>)");
    ASSERT_TRUE(Build(xml)) << mBuilder->GetLastError();
    Scales& scales = Find<Scales>("keys");
    mBuilder->mTable.SetValue(kPresetId, 0.0f);
    for (const int j : {2, 3})
        mBuilder->mTable.SetValue(kFirstWeightId + j, 0.8f);
    // Bar 3 alone is clicked, yet the weight of bar 2 is taken over as well. Bar 2 reads 0.8 * 5 =
    // 4 and the reversed bar (1 - 0.8) * 5 = 1.
    Click(*scales.GetWeightSliders()[3]);
    EXPECT_EQ(scales.GetCustomWeights()[2], 4);
    EXPECT_EQ(scales.GetCustomWeights()[3], 1);

    // Clicking the other button turns no preset custom and writes no mask.
    mBuilder->mTable.SetValue(kPresetId, 0.0f);
    Builder().mLog.clear();
    ButtonBase& other = Find<ButtonBase>("other");
    scales.onSmartComponentClicked(&other, MouseOn(other, {1.0f, 1.0f}, {1.0f, 1.0f}));
    // The whole journal is compared, so the weight bars must not have been written either.
    EXPECT_EQ(Builder().mLog, std::vector<std::string>{});
    EXPECT_EQ(Value(kPresetId), 0.0f);

    // Deleting a note button lets go of all twelve; later updates skip them.
    scales.DeleteChild(scales.GetNoteButton(4));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(scales.GetNoteButton(i), nullptr) << i;
    // No expectation follows: these two writes run the mask update and the preset update with all
    // note buttons gone, and the test passes if they get through without touching one.
    mBuilder->mTable.SetValue(kMaskId, 7.0f / 4095.0f);
    mBuilder->mTable.SetValue(kPresetId, 0.4f);
}

} // namespace
