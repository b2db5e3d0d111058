// The voice-group manager built by the real builder over combo boxes and buttons: its menu of
// groups, the new group copied from the edited one, dismissal, the lit edit buttons, the
// edited-group signal, too many voices and a deleted voice (run under AddressSanitizer).

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/actions/tests/helpers/MenuAnswer.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/actions/GroupVoiceManager.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::MenuAnswer;
using test::PagesGui;
using test::WidgetTestBuilder;

namespace
{

// Sets up four pairs of group selector and edit button over a fake parameter table, passes clicks
// straight to the manager and answers its menu with a number fixed beforehand. A click on a
// selector opens the menu, and the choice is written to that voice's parameter; a click on an edit
// button changes the edited group. The edited group is bound to parameter 310, and a change made
// there relights the buttons as well. Parameters hold normalised values, so group n of four is
// stored as n / 3.
constexpr std::int32_t kFirstGroup = 300; // the voices' group selectors, four items each
constexpr std::int32_t kEdited = 310;

// Stands in for the preset manager: it notes each requested copy as "from -> to" and reports
// success, so a test can tell which groups were copied and that none was.
class CopyingPresets : public IPresetManager
{
public:
    bool CopyPresetChild(std::int32_t from, std::int32_t to) override
    {
        mCopies.push_back(std::to_string(from) + " -> " + std::to_string(to));
        return true;
    }
    std::vector<std::string> mCopies;
};

class GroupVoicesTest : public ::testing::Test
{
protected:
    /// Four voices in `groups`, with `children` voice entries (default: one per voice), a voice
    /// count of `voiceCount` (none when negative), or the voice entries `voicesXml` when given, and
    /// the manager's further `attributes`.
    bool Build(const std::vector<int>& groups, int children = 4, int voiceCount = 4, const std::string& voicesXml = {},
               const std::string& attributes = {})
    {
        std::string components;
        std::string voices;
        for (int i = 0; i < 4; ++i)
        {
            const std::string n = std::to_string(i);
            components += "<combobox title=\"g" + n + "\" x=\"0\" y=\"" + std::to_string(i * 20) +
                          "\" w=\"60\" h=\"20\" param=\"" + std::to_string(kFirstGroup + i) + "\"/>" +
                          "<button title=\"e" + n + "\" x=\"70\" y=\"" + std::to_string(i * 20) +
                          "\" w=\"20\" h=\"20\"/>";
        }
        // The remainder makes a fifth entry name g0 and e0 again, so it is refused for the number
        // of voices and not for an unknown component.
        for (int i = 0; i < children; ++i)
            voices += "<children group_component=\"g" + std::to_string(i % 4) + "\" edit_component=\"e" +
                      std::to_string(i % 4) + "\"/>";
        if (!voicesXml.empty())
            voices = voicesXml;
        mGui.UsePresetManager(&mPresets);
        // A negative count leaves the attribute out, so that a test can omit it or pass its own
        // expression in the further attributes without writing it twice.
        const std::string count = voiceCount >= 0 ? R"( nb-voices=")" + std::to_string(voiceCount) + "\"" : "";
        const bool built = mGui.Build(components,
                                      R"(<groupvoicemanager title="gvm")" + count + R"( param="310" )" + attributes +
                                          ">" + voices + "</groupvoicemanager>",
                                      [&](WidgetTestBuilder& builder)
                                      {
                                          // Each selector starts on its voice's group: group 2
                                          // becomes 2 / 3, about 0.667.
                                          for (int i = 0; i < 4; ++i)
                                              builder.mTable.mRows[kFirstGroup + i] = {
                                                  FakeParameter::Kind::Discrete, "Group", 4,
                                                  static_cast<float>(groups[static_cast<std::size_t>(i)]) / 3.0f,
                                                  0.0f, {}};
                                          builder.mTable.mRows[kEdited] = {FakeParameter::Kind::Discrete, "Edited", 4,
                                                                           0.0f, 0.0f, {}};
                                      });
        // A refused document leaves no manager to listen to. The connection is made after the
        // build, so what is recorded comes from later changes.
        if (built)
            mEdited = test::ListenTo<void(int)>(Manager(), "CurrentEditedGroupChanged",
                                                [this](int group) { mEditedGroups.push_back(group); });
        return built;
    }
    GroupVoiceManager& Manager() { return mGui.Action<GroupVoiceManager>("gvm"); }
    // Gives the normalised value, not the group number.
    float GroupValue(int voice) { return mGui.Builder().mTable.Find(kFirstGroup + voice)->mValue; }
    std::vector<bool> Lit(int voices = 4)
    {
        std::vector<bool> lit;
        // The toggle state is what the manager sets on an edit button to show that its voice
        // belongs to the edited group.
        for (int i = 0; i < voices; ++i)
            lit.push_back(dynamic_cast<Button&>(mGui.Component("e" + std::to_string(i))).GetToggleState());
        return lit;
    }
    // Calls the manager's listener method directly with a click in the middle of the component, so
    // the test does not depend on JUCE's own mouse handling.
    void ClickOn(const std::string& name)
    {
        SmartComponent& component = mGui.Component(name);
        const juce::Point<float> centre = component.getLocalBounds().getCentre().toFloat();
        Manager().onSmartComponentClicked(&component, MouseOn(component, centre, centre));
    }

    // Declared before the gui, which is given its address, so it is destroyed after it.
    CopyingPresets mPresets;
    PagesGui mGui;
    boost::signals2::scoped_connection mEdited;
    std::vector<int> mEditedGroups;
};

TEST_F(GroupVoicesTest, TheMenuListsTheGroupsInUseAndANewGroupCopiesTheEditedOne)
{
    ASSERT_TRUE(Build({0, 0, 1, 1})) << mGui.Error();
    EXPECT_EQ(Manager().GetEditedGroup(), 0);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, false}));

    LogCapture log({"gui"});
    // Menu ids are the group index plus one, and the item for a new group comes after the last
    // possible group: with four voices that is 5.
    MenuAnswer menu(5);
    ClickOn("g1");
    EXPECT_EQ(menu.mItems, (std::vector<std::string>{"[Assign To]", "1 G1", "2 G2", "-", "5 Create New group"}));
    // Groups 0 and 1 are in use, so 2 is the lowest free one. It is filled from group 0, the one
    // being edited, before voice 1 is found on it.
    EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "Assign Voice 1 to NEW group 2"), 1u);
    EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "GroupVoiceManager : GroupChanged "), 1u);
    EXPECT_EQ(mPresets.mCopies, (std::vector<std::string>{"0 -> 2"}));
    EXPECT_FLOAT_EQ(GroupValue(1), 2.0f / 3.0f);
    // Editing moves to the new group, which so far has voice 1 alone, and its button is the one
    // left lit.
    EXPECT_EQ(Manager().GetEditedGroup(), 2);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(mEditedGroups.back(), 2);

    // The lowest free group again, copied from the group edited now; then all four are in use.
    ClickOn("g3");
    EXPECT_EQ(mPresets.mCopies, (std::vector<std::string>{"0 -> 2", "2 -> 3"}));
    EXPECT_FLOAT_EQ(GroupValue(3), 1.0f);
    // Zero means dismissed, so the next click shows the menu without changing a voice.
    menu.Choose(0);
    ClickOn("g0");
    // The voices are now on groups 0, 2, 1 and 3. No group is free, so the separator and the item
    // for a new group are gone.
    EXPECT_EQ(menu.mItems, (std::vector<std::string>{"[Assign To]", "1 G1", "2 G2", "3 G3", "4 G4"}));

    // An existing group: voice 0 joins group 2, no copy.
    menu.Choose(3);
    ClickOn("g0");
    EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "Assign Voice 0 to group 2"), 1u);
    EXPECT_FLOAT_EQ(GroupValue(0), 2.0f / 3.0f);
    EXPECT_EQ(mPresets.mCopies.size(), 2u);
    EXPECT_EQ(Manager().GetEditedGroup(), 2);
}

TEST_F(GroupVoicesTest, TheGroupPrefixNamesTheMenuItems)
{
    ASSERT_TRUE(Build({0, 0, 1, 1}, 4, 4, {}, R"(group-prefix="Grp ")")) << mGui.Error();
    MenuAnswer menu(0);
    ClickOn("g2");
    // The prefix replaces the "G" and keeps its trailing space; the heading and the item for a new
    // group stay as they are.
    EXPECT_EQ(menu.mItems, (std::vector<std::string>{"[Assign To]", "1 Grp 1", "2 Grp 2", "-", "5 Create New group"}));
}

TEST_F(GroupVoicesTest, TheVoiceCountIsRequired)
{
    EXPECT_FALSE(Build({0, 0, 0, 0}, 4, -1));
    ExpectLocatedText(mGui.Error(), "Attribute (nb-voices) required not defined", "actions/GroupVoiceManager");
}

TEST_F(GroupVoicesTest, DismissingChangesNothingAndEditButtonsAndTheParameterSelectTheGroup)
{
    ASSERT_TRUE(Build({0, 1, 1, 2})) << mGui.Error();
    LogCapture log({"gui"});
    MenuAnswer menu(0);
    ClickOn("g0");
    EXPECT_EQ(menu.mShown, 1);
    // The dismissed menu answers 0, which less one gives the -1 in the log; no parameter is
    // written and nothing is copied.
    EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "Assign Voice 0 to group -1"), 1u);
    EXPECT_FLOAT_EQ(GroupValue(0), 0.0f);
    EXPECT_TRUE(mPresets.mCopies.empty());

    mEditedGroups.clear();
    // Voice 2 is in group 1, and so is voice 1, so both of their buttons light up.
    ClickOn("e2");
    EXPECT_EQ(Manager().GetEditedGroup(), 1);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(mEditedGroups, (std::vector<int>{1}));

    // 1.0 is the last of the four items, group 3. No voice is on it, so no button is lit.
    mGui.Builder().mTable.SetValue(kEdited, 1.0f);
    EXPECT_EQ(Manager().GetEditedGroup(), 3);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, false, false}));

    // "EditGroup1" goes back to the first voice's group.
    mEditedGroups.clear();
    PagesGui::CallSlot<void()>(Manager(), "EditGroup1");
    EXPECT_EQ(Manager().GetEditedGroup(), 0);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(mEditedGroups, (std::vector<int>{0}));
}

TEST_F(GroupVoicesTest, TooManyVoicesAreRefused)
{
    // One entry more than nb-voices allows.
    EXPECT_FALSE(Build({0, 0, 0, 0}, 5));
    ExpectLocatedText(mGui.Error(), "Too many children [5] for component gvm_Listener[Max=4]",
                      "actions/GroupVoiceManager");
}

TEST_F(GroupVoicesTest, AnEditButtonSharedByTwoVoicesSelectsEachOfTheirGroupsInTurn)
{
    std::string voices;
    for (int i = 0; i < 4; ++i)
        voices += "<children group_component=\"g" + std::to_string(i) + "\" edit_component=\"e" + std::to_string(i) +
                  "\"/>";
    // The fifth voice shares its selector with voice 3, which is on group 2, and its button with
    // voice 0.
    voices += R"(<children group_component="g3" edit_component="e0"/>)";
    ASSERT_TRUE(Build({0, 1, 1, 2}, 0, 5, voices)) << mGui.Error();
    mEditedGroups.clear();
    ClickOn("e0");
    // The click is handled for each voice that has this button and does not end at the first
    // match, so the last one decides the edited group.
    EXPECT_EQ(mEditedGroups, (std::vector<int>{0, 2})) << "voice 0's group, then the fifth voice's";
    EXPECT_EQ(Manager().GetEditedGroup(), 2);
}

TEST_F(GroupVoicesTest, TheVoiceCountIsAnExpressionTruncatedTowardZero)
{
    // 3 + 1.7 is 4.7, cut to 4, which just admits the four entries.
    ASSERT_TRUE(Build({0, 0, 0, 0}, 4, -1, {}, R"(nb-voices="3+1.7")")) << mGui.Error();
    EXPECT_EQ(Manager().GetVoices().size(), 4u);
}

TEST_F(GroupVoicesTest, TheVoiceCountExpressionBoundsTheChildren)
{
    // The same 4.7 allows four voices and is not rounded up to five.
    EXPECT_FALSE(Build({0, 0, 0, 0}, 5, -1, {}, R"(nb-voices="3+1.7")"));
    ExpectLocatedText(mGui.Error(), "Too many children [5] for component gvm_Listener[Max=4]",
                      "actions/GroupVoiceManager");
}

// One faulty voice entry and the refusal it causes. The default location is for the component
// checks made in Create; the cases of a missing attribute give their own.
struct ChildCase
{
    const char* voice;
    const char* message;
    const char* location = "Corvane::JuceCorvaneLib::GroupVoiceManager::Create";
};

// Joins the voice fixture with gtest's parameter interface, so each faulty entry runs as a test of
// its own through the same Build.
class GroupVoiceChildErrors : public GroupVoicesTest, public ::testing::WithParamInterface<ChildCase>
{
};

// "e0" is a button, "g0" and "g1" combo boxes; the wrong-button text names the group selector.
TEST_P(GroupVoiceChildErrors, AWrongOrMissingChildComponentIsRefusedByName)
{
    EXPECT_FALSE(Build({0, 0, 0, 0}, 4, 4, GetParam().voice));
    ExpectLocatedText(mGui.Error(), GetParam().message, GetParam().location);
}

INSTANTIATE_TEST_SUITE_P(
    Children, GroupVoiceChildErrors,
    ::testing::Values(ChildCase{R"(<children group_component="nope" edit_component="e0"/>)",
                                "Child component nope not found for GroupVoiceManager gvm"},
                      ChildCase{R"(<children group_component="e0" edit_component="e0"/>)",
                                "Child component e0 should be a combobox for GroupVoiceManager gvm"},
                      ChildCase{R"(<children group_component="g0" edit_component="nope"/>)",
                                "Child component nope not found for GroupVoiceManager gvm"},
                      ChildCase{R"(<children group_component="g0" edit_component="g1"/>)",
                                "Child component g0 should be a button for GroupVoiceManager gvm"},
                      ChildCase{R"(<children edit_component="e0"/>)", "Attribute (group_component) required not defined",
                                "actions/GroupVoiceManager"},
                      ChildCase{R"(<children group_component="g0"/>)", "Attribute (edit_component) required not defined",
                                "actions/GroupVoiceManager"}));

TEST_F(GroupVoicesTest, AGroupAtOrAboveTheVoiceCountCountsAsGroupZeroButTheRefreshComparesItRaw)
{
    LogCapture log({"parameters"});
    // Two voices over four-item selectors: the second one shows group 3.
    ASSERT_TRUE(Build({0, 3, 0, 0}, 2, 2)) << mGui.Error();
    // Group 3 is not below the voice count of 2, so it is read as 0 when a voice's group is asked
    // for. The lighting compares the selector's own 3 with the edited 0, and the second button
    // stays dark.
    EXPECT_EQ(Manager().GetEditedGroup(), 0);
    EXPECT_EQ(Lit(2), (std::vector<bool>{true, false}));

    mEditedGroups.clear();
    ClickOn("e1");
    EXPECT_EQ(Manager().GetEditedGroup(), 0);
    // The click selects the corrected group 0, and the error about the invalid value is logged on
    // the way.
    EXPECT_EQ(mEditedGroups, (std::vector<int>{0}));
    EXPECT_EQ(Lit(2), (std::vector<bool>{true, false}));
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "GetVoiceGroupIdx",
                                      "GroupVoiceManager : Invalid Value for GroupID recorded for combobox g1 : 3"));

    MenuAnswer menu(0);
    ClickOn("g0");
    // Voice 1 counts as being in group 0, so one group is listed. With two voices the id for a new
    // group is 2 + 1 = 3.
    EXPECT_EQ(menu.mItems, (std::vector<std::string>{"[Assign To]", "1 G1", "-", "3 Create New group"}));

    // The bound parameter on group 3: only the voice whose selector shows 3 is lit.
    mGui.Builder().mTable.SetValue(kEdited, 1.0f);
    // The value from the bound parameter is not limited to the voice count.
    EXPECT_EQ(Manager().GetEditedGroup(), 3);
    EXPECT_EQ(Lit(2), (std::vector<bool>{false, true}));

    // The two indices just outside the valid 0 and 1. Both give group 0 and a logged error instead
    // of reading beyond the voices.
    for (const int voice : {-1, 2})
    {
        EXPECT_EQ(Manager().GetVoiceGroupIdx(voice), 0);
        EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "GetVoiceGroupIdx",
                                          "GroupVoiceManager : Invalid Voice Idx : " + std::to_string(voice)))
            << voice;
    }
}

TEST_F(GroupVoicesTest, ADeletedVoiceIsForgotten)
{
    ASSERT_TRUE(Build({0, 0, 1, 1})) << mGui.Error();
    SmartComponent& victim = mGui.Component("g2");
    // Deleted through its parent while the manager still has it as the selector of voice 2.
    dynamic_cast<SmartComponent*>(victim.getParentComponent())->DeleteChild(&victim);
    // The manager lets go of its whole list of voices, not just the one that lost its selector.
    EXPECT_TRUE(Manager().GetVoices().empty());
    // The menu would answer if it were opened. With no voices left, clicks on surviving components
    // find no match, and "EditGroup1" must cope with there being no first voice.
    MenuAnswer menu(1);
    ClickOn("g1");
    ClickOn("e1");
    PagesGui::CallSlot<void()>(Manager(), "EditGroup1");
    EXPECT_EQ(menu.mShown, 0);
}

} // namespace
