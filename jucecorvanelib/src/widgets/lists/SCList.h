#pragma once

// A selectable list over child components declared in the GUI XML: the items are the children
// named <list>_Item_1, _2, ... (up to the first gap); selected items take the active colour as
// background. Click, Shift-click and Ctrl-click selection, arrow and page keys, per-item clean
// buttons (<item>_Clean), and optional stacking of the items with the list fitted to them.
// Signals "SCList_LastActive" and "SCList_CleanItem" (list name, index); slot
// "SCList_UpdateLastActive" (index). Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <boost/signals2.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SCList : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Item
    {
        bool mInLayout = true;
        SmartComponent* mComponent = nullptr;
        bool mOwned = false;
    };

    explicit SCList(const std::string& name);
    ~SCList() override;

    /// "sclist": the attributes are read from the node itself.
    static SCList* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    virtual void Select(int index, bool notify);
    virtual void ClearSelection();

    const std::vector<Item>& GetItems() const noexcept { return mItems; }
    const std::vector<int>& GetSelection() const noexcept { return mSelection; }
    int GetLastActive() const noexcept { return mLastActive; }
    std::size_t GetVisibleCount() const noexcept { return mVisibleCount; }
    juce::Colour GetActiveColour() const noexcept { return mActiveColour; }

    void SetFitOnChildResize(bool on) noexcept { mFitToChildren = on; }
    void SetAllowEmptySelection(bool on) noexcept { mAllowEmptySelection = on; }
    void SetAllowMultipleSelection(bool on) noexcept { mAllowMultipleSelection = on; }
    void SetMultiSelectOrder(bool on) noexcept { mMultiSelectOrder = on; }
    void SetActiveColour(juce::Colour colour) noexcept;

    /// Whether a key (a juce key code) is held down now. The keys act by what is held, not by
    /// the key the event names; the default asks the desktop. Null restores the default.
    using KeyDownQuery = std::function<bool(int)>;
    void SetKeyDownQuery(KeyDownQuery query);

    /// Stacks the items from index k down, and fits the list's height to them.
    void ReorganizeToFit(int k);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    bool keyPressed(const juce::KeyPress& key) override;

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    bool onSmartComponentVisibilityRequest(SmartComponent*, bool) override { return true; }
    void onSmartComponentShown(SmartComponent* component, bool showing) override;
    void onSmartComponentResized(SmartComponent* component) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

private:
    using IndexSignal = boost::signals2::signal<void(const std::string&, int)>;

    int IndexOf(const SmartComponent* component) const;
    SmartComponent* CleanChild(const Item& item);
    void Toggle(int index);
    /// The item's background back to the normal colour (with an active colour), and a repaint.
    void Unhighlight(int index);
    void EmitLastActive();
    void EmitIndex(const std::unique_ptr<IndexSignal>& signal, int index);

    std::vector<Item> mItems;
    std::vector<bool> mItemVisible;
    std::vector<int> mSelection;
    int mLastActive = -1;
    std::size_t mVisibleCount = 0;
    bool mFitToChildren = false;
    bool mReorganizing = false;
    juce::Colour mActiveColour;
    bool mHasActiveColour = false;
    juce::Colour mNormalColour;
    bool mAllowEmptySelection = true;
    bool mAllowMultipleSelection = true;
    bool mMultiSelectOrder = false;
    std::unique_ptr<IndexSignal> mLastActiveSignal;
    std::unique_ptr<IndexSignal> mCleanItemSignal;
    KeyDownQuery mIsKeyDown;
};

} // namespace Corvane::JuceCorvaneLib
