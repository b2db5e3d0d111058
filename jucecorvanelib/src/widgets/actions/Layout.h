#pragma once

// The "layout" action: stacks direct children of one container side by side (horizontal) or
// one below the other (vertical), shares the container's length among them and keeps container
// and items in step when either is resized, shown or hidden. Items may be fixed, flexible
// between a minimum and a maximum, or keep their aspect ratio. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class TabbedGroup;

struct LayoutItem
{
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    bool mFixed = false;
    bool mKeepRatio = false;
    bool mForceUpdate = false;
    bool mNeverResize = false;
    std::int32_t mMinLength = 0; ///< unscaled
    std::int32_t mMaxLength = std::numeric_limits<std::int32_t>::max(); ///< unscaled
    float mLength = 0.0f; ///< current share along the main axis, in pixels
};

struct LayoutAttributes
{
    DeclarativeUI::SmartComponent* mContainer = nullptr; ///< null: the layout does nothing
    std::vector<LayoutItem> mItems;
    TabbedGroup* mTabbedGroup = nullptr;
    bool mHorizontal = false;
    bool mListenToComponents = true;
    std::int32_t mFixedHeight = -1; ///< -1: none
    std::int32_t mFixedWidth = -1;  ///< -1: none
};

class Layout : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    Layout(const std::string& title, const LayoutAttributes& attributes);
    ~Layout() override;

    /// The record of a "layout" element; errors are CException.
    static LayoutAttributes GetLayoutAttribute(const XmlNode* element, const std::string& title,
                                               DeclarativeUI::SShared& shared);

    virtual void DistributeLengths(bool useContainerCrossSize);
    virtual void ResizeLayout(DeclarativeUI::SmartComponent* component);
    virtual void SetItemBounds(DeclarativeUI::SmartComponent* component, int x, int y, int width, int height);
    virtual void SetContainerSize(int width, int height);
    virtual int GetPreferredHeight();
    virtual int GetPreferredWidth();

    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentVisibilityRequest(DeclarativeUI::SmartComponent* component, bool visible) override;
    /// The container or an item gone: the layout forgets them all and does nothing from then on.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;

    const std::vector<LayoutItem>& GetItems() const noexcept { return mItems; }
    DeclarativeUI::SmartComponent* GetContainer() const noexcept { return mContainer; }
    bool IsHorizontal() const noexcept { return mHorizontal; }

protected:
    /// Set while onAllGUILoaded places the items.
    bool IsInitialising() const noexcept { return mInitialising; }
    bool ListensToComponents() const noexcept { return mListenToComponents; }
    TabbedGroup* GetTabbedGroup() const noexcept { return mTabbedGroup; }
    /// Shown as the component asked to be: during a visibility request, the requested state.
    bool IsShown(const DeclarativeUI::SmartComponent& component) const;
    /// ResizeLayout(component) with the component counted as shown when `visible`.
    void ResizeLayoutAsRequested(DeclarativeUI::SmartComponent* component, bool visible);
    /// While it lives, resizes of the container and the items are the layout's own and re-place nothing.
    class ResizingScope
    {
    public:
        explicit ResizingScope(Layout& layout) : mLayout(layout), mWas(layout.mResizingContainer)
        {
            layout.mResizingContainer = true;
        }
        ~ResizingScope() { mLayout.mResizingContainer = mWas; }
        ResizingScope(const ResizingScope&) = delete;
        ResizingScope& operator=(const ResizingScope&) = delete;

    private:
        Layout& mLayout;
        bool mWas;
    };
    /// The "gui" line of a shown item placed: the layout's main length `position` so far.
    void LogItemAdded(int position, const DeclarativeUI::SmartComponent& component) const;

private:
    int MainSize(const DeclarativeUI::SmartComponent& component) const;
    int CrossSize(const DeclarativeUI::SmartComponent& component) const;
    /// The declared (unscaled) main-axis size times the component's UI scale.
    float DeclaredLength(const DeclarativeUI::SmartComponent& component) const;
    /// The sum of the shown items' lengths, truncated.
    int ShownLength() const;
    void ResizeContainerToItems();
    LayoutItem* FindItem(const DeclarativeUI::SmartComponent* component);
    void PlaceItem(DeclarativeUI::SmartComponent& component, int position, int length, int cross);

    bool mInitialising = false;
    bool mHorizontal = false;
    std::int32_t mFixedHeight = -1;
    std::int32_t mFixedWidth = -1;
    bool mListenToComponents = true;
    bool mDistributing = false;
    bool mResizingContainer = false;
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    std::vector<LayoutItem> mItems;
    TabbedGroup* mTabbedGroup = nullptr;
    const DeclarativeUI::SmartComponent* mVisibilityRequested = nullptr;
    bool mRequestedVisible = false;
};

} // namespace Corvane::JuceCorvaneLib
