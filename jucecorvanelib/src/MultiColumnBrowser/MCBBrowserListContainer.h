#pragma once

// One column of a multi-column browser ("MCBBrowserlistcontainer"): a scrolling list of rows
// cloned from an item template. Rows are made only inside a window of three views around the
// visible top, so a column of thousands of entries costs the rows near the view. The list keeps
// a selected and a pre-selected row and publishes their texts ("SelectedItemText",
// "PreSelectedItemText"). The rows sit at computed places inside the viewport element
// ("<list>_viewport", a Flex); the list owns them. Message thread only.

#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include <boost/signals2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class Flex;
class SShared;
}
class IMCBBrowser;
class IMCBBrowserItem;
class MCBSeparator;

class MCBBrowserListContainer : public ZoomableComponent
{
public:
    static constexpr const char* kTag = "MCBBrowserlistcontainer";
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    /// The count SetItemCount reads as "one less than now" (0 for an empty list).
    static constexpr std::size_t kCountMinusOne = static_cast<std::size_t>(-3);

    /// From a declaration: reads the zoomable attributes and "number-of-column".
    MCBBrowserListContainer(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    /// A clone, with one item column.
    MCBBrowserListContainer(const std::string& name, DeclarativeUI::SShared& shared);
    ~MCBBrowserListContainer() override;

    static std::unique_ptr<MCBBrowserListContainer> Create(const XmlNode* element, const std::string& name,
                                                           DeclarativeUI::SShared& shared);
    /// A list with this list's look at its declared bounds; it has one item column.
    std::unique_ptr<MCBBrowserListContainer> CloneList(const std::string& name) const;

    void SetItemCount(std::size_t count);
    void CreateRowsAround(std::size_t firstRow);
    void SetSelectedIndex(std::size_t index, bool alsoPreSelect);
    void SetPreSelectedIndex(std::size_t index);
    /// Brings the pre-selected row into view: about the middle with `centre`, else a quarter
    /// view above (`up`) or below it.
    void ScrollToPreSelected(bool centre, bool up);
    void RepaintItems();
    void SetItemsActiveBackgroundColour(juce::Colour colour);

    int GetItemHeight() const;
    int GetSeparatorHeight() const;
    int GetColumnSeparatorWidth() const;
    int GetRowsPerView() const;

    void SetBrowser(IMCBBrowser* browser) noexcept { mBrowser = browser; }
    IMCBBrowser* GetBrowser() const noexcept { return mBrowser; }
    void SetColumnIndex(std::size_t index) noexcept { mColumnIndex = index; }
    std::size_t GetColumnIndex() const noexcept { return mColumnIndex; }
    std::size_t GetColumnCount() const noexcept { return mColumnCount; }
    void SetItemTemplate(std::unique_ptr<IMCBBrowserItem> itemTemplate);
    IMCBBrowserItem* GetItemTemplate() const noexcept { return mItemTemplate.get(); }
    void SetSeparatorTemplate(std::unique_ptr<MCBSeparator> separator);
    void SetColumnSeparatorTemplate(std::unique_ptr<MCBSeparator> separator);
    std::size_t GetItemCount() const noexcept { return mItems.size(); }
    /// The row's item; null while it is not made.
    IMCBBrowserItem* GetItem(std::size_t row) const noexcept;
    std::size_t GetCreatedItemCount() const noexcept;
    std::size_t GetSelectedIndex() const noexcept { return mSelectedIndex; }
    std::size_t GetPreSelectedIndex() const noexcept { return mPreSelectedIndex; }
    DeclarativeUI::Flex* GetViewportElement() const noexcept { return mViewport; }

    // ---- component and element ----
    void mouseEnter(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void CloseComponent() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void OnVisibleAreaChanged(const juce::Rectangle<int>& area) override;
    void AutoScroll(int x, int y, int border, int speed) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    std::string ViewportName() const;
    void ClearRows();
    void CreateSeparatorAfter(std::size_t index);
    void CreateItemAt(std::size_t index, const std::string& name, bool isFactory, bool isLeaf, bool isDeletable);
    void Emit(const std::unique_ptr<TextSignal>& signal, std::size_t index);

    DeclarativeUI::SShared* mShared;
    /// The viewport element made here until the children are loaded; then found by name.
    std::unique_ptr<DeclarativeUI::Flex> mOwnViewport;
    DeclarativeUI::Flex* mViewport = nullptr;
    /// The viewport is an element of the GUI description (laid out by the builder), not made here.
    bool mDeclaredViewport = false;
    IMCBBrowser* mBrowser = nullptr;
    std::unique_ptr<IMCBBrowserItem> mItemTemplate;
    std::unique_ptr<MCBSeparator> mSeparatorTemplate;
    std::unique_ptr<MCBSeparator> mColumnSeparatorTemplate;
    std::size_t mColumnCount = 1;
    std::size_t mSelectedIndex = kNone;
    std::size_t mPreSelectedIndex = kNone;
    std::size_t mColumnIndex = kNone;
    std::vector<std::unique_ptr<IMCBBrowserItem>> mItems;
    std::vector<std::unique_ptr<MCBSeparator>> mSeparators;
    std::unique_ptr<TextSignal> mPreSelectedItemTextSignal;
    std::unique_ptr<TextSignal> mSelectedItemTextSignal;
};

} // namespace Corvane::JuceCorvaneLib
