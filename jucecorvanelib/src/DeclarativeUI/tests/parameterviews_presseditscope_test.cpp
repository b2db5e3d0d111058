// Gestures around a widget's parameter writes: one per press, glide or lone write, closed when
// the press ends, the mouse is lost or the widget goes.

#include "jucecorvanelib/src/DeclarativeUI/PressEditScope.h"

#include "helpers/ElementTestTools.h"
#include "helpers/RecordingParameterController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Journal = std::vector<std::string>;

// Every test drives a widget's scope and then compares the generator's journal, where begin, set,
// end and rebind entries land in one list, so an expectation checks the order of events as well as
// their presence.
class PressEditScopeTest : public ::testing::Test
{
protected:
    PressEditScopeTest() { mGenerator.mRecordGestures = true; }

    // Clearing after construction drops whatever the new widget, or the one it replaces, wrote to
    // the journal. The returned reference is valid until the next call or until mWidget is reset.
    RecordingWidget& Make(const std::vector<std::int32_t>& ids)
    {
        mWidget = std::make_unique<RecordingWidget>(&mGenerator, ids);
        mGenerator.mJournal.clear();
        return *mWidget;
    }
    // Swapping with an empty list leaves the journal empty, so each expectation sees just the
    // entries since the previous call.
    Journal Take()
    {
        Journal journal;
        journal.swap(mGenerator.mJournal);
        return journal;
    }

    // Declared before the widget and so destroyed after it: the widget keeps a pointer to the
    // generator and still journals the end of open gestures while it is being destroyed.
    RecordingGenerator mGenerator;
    std::unique_ptr<RecordingWidget> mWidget;
};

TEST_F(PressEditScopeTest, APressMakesOneGesturePerParameterWhateverTheWrites)
{
    PressEditScope& scope = Make({3, 4}).GetPressEditScope();
    // Opening the press journals nothing by itself. A parameter's gesture begins at its first
    // write, which is why "begin 4" comes after both writes to 3, and the ends follow in the order
    // of the begins.
    scope.BeginPress();
    scope.SetParamValue(3, 0.25f);
    scope.SetParamValue(3, 0.5f);
    scope.SetParamValue(4, 0.75f);
    scope.EndPress();
    EXPECT_EQ(Take(), (Journal{"begin 3", "set 3 0.250000 notify", "set 3 0.500000 notify", "begin 4",
                               "set 4 0.750000 notify", "end 3", "end 4"}));
    EXPECT_TRUE(scope.GetOpenGestures().empty());
}

TEST_F(PressEditScopeTest, LoneWritesAndGlidesAreOneGestureEach)
{
    PressEditScope& scope = Make({3}).GetPressEditScope();
    scope.SetParamValue(3, 0.1f); // a wheel step
    EXPECT_EQ(Take(), (Journal{"begin 3", "set 3 0.100000 notify", "end 3"}));

    // An internal parameter's id is negative: its writes have gestures too.
    constexpr std::int32_t kInternal = -2147483640;
    RecordingWidget internalWidget(&mGenerator, {kInternal});
    mGenerator.mJournal.clear();
    // The third argument drops "notify" from the journalled write but leaves the begin and end
    // around it.
    internalWidget.GetPressEditScope().SetParamValue(kInternal, 0.5f, false);
    EXPECT_EQ(Take(), (Journal{"begin -2147483640", "set -2147483640 0.500000", "end -2147483640"}));

    scope.BeginGlide();
    for (const float value : {0.2f, 0.3f})
        scope.SetParamValue(3, value);
    EXPECT_EQ(Take(), (Journal{"begin 3", "set 3 0.200000 notify", "set 3 0.300000 notify"}));
    scope.EndGlide();
    EXPECT_EQ(Take(), (Journal{"end 3"}));

    // A press that ends while a glide still runs leaves the gesture to the glide.
    scope.BeginGlide();
    // The glide is opened first and outlives the press, so EndPress journals no end and 3 stays
    // among the open gestures until EndGlide.
    scope.BeginPress();
    scope.SetParamValue(3, 0.4f);
    scope.EndPress();
    EXPECT_EQ(scope.GetOpenGestures(), (std::vector<std::int32_t>{3}));
    scope.EndGlide();
    EXPECT_EQ(Take(), (Journal{"begin 3", "set 3 0.400000 notify", "end 3"}));
}

TEST_F(PressEditScopeTest, NotifiedWritesShareTheGestureOfTheirPress)
{
    RecordingWidget& widget = Make({3, 4});
    widget.SetParamNotify(1, 1);
    // Discards anything the flag change journalled, since the checks below look at the very first
    // entry.
    Take();
    // No press is held, so the call has to bracket its own writes. Just the first entry, the last
    // entry and a single begin for 4 are fixed; the order in between is left open.
    widget.GetPressEditScope().SetValueToNotifiedControllers(0.5f);
    const Journal journal = Take();
    EXPECT_EQ(journal.front(), "begin 3");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 4"), 1);
    EXPECT_EQ(journal.back(), "end 4");
}

TEST_F(PressEditScopeTest, DestructionOrRebindingMidPressEndsTheGesture)
{
    RecordingWidget& widget = Make({3, 4});
    PressEditScope& scope = widget.GetPressEditScope();
    scope.BeginPress();
    scope.SetParamValue(3, 0.5f);
    scope.SetParamValue(4, 0.5f);
    // The gesture on 3 must end before the rebind: afterwards slot 0 stands for 7, and an end sent
    // then would no longer match the begin. The gesture on 4 is untouched.
    widget.SetParamIdAt(0, 7);
    EXPECT_EQ(Take(), (Journal{"begin 3", "set 3 0.500000 notify", "begin 4", "set 4 0.500000 notify", "end 3",
                               "rebind 3 to 7"}));
    EXPECT_EQ(scope.GetOpenGestures(), (std::vector<std::int32_t>{4}));

    // The scope belongs to the widget, so `scope` and `widget` dangle from here on and only the
    // journal is read. Its first entry must be the end of 4; later entries of the destruction are
    // not checked.
    mWidget.reset();
    const Journal destroyed = Take();
    ASSERT_FALSE(destroyed.empty());
    EXPECT_EQ(destroyed.front(), "end 4");
}

TEST_F(PressEditScopeTest, SlotWritesAreGesturesOfTheirOwnUnlessAPressIsHeld)
{
    RecordingWidget& widget = Make({3, 4});
    widget.SetParamNotify(1, 1);
    Take();
    // A slot write opens the gestures of both parameters before it sets either, unlike direct
    // writes, where each begin comes just before its own first set.
    ASSERT_TRUE(CallSlot<void(double)>(widget, "SetParamValue", 0.5));
    EXPECT_EQ(Take(), (Journal{"begin 3", "begin 4", "set 3 0.500000 notify", "set 4 0.500000 notify", "end 3",
                               "end 4"}));
    ASSERT_TRUE(CallSlot<void(const std::string&)>(widget, "ResetParam", std::string()));
    const Journal reset = Take();
    // Two begins, two sets and two ends. The values written by the reset are not fixed here.
    ASSERT_EQ(reset.size(), 6u);
    EXPECT_EQ(reset.front(), "begin 3");
    EXPECT_EQ(reset.back(), "end 4");

    // Inside a press the slot's write joins the press's gestures.
    widget.GetPressEditScope().BeginPress();
    ASSERT_TRUE(CallSlot<void(double)>(widget, "SetParamValue", 0.25));
    EXPECT_EQ(Take(), (Journal{"begin 3", "begin 4", "set 3 0.250000 notify", "set 4 0.250000 notify"}));
    widget.GetPressEditScope().EndPress();
    EXPECT_EQ(Take(), (Journal{"end 3", "end 4"}));
}

} // namespace
