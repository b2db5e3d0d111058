#pragma once

// The base of the user library's lists (the tags list, the playlists menu): a vertical list of
// button items built in code from a model, styled from the view's own XML attributes, with the
// selection shown as the items' toggle states, separator lines, a thin line that marks an
// insertion position while dragging, and the shared popups. An item pressed while the list is
// rebuilt stays alive until the mouse is released. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/widgets/dialogs/PopupsHelper.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/xml/XmlTools.h"

#include <boost/signals2.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class TextInputPopup;
class ZoomableComponent;

/// Sets the shared text-input popup up for a name: title, glyph, the text restricted to the
/// name characters, the default cancel. Returns `popup` (null stays null).
TextInputPopup* PrepareNamePopup(TextInputPopup* popup, const std::string& title, const std::string& text,
                                 char32_t glyph);
/// The component under the main mouse source while one of its buttons is down; null otherwise.
const juce::Component* PressedComponent();
/// Moves the item that is `pressed` out of `items` into `pending` (hidden, its listener gone)
/// unless one waits there already; with nothing pressed, a waiting item joins `items` again, so
/// the caller deletes it with the others. An item's own click or drag may start a rebuild.
template <class Item>
void KeepPressedItem(std::vector<std::unique_ptr<Item>>& items, std::unique_ptr<Button>& pending,
                     const juce::Component* pressed, DeclarativeUI::ISmartComponentListener* listener)
{
    if (pressed == nullptr)
    {
        if (auto* waiting = dynamic_cast<Item*>(pending.get()))
        {
            pending.release();
            items.emplace_back(waiting);
        }
        return;
    }
    if (pending)
        return;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->get() == pressed)
        {
            pending.reset(it->release());
            items.erase(it);
            pending->setVisible(false);
            pending->RemoveListener(listener);
            return;
        }
}
/// Scrolls the zoomable's viewport so that `item` is centred vertically, unless it is fully shown.
void CentreInZoomable(ZoomableComponent& zoomable, const juce::Component& item);

class UserPresetsViewBase : public DeclarativeUI::SmartComponent,
                            public PopupsHelper,
                            public DeclarativeUI::ISmartComponentListener,
                            public juce::DragAndDropTarget
{
public:
    /// The glyph of the rename and duplicate popups.
    static constexpr char32_t kRenameGlyph = 0xE9FE;
    /// What the name popups accept, and how much of it.
    static constexpr int kNameLength = 32;
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    explicit UserPresetsViewBase(const std::string& name);
    ~UserPresetsViewBase() override;
    UserPresetsViewBase(const UserPresetsViewBase&) = delete;
    UserPresetsViewBase& operator=(const UserPresetsViewBase&) = delete;

    /// The view's attributes (element, then its predefined style); absent ones keep their
    /// values. Malformed values throw the readers' errors. Keeps `shared` for the look-ups once
    /// the GUI is loaded.
    static void ReadAttributes(UserPresetsViewBase& view, const XmlNode* element, DeclarativeUI::SShared& shared);

    // ---- own virtual operations ----
    /// Removes and deletes every item (an item under a held mouse button waits for the next
    /// clear); emits "IsEmpty" with 1.
    virtual void ClearItems();
    /// Every item's toggle state from IsItemSelected.
    virtual void RefreshItemStates();
    virtual bool IsItemSelected(int index) const { return mSelection.count(index) != 0; }
    /// Opens or selects what the item stands for.
    virtual void SelectItem(int index) { (void)index; }
    virtual void ShowItemMenu(DeclarativeUI::SmartComponent* item) { (void)item; }

    /// Appends an item with the view's look; the view owns it. Emits "IsEmpty" with 0.
    void AddItem(std::unique_ptr<Button> item);
    void ApplyItemStyle(Button& item);
    /// Places an item across the view at `y`, its text from the view's text inset.
    void PlaceItem(Button& item, int y, int height);
    /// The item's text takes the x of the view's text; its y, width and height stay.
    void AlignItemText(Button& item);
    /// Shows the dragging line at an insertion position (view coordinates), kept inside the view.
    void ShowDraggingLine(int y);
    void HideDraggingLine();

    std::size_t GetItemCount() const noexcept { return mItems.size(); }
    Button* GetItem(std::size_t index) const { return index < mItems.size() ? mItems[index].get() : nullptr; }
    /// Where `p` (view coordinates) falls among the visible items. Each has a hit band: the first
    /// its own bounds, each later one from the bottom of the previous visible item down to its own
    /// bottom, across its own width. The item whose band holds `p`, with `inBand` set; else the
    /// last item's index when `p` lies below the view or below the last visible item; else -2.
    int ItemBandAt(juce::Point<int> p, bool& inBand) const;
    /// The item's position in the list; none for another component.
    std::optional<int> IndexOfItem(const juce::Component* component) const;
    DeclarativeUI::SmartComponent& GetDraggingLine() noexcept { return mDraggingLine; }
    const std::set<int>& GetSelection() const noexcept { return mSelection; }
    int GetFocusIndex() const noexcept { return mFocusIndex; }
    bool HasPendingItem() const noexcept { return mPendingItem != nullptr; }
    int GetItemHeight() const noexcept { return mItemHeight; }
    juce::Component* GetMinimumHeightComponent() const noexcept { return mMinimumHeightComponent; }
    /// The browser controller's lifetime: the plug-in may release it (and the playlist
    /// controller with it) before the GUI.
    void SetControllerLifetime(juce::WeakReference<PresetBrowserController::Lifetime> lifetime)
    {
        mLifetime = std::move(lifetime);
        mHasLifetime = true;
    }
    bool IsControllerAlive() const { return !mHasLifetime || mLifetime.get() != nullptr; }

    // ---- element ----
    void InitAfterAllGUILoaded() override;
    void DrawOverChildren(juce::Graphics& g) override;
    bool CreateSignal(const std::string& name) override;

    // ---- drop target: enter, move and exit do nothing here ----
    void itemDragEnter(const SourceDetails&) override {}
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

protected:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    /// Runs a slot, listener, key or posted body: what it throws is logged, never passed on.
    void Guarded(const std::function<void()>& body);
    /// The component under the main mouse source while one of its buttons is down; null
    /// otherwise.
    virtual const juce::Component* GetPressedComponent() const;

    std::vector<std::unique_ptr<Button>> mItems;
    bool mDrawSeparators = true;
    std::set<int> mSelection;
    int mFocusIndex = -1;
    DeclarativeUI::SmartComponent mDraggingLine;
    juce::uint32 mItemHoverColour = 0;
    juce::uint32 mItemActiveColour = 0;
    juce::uint32 mTextHoverColour = 0;
    juce::uint32 mTextActiveColour = 0;
    juce::uint32 mTextGreyColour = 0;
    juce::uint32 mSeparatorColour = 0;
    int mItemHeight = 85;
    float mItemCornerSize = 0.0f;
    float mItemSpacing = 0.0f;
    std::string mMinimumHeightComponentName;
    juce::Component* mMinimumHeightComponent = nullptr;
    TextInputPopup* mTextInputPopup = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
    std::unique_ptr<IntSignal> mIsEmpty;
    std::unique_ptr<Button> mPendingItem;
    juce::WeakReference<PresetBrowserController::Lifetime> mLifetime;
    bool mHasLifetime = false;
};

} // namespace Corvane::JuceCorvaneLib
