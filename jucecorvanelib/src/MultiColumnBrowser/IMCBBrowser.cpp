#include "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBSeparator.h"
#include "jucecorvanelib/src/actions/ActionClock.h"
#include "jucecorvanelib/src/actions/Easing.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/widgets/decorators/Flex.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kParentItemNameChanged = "ParentItemNameChanged";
constexpr const char* kFirstColumnItemNameChanged = "FirstColumnItemNameChanged";
constexpr const char* kItemNameChanged = "ItemNameChanged";
constexpr const char* kItemPathChanged = "ItemPathChanged";
constexpr const char* kLocation = "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser";
constexpr int kScrollTimerMs = 20;

// The element's descendants, depth first in declaration order.
void CollectDescendants(DeclarativeUI::SmartComponent& parent, std::vector<DeclarativeUI::SmartComponent*>& out)
{
    std::vector<DeclarativeUI::SmartComponent*> children;
    parent.CollectDeclaredChildren(children);
    for (DeclarativeUI::SmartComponent* child : children)
    {
        out.push_back(child);
        CollectDescendants(*child, out);
    }
}

const std::vector<std::string>& BaseRoleNames()
{
    static const std::vector<std::string> names{"selected-item", "pre-selected-item", "selected-item-name",
                                                "pre-selected-item-name", "legacy-activated"};
    return names;
}

std::size_t DefaultUniformIndex(std::size_t count)
{
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
}

bool IsStrictAncestor(const MCBTreeNode& ancestor, const MCBTreeNode* node)
{
    for (const MCBTreeNode* above = node ? node->GetParent() : nullptr; above; above = above->GetParent())
        if (above == &ancestor)
            return true;
    return false;
}

} // namespace

DeclarativeUI::ParamListInfo ReadMCBRoleParams(const XmlNode* element, const std::string& name,
                                            DeclarativeUI::SShared& shared, const std::vector<std::string>& roles)
{
    DeclarativeUI::ParamListInfo info;
    info.mRoleNames = roles;
    const XmlNode* style = shared.GetStyleNode(element);
    for (const std::string& role : roles)
    {
        const XmlAttribute* attribute = FindAttribute(role, element, style);
        if (attribute == nullptr)
            continue;
        const std::string text = shared.ExpandConstants(AttributeText(attribute));
        info.mParamKeys.push_back(role);
        info.mParamIds.push_back(DeclarativeUI::ResolveParamId(name, shared, text, false));
    }
    return info;
}

MCBBrowserAttributes MCBBrowserAttributes::Read(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    MCBBrowserAttributes a;
    const XmlNode* style = shared.GetStyleNode(element);
    const auto text = [&](const char* name, const std::string& fallback = {}) {
        return GetStringAttributeOrDefault(name, element, style, fallback);
    };
    const auto expanded = [&](const char* name, const std::string& fallback = {}) {
        return shared.GetAttribute(name, element, style, fallback);
    };
    const auto flag = [&](const char* name, bool fallback) {
        const XmlAttribute* attribute = FindAttribute(name, element, style);
        return attribute ? GetBoolAttribute(attribute, XmlName(element)) : fallback;
    };

    a.mDefaultItem = text("default-item");
    a.mUseBrowsingRotation = flag("use-browsing-rotation", false);
    a.mPreSelection = flag("pre-selection", true);
    a.mCloseOnClick = flag("close-on-click", true);
    a.mCloseOnDoubleClick = flag("close-on-double-click", true);
    a.mCloseOnReturn = flag("close-on-return", true);
    a.mCloseOnEscape = flag("close-on-escape", true);
    a.mUsesFactoryUserPath = flag("uses-factory-user-path", true);
    a.mDefaultIsFactory = flag("default-is-factory", true);
    a.mNotifyParamChange = flag("notify-param-change", true);
    a.mSelectOnClick = flag("select-on-click", true);
    a.mZoomableComponent = expanded("zoomable-component");
    a.mListContainer = expanded("list-container");
    a.mListTemplate = expanded("list-template");
    a.mItemTemplate = expanded("item-template");
    a.mSeparatorTemplate = expanded("separator-template");
    if (const std::optional<double> duration = GetExpressionAttribute("animation-duration-ms", element, style))
    {
        // Negative or not a number scrolls at once; the top keeps the scroll's end time, in
        // nanoseconds on a signed 64-bit clock, from overflowing.
        const double clamped = std::clamp(std::isnan(*duration) ? 0.0 : *duration, 0.0,
                                          static_cast<double>(kMaxAnimationMs));
        a.mAnimationDurationMs = static_cast<std::uint64_t>(clamped);
    }
    a.mEasing = expanded("easing", "InQuad");
    a.mLeafIconText = expanded("leaf-icon-text");
    a.mLeafIconTextActive = expanded("leaf-icon-text-active");
    a.mNodeIconText = expanded("node-icon-text");
    a.mNodeIconTextActive = expanded("node-icon-text-active");

    a.mRandomRestrictionFile = text("random-restriction-file");
    a.mShaping.mMergeDelimiter = text("merge-similar-node-delimiter");
    a.mShaping.mReorderFile = expanded("reorder-file");
    a.mShaping.mUnlistedContentFile = text("reorder-unlisted-content");
    if (!a.mShaping.mUnlistedContentFile.empty())
        a.mShaping.mUnlistedContentCategory =
            GetStringAttribute("unlisted-content-category", element, style, std::string());
    a.mShaping.mRegroupFile = text("regroup-and-rename-file");
    a.mShaping.mDummyItem = text("dummy-item");
    return a;
}

std::vector<std::string> IMCBBrowser::AllRoleNames(const std::vector<std::string>& roleNames)
{
    std::vector<std::string> names = BaseRoleNames();
    names.insert(names.end(), roleNames.begin(), roleNames.end());
    return names;
}

IMCBBrowser::IMCBBrowser(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                         const std::vector<std::string>& roleNames)
    : SmartComponent(name), ISmartComponentListener(name),
      IViewControlledWithParamList(shared.mParameterControllerGenerator, this,
                                   ReadMCBRoleParams(element, name, shared, AllRoleNames(roleNames))),
      mAttributes(MCBBrowserAttributes::Read(element, shared)), mShared(shared), mUniformIndex(&DefaultUniformIndex)
{
    mEasingType = EasingFromString(mAttributes.mEasing);
    for (const char* signal : {kParentItemNameChanged, kFirstColumnItemNameChanged, kItemNameChanged, kItemPathChanged})
        mEmitters.emplace(signal, nullptr);
    setWantsKeyboardFocus(true);
}

IMCBBrowser::IMCBBrowser(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                         DeclarativeUI::ParamListInfo&& params)
    : SmartComponent(name), ISmartComponentListener(name),
      IViewControlledWithParamList(shared.mParameterControllerGenerator, this,
                                   DeclarativeUI::WithRoleNames(std::move(params), BaseRoleNames())),
      mAttributes(MCBBrowserAttributes::Read(element, shared)), mShared(shared), mUniformIndex(&DefaultUniformIndex)
{
    mEasingType = EasingFromString(mAttributes.mEasing);
    for (const char* signal : {kParentItemNameChanged, kFirstColumnItemNameChanged, kItemNameChanged, kItemPathChanged})
        mEmitters.emplace(signal, nullptr);
    setWantsKeyboardFocus(true);
}

IMCBBrowser::~IMCBBrowser()
{
    stopTimer();
}

MCBTreeNode* IMCBBrowser::GetMarkedNode() const noexcept
{
    return mAttributes.mPreSelection ? mPreSelected : mSelected;
}

// ---- tree ----------------------------------------------------------------------------------------

void IMCBBrowser::BuildDataTree()
{
    std::unique_ptr<MCBTreeNode> built = CreateDataTree();
    if (!built)
    {
        // The variant could not build a tree: the previous one, if any, stays.
        return;
    }
    ++mTreeGeneration;
    // The selections point into the tree that goes.
    mSelected = nullptr;
    mPreSelected = nullptr;
    mRoot = std::move(built);
    ReshapeTree(*mRoot, mAttributes.mShaping, mLegacyActive, mNodeFilter);
    OnDataTreeBuilt();
}

void IMCBBrowser::RefreshData()
{
    mSelected = nullptr;
    mPreSelected = nullptr;
    mRoot.reset();
    BuildDataTree();
    SelectDefaultNode();
    if (!mSelected)
    {
        FlushRemovedLists();
        return;
    }
    mCurrentColumn = mSelected->GetLevel();
    RefreshColumns();
}

void IMCBBrowser::SelectDefaultNode()
{
    mSelected = GetDefaultNode();
    if (mAttributes.mPreSelection)
        mPreSelected = mSelected;
    if (!mSelected)
        return;
    mCurrentColumn = mSelected->GetLevel();
    TruncateColumns(mSelected->GetLevel() + (mSelected->IsLeaf() ? 1 : 2));
}

// ---- columns -------------------------------------------------------------------------------------

MCBBrowserListContainer* IMCBBrowser::ExistingColumn(std::size_t index) const noexcept
{
    return index < mColumns.size() ? mColumns[index] : nullptr;
}

std::unique_ptr<IMCBBrowserItem> IMCBBrowser::MakeColumnItemTemplate(const IMCBBrowserItem& source,
                                                                     const std::string& text)
{
    std::unique_ptr<IMCBBrowserItem> item = source.Clone(text);
    item->SetFactory(false);
    item->InitFromTemplate(source, -1, 0, 0);
    item->UpdateAfterChildrenLoading();
    return item;
}

MCBBrowserListContainer& IMCBBrowser::GetOrCreateList(std::size_t index)
{
    if (MCBBrowserListContainer* existing = ExistingColumn(index))
    {
        // A fixed column dropped earlier and asked for again is no longer dropped: the next
        // flush leaves it in view.
        mPendingRemovals.erase(std::remove(mPendingRemovals.begin(), mPendingRemovals.end(), existing),
                               mPendingRemovals.end());
        return *existing;
    }
    const std::string requested = "New list for index " + std::to_string(index) + " requested, but there is no ";
    if (!mListTemplate)
        throw CException(requested + "list template (see attribute \"list-template\")", kLocation, __LINE__);
    if (!mDefaultItemTemplate)
        throw CException(requested + "item template (see attribute \"item-template\")", kLocation, __LINE__);
    if (mListContainer)
        FlushRemovedLists();
    while (mColumns.size() <= index)
    {
        std::unique_ptr<MCBBrowserListContainer> column = mListTemplate->CloneList("List #" + std::to_string(index));
        column->SetBrowser(this);
        column->SetColumnIndex(mColumns.size());
        column->UpdateAfterChildrenLoading();
        column->SetItemTemplate(MakeColumnItemTemplate(*mDefaultItemTemplate, "tmp"));
        column->SetItemCount(0);
        MCBBrowserListContainer* raw = column.get();
        if (mListContainer)
        {
            mListContainer->addAndMakeVisible(raw);
            mListContainer->AddChild(column.release());
            mListContainer->UpdateAfterChildrenLoading();
            mListContainer->RefreshLayout();
            if (mZoomable)
                mZoomable->RefreshLayout();
        }
        else
            mOwnedColumns.push_back(std::move(column));
        mColumns.push_back(raw);
    }
    return *mColumns[index];
}

MCBBrowserListContainer* IMCBBrowser::ColumnAt(std::size_t index)
{
    try
    {
        return &GetOrCreateList(index);
    }
    catch (const CException& error)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Browser ", getName().toStdString(), ": ", error.what());
        return nullptr;
    }
}

void IMCBBrowser::TruncateColumns(std::size_t count)
{
    for (std::size_t i = count; i < mColumns.size(); ++i)
        if (std::find(mPendingRemovals.begin(), mPendingRemovals.end(), mColumns[i]) == mPendingRemovals.end())
            mPendingRemovals.push_back(mColumns[i]);
    std::size_t target = count;
    if (count < mColumns.size() && mListTemplate)
    {
        mColumns.resize(count);
        target = count == 0 ? 0 : count - 1;
    }
    ScrollToColumn(target);
}

void IMCBBrowser::FlushRemovedLists()
{
    if (mPendingRemovals.empty())
        return;
    std::vector<MCBBrowserListContainer*> pending;
    pending.swap(mPendingRemovals);
    for (MCBBrowserListContainer* column : pending)
    {
        // A fixed column (still in the column vector, which never shrinks without a list
        // template) stays in the list container, hidden until it is filled again; a made one goes.
        if (std::find(mColumns.begin(), mColumns.end(), column) != mColumns.end())
        {
            column->setVisible(false);
            continue;
        }
        const auto owned = std::find_if(mOwnedColumns.begin(), mOwnedColumns.end(),
                                        [column](const auto& c) { return c.get() == column; });
        if (owned != mOwnedColumns.end())
        {
            mOwnedColumns.erase(owned);
            continue;
        }
        if (mListContainer && column->getParentComponent() == mListContainer)
        {
            mListContainer->removeChildComponent(column);
            mListContainer->DeleteChild(column);
        }
    }
    if (mListContainer)
        mListContainer->RefreshLayout();
}

void IMCBBrowser::MoveViewTo(int x)
{
    if (!mZoomable)
        return;
    CorvaneViewport& viewport = mZoomable->GetViewport();
    viewport.setViewPosition(x, viewport.getViewPositionY());
}

void IMCBBrowser::ScrollToColumn(std::size_t index)
{
    if (index == mColumns.size() && index > 0)
        index = mColumns.size() - 1;
    MCBBrowserListContainer* column = ExistingColumn(index);
    if (!column || !mZoomable)
        return;
    const int width = mZoomable->getWidth();
    const int left = column->getX();
    int right = column->getRight();
    if (MCBBrowserListContainer* next = ExistingColumn(index + 1); next && next->isVisible() && next->GetItemCount() > 0)
        right = next->getRight();
    const int target = std::max(0, std::min(right - width, left));
    if (mAttributes.mAnimationDurationMs == 0)
    {
        MoveViewTo(target);
        return;
    }
    mScrollTarget = target;
    if (mAnimating)
        return;
    mScrollStart = mZoomable->GetViewport().getViewPositionX();
    mScrollStartNs = ActionClock::NowNs();
    mScrollEndNs = mScrollStartNs + static_cast<std::int64_t>(mAttributes.mAnimationDurationMs) * 1000000;
    mAnimating = true;
    startTimer(kScrollTimerMs);
}

void IMCBBrowser::timerCallback()
{
    StepScrollAnimation();
}

void IMCBBrowser::StepScrollAnimation()
{
    if (!mAnimating)
        return;
    const std::int64_t now = ActionClock::NowNs();
    if (now > mScrollEndNs)
    {
        mAnimating = false;
        MoveViewTo(mScrollTarget);
        stopTimer();
        if (mListContainer)
            FlushRemovedLists();
        return;
    }
    if (now < mScrollStartNs)
        return;
    const double progress = static_cast<double>(now - mScrollStartNs) / 1.0e6 /
                            static_cast<double>(mAttributes.mAnimationDurationMs);
    const float eased = ApplyEasing(static_cast<float>(progress), mEasingType);
    MoveViewTo(static_cast<int>(std::floor(mScrollStart + eased * static_cast<float>(mScrollTarget - mScrollStart))));
}

void IMCBBrowser::CentreRow(MCBBrowserListContainer& column, std::size_t row)
{
    IMCBBrowserItem* item = column.GetItem(row);
    if (!item)
        return;
    const int step = column.GetItemHeight() + column.GetSeparatorHeight();
    const int rows = step > 0 ? column.getHeight() / step : 1;
    const int y = item->getY() + (std::max(1, rows) / 2 + 1) * step;
    column.AutoScroll(0, y, 0, std::max(1, column.GetViewportElement() ? column.GetViewportElement()->getHeight() : 1));
}

void IMCBBrowser::RefreshColumns()
{
    if (!IsOnScreen())
        return;
    if (!mRoot || !mSelected)
    {
        TruncateColumns(0);
    }
    else
    {
        const std::vector<std::size_t> path = mSelected->GetIndexPath();
        MCBTreeNode* parent = mRoot.get();
        for (std::size_t depth = 0; depth < path.size() && parent; ++depth)
        {
            MCBBrowserListContainer* column = ColumnAt(depth);
            if (!column)
                break;
            column->SetItemCount(parent->GetChildren().size());
            column->SetSelectedIndex(path[depth], true);
            CentreRow(*column, path[depth]);
            column->repaint();
            column->SetPreSelectedIndex(path[depth]);
            parent = parent->GetChildByIndex(path[depth]);
        }
    }
    for (MCBBrowserListContainer* column : mColumns)
        column->RepaintItems();
}

void IMCBBrowser::ShowNode(MCBTreeNode* node, bool preselect)
{
    if (!node || !node->GetIndexInParent())
        return;
    const std::size_t depth = node->GetLevel();
    const std::size_t row = *node->GetIndexInParent();
    MCBTreeNode* first = node->IsLeaf() ? nullptr : node->GetChildByIndex(0);
    MCBBrowserListContainer* column = ColumnAt(depth);
    if (!mAttributes.mPreSelection && !preselect)
    {
        mSelected = node;
        if (column)
        {
            column->SetSelectedIndex(row, true);
            column->RepaintItems();
        }
    }
    else
    {
        mPreSelected = node;
        if (column)
            column->SetPreSelectedIndex(row);
    }
    if (node->IsLeaf())
        TruncateColumns(depth + 1);
    else if (first)
    {
        if (MCBBrowserListContainer* next = ColumnAt(depth + 1))
        {
            next->SetItemCount(node->GetChildren().size());
            next->RepaintItems();
            if (mSelected && IsStrictAncestor(*node, mSelected))
            {
                // The row of the selected path's child of this node, however deep the selection.
                const MCBTreeNode* child = mSelected;
                while (child->GetParent() != node)
                    child = child->GetParent();
                if (child->GetIndexInParent())
                    next->SetSelectedIndex(*child->GetIndexInParent(), false);
            }
        }
        if (first->IsLeaf())
            TruncateColumns(depth + 2);
    }
    else
        TruncateColumns(depth + 2);
    if (MCBTreeNode* marked = GetMarkedNode())
        mCurrentColumn = marked->GetLevel();
}

void IMCBBrowser::SetItemsActiveBackgroundColour(juce::Colour colour)
{
    if (mListTemplate && mListTemplate->GetItemTemplate())
        mListTemplate->SetItemsActiveBackgroundColour(colour);
    if (mDefaultItemTemplate)
        mDefaultItemTemplate->SetActiveBackgroundColour(colour);
    for (MCBBrowserListContainer* column : mColumns)
    {
        column->SetItemsActiveBackgroundColour(colour);
        column->repaint();
    }
}

MCBTreeNode* IMCBBrowser::FindNode(std::size_t column, std::int64_t row)
{
    if (!mRoot || row < 0)
        return nullptr;
    const MCBTreeNode* marked = GetMarkedNode();
    const std::vector<std::size_t> path = marked ? marked->GetIndexPath() : std::vector<std::size_t>();
    MCBTreeNode* node = mRoot.get();
    for (std::size_t depth = 0; depth < column; ++depth)
    {
        if (depth >= path.size() || node->IsLeaf())
            return nullptr;
        node = node->GetChildByIndex(path[depth]);
        if (!node)
            return nullptr;
    }
    if (node->IsLeaf())
        return nullptr;
    return node->GetChildByIndex(static_cast<std::size_t>(row));
}

MCBItemInfo IMCBBrowser::GetItemInfo(std::size_t column, std::int64_t row)
{
    MCBItemInfo info;
    if (const MCBTreeNode* node = FindNode(column, row))
    {
        info.isFactory = node->IsFactory();
        info.isLeaf = node->IsLeaf();
        info.isDeletable = true;
        info.name = node->GetDisplayName();
    }
    return info;
}

// ---- marking -------------------------------------------------------------------------------------

void IMCBBrowser::WriteParam(int role, const std::string& text)
{
    const std::int32_t id = GetRoleParamIds()[static_cast<std::size_t>(role)];
    if (id < 0)
        return;
    GetPressEditScope().Edit(id, [&] {
        SetParamData(id, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), true);
    });
}

void IMCBBrowser::WriteLeaf(const MCBTreeNode& leaf, bool selected)
{
    const std::string path = leaf.IsDummyItem() ? std::string() : leaf.GetFullPath(false);
    const std::string name = leaf.IsDummyItem() ? std::string() : leaf.GetDisplayName();
    WriteParam(selected ? kSelectedItem : kPreSelectedItem, path);
    WriteParam(selected ? kSelectedItemName : kPreSelectedItemName, name);
}

void IMCBBrowser::SelectNode(MCBTreeNode* node, bool preselect, bool)
{
    if (!node)
        return;
    const std::size_t depth = node->GetLevel();
    MCBBrowserListContainer* column = ColumnAt(depth);
    ShowNode(node, preselect);
    TruncateColumns(depth + (node->IsLeaf() || node->GetChildren().empty() ? 1 : 2));
    if (!node->GetIndexInParent())
        return;
    const std::size_t row = *node->GetIndexInParent();
    if (preselect)
    {
        mPreSelected = node;
        if (column && column->GetItem(row))
        {
            column->AutoScroll(0, column->GetItem(row)->getY(), 0,
                               std::max(1, column->GetViewportElement() ? column->GetViewportElement()->getHeight() : 1));
            column->SetPreSelectedIndex(row);
        }
    }
    else
    {
        mSelected = node;
        if (column)
            column->SetSelectedIndex(row, true);
        if (node->IsLeaf())
        {
            const std::string name = node->GetDisplayName();
            if (MCBTreeNode* parent = node->GetParent())
            {
                EmitBrowserSignal(kParentItemNameChanged, parent->GetDisplayName());
                MCBTreeNode* top = node->GetTopLevelAncestor();
                EmitBrowserSignal(kFirstColumnItemNameChanged, top ? top->GetDisplayName() : name);
            }
            EmitBrowserSignal(kItemNameChanged, name);
            EmitBrowserSignal(kItemPathChanged, node->GetFullPath(false));
        }
    }
    if (mAttributes.mNotifyParamChange && node->IsLeaf())
        WriteLeaf(*node, !preselect);
    if (!preselect && node->GetParent() && node->GetParent() != mRoot.get() && mSelected)
    {
        const std::vector<std::size_t> path = mSelected->GetIndexPath();
        for (std::size_t i = 0; i < path.size() && i < mColumns.size(); ++i)
            mColumns[i]->SetSelectedIndex(path[i], false);
    }
    for (MCBBrowserListContainer* shown : mColumns)
        shown->RepaintItems();
    mCurrentColumn = node->GetLevel();
}

void IMCBBrowser::EmitBrowserSignal(const std::string& name, const std::string& text)
{
    const auto found = mEmitters.find(name);
    if (found == mEmitters.end())
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Signal not found for browser ", getName().toStdString(), " : ",
                                name);
        return;
    }
    if (found->second)
        (*found->second)(text);
    if (mListener)
        mListener->OnBrowserSignal(*this, name, text);
}

// ---- navigation and validation -------------------------------------------------------------------

bool IMCBBrowser::Navigate(int steps, bool preselect, bool rotate, bool toLeaf)
{
    MCBTreeNode* start = preselect ? mPreSelected : mSelected;
    if (!start)
        return false;
    MCBTreeNode* target = MCBTreeNode::NavigateInColumn(start, static_cast<std::size_t>(std::abs(steps)),
                                                        steps >= 0 ? 1 : -1,
                                                        mAttributes.mUseBrowsingRotation || rotate, toLeaf);
    if (!target || !target->GetIndexInParent())
        return false;
    const std::vector<std::size_t> startPath = start->GetIndexPath();
    const std::vector<std::size_t> targetPath = target->GetIndexPath();
    const std::size_t startIndex = start->GetIndexInParent().value_or(0);
    if (start->GetParent() != target->GetParent())
    {
        // Every column along the target's path shows the target's ancestors' children.
        MCBTreeNode* ancestor = mRoot.get();
        for (std::size_t i = 0; i < targetPath.size() && ancestor; ++i)
        {
            MCBBrowserListContainer* column = ColumnAt(i);
            if (!column)
                break;
            column->SetItemCount(ancestor->GetChildren().size());
            MCBTreeNode* at = ancestor->GetChildByIndex(targetPath[i]);
            if (at && at != target)
                ShowNode(at, false);
            const bool up = (i < startPath.size() && targetPath[i] < startPath[i]) ||
                            startPath.size() <= targetPath.size();
            column->ScrollToPreSelected(false, up);
            column->RepaintItems();
            if (mSelected && mSelected->GetParent() == ancestor && mSelected->GetIndexInParent())
                column->SetSelectedIndex(*mSelected->GetIndexInParent(), false);
            ancestor = at;
        }
        TruncateColumns(targetPath.size());
    }
    mCurrentColumn = target->GetLevel();
    SelectNode(target, preselect, true);
    if (MCBBrowserListContainer* column = ExistingColumn(target->GetLevel()))
        column->ScrollToPreSelected(false, *target->GetIndexInParent() < startIndex);
    // The first entries below the target are shown down to a leaf.
    std::size_t last = target->GetLevel();
    for (MCBTreeNode* node = target; node && !node->IsLeaf();)
    {
        MCBTreeNode* first = node->GetChildByIndex(0);
        if (!first)
            break;
        MCBBrowserListContainer* column = ColumnAt(first->GetLevel());
        if (!column)
            break;
        column->SetItemCount(node->GetChildren().size());
        if (mSelected && first->GetParent() == mSelected->GetParent() && mSelected->GetIndexInParent())
            column->SetSelectedIndex(*mSelected->GetIndexInParent(), !preselect);
        last = first->GetLevel();
        node = first;
    }
    TruncateColumns(last + 1);
    return true;
}

bool IMCBBrowser::GoBack(bool preselect)
{
    MCBTreeNode* marked = GetMarkedNode();
    if (!marked || !marked->GetParent() || !marked->GetIndexInParent() || mCurrentColumn == 0)
        return false;
    MCBBrowserListContainer* current = ExistingColumn(mCurrentColumn);
    MCBBrowserListContainer* previous = ExistingColumn(mCurrentColumn - 1);
    if (!current || !previous)
        return false;
    if (IMCBBrowserItem* item = current->GetItem(*marked->GetIndexInParent()); item && current->GetItemTemplate())
        item->ApplyVisualState(*current->GetItemTemplate(), IMCBBrowserItem::kNormal);
    current->setWantsKeyboardFocus(false);
    SelectNode(marked->GetParent(), preselect, false);
    if (MCBBrowserListContainer* now = ExistingColumn(mCurrentColumn))
    {
        now->setWantsKeyboardFocus(true);
        if (now->isShowing())
            now->grabKeyboardFocus();
    }
    return true;
}

bool IMCBBrowser::GoForward(bool preselect)
{
    MCBTreeNode* marked = GetMarkedNode();
    if (!marked || marked->IsLeaf() || mCurrentColumn + 1 >= mColumns.size() ||
        marked->GetLevel() >= mColumns.size() - 1)
        return false;
    if (MCBBrowserListContainer* current = ExistingColumn(mCurrentColumn))
        current->setWantsKeyboardFocus(false);
    if (MCBTreeNode* first = marked->GetChildByIndex(0))
        SelectNode(first, preselect, false);
    if (MCBBrowserListContainer* now = ExistingColumn(mCurrentColumn))
    {
        now->setWantsKeyboardFocus(true);
        if (now->isShowing())
            now->grabKeyboardFocus();
        if (now->GetPreSelectedIndex() != MCBBrowserListContainer::kNone)
            CentreRow(*now, now->GetPreSelectedIndex());
    }
    return true;
}

void IMCBBrowser::ValidateMarked()
{
    if (mAttributes.mPreSelection)
    {
        if (mPreSelected && mPreSelected->IsLeaf())
        {
            mSelected = mPreSelected;
            SelectNode(mSelected, false, false);
        }
    }
    else if (mSelected && mSelected->IsLeaf())
        SelectNode(mSelected, false, false);
}

void IMCBBrowser::Validate()
{
    if (!mPreSelected || !mPreSelected->IsLeaf())
    {
        GoForward(true);
        return;
    }
    ValidateMarked();
}

bool IMCBBrowser::OnItemClicked(std::size_t column, std::int64_t row)
{
    MCBTreeNode* marked = GetMarkedNode();
    if (!marked || !mRoot || row < 0)
        return false;
    const std::vector<std::size_t> before = marked->GetIndexPath();

    // The parent of the clicked column: along the marked path, then through first children.
    MCBTreeNode* parent = mRoot.get();
    for (std::size_t depth = 0; depth < column && parent; ++depth)
        parent = depth < before.size() ? parent->GetChildByIndex(before[depth]) : parent->GetChildByIndex(0);
    MCBTreeNode* clicked = parent ? parent->GetChildByIndex(static_cast<std::size_t>(row)) : nullptr;
    if (!clicked)
        return false;
    if ((mAttributes.mCloseOnClick || mAttributes.mSelectOnClick) && clicked->IsLeaf())
        SelectNode(clicked, false, false);
    else
        SelectNode(clicked, mAttributes.mPreSelection, false);
    if (mAttributes.mSelectOnClick)
        ValidateMarked();
    MCBTreeNode* now = GetMarkedNode();
    if (mAttributes.mCloseOnClick && now && now->IsLeaf())
        CloseComponent();
    return !now || now->GetIndexPath() != before;
}

void IMCBBrowser::OnItemDoubleClicked(bool close)
{
    ValidateMarked();
    if (close && mAttributes.mCloseOnDoubleClick
        && (!mAttributes.mPreSelection || (mPreSelected && mPreSelected->IsLeaf())))
        CloseComponent();
}

void IMCBBrowser::SelectRandomLeaf()
{
    if (!GetMarkedNode() || !mRoot)
        return;
    std::vector<MCBTreeNode*> candidates;
    if (!mAttributes.mRandomRestrictionFile.empty() && mSelected)
    {
        const MCBTreeNode* top = mSelected->GetTopLevelAncestor();
        const std::string current = top ? std::string(top->GetName()) : std::string();
        for (const std::vector<std::string>& group :
             ReadRandomRestriction(MCBRuleFilePath(mAttributes.mRandomRestrictionFile)))
        {
            if (std::find(group.begin(), group.end(), current) == group.end())
                continue;
            for (const std::string& name : group)
                if (MCBTreeNode* entry = mRoot->GetChildByName(name))
                    candidates.push_back(entry);
        }
    }
    if (candidates.empty())
        candidates.push_back(mRoot.get());
    const std::vector<MCBTreeNode*> leaves = MCBTreeNode::CollectLeavesOf(candidates);
    if (leaves.empty())
        return;
    MCBTreeNode* leaf = leaves[std::min(mUniformIndex(leaves.size()), leaves.size() - 1)];
    if (mAttributes.mPreSelection)
        mPreSelected = leaf;
    else
        mSelected = leaf;
    ValidateMarked();
}

bool IMCBBrowser::IsShowingForSteps() const
{
    return mAttributes.mPreSelection && IsOnScreen() && !mAttributes.mSelectOnClick;
}

void IMCBBrowser::Previous() { Navigate(-1, IsShowingForSteps(), false, true); }
void IMCBBrowser::Next() { Navigate(1, IsShowingForSteps(), false, true); }
void IMCBBrowser::NavigateToPrevious() { Navigate(-1, mAttributes.mPreSelection, false, false); }
void IMCBBrowser::NavigateToNext() { Navigate(1, mAttributes.mPreSelection, false, false); }

void IMCBBrowser::Back()
{
    MCBTreeNode* marked = GetMarkedNode();
    if (marked && marked->GetParent())
        GoBack(mAttributes.mPreSelection);
}

void IMCBBrowser::ToggleVisibleBrowser()
{
    if (isVisible())
        CloseComponent();
    else
        OpenComponent();
}

// ---- removal -------------------------------------------------------------------------------------

void IMCBBrowser::AskRemoveNode(MCBTreeNode* node)
{
    if (!node || !mMessagePopup)
        return;
    mMessagePopup->SetType(DeclarativeUI::IMessagePopup::kDelete);
    mMessagePopup->SetMessage("Are you sure you want to remove this file ?");
    // The answer may come after the browser or its tree went away: a rebuilt tree no longer
    // holds the node, so nothing is removed then.
    juce::Component::SafePointer<juce::Component> alive(this);
    const std::uint64_t generation = mTreeGeneration;
    mMessagePopup->SetButton(
        0, "Ok", true,
        [this, alive, generation, node] {
            if (alive && generation == mTreeGeneration)
                RemoveNode(node);
            return true;
        },
        true);
    mMessagePopup->SetButton(1, "Cancel", true, {}, true);
    mMessagePopup->OpenPopup();
}

bool IMCBBrowser::RemoveNode(MCBTreeNode* node)
{
    if (!node || !node->GetParent())
        return false;
    // A selection inside the node is forgotten first; a refusal then leaves the tree as it is.
    if (IsStrictAncestor(*node, mSelected))
        mSelected = nullptr;
    if (!DeleteNodeContent(*node))
        return false;
    if (node == mSelected)
    {
        MCBBrowserListContainer* column = ExistingColumn(node->GetLevel());
        if (column)
        {
            const bool more = column->GetItemCount() > 1;
            Navigate(more ? 1 : -1, false, more, false);
        }
        if (!column || mSelected == node)
            mSelected = nullptr;
    }
    MCBTreeNode* parent = node->GetParent();
    node->ClearChildren();
    if (node->GetIndexInParent())
        parent->RemoveChildAt(*node->GetIndexInParent());
    // The tree changed: a confirmation asked about an earlier state no longer applies.
    ++mTreeGeneration;
    mPreSelected = mSelected;
    RefreshColumns();
    return true;
}

// ---- component and element -----------------------------------------------------------------------

void IMCBBrowser::mouseEnter(const juce::MouseEvent&)
{
    if (!hasKeyboardFocus(false))
        grabKeyboardFocus();
}

bool IMCBBrowser::keyPressed(const juce::KeyPress& key)
{
    if (!mKeyboardEnabled)
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        ValidateMarked();
        if (mAttributes.mCloseOnReturn)
            CloseComponent();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        if (!mAttributes.mCloseOnEscape)
            return false;
        CloseComponent();
        return true;
    }
    if (code == juce::KeyPress::leftKey)
        return GoBack(mAttributes.mPreSelection);
    if (code == juce::KeyPress::upKey)
        return Navigate(-1, mAttributes.mPreSelection, false, false);
    if (code == juce::KeyPress::rightKey)
        return GoForward(mAttributes.mPreSelection);
    if (code == juce::KeyPress::downKey)
        return Navigate(1, mAttributes.mPreSelection, false, false);
    return false;
}

void IMCBBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    LoadTemplatesAndColumns();
}

void IMCBBrowser::LoadTemplatesAndColumns()
{
    const MCBBrowserAttributes& a = mAttributes;
    if (!a.mZoomableComponent.empty())
    {
        SmartComponent* zoomable = GetRequiredChild(a.mZoomableComponent, true);
        mZoomable = dynamic_cast<ZoomableComponent*>(zoomable);
        if (!mZoomable)
            throw CException("[SmartComponent] Mandatory child " + a.mZoomableComponent +
                                 " was found but didn't have the expected type",
                             "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetRequiredChildAs", __LINE__);
    }
    mListContainer = a.mListContainer.empty() ? nullptr : GetChild(a.mListContainer, true);

    const auto detach = [this](const std::string& name, const char* what) {
        std::unique_ptr<SmartComponent> detached = DetachChild(name, true);
        if (!detached)
            throw CException(std::string("The declared ") + what + " template " + name +
                                 " could not be found !",
                             kLocation, __LINE__);
        return detached;
    };
    const auto adopt = [](std::unique_ptr<SmartComponent> detached, auto& holder) {
        using T = typename std::decay_t<decltype(holder)>::element_type;
        if (auto* typed = dynamic_cast<T*>(detached.get()))
        {
            detached.release();
            holder.reset(typed);
        }
    };
    if (!a.mItemTemplate.empty())
        adopt(detach(a.mItemTemplate, "item"), mDefaultItemTemplate);
    if (!a.mListTemplate.empty())
        adopt(detach(a.mListTemplate, "list"), mListTemplate);
    if (!a.mSeparatorTemplate.empty())
        adopt(detach(a.mSeparatorTemplate, "separator"), mSeparatorTemplate);

    std::vector<SmartComponent*> descendants;
    CollectDescendants(*this, descendants);
    mColumns.clear();
    for (SmartComponent* element : descendants)
        if (auto* column = dynamic_cast<MCBBrowserListContainer*>(element))
        {
            column->SetBrowser(this);
            column->SetColumnIndex(mColumns.size());
            mColumns.push_back(column);
        }
    mCurrentColumn = mColumns.empty() ? 0 : mColumns.size() - 1;

    BuildDataTree();
    SelectDefaultNode();

    std::vector<SmartComponent*> children;
    CollectDeclaredChildren(children);
    for (SmartComponent* child : children)
        if (auto* item = dynamic_cast<IMCBBrowserItem*>(child))
        {
            for (const std::string& listName : item->GetListNames())
                for (MCBBrowserListContainer* column : mColumns)
                    if (column->getName().toStdString() == listName)
                        column->SetItemTemplate(MakeColumnItemTemplate(*item, "Template_Item"));
            removeChildComponent(item);
        }
    for (MCBBrowserListContainer* column : mColumns)
        if (!column->GetItemTemplate())
        {
            if (!mDefaultItemTemplate)
                throw CException("List " + column->getName().toStdString() +
                                     " has no dedicated item template, and there is no default item template in browser",
                                 kLocation, __LINE__);
            column->SetItemTemplate(MakeColumnItemTemplate(*mDefaultItemTemplate, "Template_Item"));
        }
    for (SmartComponent* child : children)
        if (auto* separator = dynamic_cast<MCBSeparator*>(child))
        {
            for (const std::string& listName : separator->GetListNames())
                for (MCBBrowserListContainer* column : mColumns)
                    if (column->getName().toStdString() == listName)
                    {
                        std::unique_ptr<MCBSeparator> copy = MCBSeparator::Clone(*separator);
                        copy->Configure(*separator, MCBSeparator::kNoIndex, 0, 0, 0);
                        if (separator->IsVertical())
                            column->SetColumnSeparatorTemplate(std::move(copy));
                        else
                            column->SetSeparatorTemplate(std::move(copy));
                    }
            removeChildComponent(separator);
        }
    for (MCBBrowserListContainer* column : mColumns)
        if (!column->GetItemTemplate())
            throw CException("smartcomponent " + column->getName().toStdString() +
                                 " has no specified IMCBBrowserItem defined.",
                             kLocation, __LINE__);
}

void IMCBBrowser::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    mMessagePopup = mShared.GetRequiredComponentAs<MessagePopup>("MessagePopup", "", "");
    if (mShared.mRootComponent && !mListensToRoot)
    {
        mListensToRoot = true;
        mShared.mRootComponent->AddListener(this);
    }
}

void IMCBBrowser::OpenComponent()
{
    setVisible(true);
    RefreshData();
    if (!hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void IMCBBrowser::CloseComponent()
{
    setWantsKeyboardFocus(false);
    if (mListener)
        mListener->OnBrowserCloseRequested(*this);
    else
        setVisible(false);
}

void IMCBBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    grabKeyboardFocus();
    if (mListener)
        mListener->OnBrowserClicked(*this);
}

void IMCBBrowser::UpdateViewFromModel(std::int32_t paramId)
{
    const std::int32_t legacy = GetRoleParamIds()[kLegacyActivated];
    if (legacy < 0 || paramId != legacy || !mRoot)
        return;
    mLegacyActive = GetParameterController(legacy).GetNormalizedValue() > 0.5f;
    RefreshData();
}

bool IMCBBrowser::CreateSlot(const std::string& name)
{
    const std::map<std::string, std::function<void()>, std::less<>> voidSlots{
        {"CloseBrowser", [this] { CloseComponent(); }},
        {"OpenBrowser", [this] { OpenComponent(); }},
        {"Previous", [this] { Previous(); }},
        {"Next", [this] { Next(); }},
        {"NavigateToPrevious", [this] { NavigateToPrevious(); }},
        {"NavigateToNext", [this] { NavigateToNext(); }},
        {"Validate", [this] { Validate(); }},
        {"Back", [this] { Back(); }},
        {"ToggleVisibleBrowser", [this] { ToggleVisibleBrowser(); }},
        {"SelectRandom", [this] { SelectRandomLeaf(); }},
        {"RefreshData", [this] { RefreshData(); }},
    };
    if (const auto found = voidSlots.find(name); found != voidSlots.end())
    {
        RegisterSlot<void()>(name, found->second);
        return true;
    }
    if (name == "SetItemsBGActiveColor")
    {
        RegisterSlot<void(const std::string&)>(
            name, [this](const std::string& text) { SetItemsActiveBackgroundColour(ColourFromHexString(text)); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

bool IMCBBrowser::CreateSignal(const std::string& name)
{
    const auto found = mEmitters.find(name);
    if (found == mEmitters.end())
        return SmartComponent::CreateSignal(name);
    return RegisterOwnedSignal(name, found->second);
}

} // namespace Corvane::JuceCorvaneLib
