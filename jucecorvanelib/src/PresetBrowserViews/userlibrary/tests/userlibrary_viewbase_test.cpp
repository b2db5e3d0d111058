// What the user library's lists share: "IsEmpty", an item pressed during a rebuild living on
// until the next clear, and separators under the shown items only.

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/tests/helpers/UserLibraryGui.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

/// The tags list with a mouse button held on `pressed` and separators drawn.
class HeldList : public TagsListComponent
{
public:
    HeldList(TagsListModel& model) : TagsListComponent("Held", model)
    {
        mDrawSeparators = true;
        mSeparatorColour = 0xFFFF0000u;
        mItemHeight = 20;
        setSize(100, 20);
    }
    const juce::Component* GetPressedComponent() const override { return pressed; }
    void SetItemCornerSize(float size) { mItemCornerSize = size; }
    float GetItemCornerSize() const { return mItemCornerSize; }
    float GetItemSpacing() const { return mItemSpacing; }
    const std::string& GetMinimumHeightComponentName() const { return mMinimumHeightComponentName; }

    const juce::Component* pressed = nullptr;
};

class ViewBase : public UserLibraryGui
{
};

// The attributes every user library list reads, and the drop line it owns as a child.
TEST_F(ViewBase, ReadsTheSharedListAttributesAndOwnsItsDropLine)
{
    HeldList list(library->GetTags());
    EXPECT_EQ(list.GetDraggingLine().getName().toStdString(), "Held_DraggingLine");
    EXPECT_EQ(list.GetDraggingLine().getParentComponent(), &list);
    XmlFixture xml("<list item-spacing=\"3.5\" item-rounded-corners-size=\"4.25\""
                   " minimum-height-component=\"Tags Panel\"/>");
    DeclarativeUI::SShared shared;
    UserPresetsViewBase::ReadAttributes(list, xml.Root(), shared);
    EXPECT_EQ(list.GetItemSpacing(), 3.5f);
    EXPECT_EQ(list.GetItemCornerSize(), 4.25f);
    EXPECT_EQ(list.GetMinimumHeightComponentName(), "Tags Panel");
}

// An item takes the list's active colour and is hit anywhere, and keeps its own corners when the
// list gives no corner size; it gets the hover background unless "item-hover-color" is the
// no-colour value 00FFFFFF (the default, 0, is a colour).
TEST_F(ViewBase, ItemsTakeTheListsColoursAndTheHoverUnlessItIsUnset)
{
    const std::pair<const char*, bool> cases[] = {{"", true},
                                                  {" item-hover-color=\"00FFFFFF\"", false},
                                                  {" item-hover-color=\"00000000\"", true},
                                                  {" item-hover-color=\"FF102030\"", true}};
    for (const auto& [attribute, hover] : cases)
    {
        SCOPED_TRACE(attribute);
        HeldList list(library->GetTags());
        XmlFixture xml(std::string("<list item-active-color=\"FF4060A0\"") + attribute + "/>");
        DeclarativeUI::SShared shared;
        UserPresetsViewBase::ReadAttributes(list, xml.Root(), shared);
        Button item("Item", true);
        const int declaredCorners = item.GetRoundedCorners();
        list.ApplyItemStyle(item);
        EXPECT_EQ(item.GetRoundedCorners(), declaredCorners) << "no corner size: the item's own corners stay";
        EXPECT_EQ(item.GetOnColour(), juce::Colour(0xFF4060A0u));
        EXPECT_FALSE(item.IsAlphaHitTest());
        EXPECT_EQ(item.RepaintsOnMouseActivity(), hover);
    }
}

TEST_F(ViewBase, APressedItemOutlivesTheRebuildItStartedAndGoesWithTheNextClear)
{
    HeldList list(library->GetTags());
    Record<int>(list, "IsEmpty");
    list.ClearItems();
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"IsEmpty 1"});
    EXPECT_EQ(list.GetFocusIndex(), -1);
    list.Rebuild(true);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"IsEmpty 1", "IsEmpty 0", "IsEmpty 0", "IsEmpty 0"}));

    juce::Component::SafePointer<Button> held(list.GetItem(1));
    list.pressed = held.getComponent();
    list.Rebuild(true);
    ASSERT_NE(held.getComponent(), nullptr);
    EXPECT_FALSE(held->isVisible());
    EXPECT_TRUE(list.HasPendingItem());
    EXPECT_EQ(list.GetItemCount(), 3u);
    list.Rebuild(true); // still held: the same item waits
    EXPECT_NE(held.getComponent(), nullptr);

    list.pressed = nullptr;
    list.ClearItems();
    EXPECT_EQ(held.getComponent(), nullptr);
    EXPECT_FALSE(list.HasPendingItem());
    EXPECT_EQ(list.GetItemCount(), 0u);
}

TEST_F(ViewBase, SeparatorsAreDrawnUnderTheShownItemsOnly)
{
    HeldList list(library->GetTags());
    list.Rebuild(true);
    ASSERT_EQ(list.getHeight(), 60);
    list.GetItem(1)->setVisible(false);
    const juce::Image image = Paint(list, "viewbase_separators");
    EXPECT_EQ(image.getPixelAt(50, 19).getARGB(), 0xFFFF0000u);
    EXPECT_NE(image.getPixelAt(50, 39).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(50, 59).getARGB(), 0xFFFF0000u);
}

TEST_F(ViewBase, ItemCornersFollowTheViewsScaleOnce)
{
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 2.0f;
    HeldList list(library->GetTags());
    list.SetRenderState(&state);
    list.SetItemCornerSize(4.0f);
    list.Rebuild(true);
    ASSERT_GT(list.GetItemCount(), 0u);
    EXPECT_EQ(list.GetItem(0)->GetRoundedCorners(), 15);
    EXPECT_FLOAT_EQ(list.GetItem(0)->GetRoundedCornersSize(), 8.0f) << "4 design units at scale 2, not scaled twice";
    list.ClearItems();
    list.SetRenderState(nullptr);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
