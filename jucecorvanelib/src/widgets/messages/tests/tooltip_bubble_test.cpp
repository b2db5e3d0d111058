// The tooltip bubble: its width from the text, its side beside the followed component, the
// tooltip mode's detail text, the content components it shows (reused by name, dropped once
// deleted) and the arrow it draws.

#include "jucecorvanelib/src/widgets/messages/TooltipComponent.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds the row a test hands to ShowMessages. The fourth argument goes to mValueString and the
// fifth to mParamName, which the tooltip mode prints as "[detail:normalised]"; `name` goes to
// mTooltipName. mColour stays as the default row has it, so a test that needs a colour sets it
// afterwards.
ParamInfoRow Row(const std::string& name, const std::string& value, bool highlighted = false,
                 const std::string& normalised = "", const std::string& detail = "")
{
    ParamInfoRow row;
    row.mTooltipName = name;
    row.mValueText = value;
    row.mHighlighted = highlighted;
    row.mValueString = normalised;
    row.mParamName = detail;
    return row;
}

/// A 400 x 200 GUI with components to follow; the bubble, 30 high, is a child of its root.
class TooltipBubble : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setSize(400, 200);
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
        // A failed ASSERT leaves SetUp early, and googletest then skips the test body but still
        // runs TearDown, with mBubble null.
        ASSERT_TRUE(mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="400" h="200">
  <smartcomponent title="Middle" x="100" y="50" w="40" h="20"/>
  <smartcomponent title="NearRight" x="340" y="50" w="40" h="20"/>
  <smartcomponent title="AsksLeft" x="100" y="100" w="40" h="20" tooltip-on-left="1" tooltip-offset-x-left="-3"/>
  <smartcomponent title="Offsets" x="100" y="150" w="40" h="20" tooltip-offset-x="7" tooltip-offset-y="4"/>
</components></rootnode>)"))
            << mBuilder->GetLastError();
        mBubble = std::make_unique<TooltipComponent>("MessageManager_Popup");
        // Only the height matters to the self-drawn bubble: ShowMessages replaces the width of 10,
        // while 30 enters the expected numbers as 0.7 * 30 = 21 for the padding and 30 / 2 = 15
        // for the vertical centring.
        mBubble->setSize(10, 30);
        mRoot.addAndMakeVisible(*mBubble);
    }
    void TearDown() override
    {
        // The bubble must go before DeleteAllChildren: it is a child of mRoot but owned by the
        // unique_ptr, and JUCE's Component destructor takes it out of its parent.
        mBubble.reset();
        mBuilder.reset();
        mRoot.DeleteAllChildren();
    }
    // Looks a component up by its title in the markup of SetUp.
    SmartComponent* Find(const std::string& name) const { return mBuilder->FindComponent(name); }

    // Declared first so that JUCE is up before mRoot is constructed and is shut down only after
    // the other members are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    std::unique_ptr<TooltipComponent> mBubble;
};

TEST_F(TooltipBubble, ItsWidthComesFromTheTextAndItsSideFromTheRoomBesideTheComponent)
{
    EXPECT_EQ(mBubble->GetRoundedCorners(), 15);
    struct Case
    {
        const char* followed;
        juce::Rectangle<int> bounds;
        bool onLeft;
    };
    // Each is 70 wide: the least body width of 60 plus 10 for the arrow. On the right, NearRight
    // would end at 340 + 40 + 5 + 1 + 70 = 456, past the root's 400, so x = 340 - 5 + 1 - 70 =
    // 266. AsksLeft has room on the right but asks for the left: 100 - 5 - 3 - 70 = 22. Offsets
    // gives x = 100 + 40 + 5 + 7 = 152 and y = 150 + 4 + 10 - 15 = 149.
    const Case cases[] = {
        // Right of it: x = 100 + 40 + 5 + offset 1; y = 50 + offset 1 + 10 - 15.
        {"Middle", {146, 46, 70, 30}, false},
        // No room on the right: 5 pixels left of it plus the left offset.
        {"NearRight", {266, 46, 70, 30}, true},
        {"AsksLeft", {22, 96, 70, 30}, true},
        {"Offsets", {152, 149, 70, 30}, false},
    };
    for (const Case& c : cases)
    {
        // Follow comes before ShowMessages because it resets the side: Offsets lands on the right
        // although AsksLeft just before it ended on the left.
        mBubble->Follow(Find(c.followed));
        mBubble->ShowMessages({Row("Gain", "12 dB")});
        EXPECT_EQ(mBubble->getBounds(), c.bounds) << c.followed;
        EXPECT_EQ(mBubble->IsOnLeft(), c.onLeft) << c.followed;
        EXPECT_EQ(mBubble->GetText(), "12 dB");
        EXPECT_FLOAT_EQ(mBubble->GetRoundedCornersSize(), 4.5f);
    }

    // A long text: 0.7 H plus its width, plus the arrow.
    mBubble->Follow(Find("Middle"));
    const std::string text = "A much longer value text that needs the room";
    mBubble->ShowMessages({Row("Gain", text)});
    // Measured with the bubble's own font, so the expected width holds whichever font the machine
    // supplies.
    const float textWidth = std::ceil(mBubble->Text().GetFont().getStringWidthFloat(text));
    // Makes sure the text outgrows the least width of 60; otherwise the sum below would not be the
    // width in force.
    ASSERT_GT(21.0f + textWidth, 60.0f);
    EXPECT_EQ(mBubble->getWidth(), static_cast<int>(21.0f + textWidth + 10.0f));
}

TEST_F(TooltipBubble, OnceOnTheLeftTheNextTextOfTheSameComponentStaysThere)
{
    mBubble->Follow(Find("Middle"));
    const std::string wide(40, 'W');
    mBubble->ShowMessages({Row("Gain", wide)});
    // On the right the bubble would start at x = 146, which leaves 400 - 146 = 254 pixels; it has
    // to be wider than that for the left side to be forced.
    ASSERT_GT(mBubble->getWidth(), 400 - 145 - 1) << "no room right of the component";
    EXPECT_TRUE(mBubble->IsOnLeft());

    // The short text would fit on the right, but the bubble keeps its side: 100 - 5 + 1 - 70.
    mBubble->ShowMessages({Row("Gain", "12 dB")});
    EXPECT_EQ(mBubble->getBounds(), juce::Rectangle<int>(26, 46, 70, 30));
    EXPECT_TRUE(mBubble->IsOnLeft());

    // Following again starts over on the right.
    mBubble->Follow(Find("Middle"));
    mBubble->ShowMessages({Row("Gain", "12 dB")});
    EXPECT_EQ(mBubble->getBounds(), juce::Rectangle<int>(146, 46, 70, 30));
    EXPECT_FALSE(mBubble->IsOnLeft());
}

TEST_F(TooltipBubble, ShowsTheHighlightedRowInItsColourAndKeepsItsTextForAnEmptyOne)
{
    mBubble->Follow(Find("Middle"));
    ParamInfoRow coloured = Row("Cutoff", "1.2 kHz", true);
    coloured.mColour = juce::Colour(0xFF00FF00u);
    // The highlighted row comes second, so its text can only appear if the highlight outranks the
    // order of the rows.
    mBubble->ShowMessages({Row("Gain", "12 dB"), coloured});
    EXPECT_EQ(mBubble->GetText(), "1.2 kHz");
    EXPECT_EQ(mBubble->Text().GetTextColour(), juce::Colour(0xFF00FF00u));

    // The same bubble showed green a moment ago, so this also checks that a row's colour does not
    // carry over to the next message.
    mBubble->ShowMessages({Row("Gain", "12 dB"), Row("Cutoff", "1.2 kHz")});
    EXPECT_EQ(mBubble->GetText(), "12 dB") << "no highlighted row: the first";
    EXPECT_EQ(mBubble->Text().GetTextColour(), juce::Colour(0xFFFFFFFFu)) << "an unset colour: the bubble's";

    // Two kinds of nothing to show, a row with an empty value and no row at all; neither may wipe
    // the "12 dB" left from the call above.
    mBubble->ShowMessages({Row("Gain", "")});
    mBubble->ShowMessages({});
    EXPECT_EQ(mBubble->GetText(), "12 dB");
}

TEST(TooltipMode, TheMarkerFileAddsTheDetailAndTheNormalisedValue)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TempTree tree;
    // Points the known folders at the temporary tree, so the marker file is looked for there and
    // not in the machine's real folders.
    const ScopedEnv folders(platform::kKnownFoldersRootVariable, tree.Root());
    juce::Component parent;
    parent.setSize(400, 200);
    // Makes a new bubble for each call, so the result does not depend on whether a bubble looks
    // for the marker file when constructed or when it shows a row. No component is followed, as
    // only the text is checked.
    const auto shown = [&](const ParamInfoRow& row)
    {
        TooltipComponent bubble("bubble");
        bubble.setSize(10, 30);
        parent.addAndMakeVisible(bubble);
        bubble.ShowMessages({row});
        return bubble.GetText();
    };
    const ParamInfoRow half = Row("Gain", "12 dB", false, "0.500000", "detail");
    EXPECT_EQ(shown(half), "12 dB");
    // The file is empty: its presence alone switches the mode on.
    tree.Touch("ProgramData/Corvane/tooltipmode.txt", "");
    EXPECT_EQ(shown(half), "12 dB [detail:0.500000]");
    EXPECT_EQ(shown(Row("Gain", "12 dB", false, "", "detail")), "12 dB") << "no normalised value";
}

/// A content component named `name` with its name and value children.
std::unique_ptr<SmartComponent> MakeContent(const std::string& name)
{
    auto content = std::make_unique<SmartComponent>(name);
    content->setSize(120, 40);
    // The bubble finds the children by these names, the content's own name plus a suffix:
    // "_param_name" receives the row's mTooltipName and "_param_value" its mValueText.
    content->AddChild(new SmartComponent(name + "_param_name"));
    content->AddChild(new SmartComponent(name + "_param_value"));
    return content;
}

TEST_F(TooltipBubble, AContentComponentShowsTheRowAndIsFoundAgainByName)
{
    SmartComponent* followed = Find("Middle");
    // The anchor is relative to the followed component's top-left: (100 + 40, 50 + 10) = (140,
    // 60).
    followed->SetPopupPosition({40, 10});
    mBubble->Follow(followed);
    std::unique_ptr<SmartComponent> tip = MakeContent("KnobTip");
    // The bubble gets a plain pointer and becomes the parent, while the test's unique_ptr keeps
    // the ownership.
    mBubble->SetContentComponent(tip.get());
    EXPECT_EQ(tip->getParentComponent(), mBubble.get());
    mBubble->ShowMessages({Row("Gain", "12 dB")});
    EXPECT_EQ(tip->GetChild("KnobTip_param_name", false)->GetText(), "Gain");
    EXPECT_EQ(tip->GetChild("KnobTip_param_value", false)->GetText(), "12 dB");
    // While a content shows the row, the bubble's own text is empty and its background fully
    // transparent, so only the content is seen.
    EXPECT_EQ(mBubble->GetText(), "");
    EXPECT_EQ(mBubble->Background().GetColour(), juce::Colour(0x00FFFFFFu));
    // Its size, at the anchor (140, 60) plus the right offset, centred on it.
    EXPECT_EQ(mBubble->getBounds(), juce::Rectangle<int>(141, 40, 120, 40));

    // Without room on the right: left of the followed component.
    followed->setTopLeftPosition(300, 50);
    // Follow is not called again: ShowMessages works from the component's present position. The
    // anchor is now at x = 340, and 341 + 120 = 461 exceeds 400, so the bubble goes to 300 + 1 -
    // 120 = 181, without the 5 pixel gap of a self-drawn one.
    mBubble->ShowMessages({Row("Gain", "12 dB")});
    EXPECT_EQ(mBubble->getBounds(), juce::Rectangle<int>(340 + 1 - 40 - 120, 40, 120, 40));

    // Another content hides this one; chosen again, the children found the first time are used.
    std::unique_ptr<SmartComponent> other = MakeContent("SliderTip");
    mBubble->SetContentComponent(other.get());
    EXPECT_FALSE(tip->isVisible());
    // JUCE draws the last child on top, so the highest index is the front.
    EXPECT_EQ(mBubble->getChildComponent(mBubble->getNumChildComponents() - 1), other.get()) << "in front";
    // With the value child taken out of the content, a new search by name could not find it; that
    // "6 dB" still reaches it shows the remembered pointer is used.
    std::unique_ptr<SmartComponent> value(tip->ReleaseChild("KnobTip_param_value"));
    mBubble->SetContentComponent(tip.get());
    EXPECT_TRUE(tip->isVisible());
    mBubble->ShowMessages({Row("Gain", "6 dB")});
    EXPECT_EQ(value->GetText(), "6 dB");
    // KnobTip and SliderTip: choosing KnobTip a second time added no entry.
    EXPECT_EQ(mBubble->GetContentCount(), 2u);

    // None: the bubble draws itself again.
    mBubble->SetContentComponent(nullptr);
    EXPECT_FALSE(tip->isVisible());
    mBubble->ShowMessages({Row("Gain", "6 dB")});
    EXPECT_EQ(mBubble->GetText(), "6 dB");
}

TEST_F(TooltipBubble, ASelfDrawnBubbleWithAnAnchorSitsAtTheAnchor)
{
    SmartComponent* followed = Find("Middle");
    followed->SetPopupPosition({40, 10});
    mBubble->Follow(followed);
    mBubble->ShowMessages({Row("Gain", "12 dB")});
    // Neither the offset of 1 nor the vertical centring applies here, unlike a content at the same
    // anchor, which sits at (141, 40).
    EXPECT_EQ(mBubble->getPosition(), juce::Point<int>(140, 60)) << "the followed top-left plus the anchor";
    EXPECT_EQ(mBubble->GetText(), "12 dB");
}

TEST_F(TooltipBubble, ADeletedContentIsDropped)
{
    mBubble->Follow(Find("Middle"));
    std::unique_ptr<SmartComponent> tip = MakeContent("KnobTip");
    std::unique_ptr<SmartComponent> other = MakeContent("SliderTip");
    // SliderTip is chosen first so that KnobTip is the current content when it is deleted and
    // SliderTip remains as the other entry.
    mBubble->SetContentComponent(other.get());
    mBubble->SetContentComponent(tip.get());
    tip.reset();
    EXPECT_EQ(mBubble->GetCurrentContent(), nullptr);
    mBubble->ShowMessages({Row("Gain", "12 dB")});
    EXPECT_EQ(mBubble->GetText(), "12 dB") << "without its content the bubble draws itself";

    // A new content of the same name is searched afresh; the vanished entry is gone.
    std::unique_ptr<SmartComponent> again = MakeContent("KnobTip");
    mBubble->SetContentComponent(again.get());
    // SliderTip and the new KnobTip. An entry left over from the deleted one would either make
    // three or lead the bubble to children that no longer exist.
    EXPECT_EQ(mBubble->GetContentCount(), 2u);
    EXPECT_EQ(again->getParentComponent(), mBubble.get());
    mBubble->ShowMessages({Row("Gain", "3 dB")});
    EXPECT_EQ(again->GetChild("KnobTip_param_value", false)->GetText(), "3 dB");
    // This content is deleted while it is not the current one. The count is read only after the
    // next SetContentComponent, so the test does not demand that the entry vanish at the moment of
    // deletion.
    other.reset();
    mBubble->SetContentComponent(nullptr);
    EXPECT_EQ(mBubble->GetContentCount(), 1u);
}

TEST_F(TooltipBubble, TheArrowPointsAtTheFollowedComponent)
{
    // One component for each side: the bubble right of Middle has its arrow on its left edge, the
    // one left of NearRight on its right edge.
    for (const char* followed : {"Middle", "NearRight"})
    {
        mBubble->Follow(Find(followed));
        mBubble->SetBubbleColour(juce::Colour(0xFF2040A0u));
        mBubble->ShowMessages({Row("Gain", "12 dB")});
        const juce::Image image = mBubble->createComponentSnapshot(mBubble->getLocalBounds());
        KeepWidgetSnapshot(image, std::string("tooltip_bubble_") + followed);
        // Read after ShowMessages, which is what settles the side. The probes below mirror each
        // other across the width of 70: 69 - 3 = 66 for the tip and 69 - 5 = 64 for the far side.
        const bool left = mBubble->IsOnLeft();
        // The arrow's tip side is filled at mid height and empty at the corners.
        const int tipX = left ? 66 : 3;
        EXPECT_EQ(image.getPixelAt(tipX, 15).getAlpha(), 255) << followed;
        // 0xA0 is the blue part of the bubble colour set above, so the arrow is filled in the same
        // colour as asked for the bubble.
        EXPECT_EQ(image.getPixelAt(tipX, 15).getBlue(), 0xA0) << followed;
        EXPECT_EQ(image.getPixelAt(tipX, 2).getAlpha(), 0) << followed;
        // The body's far side reaches the corners' inner parts.
        const int farX = left ? 5 : 64;
        EXPECT_EQ(image.getPixelAt(farX, 15).getAlpha(), 255) << followed;
    }
}

} // namespace
