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
    juce::uint32 GetTextHoverColour() const { return mTextHoverColour; }
    juce::uint32 GetTextActiveColour() const { return mTextActiveColour; }
    juce::uint32 GetTextGreyColour() const { return mTextGreyColour; }
    juce::uint32 GetSeparatorColour() const { return mSeparatorColour; }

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
    struct Case
    {
        const char* attribute;
        bool hover;
        juce::uint32 background; ///< the hover drawable's, when the item hovers
    };
    const Case cases[] = {{"", true, 0u},
                          {" item-hover-color=\"00FFFFFF\"", false, 0u},
                          {" item-hover-color=\"00000000\"", true, 0u},
                          {" item-hover-color=\"FF102030\"", true, 0xFF102030u}};
    for (const auto& [attribute, hover, background] : cases)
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
        if (hover)
            EXPECT_EQ(item.HoverDrawable().Background().GetColour(), juce::Colour(background));
    }
}

// The colours, the item height (an expression, truncated) and the drop line's colour come from the
// element, else from its predefined style; the element wins over the style.
TEST_F(ViewBase, ReadsTheListLookFromTheElementOrItsStyle)
{
    constexpr const char* kLook = " text-color-hover=\"FF000001\" text-color-active=\"FF000002\""
                                  " text-color-grey=\"FF000003\" separator-color=\"FF000004\""
                                  " dragging-line-color=\"FF000005\" item-h=\"10 + 20.9\"";
    struct Case
    {
        std::string element;
        std::string style;
        juce::uint32 hover;
    };
    const Case cases[] = {{kLook, "", 0xFF000001u},
                          {" predefined-style=\"look\"", kLook, 0xFF000001u},
                          {" predefined-style=\"look\" text-color-hover=\"FF0000AA\"", kLook, 0xFF0000AAu}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        HeldList list(library->GetTags());
        XmlFixture xml("<gui><list" + c.element + "/><style" + c.style + "/></gui>");
        DeclarativeUI::SShared shared;
        shared.mPredefinedStyles["look"] = xml.Child("style");
        UserPresetsViewBase::ReadAttributes(list, xml.Child("list"), shared);
        EXPECT_EQ(list.GetTextHoverColour(), c.hover);
        EXPECT_EQ(list.GetTextActiveColour(), 0xFF000002u);
        EXPECT_EQ(list.GetTextGreyColour(), 0xFF000003u);
        EXPECT_EQ(list.GetSeparatorColour(), 0xFF000004u);
        EXPECT_EQ(list.GetDraggingLine().Background().GetColour(), juce::Colour(0xFF000005u));
        EXPECT_EQ(list.GetItemHeight(), 30) << "30.9 truncated";
    }
}

// The minimum-height component is the shared component of that name once the GUI is loaded; an
// unknown name leaves none. The name may be a string constant, in either constant syntax.
TEST_F(ViewBase, FindsTheMinimumHeightComponentOnceTheGuiIsLoaded)
{
    DeclarativeUI::SmartComponent panel("Tags Panel");
    const struct
    {
        const char* name;
        bool references;
        const juce::Component* expected;
    } cases[] = {{"Tags Panel", false, &panel},
                 {"Other Panel", false, nullptr},
                 {"PANEL", false, &panel},
                 {"${PANEL}", true, &panel}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeldList list(library->GetTags());
        XmlFixture xml(std::string("<list minimum-height-component=\"") + c.name + "\"/>");
        DeclarativeUI::SShared shared;
        shared.mComponents["Tags Panel"] = &panel;
        shared.mStringConstants["PANEL"] = "Tags Panel";
        shared.mParsedConstantReferences = c.references;
        UserPresetsViewBase::ReadAttributes(list, xml.Root(), shared);
        list.InitAfterAllGUILoaded();
        EXPECT_EQ(list.GetMinimumHeightComponent(), c.expected);
    }
}

// An item takes the list's justification, disabled text colour and text colours through the
// button's colour set: a selected item keeps its on colour while hovered.
TEST_F(ViewBase, ItemsTakeTheListsTextLookAndKeepTheOnColourWhileHovered)
{
    HeldList list(library->GetTags());
    XmlFixture xml("<list text-color-active=\"FF00FF00\" text-color-hover=\"FF0000FF\"/>");
    DeclarativeUI::SShared shared;
    UserPresetsViewBase::ReadAttributes(list, xml.Root(), shared);
    const juce::Colour normal(0xFFFF0000u), on(0xFF00FF00u), hover(0xFF0000FFu), disabled(0xFF808080u);
    list.SetTextColour(normal);
    list.DisabledDrawable().Text().SetTextColour(disabled);
    list.Text().SetJustification(juce::Justification::centredLeft);
    Button item("Item", true);
    ASSERT_NE(item.Text().GetJustification(), juce::Justification::centredLeft);
    list.ApplyItemStyle(item);

    EXPECT_EQ(item.Text().GetJustification(), juce::Justification::centredLeft);
    EXPECT_EQ(item.DisabledDrawable().Text().GetTextColour(), disabled);
    EXPECT_EQ(item.GetOffTextColour(), normal);
    EXPECT_EQ(item.GetOnTextColour(), on);
    EXPECT_EQ(item.GetHoverTextColour(), hover);
    EXPECT_EQ(item.Text().GetTextColour(), normal);
    EXPECT_EQ(item.HoverDrawable().Text().GetTextColour(), hover);
    item.SetToggleState(true);
    EXPECT_EQ(item.Text().GetTextColour(), on);
    EXPECT_EQ(item.HoverDrawable().Text().GetTextColour(), on) << "selected and hovered";
}

// An item's text starts at the list's text x when styled, keeping its own y, width and height;
// placed in a row, the text fills the row from that x (the items' texts have no size of their own,
// so the name would not be drawn).
TEST_F(ViewBase, ItemTextsTakeTheListsLeftInsetOnly)
{
    HeldList list(library->GetTags());
    list.Text().SetBounds({12.0f, 2.0f, 50.0f, 16.0f});
    Button item("Item", true);
    item.setSize(100, 30);
    item.Text().SetBounds({3.0f, 4.0f, 40.0f, 10.0f});
    list.ApplyItemStyle(item);
    EXPECT_EQ(item.Text().GetBounds(), juce::Rectangle<float>(12.0f, 4.0f, 40.0f, 10.0f));

    item.Text().SetBounds({3.0f, 4.0f, 40.0f, 10.0f});
    list.PlaceItem(item, 40, 30);
    EXPECT_EQ(item.getBounds(), juce::Rectangle<int>(0, 40, 100, 30));
    EXPECT_EQ(item.Text().GetBounds(), juce::Rectangle<float>(12.0f, 0.0f, 88.0f, 30.0f));
    EXPECT_EQ(item.HoverDrawable().Text().GetBounds(), juce::Rectangle<float>(12.0f, 0.0f, 88.0f, 30.0f));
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
    for (std::size_t i = 0; i < list.GetItemCount(); ++i)
    {
        const Button& item = *list.GetItem(i);
        EXPECT_FLOAT_EQ(IDrawable::GetScale(item), 2.0f) << "an added item follows the list's scale";
        EXPECT_EQ(item.getParentComponent(), &list);
        EXPECT_TRUE(item.getWantsKeyboardFocus());
    }
    EXPECT_EQ(list.GetItem(0)->GetRoundedCorners(), 15);
    EXPECT_FLOAT_EQ(list.GetItem(0)->GetRoundedCornersSize(), 8.0f) << "4 design units at scale 2, not scaled twice";
    list.ClearItems();
    list.SetRenderState(nullptr);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
