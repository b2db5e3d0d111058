#pragma once

// The base of the multi-column browsers: a tree of named entries shown one level per column,
// with a pre-selection moved by navigation and a selection made by validation. A selected or
// pre-selected leaf is written into text parameters; a selected leaf is announced through four
// signals. Variants build the tree; the base reshapes it with the rule files, and handles the
// marking, the keys, the slots, the removal of an entry after a confirmation and the random
// choice. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBRuleFiles.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBTreeNode.h"

#include <boost/signals2.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}
class MessagePopup;
class IMCBBrowserItem;
class MCBBrowserListContainer;
class MCBSeparator;
class ZoomableComponent;

/// The parameter of each role that the element names through an attribute of the role's name
/// (constants expanded); a role without its attribute stays unbound.
DeclarativeUI::ParamListInfo ReadMCBRoleParams(const XmlNode* element, const std::string& name,
                                               DeclarativeUI::SShared& shared, const std::vector<std::string>& roles);

/// What a column shows of the entry at one of its rows.
struct MCBItemInfo
{
    bool isFactory = true;
    bool isLeaf = true;
    bool isDeletable = true;
    std::string name;
};

/// The browser attributes, read once from the element or its style.
struct MCBBrowserAttributes
{
    /// The longest scroll animation accepted, in milliseconds (about 127 years): its end time
    /// in nanoseconds still fits a signed 64-bit clock value.
    static constexpr std::uint64_t kMaxAnimationMs = 4'000'000'000'000;

    std::string mDefaultItem;
    bool mUseBrowsingRotation = false;
    bool mPreSelection = true;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = true;
    bool mCloseOnReturn = true;
    bool mCloseOnEscape = true;
    bool mUsesFactoryUserPath = true;
    bool mDefaultIsFactory = true;
    bool mNotifyParamChange = true;
    bool mSelectOnClick = true;
    std::string mZoomableComponent;
    std::string mListContainer;
    std::string mListTemplate;
    std::string mItemTemplate;
    std::string mSeparatorTemplate;
    std::uint64_t mAnimationDurationMs = 250;
    std::string mEasing = "InQuad";
    std::string mLeafIconText;
    std::string mLeafIconTextActive;
    std::string mNodeIconText;
    std::string mNodeIconTextActive;
    std::string mRandomRestrictionFile;
    MCBTreeShaping mShaping;

    /// Throws CException on a malformed attribute and on "reorder-unlisted-content" without
    /// "unlisted-content-category".
    static MCBBrowserAttributes Read(const XmlNode* element, DeclarativeUI::SShared& shared);
};

class IMCBBrowser : public DeclarativeUI::SmartComponent,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::IViewControlledWithParamList,
                    private juce::Timer
{
public:
    /// The base's parameter roles, in front of the variant's.
    enum ParamRole : int
    {
        kSelectedItem = 0,
        kPreSelectedItem = 1,
        kSelectedItemName = 2,
        kPreSelectedItemName = 3,
        kLegacyActivated = 4,
        kBaseRoleCount = 5
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBrowserSignal(IMCBBrowser& browser, const std::string& signal, const std::string& text) = 0;
        virtual void OnBrowserClicked(IMCBBrowser& browser) = 0;
        /// The browser closes; the listener decides (without one the browser hides itself).
        virtual void OnBrowserCloseRequested(IMCBBrowser& browser) = 0;
    };

    /// Draws an index below the count, uniformly; tests replace it.
    using UniformIndex = std::function<std::size_t(std::size_t count)>;

    /// `roleNames`: the variant's parameter roles, after the base's five.
    IMCBBrowser(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                const std::vector<std::string>& roleNames);
    ~IMCBBrowser() override;

    // ---- the variants' operations ----
    virtual MCBItemInfo GetItemInfo(std::size_t column, std::int64_t row);
    virtual void AskRemoveNode(MCBTreeNode* node);
    /// Removes what the entry stands for; false refuses.
    virtual bool DeleteNodeContent(MCBTreeNode& node) = 0;
    virtual void SelectNode(MCBTreeNode* node, bool preselect, bool fromStep);
    virtual void ActOnSelectedNode() = 0;
    virtual void OnDataTreeBuilt() {}
    /// The entry to select after a rebuild; may be null.
    virtual MCBTreeNode* GetDefaultNode() = 0;
    /// The root of the whole tree.
    virtual std::unique_ptr<MCBTreeNode> CreateDataTree() = 0;

    // ---- operations of the columns, the items and the dispatcher ----
    /// The column at `index`, made from the templates when missing. Throws CException without
    /// a list template or a default item template.
    MCBBrowserListContainer& GetOrCreateList(std::size_t index);
    /// Refills the columns along the selected path (only while showing).
    void RefreshColumns();
    /// Drops the columns from `count` on; they leave the strip once the scroll has ended.
    void TruncateColumns(std::size_t count);
    void ScrollToColumn(std::size_t index);
    void FlushRemovedLists();
    /// Marks the node in its column and opens the next column.
    void ShowNode(MCBTreeNode* node, bool preselect);
    /// The active-state background colour of every item.
    void SetItemsActiveBackgroundColour(juce::Colour colour);
    const std::vector<MCBBrowserListContainer*>& GetColumns() const noexcept { return mColumns; }
    std::size_t GetPendingRemovalCount() const noexcept { return mPendingRemovals.size(); }
    bool IsScrollAnimating() const noexcept { return mAnimating; }
    ZoomableComponent* GetZoomable() const noexcept { return mZoomable; }
    IMCBBrowserItem* GetDefaultItemTemplate() const noexcept { return mDefaultItemTemplate.get(); }
    /// Runs one step of the scroll animation (the timer's callback).
    void StepScrollAnimation();

    void BuildDataTree();
    void RefreshData();
    void SelectDefaultNode();
    /// The entry shown at (column, row) along the marked path; null when there is none.
    MCBTreeNode* FindNode(std::size_t column, std::int64_t row);
    /// Removes an entry once DeleteNodeContent agreed.
    bool RemoveNode(MCBTreeNode* node);
    void EmitBrowserSignal(const std::string& name, const std::string& text);
    /// A single click on an item; true when the marked path changed.
    bool OnItemClicked(std::size_t column, std::int64_t row);
    void OnItemDoubleClicked(bool close);
    bool Navigate(int steps, bool preselect, bool rotate, bool toLeaf);
    bool GoBack(bool preselect);
    bool GoForward(bool preselect);
    /// The selection of the marked leaf (Return, double clicks, the random choice).
    void ValidateMarked();
    /// The "Validate" slot: validates a pre-selected leaf, else goes forward.
    void Validate();
    void SelectRandomLeaf();
    void Previous();
    void Next();
    void NavigateToPrevious();
    void NavigateToNext();
    void Back();
    void ToggleVisibleBrowser();

    void SetListener(Listener* listener) noexcept { mListener = listener; }
    Listener* GetListener() const noexcept { return mListener; }
    void SetNodeFilter(MCBNodeFilter filter) { mNodeFilter = std::move(filter); }
    void SetUniformIndex(UniformIndex draw) { mUniformIndex = std::move(draw); }
    void SetKeyboardEnabled(bool on) noexcept { mKeyboardEnabled = on; }
    bool IsKeyboardEnabled() const noexcept { return mKeyboardEnabled; }

    MCBTreeNode* GetRoot() const noexcept { return mRoot.get(); }
    MCBTreeNode* GetSelectedNode() const noexcept { return mSelected; }
    MCBTreeNode* GetPreSelectedNode() const noexcept { return mPreSelected; }
    /// The pre-selected node with pre-selection on, the selected one otherwise.
    MCBTreeNode* GetMarkedNode() const noexcept;
    std::size_t GetCurrentColumnIndex() const noexcept { return mCurrentColumn; }
    bool IsLegacyActive() const noexcept { return mLegacyActive; }
    const MCBBrowserAttributes& GetAttributes() const noexcept { return mAttributes; }

    // ---- component and element ----
    void mouseEnter(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void OpenComponent() override;
    void CloseComponent() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;

    /// What counts as the browser showing (for the steps' pre-selection and the column refresh):
    /// by default isShowing, visible and on screen. Headless tests answer for a window they do
    /// not have; an empty check restores the default.
    using OnScreenCheck = std::function<bool(const juce::Component&)>;
    void SetOnScreenCheck(OnScreenCheck check) { mOnScreenCheck = std::move(check); }

protected:
    /// For variants that bind the base's five roles from a parameter list of their own; the
    /// info's role names are replaced by the base's.
    IMCBBrowser(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                DeclarativeUI::ParamListInfo&& params);
    DeclarativeUI::SShared& GetShared() const noexcept { return mShared; }
    MessagePopup* GetMessagePopup() const noexcept { return mMessagePopup; }

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    static std::vector<std::string> AllRoleNames(const std::vector<std::string>& roleNames);
    void WriteLeaf(const MCBTreeNode& leaf, bool selected);
    /// GetOrCreateList for the browser's own steps: a column that cannot be made is logged and
    /// gives null, so that a key or a click never throws into the event loop.
    MCBBrowserListContainer* ColumnAt(std::size_t index);
    MCBBrowserListContainer* ExistingColumn(std::size_t index) const noexcept;
    std::unique_ptr<IMCBBrowserItem> MakeColumnItemTemplate(const IMCBBrowserItem& source, const std::string& text);
    void LoadTemplatesAndColumns();
    /// Brings the row to about the middle of its column.
    void CentreRow(MCBBrowserListContainer& column, std::size_t row);
    void MoveViewTo(int x);
    void timerCallback() override;
    void WriteParam(int role, const std::string& text);
    bool IsShowingForSteps() const;
    bool IsOnScreen() const { return mOnScreenCheck ? mOnScreenCheck(*this) : isShowing(); }

    MCBBrowserAttributes mAttributes;
    DeclarativeUI::SShared& mShared;
    bool mLegacyActive = false;
    bool mKeyboardEnabled = true;
    std::unique_ptr<MCBTreeNode> mRoot;
    MCBTreeNode* mSelected = nullptr;
    MCBTreeNode* mPreSelected = nullptr;
    std::size_t mCurrentColumn = 0;
    std::map<std::string, std::unique_ptr<TextSignal>, std::less<>> mEmitters;
    Listener* mListener = nullptr;
    MCBNodeFilter mNodeFilter;
    UniformIndex mUniformIndex;
    MessagePopup* mMessagePopup = nullptr;
    OnScreenCheck mOnScreenCheck;
    bool mListensToRoot = false;
    std::shared_ptr<MCBBrowserListContainer> mListTemplate;
    std::shared_ptr<IMCBBrowserItem> mDefaultItemTemplate;
    std::shared_ptr<MCBSeparator> mSeparatorTemplate;
    DeclarativeUI::SmartComponent* mListContainer = nullptr;
    ZoomableComponent* mZoomable = nullptr;
    std::vector<MCBBrowserListContainer*> mColumns;
    std::vector<MCBBrowserListContainer*> mPendingRemovals;
    /// Columns made while there is no list container to own them.
    std::vector<std::unique_ptr<MCBBrowserListContainer>> mOwnedColumns;
    std::uint32_t mEasingType = 0;
    bool mAnimating = false;
    int mScrollStart = 0;
    int mScrollTarget = 0;
    std::int64_t mScrollStartNs = 0;
    std::int64_t mScrollEndNs = 0;
    /// Counts the builds of the tree, so that a late confirmation never reaches a node of an
    /// earlier tree.
    std::uint64_t mTreeGeneration = 0;
};

} // namespace Corvane::JuceCorvaneLib
