// The polyphony cap under unison built by the real builder: the cap and the disabled items, the
// polyphony put back when unison ends, preset loads, the list attribute and the refused
// documents.

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/actions/UnisonPolyConstrainer.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;
using test::WidgetTestBuilder;

namespace
{

// The four ids must stay consecutive and in this order: Build writes the parameters as kPolyMode +
// i, so 230 to 233 become the first to fourth entries of the document, and a fifth gets id 234.
constexpr std::int32_t kPolyMode = 230;
constexpr std::int32_t kUnison = 231;
constexpr std::int32_t kPolyphony = 232;
constexpr std::int32_t kUnisonSwitch = 233;

// Stands in for a running preset load. Build passes a pointer to this object, so a test can flip
// mLoading after the build and change how the constrainer reacts from then on.
class LoadingPresets : public IPresetManager
{
public:
    bool IsLoadingOrRestoring() const override { return mLoading; }
    bool mLoading = false;
};

class UnisonPolyTest : public ::testing::Test
{
protected:
    // Builds a document with one constrainer and returns whether that worked; on failure
    // mGui.Error() has the reason. With params at 3 the unison switch is left out, above 4 extra
    // parameters follow it. unisonItems below 0 takes the item count from unisonNames; 0 or more
    // sets it apart from the names, so the two can disagree. mConstants must be filled before the
    // call, since it is copied into the builder here.
    bool Build(const std::string& attributes, int params = 4, std::vector<std::string> unisonNames = {"1", "2", "3", "4", "8"},
               int polyphonies = 10, int unisonItems = -1)
    {
        mGui.UsePresetManager(&mPresets);
        std::string xml = "<unisonpolyconstrainer title=\"upc\" " + attributes + ">";
        for (int i = 0; i < params; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kPolyMode + i) + "\"/>";
        xml += "</unisonpolyconstrainer>";
        const bool built = mGui.Build("", xml,
                                      [&](WidgetTestBuilder& builder)
                                      {
                                          auto& rows = builder.mTable.mRows;
                                          rows[kPolyMode] = {FakeParameter::Kind::Continuous, "PolyMode", 0, 0.0f, 0.0f, {}};
                                          rows[kUnison] = {FakeParameter::Kind::Discrete, "Unison",
                                                           unisonItems < 0 ? static_cast<int>(unisonNames.size()) : unisonItems,
                                                           0.0f, 0.0f, {}};
                                          rows[kPolyphony] = {FakeParameter::Kind::Discrete, "Poly", polyphonies, 0.0f, 0.0f, {}};
                                          rows[kUnisonSwitch] = {FakeParameter::Kind::Continuous, "UniOn", 0, 0.0f, 0.0f, {}};
                                          // Extra rows get 0.9 where the other rows have 0, so
                                          // that a later write of 0 is a real change across the
                                          // whole switch range.
                                          for (int i = 4; i < params; ++i)
                                              rows[kPolyMode + i] = {FakeParameter::Kind::Continuous, "Extra", 0, 0.9f, 0.0f, {}};
                                          builder.mTable.mItemNames[kUnison] = unisonNames;
                                          for (const auto& [name, value] : mConstants)
                                              builder.GetShared().mStringConstants[name] = value;
                                      });
        // The listener needs a constrainer, so it is attached only after a successful build, and
        // reports sent while building are not recorded. Assigning the scoped connection also drops
        // the one from an earlier Build in the same test.
        if (built)
            mConnection = test::ListenTo<void(int, int)>(Constrainer(), "DisableItem", [this](int item, int disabled) {
                // The list grows to the highest item reported and keeps the last value for each.
                // An item skipped below that reads 0: a lone report of item 2 as disabled gives
                // {0, 0, 1}.
                mDisabled.resize(std::max<std::size_t>(mDisabled.size(), static_cast<std::size_t>(item) + 1));
                mDisabled[static_cast<std::size_t>(item)] = disabled;
            });
        return built;
    }
    UnisonPolyConstrainer& Constrainer() { return mGui.Action<UnisonPolyConstrainer>("upc"); }
    FakeParameterTable& Table() { return mGui.Builder().mTable; }
    // Aims at the middle of one of five equal steps, so rounding can't land on a neighbour: item 3
    // gives 3.5 / 5 = 0.7. Fits only the default five unison names.
    void SetUnisonItem(int item) { Table().SetValue(kUnison, (static_cast<float>(item) + 0.5f) / 5.0f); }
    // Ten items span 0 to 1 in nine steps. In the default list item 7 is 8 voices, item 8 is 16
    // and item 9 is 32.
    void SetPolyphonyItem(int item) { Table().SetValue(kPolyphony, static_cast<float>(item) / 9.0f); }
    float Polyphony() { return Table().Find(kPolyphony)->mValue; }
    // Hands out the reports and empties the list, so the next call shows only what was sent in
    // between; an empty result means no report at all.
    std::vector<int> TakeDisabled() { return std::exchange(mDisabled, {}); }

    /// String constants of the builds (these documents name a constant by its plain name).
    std::map<std::string, std::string> mConstants;
    // Declared before mGui, which gets a pointer to it, so it is destroyed after mGui.
    LoadingPresets mPresets;
    PagesGui mGui;
    boost::signals2::scoped_connection mConnection;
    std::vector<int> mDisabled;
};

// Follows two numbers: the requested polyphony, which stays at the 16 chosen by the user, and the
// current one, which the cap lowers to 8. Ending unison can return to 16 only because the request
// was kept.
TEST_F(UnisonPolyTest, UnisonCapsThePolyphonyAndEndingItPutsTheChoiceBack)
{
    ASSERT_TRUE(Build("")) << mGui.Error();
    SetPolyphonyItem(8); // 16 voices
    EXPECT_EQ(Constrainer().GetRequestedPolyphony(), 16);

    SetUnisonItem(3); // 4 voices: 32 / 4 = 8
    EXPECT_FLOAT_EQ(Polyphony(), 7.0f / 9.0f);
    EXPECT_EQ(Constrainer().GetCurrentPolyphony(), 8);
    EXPECT_EQ(Constrainer().GetRequestedPolyphony(), 16) << "our own write is no choice of the user's";
    EXPECT_EQ(TakeDisabled(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));

    // 32 / 3 is 10 in whole numbers, and the list has no 10, so the next lower entry, 8, stays the
    // highest one allowed.
    SetUnisonItem(2); // 3 voices: cap 10, 8 allowed
    EXPECT_FLOAT_EQ(Polyphony(), 7.0f / 9.0f);
    EXPECT_EQ(TakeDisabled(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));

    SetUnisonItem(0); // unison off
    EXPECT_FLOAT_EQ(Polyphony(), 8.0f / 9.0f);
    EXPECT_EQ(Constrainer().GetCurrentPolyphony(), 16);
    EXPECT_EQ(TakeDisabled(), std::vector<int>(10, 0));
}

TEST_F(UnisonPolyTest, AParameterAfterTheFourIsNotRead)
{
    ASSERT_TRUE(Build("", 5)) << mGui.Error();
    SetPolyphonyItem(8); // 16 voices
    SetUnisonItem(3);    // 4 voices: capped at 8
    EXPECT_FLOAT_EQ(Polyphony(), 7.0f / 9.0f);
    // Drops the reports made by the cap above, so the empty check at the end speaks only for the
    // write to the fifth parameter.
    TakeDisabled();
    Table().SetValue(kPolyMode + 4, 0.0f);
    EXPECT_FLOAT_EQ(Polyphony(), 7.0f / 9.0f) << "read as a unison switch, it would put 16 back";
    EXPECT_TRUE(TakeDisabled().empty());
}

// Unison is set first here and the polyphony chosen afterwards. Whether that choice is lowered
// straight away depends on the poly mode switch; the request is 16 in either case.
TEST_F(UnisonPolyTest, InPolyModeAChosenPolyphonyIsCappedAtOnce)
{
    // With inversion on, 0.3 caps and 0.7 does not; with it off, 0.7 caps. Without the attribute
    // 0.3 caps as well, as with inversion on. The first case shows that an untouched switch does
    // not cap, though its row holds 0. The last two give the attribute through a string constant.
    const struct
    {
        std::string attributes;
        float polyMode; ///< below 0: the switch is left alone
        bool capped;
    } cases[] = {
        {"", -1.0f, false},
        {"", 0.3f, true},
        {R"(invert-poly-mode="true")", 0.3f, true},
        {R"(invert-poly-mode="true")", 0.7f, false},
        {R"(invert-poly-mode="INVERT_ON")", 0.7f, false},
        {R"(invert-poly-mode="INVERT_OFF")", 0.7f, true},
    };
    mConstants = {{"INVERT_ON", "true"}, {"INVERT_OFF", "false"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes + " poly mode " + std::to_string(c.polyMode));
        ASSERT_TRUE(Build(c.attributes)) << mGui.Error();
        SetUnisonItem(3); // 4 voices: cap 8
        if (c.polyMode >= 0.0f)
            Table().SetValue(kPolyMode, c.polyMode);
        SetPolyphonyItem(8); // 16 voices chosen
        EXPECT_FLOAT_EQ(Polyphony(), (c.capped ? 7.0f : 8.0f) / 9.0f);
        EXPECT_EQ(Constrainer().GetRequestedPolyphony(), 16);
    }
}

// The unison item stays at 4 voices throughout, so the switch alone lifts the cap and brings it
// back. The switch's row starts at 0, yet the cap holds before the first write: only the written
// 0.3 counts as off.
TEST_F(UnisonPolyTest, TheUnisonSwitchEndsAndResumesTheCap)
{
    ASSERT_TRUE(Build("")) << mGui.Error();
    SetPolyphonyItem(8); // 16
    SetUnisonItem(3);    // 4 voices: capped to 8
    ASSERT_FLOAT_EQ(Polyphony(), 7.0f / 9.0f);
    TakeDisabled();

    Table().SetValue(kUnisonSwitch, 0.3f); // off
    EXPECT_FLOAT_EQ(Polyphony(), 8.0f / 9.0f);
    EXPECT_EQ(TakeDisabled(), std::vector<int>(10, 0));

    Table().SetValue(kUnisonSwitch, 0.8f); // on again
    EXPECT_FLOAT_EQ(Polyphony(), 7.0f / 9.0f);
    EXPECT_EQ(TakeDisabled(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
}

TEST_F(UnisonPolyTest, APresetLoadNeitherLowersNorRestores)
{
    ASSERT_TRUE(Build("")) << mGui.Error();
    SetPolyphonyItem(9); // 32
    mPresets.mLoading = true;
    // 8 voices would cap at 32 / 8 = 4, but during the load the polyphony stays at 32 and no item
    // is reported.
    SetUnisonItem(4);
    EXPECT_FLOAT_EQ(Polyphony(), 1.0f);
    EXPECT_TRUE(TakeDisabled().empty());

    mPresets.mLoading = false;
    // The cap works again with the first unison change after the load: 32 / 4 = 8, which is item
    // 7.
    SetUnisonItem(3);
    EXPECT_FLOAT_EQ(Polyphony(), 7.0f / 9.0f);
    mPresets.mLoading = true;
    SetUnisonItem(0);
    EXPECT_FLOAT_EQ(Polyphony(), 7.0f / 9.0f) << "not restored during the load";
}

// The cap comes from the largest entry of the given list, not from 32: 8 / 8 = 1, where 32 / 8
// would have allowed 4. As no entry is as low as 1, the first one, 2, stays enabled and is
// selected.
TEST_F(UnisonPolyTest, TheListIsSortedAndACapBelowItsFirstEntryKeepsThatEntry)
{
    ASSERT_TRUE(Build(R"(poly-voices="8,2,4")", 4, {"1", "2", "3", "4", "8"}, 3)) << mGui.Error();
    EXPECT_EQ(Constrainer().GetPolyphonies(), (std::vector<int>{2, 4, 8}));
    // Written directly because SetPolyphonyItem divides by 9, which suits ten items and not the
    // three used here.
    Table().SetValue(kPolyphony, 1.0f); // 8
    SetUnisonItem(4);                   // 8 voices: cap 1, below the first entry
    EXPECT_FLOAT_EQ(Polyphony(), 0.0f);
    EXPECT_EQ(Constrainer().GetCurrentPolyphony(), 2);
    EXPECT_EQ(TakeDisabled(), (std::vector<int>{0, 1, 1}));
}

TEST_F(UnisonPolyTest, DocumentsItCannotWorkWithAreRefused)
{
    // One document that must fail to build: items goes to Build as unisonItems, so -1 means as
    // many items as names.
    struct Case
    {
        int params;
        std::vector<std::string> names;
        int items;
        std::string message;
    };
    // The count check is hit from both sides: five names for 0 items, and two names for 5. Having
    // 0 items and no names gives the "must be discrete" message instead. "0" converts to a number
    // but is refused as a voice count, while "two" fails in the conversion.
    const Case cases[] = {
        {3, {"1", "2", "3", "4", "8"}, -1, "[UnisonPolyConstrainer] expects 4 parameters"},
        {4, {}, 0, "[UnisonPolyConstrainer] Unison voices parameter must be discrete."},
        {4, {"1", "2", "3", "4", "8"}, 0,
         "[UnisonPolyConstrainer] Unison voices list must have as many elements as unison voices parameters discrete "
         "values."},
        {4, {"1", "0", "3", "4", "8"}, -1, "[UnisonPolyConstrainer] Unison voices must be at least 1."},
        {4, {"1", "two", "3", "4", "8"}, -1,
         "[UnisonPolyConstrainer] Error converting unison voices parameter list to number, ensure strings can be cast "
         "to integers."},
        {4, {"1", "2"}, 5,
         "[UnisonPolyConstrainer] Unison voices list must have as many elements as unison voices parameters discrete "
         "values."},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build("", c.params, c.names, 10, c.items)) << c.message;
        ExpectLocatedText(mGui.Error(), c.message, "actions/UnisonPolyConstrainer");
    }
}

} // namespace
