#pragma once

// The browser's filter list: a set of names shown as toggle buttons (the items), laid out in a
// grid with a fixed number of items per row or in rows that flow with each name's width, with
// paging, titles, per-item images, keyboard navigation and the named signals and slots the GUI
// XML connects. Item buttons are recycled: slots only grow, a smaller fill hides the surplus.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IAccessibleItemList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/xml/XmlTools.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class EditableButton;
class TextInputPopup;
class ZoomableComponent;
class SmartFilledController;

/// Names joined with "," (the form name lists take in signals and slots).
std::string JoinNames(const std::vector<std::string>& names);

/// A rectangle read from the XML: x, y, w, h.
using FilledRectangle = std::optional<std::array<int, 4>>;

/// The XML attributes of a filter list, as SimpleFilledComponent::ReadAttributes reads them.
struct FilledItemInfo
{
    /// How items whose name does not match are shown.
    enum NotMatchingMode : int
    {
        kShow = 0,
        kObscure = 1,
        kHide = 2
    };

    int mElementsByRow = 0;
    int mMaxRows = 0;
    int mPadding = 0;
    bool mBottomPadding = false;
    juce::uint32 mItemActiveColour = kButtonUnsetColour;
    juce::uint32 mTextActiveColour = kButtonUnsetColour;
    juce::uint32 mBorderActiveColour = kButtonUnsetColour;
    juce::uint32 mBorderHoverColour = kButtonUnsetColour;
    juce::uint32 mTextHoverColour = kButtonUnsetColour;
    juce::uint32 mItemHoverColour = kButtonUnsetColour;
    juce::uint32 mHoverActiveColour = kButtonUnsetColour;
    juce::uint32 mItemDisableColour = kButtonUnsetColour;
    juce::uint32 mItemBackgroundDisableColour = kButtonUnsetColour;
    juce::uint32 mItemBorderDisableColour = kButtonUnsetColour;
    std::string mDefaultSelected;
    int mItemHeight = 0;
    juce::uint32 mItemBackgroundColour = kButtonUnsetColour;
    juce::uint32 mTitleTextColour = kButtonUnsetColour;
    juce::uint32 mTitleTextSelectedColour = kButtonUnsetColour;
    int mNotMatching = kObscure;
    bool mMultipleSelection = true;
    bool mMultipleSelectionUsingCommand = true;
    bool mEnableIcon = false;
    int mEllipsisLength = 0;
    std::string mImageOn;
    std::string mImageOff;
    std::string mImageOnHover;
    std::string mImageOffHover;
    std::string mImageDisable;
    bool mLastElement = false;
    std::string mLastElementName;
    bool mDynamicWidth = false;
    bool mTitleOutside = false;
    FilledRectangle mTitleBounds;
    float mTitleFontRatio = 1.0f;
    int mTitleJustification = 36;
    bool mElementResize = false;
    FilledRectangle mElementBounds;
    std::string mImagePath;
    std::string mImageType = "png";
    bool mSeparator = false;
    juce::uint32 mSeparatorColour = kButtonUnsetColour;
    bool mCross = false;
    float mHighlightAlpha = 0.6f;
    bool mPreviewPanel = false;
    bool mCloseOnClick = true;
    bool mTitleIsButton = false;
    bool mAdaptToChildrenWidth = false;
    int mItemCornerSize = 0;
    int mItemBorderThickness = 0;
    IconAttributes mIcon;
};

class SimpleFilledComponent : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::IAccessibleItemList,
                              public DeclarativeUI::ISmartComponentListener,
                              public ISmartFilledView
{
public:
    /// The text of the add element.
    static constexpr const char* kAddElementText = " + ";
    /// The rename editor's length limit handed to every item.
    static constexpr int kItemInputLength = 16;
    /// Opacity byte of the text of an item that neither matches nor is selected.
    static constexpr juce::uint8 kObscuredAlpha = 102;

    SimpleFilledComponent(const std::string& name, const FilledItemInfo& info);
    ~SimpleFilledComponent() override;

    /// Resets `info` and reads the element's attributes (element, then its predefined style).
    /// Throws CException when "item-h" is missing.
    static void ReadAttributes(FilledItemInfo& info, const XmlNode* element, DeclarativeUI::SShared& shared);
    /// The "simplefilledcomponent" element.
    static SimpleFilledComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    // ---- own virtual operations, in their order ----
    /// The names of the items in use that are on, sorted and without duplicates, never the add
    /// element or the last element.
    virtual std::vector<std::string> GetSelectedNames() const;
    /// The texts of every slot, spares included.
    virtual std::vector<std::string> GetAllNames() const;
    virtual bool IsNameMatching(const std::string& name) const;
    virtual bool IsNameSelected(const std::string& name) const;
    virtual bool IsNameDisabled(const std::string& name) const;
    /// Turns the name on and makes sure the list ends with the add element.
    virtual void AddName(const std::string& name);
    virtual void FocusFirstButton(bool fromStart);
    virtual void FocusList();
    void FillWithNames(const std::vector<std::string>& names, bool recordingChanges, bool clearChanges) override;
    virtual void SetItemCount(std::size_t count);
    void UpdateElement(int index) override;
    void HoverItem(int index, float offset) override;
    void ScrollToItem(int index) override;
    virtual void Reorganize();
    virtual std::string GetAddElementText() const { return kAddElementText; }
    virtual void OnNameToggled(bool added, const std::string& name, bool commandKey, bool notify);
    virtual void AddNames(const std::vector<std::string>& names, bool commandKey, bool notify);
    /// Clears the selection: through the controller when one drives the list (it re-runs the
    /// query with `refilter`), else on the items only.
    virtual void ClearSelection(bool refilter);
    virtual juce::uint32 GetItemBackgroundColour(std::size_t index, bool selected) const;
    /// The image file of an item ("image-path" + hover folder + name + "." + "image-type");
    /// empty when none is found.
    virtual std::string GetItemImage(const std::string& name, bool hover, bool useDefault);
    virtual void PlaceElement(std::size_t index);
    virtual void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching)
    {
        (void)item, (void)name, (void)selected, (void)matching;
    }

    // ---- other operations ----
    /// Throws std::out_of_range for an index beyond the slots.
    void SetItemText(std::size_t index, const std::string& text);
    /// With `showSelectedOnly`, items that are off are hidden.
    void SetLayoutMode(bool showSelectedOnly) override;
    using SmartComponent::SetLayoutMode;
    void SetItemInputRestriction(const std::string& characters);
    /// The texts of the visible slots, without the add element and the last element.
    std::set<std::string> GetShownNames() const;
    /// Every slot is on exactly when its text is among `names`; with `notify`, "SelectedNames".
    void SetSelectedNames(const std::vector<std::string>& names, bool notify);
    /// Moves the keyboard focus one item on (or back), skipping hidden and disabled items.
    void MoveFocus(bool forward);
    void ClearHoveredItem();
    /// Paging: moves the first shown item by one item less than a row.
    void Scroll(bool forward);
    /// Emits "UpdateListenersColor" with the colour of the current selection.
    void EmitListenersColour();
    void SetTextColorActive(const std::string& colourText);

    /// Off: the arrows do not move between the items, which join the list's accessibility
    /// layer one by one instead (the image and types lists).
    void SetKeyboardNavigation(bool on) noexcept override { mKeyboardNavigation = on; }
    bool HasKeyboardNavigation() const noexcept { return mKeyboardNavigation; }
    /// The text after each item's name in its accessibility title.
    void SetAccessibilityTitleEnd(const std::string& text) override { mNavigationHint = text; }
    const std::string& GetAccessibilityTitleEnd() const noexcept { return mNavigationHint; }

    // ---- state for callers and tests ----
    std::size_t GetItemCount() const noexcept { return mItemCount; }
    std::size_t GetSlotCount() const noexcept { return mSlots.size(); }
    EditableButton* GetItem(std::size_t index) const;
    int GetFirstPagedItem() const noexcept { return mFirstPagedItem; }
    std::size_t GetRowCount() const noexcept { return mRowCount; }
    std::size_t GetFocusedItem() const noexcept { return mFocusedItem; }
    /// The item the arrow keys start from, without moving the keyboard focus.
    void SetFocusedItem(std::size_t index) noexcept { mFocusedItem = index; }
    const std::vector<std::pair<std::string, bool>>& GetNameChanges() const noexcept { return mNameChanges; }
    const FilledItemInfo& GetInfo() const noexcept { return mInfo; }
    /// The controller that drives the list; null when none. Throws std::runtime_error when the
    /// list had one and it has been destroyed since.
    SmartFilledController* GetController() const;
    bool IsGuiLoaded() const noexcept { return mGuiLoaded; }

    // ---- filter-list view ----
    std::string GetItemImagePath(const std::string& name) const override;
    void Show(bool show) override;
    void SetVisible(bool visible) override;
    bool IsDisabled() const override;
    bool AlwaysUpdates() const override { return IsReactingWhenDisabled(); }
    std::string GetName() const override;
    void RemoveFromParent() override;
    bool IsItemDisabled(const std::string& name) const override;
    /// The image folder as the image manager resolves it (empty when none is set).
    std::string GetImageFolder() const override;
    void UpdateSelectionColour() override { EmitListenersColour(); }
    void SetController(SmartFilledController* controller) override;

    // ---- element overrides ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // ---- item listener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentFocusLost(DeclarativeUI::SmartComponent* component) override;

protected:
    /// Runs a slot, listener or key body: what it throws is logged once the GUI is loaded and
    /// reaches the builder before.
    void Guarded(const std::function<void()>& body);
    /// The slot index of an item of this list; none for another component.
    std::optional<std::size_t> IndexOfItem(const DeclarativeUI::SmartComponent* component) const;

    EditableButton& Slot(std::size_t index) const;
    /// With keyboard navigation off: an item not yet in the list's accessibility layer joins it
    /// after the list and the items inserted before it.
    void InsertIntoAccessibilityLayer(EditableButton& item);
    void FindSharedPopups();
    /// "SelectedNames" with the selection joined, and "IsEmpty" with 1 for an empty list (each
    /// only when it was asked for).
    void EmitSelectedNames() { Emit(mSelectedNames, JoinedSelectedNames()); }
    void EmitIsEmpty() { Emit(mIsEmpty, mItemCount == 0 ? 1 : 0); }
    void EmitLastAdditionalElementClicked() { Emit(mLastAdditionalElementClicked); }
    /// "title-text-color", else the list's text colour.
    juce::Colour GetTitleTextColour() const;
    /// The title component's name of an item name.
    std::string TitleName(const std::string& name) const;

    /// Paging is on: a first paged item, not showing all, rows per page.
    bool IsPaging() const noexcept { return mFirstPagedItem != -1 && !mShowAll && mRowsPerPage > 0; }

    FilledItemInfo mInfo;
    /// The shared "MessagePopup" and "TextInputPopup", when the GUI has them.
    juce::Component* mMessagePopup = nullptr;
    TextInputPopup* mTextInputPopup = nullptr;
    /// The builder's shared data, kept from creation for the look-ups once the GUI is loaded.
    DeclarativeUI::SShared* mShared = nullptr;
    int mEditWidth = 0;
    juce::uint32 mEditTextColour = 0xFFFFFFFFu;
    bool mCommandClickAllowed = true;
    bool mTabResult = true;
    int mItemsPerRow = 0;
    int mFirstPagedItem = -1;
    int mRowsPerPage = 0;
    bool mShowAll = true;
    std::size_t mRowCount = 0;
    std::vector<std::unique_ptr<EditableButton>> mSlots;
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mSeparators;
    bool mKeyboardNavigation = true;
    std::size_t mFocusedItem = 0;
    int32_t mAccessibilityInsertions = 1;
    std::string mNavigationHint = ", use arrow keys to navigate through.";
    std::size_t mItemCount = 0;
    std::string mInputCharacters;
    int mInputLength = 0;
    float mReferenceWidth = 1.0f;
    float mScale = 1.0f;
    bool mGuiLoaded = false;
    bool mReorganizing = false;
    bool mUpdatingItem = false;
    bool mRecordingChanges = false;
    std::vector<std::pair<std::string, bool>> mNameChanges;
    std::unordered_map<std::string, std::string> mImageCache;
    bool mShowSelectedOnly = false;
    std::vector<std::unique_ptr<IDrawable>> mCellDecorations;
    int mHoveredItem = 0;
    bool mHoveredItemValid = false;
    ZoomableComponent* mZoomableAncestor = nullptr;
    SmartFilledController* mController = nullptr;
    std::weak_ptr<void> mControllerLifetime;

private:
    // The types list sets up the subtypes lists it nests in its items.
    friend class SmartFilledTypes;

    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    using StringIntSignal = boost::signals2::signal<void(const std::string&, int)>;

    void ConfigureItemButton(EditableButton& item);
    void ApplyItemColours(Button& item);
    /// Border highlight of an item when the list draws a border.
    void ApplyBorderHighlight(Button& item);
    bool ListDrawsBorder() const;
    /// The colour with its alpha byte replaced by "highlight-alpha".
    juce::Colour WithHighlightAlpha(juce::Colour colour) const;
    void UpdateTitle(EditableButton& item, const std::string& name, bool selected, bool matching);
    std::size_t LayoutGrid(int columns);
    int LayoutFlow();
    /// The first declared child takes its declared place inside the list's bounds again.
    void LayoutFirstChild();
    void PositionSeparators();
    void ShowWithChildren(juce::Component& component, bool visible);
    std::string JoinedSelectedNames() const;

    std::unique_ptr<StringSignal> mUpdateListenersColor;
    std::unique_ptr<IntSignal> mIsEmpty;
    std::unique_ptr<VoidSignal> mReorganized;
    std::unique_ptr<VoidSignal> mElementClicked;
    std::unique_ptr<StringSignal> mElementClickedString;
    std::unique_ptr<VoidSignal> mLastAdditionalElementClicked;
    std::unique_ptr<StringIntSignal> mAddOrRemoveNames;
    std::unique_ptr<StringSignal> mSelectedNames;
    std::unique_ptr<StringSignal> mComponentChanged;
    std::unique_ptr<IntSignal> mDisablePrevious;
    std::unique_ptr<IntSignal> mDisableNext;
    std::unique_ptr<IntSignal> mHideSeeAll;
};

} // namespace Corvane::JuceCorvaneLib
