// The partial selector built from GUI documents: the last active item written with the
// selection flags, each item's status by colours and by images (selected, hovered, disabled by
// the off and exclusive flags), the blink images at 200 and 300 ms, one flash through the
// flasher, and the refused image settings.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/actions/ComponentFlasher.h"
#include "jucecorvanelib/src/widgets/patterns/PartialSelector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::CallSlot;

// Tests PartialSelector through documents built for each case. Its first parameter stores the last
// active item, where step 0 means none and step k means item k - 1; after it come groups of flags,
// one flag per item, in the order selected, off and exclusive. Make creates the parameters and the
// matching document, then listens to the status signal, so mStatus holds the latest status sent
// for each item. The tests change parameters or call the selector's slots and then look at the
// parameter values, the statuses, and the items' colours or image paths. Timers are stepped by
// calling their callback, without waiting.
constexpr std::int32_t kLast = 2600;
constexpr std::int32_t kFirstFlag = 2601;

class PartialSelectorTest : public PadChainGui
{
protected:
    /// `items` items ("nb-partial" left to its default for 12); parameter 0 has items + 1 values,
    /// the value `lastItem` at first; `groups` flag groups of `items` each; `itemAttributes` on every item.
    PartialSelector& Make(int items, int groups, const std::string& attributes, int lastItem = 0,
                          const std::string& itemAttributes = "")
    {
        // One value more than there are items, because step 0 stands for no item.
        AddDiscrete(kLast, "Last", items + 1, lastItem);
        std::string xml = "<partialselector title=\"ps\" x=\"0\" y=\"0\" w=\"" + std::to_string(20 * items) +
                          "\" h=\"20\" " + (items == 12 ? std::string() : "nb-partial=\"" + std::to_string(items) + "\" ") +
                          attributes + "><multiple_params param=\"2600\"/>";
        // The order of the parameter elements decides their meaning, so the flags follow the last
        // active item directly, group after group. With three items, 2601 to 2603 are the selected
        // flags, 2604 to 2606 the off flags and 2607 to 2609 the exclusive ones.
        for (int i = 0; i < groups * items; ++i)
        {
            AddContinuous(kFirstFlag + i, "Flag " + std::to_string(i));
            xml += "<multiple_params param=\"" + std::to_string(kFirstFlag + i) + "\"/>";
        }
        // The titles count from 1 and start with the selector's own title, while the slots and the
        // status signal count from 0; ItemOf adds the one.
        for (int i = 1; i <= items; ++i)
            xml += "<smartcomponent title=\"ps_Item_" + std::to_string(i) + "\" x=\"" + std::to_string(20 * (i - 1)) +
                   "\" y=\"0\" w=\"20\" h=\"20\" " + itemAttributes + "/>";
        BuildOrFail(xml + "</partialselector>");
        PartialSelector& selector = Find<PartialSelector>("ps");
        mStatus.clear();
        // Connected only after the build, so mStatus starts without anything sent while loading.
        // Assigning a scoped connection also drops the one held before.
        mConnection = ListenStatus(selector);
        return selector;
    }
    boost::signals2::scoped_connection ListenStatus(PartialSelector& selector)
    {
        DeclarativeUI::SignalSlotEntry entry;
        EXPECT_TRUE(selector.GetSignal("PartialSelect_ItemStatus", entry));
        // The entry carries a pointer to the signal inside a boost::any, and the cast must name
        // its exact type or it throws. A later status for the same item overwrites the earlier
        // one.
        return boost::any_cast<boost::signals2::signal<void(int, int)>*>(entry.value)->connect([this](int i, int s) {
            mStatus[i] = s;
        });
    }
    DeclarativeUI::SmartComponent& ItemOf(int i) { return Find<DeclarativeUI::SmartComponent>("ps_Item_" + std::to_string(i + 1)); }
    std::string ImageOf(int i) { return ItemOf(i).GetImagePath("bg-image"); }
    void WriteImages(int items)
    {
        // Files are named by item number and suffix, such as "images/2_d.png" for the second
        // item's disabled image. They all look the same, since the tests compare paths and not
        // pixels.
        for (int i = 1; i <= items; ++i)
            for (const char* suffix : {"_n", "_s", "_d", "_a"})
                DeclarativeUI::WritePng(mTree.Path("images/" + std::to_string(i) + suffix + ".png"), 20, 20, juce::Colour(0xFF808080u));
    }
    static constexpr const char* kImages = "partial-img-path=\"images\" partial-default-img=\"_n\" "
                                           "partial-selected-img=\"_s\" partial-disabled-img=\"_d\" partial-active-img=\"_a\"";

    std::map<int, int> mStatus;
    // Declared after mStatus and so destroyed before it: the listener is gone by the time the map
    // it writes to is.
    boost::signals2::scoped_connection mConnection;
};

TEST_F(PartialSelectorTest, TheLastActiveItemIsWrittenWithTheSelectionFlags)
{
    PartialSelector& selector = Make(12, 1, "");
    EXPECT_EQ(selector.GetLook().mItemCount, 12) << "twelve items by default";
    // Item 5 is selected while item 2 is made the last active, which keeps the two apart: the
    // flags must follow the selection and only the first parameter the index.
    selector.Select(5, false);
    ASSERT_TRUE(CallSlot<void(const std::string&, int)>(selector, "PartialSelect_LastActive", std::string(), 2));
    EXPECT_FLOAT_EQ(Value(kLast), 0.25f) << "3 / 12";
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(Value(kFirstFlag + i), i == 5 ? 1.0f : 0.0f) << i;
    ASSERT_TRUE(CallSlot<void(const std::string&, int)>(selector, "PartialSelect_LastActive", std::string(), 12));
    EXPECT_FLOAT_EQ(Value(kLast), 0.25f) << "an index of the item count or more is ignored";
    // -1 maps to step 0 and is accepted, unlike 12, which would lie past the last item and leaves
    // the stored 3 / 12 untouched.
    ASSERT_TRUE(CallSlot<void(const std::string&, int)>(selector, "PartialSelect_LastActive", std::string(), -1));
    EXPECT_FLOAT_EQ(Value(kLast), 0.0f) << "-1: none";
}

TEST_F(PartialSelectorTest, OpeningTheEditorWritesWithoutAGestureAndTheUsersChangeIsOne)
{
    RecordGestures({{2700, 4}});
    std::string xml = "<partialselector title=\"ps\" x=\"0\" y=\"0\" w=\"60\" h=\"20\" nb-partial=\"3\">";
    // 2700 is the last active item and 2701 to 2703 are the selected flags of the three items.
    for (int id = 2700; id <= 2703; ++id)
        xml += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
    for (int i = 1; i <= 3; ++i)
        xml += "<smartcomponent title=\"ps_Item_" + std::to_string(i) + "\" x=\"" + std::to_string(20 * (i - 1)) +
               "\" y=\"0\" w=\"20\" h=\"20\"/>";
    BuildOrFail(xml + "</partialselector>");
    const auto count = [](const Journal& journal, const std::string& prefix, const std::string& suffix) {
        return std::count_if(journal.begin(), journal.end(), [&](const std::string& line) {
            // The length is compared first because the subtraction below is unsigned and would
            // wrap for a line shorter than the suffix. An empty suffix matches every line with the
            // prefix.
            return line.rfind(prefix, 0) == 0 && line.size() >= suffix.size() &&
                   line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
        });
    };
    // Taken before the slot is called, so it holds only what loading wrote: four values and no
    // gesture around them, as a begin or end would make it look like a user's edit.
    const Journal load = TakeGestures();
    EXPECT_EQ(count(load, "begin", ""), 0) << "no one edited anything";
    EXPECT_EQ(count(load, "end", ""), 0);
    EXPECT_EQ(count(load, "set", " notify"), 4) << "the last active item and three flags, with notification";
    ASSERT_TRUE(CallSlot<void(const std::string&, int)>(Find<PartialSelector>("ps"), "PartialSelect_LastActive",
                                                        std::string(), 1));
    const Journal press = TakeGestures();
    EXPECT_EQ(count(press, "begin", ""), 4) << "one gesture per parameter";
    EXPECT_EQ(count(press, "end", ""), 4);
}

TEST_F(PartialSelectorTest, StatusColoursForActiveSelectedHoveredAndNormalItems)
{
    PartialSelector& selector = Make(3, 1, "partial-default-color=\"#FF111111\" partial-hover-color=\"#FF444444\" "
                                           "partial-selected-color=\"#FF222222\" partial-active-color=\"#FF333333\"");
    // Step 1 is item 0, which becomes the last active with status 3. Item 2 is selected through
    // its flag and reports 1, and item 1 is left normal at 0.
    SetItem(kLast, 1);
    SetFromModel(kFirstFlag + 2, 1.0f);
    ASSERT_TRUE(CallSlot<void()>(selector, "PartialSelect_SendAllStatus"));
    EXPECT_EQ(mStatus, (std::map<int, int>{{0, 3}, {1, 0}, {2, 1}}));
    EXPECT_EQ(ItemOf(0).Background().GetColour(), juce::Colour(0xFF333333u));
    EXPECT_EQ(ItemOf(1).Background().GetColour(), juce::Colour(0xFF111111u));
    EXPECT_EQ(ItemOf(2).Background().GetColour(), juce::Colour(0xFF222222u));
}

TEST_F(PartialSelectorTest, OpeningSelectsTheStoredLastActiveItem)
{
    // The stored step 2 is there before the build, while all flags start at 0. Loading must
    // therefore select item 1 itself and write its flag.
    PartialSelector& selector = Make(3, 1, "", 2);
    EXPECT_EQ(selector.GetSelection(), std::vector<int>{1}) << "the parameter's step 2 is item 1";
    EXPECT_EQ(selector.GetLastActive(), 1);
    EXPECT_FLOAT_EQ(Value(kFirstFlag + 1), 1.0f) << "its flag written back";
    EXPECT_FLOAT_EQ(Value(kFirstFlag), 0.0f);
}

TEST_F(PartialSelectorTest, WithAlphasTheItemsKeepTheirOwnColoursForTheLastActiveAndSelected)
{
    PartialSelector& selector = Make(3, 1, R"(uses-alphas="1" partial-selected-color="#FF222222")", 0,
                                     R"(fg-color="#C080FF00" bg-color="#FF0000C0")");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ItemOf(i).Foreground().GetColour(), juce::Colour(0x00FFFFFFu)) << "transparent after loading " << i;
    // Step 2 makes item 1 the last active, and the flag selects item 2, so the three items show
    // the three different looks side by side.
    SetItem(kLast, 2);
    SetFromModel(kFirstFlag + 2, 1.0f);
    ASSERT_TRUE(CallSlot<void()>(selector, "PartialSelect_SendAllStatus"));
    EXPECT_EQ(mStatus, (std::map<int, int>{{0, 0}, {1, 3}, {2, 1}}));
    const DeclarativeUI::SmartComponent& last = ItemOf(1);
    EXPECT_EQ(last.Foreground().GetColour(), juce::Colour(0xC080FF00u)) << "its remembered foreground";
    EXPECT_TRUE(last.Foreground().IsGradientEnabled());
    ASSERT_TRUE(last.Background().GetGradient().mStops.size() == 1u);
    EXPECT_FLOAT_EQ(last.Background().GetGradient().mStops[0].mPosition, 1.0f);
    // The alpha 0xC0 is 192, and three quarters of it is 144, or 0x90; the colour itself stays
    // 80FF00.
    EXPECT_EQ(last.Background().GetGradient().mStops[0].mColour, juce::Colour(0x9080FF00u)) << "75 % of its alpha";
    EXPECT_EQ(ItemOf(2).Background().GetColour(), juce::Colour(0xFF0000C0u)) << "selected: its remembered background";
    EXPECT_FALSE(ItemOf(2).Foreground().IsGradientEnabled());
    EXPECT_EQ(ItemOf(2).Foreground().GetColour(), juce::Colour(0x00FFFFFFu));
    // Moving the last active item to item 0 must undo the gradient and the foreground on item 1,
    // not only set them on the new one.
    SetItem(kLast, 1);
    ASSERT_TRUE(CallSlot<void()>(selector, "PartialSelect_SendAllStatus"));
    EXPECT_FALSE(ItemOf(1).Foreground().IsGradientEnabled()) << "no longer the last active";
    EXPECT_EQ(ItemOf(1).Foreground().GetColour(), juce::Colour(0x00FFFFFFu));
}

TEST_F(PartialSelectorTest, HoveringTheListsCurrentItemLeavesItsLook)
{
    PartialSelector& selector = Make(3, 1, "");
    selector.Select(1, false);
    // Drops whatever status the selection itself sent, so the empty map below speaks for the hover
    // alone.
    mStatus.clear();
    selector.onSmartComponentMouseEnter(&ItemOf(1), At(ItemOf(1), 5, 5, 5, 5));
    selector.onSmartComponentMouseExit(&ItemOf(1), At(ItemOf(1), 50, 5, 50, 5));
    EXPECT_TRUE(mStatus.empty());
    selector.onSmartComponentMouseEnter(&ItemOf(0), At(ItemOf(0), 5, 5, 5, 5));
    EXPECT_EQ(mStatus, (std::map<int, int>{{0, 0}})) << "another item is looked at again";
}

TEST_F(PartialSelectorTest, OffAndExclusiveFlagsShowTheDisabledImage)
{
    // The files are written first, so they exist when the document that refers to them is built.
    WriteImages(3);
    PartialSelector& selector = Make(3, 3, kImages);
    struct Case
    {
        std::vector<std::int32_t> ones;
        std::vector<std::string> suffixes;
    };
    const std::int32_t off = kFirstFlag + 3;
    const std::int32_t exclusive = kFirstFlag + 6;
    // An off flag disables its own item, whereas an exclusive flag disables the other ones: with
    // item 2 exclusive, items 0 and 1 show "_d". In the last case item 0 is selected as well, and
    // its selected image wins over the disabled one.
    for (const Case& c : {Case{{}, {"_n", "_n", "_n"}}, Case{{off + 1}, {"_n", "_d", "_n"}},
                          Case{{exclusive + 2}, {"_d", "_d", "_n"}}, Case{{kFirstFlag, exclusive + 2}, {"_s", "_d", "_n"}}})
    {
        // Every flag is written in each case, the zeros too, so nothing carries over from the case
        // before. No slot is called afterwards: the parameter changes alone must refresh the
        // images.
        for (std::int32_t id = kFirstFlag; id < kFirstFlag + 9; ++id)
            SetFromModel(id, std::find(c.ones.begin(), c.ones.end(), id) != c.ones.end() ? 1.0f : 0.0f);

        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(ImageOf(i).ends_with("images/" + std::to_string(i + 1) + c.suffixes[static_cast<std::size_t>(i)] + ".png"))
                << "item " << i << ": " << ImageOf(i);
    }
    EXPECT_EQ(selector.GetItems().size(), 3u);
}

TEST_F(PartialSelectorTest, BlinksAlternateTheActiveAndDisabledImagesThenRestore)
{
    WriteImages(3);
    PartialSelector& selector = Make(3, 1, kImages);
    struct Case
    {
        int period;
        std::vector<std::string> shown;
    };
    // The 300 ms blink is the last active item's: its normal look is the active image.
    for (const Case& c : {Case{200, {"_d", "_a", "_d", "_a", "_n"}}, Case{300, {"_a", "_d", "_a", "_a"}}})
    {
        if (c.period == 200)
            ASSERT_TRUE(CallSlot<void(int)>(selector, "PartialSelect_Blink", 1));
        else
        {
            // Step 2 makes item 1 the last active. This has to come after the 200 ms case, whose
            // blink ends on "_n" only because the item is not yet the last active.
            SetItem(kLast, 2);
            ASSERT_TRUE(CallSlot<void()>(selector, "PartialSelect_BlinkActive"));
        }
        EXPECT_EQ(selector.getTimerInterval(), c.period);
        std::vector<std::string> shown;
        for (std::size_t tick = 0; tick < c.shown.size(); ++tick)
        {
            selector.timerCallback();
            const std::string path = ImageOf(1);
            // The last six characters are the suffix and ".png", so the two taken are the suffix,
            // for example "_d".
            shown.push_back(path.substr(path.size() - 6, 2));
        }
        EXPECT_EQ(shown, c.shown) << c.period;
        // The tick that restores the normal look is also the one that stops the timer: the fifth
        // at 200 ms, the fourth at 300 ms.
        EXPECT_FALSE(selector.isTimerRunning());
    }
}

TEST_F(PartialSelectorTest, AFlashPartialSelectorFlashesTheBlinkingItem)
{
    PartialSelector& selector = Make(3, 1, "flash-partial=\"1\" partial-default-color=\"#FF000000\"");
    ComponentFlasher* flasher = selector.GetFlasher();
    ASSERT_NE(flasher, nullptr);
    EXPECT_EQ(flasher->GetEntries().size(), 3u);
    EXPECT_EQ(flasher->mFadeInTicks, 2u);
    EXPECT_EQ(flasher->mFadeOutTicks, 4u);
    ASSERT_TRUE(CallSlot<void(int)>(selector, "PartialSelect_Blink", 0));
    // One tick of the selector's blink hands the item over to the flasher, which then runs on its
    // own timer. Only the blinking item's entry may become active, although all three are
    // registered.
    selector.timerCallback();
    EXPECT_TRUE(flasher->isTimerRunning());
    EXPECT_TRUE(flasher->GetEntries().at(&ItemOf(0)).mActive);
    EXPECT_FALSE(flasher->GetEntries().at(&ItemOf(1)).mActive);
}

TEST_F(PartialSelectorTest, ImagesWithoutTheDefaultSuffixAreRefused)
{
    AddDiscrete(kLast, "Last", 2, 0);
    // An image path is given without "partial-default-img", and the build must fail with a message
    // naming that setting instead of showing items without pictures.
    ExpectLocatedText(Build("<partialselector title=\"ps\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" nb-partial=\"1\" "
                            "partial-img-path=\"images\"><multiple_params param=\"2600\"/></partialselector>"),
                      "Partial Editor - Missing default image suffix", "src/widgets/PartialSelector");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
