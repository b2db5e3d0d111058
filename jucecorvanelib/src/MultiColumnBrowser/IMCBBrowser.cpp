#include "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"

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
        // Kept inside 0 .. 60 s: the end time of the scroll is computed from it.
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
    for (const char* signal : {kParentItemNameChanged, kFirstColumnItemNameChanged, kItemNameChanged, kItemPathChanged})
        mEmitters.emplace(signal, nullptr);
    setWantsKeyboardFocus(true);
}

IMCBBrowser::~IMCBBrowser()
{
    if (mListenedRoot)
        mListenedRoot->RemoveListener(this);
}

MCBTreeNode* IMCBBrowser::GetMarkedNode() const noexcept
{
    return mAttributes.mPreSelection ? mPreSelected : mSelected;
}

// ---- tree ----------------------------------------------------------------------------------------

void IMCBBrowser::BuildDataTree()
{
    mRoot = CreateDataTree();
    if (mRoot)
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
    if (mSelected)
        mCurrentColumn = mSelected->GetLevel();
}

void IMCBBrowser::SelectDefaultNode()
{
    mSelected = GetDefaultNode();
    if (mAttributes.mPreSelection)
        mPreSelected = mSelected;
    if (mSelected)
        mCurrentColumn = mSelected->GetLevel();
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
    if (!node->GetIndexInParent())
        return;
    // Showing the node marks it: with pre-selection on a selection is pre-selected as well.
    if (mAttributes.mPreSelection || preselect)
        mPreSelected = node;
    if (!preselect)
    {
        mSelected = node;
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
    if (!target)
        return false;
    SelectNode(target, preselect, true);
    return true;
}

bool IMCBBrowser::GoBack(bool preselect)
{
    MCBTreeNode* marked = GetMarkedNode();
    if (!marked || !marked->GetParent() || !marked->GetIndexInParent() || mCurrentColumn == 0)
        return false;
    MCBTreeNode* parent = marked->GetParent();
    if (!parent->GetParent())
        return false;
    SelectNode(parent, preselect, false);
    return true;
}

bool IMCBBrowser::GoForward(bool preselect)
{
    MCBTreeNode* marked = GetMarkedNode();
    if (!marked || marked->IsLeaf())
        return false;
    if (MCBTreeNode* first = marked->GetChildByIndex(0))
        SelectNode(first, preselect, false);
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
    return mAttributes.mPreSelection && isShowing() && !mAttributes.mSelectOnClick;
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
    // The popup outlives a rebuild of the tree: the node is looked up again by its place.
    const std::vector<std::size_t> path = node->GetIndexPath();
    juce::Component::SafePointer<juce::Component> alive(this);
    mMessagePopup->SetButton(
        0, "Ok", true,
        [this, alive, path] {
            if (!alive || !mRoot)
                return true;
            MCBTreeNode* found = mRoot.get();
            for (std::size_t index : path)
                if (found)
                    found = found->GetChildByIndex(index);
            if (found && found != mRoot.get())
                RemoveNode(found);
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
    if (IsStrictAncestor(*node, mSelected))
        mSelected = nullptr;
    if (!DeleteNodeContent(*node))
        return false;
    if (node == mSelected)
    {
        const bool more = node->GetParent()->GetChildren().size() > 1;
        Navigate(more ? 1 : -1, false, more, false);
        if (mSelected == node)
            mSelected = nullptr;
    }
    if (mPreSelected == node || IsStrictAncestor(*node, mPreSelected))
        mPreSelected = mSelected;
    MCBTreeNode* parent = node->GetParent();
    node->ClearChildren();
    if (node->GetIndexInParent())
        parent->RemoveChildAt(*node->GetIndexInParent());
    if (mAttributes.mPreSelection && !mPreSelected)
        mPreSelected = mSelected;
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
    BuildDataTree();
    SelectDefaultNode();
}

void IMCBBrowser::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    mMessagePopup = mShared.GetRequiredComponentAs<MessagePopup>("MessagePopup", "", "");
    if (mShared.mRootComponent && !mListenedRoot)
    {
        mListenedRoot = mShared.mRootComponent;
        mListenedRoot->AddListener(this);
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
