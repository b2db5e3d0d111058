/*
 * Shows the presets of the edited instrument as a tree of groups and leaves, and turns a chosen
 * leaf into controller filters and the model's current preset. CreateDataTree fixes the instrument
 * id and query mode that the group and filter helpers read later, so it has to run before them.
 * Leaves point into mPresets and mFilterList, so they must be gone before either list changes. The
 * top level has a fixed order: all presets, the filter results while a filter is on, then the type
 * or subtype groups. mLastGroupName carries the group of the last choice from one selection to the
 * next.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBToolbarBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

namespace
{

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

MCBToolbarBrowser::MCBToolbarBrowser(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                     IPresetManager* presetManager)
    : IMCBBrowser(element, name, shared, std::vector<std::string>{}), mPresetManager(presetManager)
{
    const XmlNode* style = shared.GetStyleNode(element);
    // Types named here are shown as their subtypes instead of as one group.
    mSubtypeTypes = SplitTypeList(shared.GetAttribute("show-subtypes-for-types", element, style, std::string()));
}

MCBToolbarBrowser::~MCBToolbarBrowser() = default;

std::unique_ptr<MCBToolbarBrowser> MCBToolbarBrowser::Create(const XmlNode* element, const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             IPresetManager* presetManager)
{
    return std::make_unique<MCBToolbarBrowser>(element, name, shared, presetManager);
}

DeclarativeUI::SmartComponent* MCBToolbarBrowser::CreateWidget(DeclarativeUI::UIBuilder& builder,
                                                               const XmlNode* element, const std::string& title,
                                                               bool&)
{
    // Ownership passes to the caller as a raw pointer.
    return Create(element, title, builder.GetShared(), builder.GetPresetManager()).release();
}

std::vector<std::string> MCBToolbarBrowser::SplitTypeList(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // "Bass;;Pad;" gives "Bass", an empty name and "Pad": a trailing separator adds nothing, and
    // empty text gives no names.
    while (start < text.size())
    {
        // When no separator is left, find returns npos, which min cuts down to the text's length.
        const std::size_t end = std::min(text.find(';', start), text.size());
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

PresetBrowserController& MCBToolbarBrowser::Controller() const
{
    // A missing manager, a missing controller and a controller of another class all end as null
    // here and so in the same exception.
    auto* controller = mPresetManager != nullptr
                           ? dynamic_cast<PresetBrowserController*>(mPresetManager->FindPresetBrowserController())
                           : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    return *controller;
}

// Decides whether the filter group sits at index 1 of the root. Browsing modes 1 and 2 count as
// filtered even when no filter is active.
bool MCBToolbarBrowser::IsFiltered(PresetBrowserController& controller) const
{
    const std::int32_t mode = controller.GetModel().browsingMode;
    return controller.HasActiveFilters() || mode == 1 || mode == 2;
}

const std::map<std::string, std::vector<std::string>>& MCBToolbarBrowser::SubtypeTable() const
{
    // The range test comes first, so the "any instrument" value is not looked up as an effect and
    // uses the instrument table.
    return mInstrumentId < kAnyInstrument && IsEffectInstrument(mInstrumentId) ? EffectTypeSubtypes()
                                                                                : InstrumentTypeSubtypes();
}

// Subtypes of the listed types come first, in the order of mSubtypeTypes, followed by the types
// left over. With types Bass, Lead and Pad and Bass listed, the result is Bass's subtypes, then
// Lead, then Pad.
std::vector<std::string> MCBToolbarBrowser::GroupNames(PresetBrowserController& controller) const
{
    std::vector<std::string> types = controller.GetTypeNames(mQueryMode, std::string(), 2, mInstrumentId);
    std::vector<std::string> groups;
    if (!mSubtypeTypes.empty())
    {
        const auto& table = SubtypeTable();
        for (const std::string& type : mSubtypeTypes)
        {
            const auto at = std::find(types.begin(), types.end(), type);
            if (at == types.end())
                continue;
            if (const auto entry = table.find(type); entry != table.end())
                groups.insert(groups.end(), entry->second.begin(), entry->second.end());
            // Erasing the type keeps it from appearing beside its subtypes and makes a repeated
            // name in the list a no-op. A listed type without a table entry disappears from the
            // groups.
            types.erase(at);
        }
    }
    groups.insert(groups.end(), types.begin(), types.end());
    return groups;
}

void MCBToolbarBrowser::FillFilterGroup(MCBTreeNode& group, PresetBrowserController& controller)
{
    // Old leaves are dropped before the list they point into is refilled, and the list is complete
    // before new leaves are made, so no entry moves under a leaf.
    group.ClearChildren();
    mFilterList.assign(controller.GetModel().results.begin(), controller.GetModel().results.end());
    for (const ResultRow& row : mFilterList)
        group.AddChild(std::make_unique<MCBPresetTreeNode>(row.preset));
}

// ---- the tree ------------------------------------------------------------------------------------

std::unique_ptr<MCBTreeNode> MCBToolbarBrowser::CreateDataTree()
{
    // Fetched first, so a missing controller throws before the old tree is touched.
    PresetBrowserController& controller = Controller();
    // The base forgets its selection before it asks for a new tree; the old leaves go before
    // the lists they point into change.
    if (MCBTreeNode* old = GetRoot())
        old->ClearChildren();

    PresetDataId identity = mPresetManager->GetEditedPreset().id;
    // For a container the browser follows the part in the current slot. Slots count from 1, so
    // slot 2 reads parts[1]; a slot outside the range keeps the container's own identity.
    if (IsContainerInstrument(identity.instrumentId))
    {
        const auto& parts = mPresetManager->GetEditedPreset().parts;
        const std::int32_t part = mPresetManager->GetCurrentSlot();
        if (part >= 1 && static_cast<std::size_t>(part) <= parts.size())
            identity = parts[static_cast<std::size_t>(part) - 1];
    }
    // Id 0 means no particular instrument and widens the query to all of them.
    mInstrumentId = identity.instrumentId == 0 ? kAnyInstrument : identity.instrumentId;
    mQueryMode = mInstrumentId == 26 ? 1 : kAnyMode;

    auto root = std::make_unique<MCBTreeNode>(std::string(), false);
    root->SetLevel(MCBTreeNode::kRootLevel);
    {
        std::vector<PresetDataId> presets = controller.GetPresets(mQueryMode, mInstrumentId);
        mPresets.assign(std::make_move_iterator(presets.begin()), std::make_move_iterator(presets.end()));
    }

    auto all = std::make_unique<MCBTreeNode>(mFixedGroupNames[0], false);
    // A preset gets a separate leaf here and another in its type group, both pointing to the same
    // entry of mPresets.
    for (const PresetDataId& preset : mPresets)
        all->AddChild(std::make_unique<MCBPresetTreeNode>(preset));
    root->AddChild(std::move(all));

    // GetDefaultNode and SelectNode look for this group at index 1, so it has to be added right
    // after the first group.
    if (IsFiltered(controller))
    {
        auto filter = std::make_unique<MCBTreeNode>(mFixedGroupNames[1], false);
        FillFilterGroup(*filter, controller);
        root->AddChild(std::move(filter));
    }
    else
        mFilterList.clear();

    const std::vector<std::string> groupNames = GroupNames(controller);
    std::map<std::string, std::unique_ptr<MCBTreeNode>, std::less<>> folders;
    // A name can occur twice, for example as a subtype of two types; it still gets one folder.
    for (const std::string& name : groupNames)
        if (!folders.count(name))
            folders.emplace(name, std::make_unique<MCBTreeNode>(name, false));
    for (const PresetDataId& preset : mPresets)
    {
        auto folder = folders.find(preset.type);
        // A type replaced by its subtypes has no folder, so the preset is filed by subtype. If
        // neither name has a folder, it appears only in the group of all presets.
        if (folder == folders.end())
            folder = folders.find(preset.subtype);
        if (folder != folders.end())
            folder->second->AddChild(std::make_unique<MCBPresetTreeNode>(preset));
    }
    for (const std::string& name : groupNames)
    {
        const auto folder = folders.find(name);
        // The pointer is empty when the name came up before, as its folder was then moved into the
        // root or dropped.
        if (folder == folders.end() || !folder->second)
            continue;
        // The map sorts by name, so the walk over groupNames is what gives the groups their order.
        // Folders without presets are left out.
        if (folder->second->GetChildCount() > 0)
            root->AddChild(std::move(folder->second));
        else
            folder->second.reset();
    }
    return root;
}

// ---- the initial node ------------------------------------------------------------------------

MCBTreeNode* MCBToolbarBrowser::GetDefaultNode()
{
    PresetBrowserController& controller = Controller();
    MCBTreeNode* root = GetRoot();
    if (root == nullptr)
        return nullptr;
    const bool filtered = IsFiltered(controller);
    const std::vector<std::string> types = controller.types.GetSelectedNames();
    const bool oneType = types.size() == 1;

    MCBTreeNode* group = nullptr;
    // A lone type filter opens the group of that name. The group stays null if there is none, as
    // when the type is shown through its subtypes.
    if (oneType && !controller.HasActiveFiltersExceptTypes())
    {
        for (MCBTreeNode* child : root->GetChildren())
            if (child->GetName() == types.front())
            {
                group = child;
                break;
            }
    }
    else
        group = root->GetChildByIndex(filtered ? 1 : 0);

    if (group != nullptr)
        if (MCBTreeNode* leaf = group->GetChildByName(mPresetManager->GetEditedPreset().id.name))
        {
            // Noting the group here means that a following choice in the same group does not count
            // as a change of group.
            mLastGroupName = std::string(group->GetName());
            if (Listener* listener = GetListener())
                listener->OnBrowserClicked(*this);
            return leaf;
        }
    if (oneType || filtered)
    {
        // The group is a folder, so SelectNode stops after the base class's part and leaves the
        // filters alone.
        if (group != nullptr)
            SelectNode(group, false, false);
        return group;
    }
    // With no filter and the edited preset not found, the first leaf of the tree is used; this is
    // null for an empty tree.
    MCBTreeNode* first = root->GetFirstLeaf();
    if (first != nullptr && first->GetParent() != nullptr)
        mLastGroupName = std::string(first->GetParent()->GetName());
    return first;
}

// ---- a chosen preset -----------------------------------------------------------------------------

void MCBToolbarBrowser::SetTypeFilter(PresetBrowserController& controller, const std::string& group)
{
    bool subtypeChosen = false;
    if (!mSubtypeTypes.empty())
    {
        std::vector<std::string> types = controller.GetTypeNames(mQueryMode, std::string(), 2, mInstrumentId);
        const auto& table = SubtypeTable();
        // Walks the listed types as GroupNames does, to learn whether the group on screen is a
        // subtype. If so the subtype filter is set, otherwise the type filter.
        for (const std::string& type : mSubtypeTypes)
        {
            const auto at = std::find(types.begin(), types.end(), type);
            if (at == types.end())
                continue;
            const auto entry = table.find(type);
            if (entry != table.end() && Contains(entry->second, group))
            {
                controller.subtypes.SetSelectedNames({group}, false);
                subtypeChosen = true;
                break;
            }
            types.erase(at);
        }
    }
    // The group of all presets is no type name, so it sets no filter and only the refreshes below
    // run.
    if (!subtypeChosen && group != mFixedGroupNames[0])
        controller.types.SetSelectedNames({group}, false);
    controller.RefreshActiveFilters();
    controller.RefreshResults(true, true);
}

void MCBToolbarBrowser::SelectNode(MCBTreeNode* node, bool preselect, bool fromStep)
{
    // The base class handles each selection. What follows is for a firmly chosen preset leaf;
    // folders and pre-selections stop at the next test.
    IMCBBrowser::SelectNode(node, preselect, fromStep);
    if (node == nullptr || !node->IsLeaf() || preselect)
        return;
    auto* leaf = dynamic_cast<MCBPresetTreeNode*>(node);
    if (leaf == nullptr || leaf->GetPreset() == nullptr || leaf->GetParent() == nullptr)
        return;

    PresetBrowserController& controller = Controller();
    PresetBrowserModel& model = controller.GetModel();
    // Copies: the steps below may rebuild the filter list the leaf points into.
    const PresetDataId identity = *leaf->GetPreset();
    const std::string path = model.GetPresetFilePath(identity, true);
    const std::string group(leaf->GetParent()->GetName());

    // A preset already among the current results needs no change of filters.
    const bool inResults =
        model.browsingMode != 0 && std::any_of(model.results.begin(), model.results.end(),
                                               [&](const ResultRow& row) { return row.filePath == path; });
    // An empty name makes the next choice from outside the results count as a change of group.
    if (inResults)
        mLastGroupName.clear();
    else
    {
        bool changed = false;
        if (group != mLastGroupName && group != mFixedGroupNames[1])
        {
            const std::int32_t mode = model.browsingMode;
            // Filters that could hide the preset are cleared when the choice leaves them. The
            // preset is then selected by path, in the results as they stand after clearing.
            if (group == mFixedGroupNames[0] || mode == 1 || mode == 2 || controller.HasActiveFiltersExceptTypes())
            {
                controller.LoadCurrentResultSafely();
                controller.ClearAllFilters(true);
                controller.SelectResultByPath(path);
            }
            changed = true;
        }

        // Read after the possible clearing above, so it reflects the filters that remain.
        bool filtered = IsFiltered(controller);
        bool beyond = true;
        if (group == mFixedGroupNames[0])
        {
            const MCBTreeNode* pre = GetPreSelectedNode();
            const std::vector<std::size_t> indices = pre != nullptr ? pre->GetIndexPath() : std::vector<std::size_t>{};
            // True when the pre-selection stands in a group past the fixed ones. Unfiltered, the
            // index path {3, 5} passes as 3 > 0 and {0, 4} does not; with the filter group present
            // the first index must exceed 1.
            beyond = !indices.empty() && indices.front() > (filtered ? 1u : 0u);
            if (beyond && !filtered)
                SetTypeFilter(controller, group);
        }
        else
        {
            const std::vector<std::string> types = controller.types.GetSelectedNames();
            // The controller already filters by just this type, so setting it again would only
            // repeat the refresh.
            if (!controller.HasActiveFiltersExceptTypes() && types.size() == 1 && types.front() == group)
                filtered = true;
            if (!filtered)
                SetTypeFilter(controller, group);
        }

        MCBTreeNode* root = GetRoot();
        if (changed && root != nullptr && root->GetChildCount() > 1)
        {
            MCBTreeNode* filterGroup = root->GetChildByIndex(1);
            // Index 1 may also be a type group, if the tree was built without a filter, so the
            // name is checked. The chosen node survives the clearing below, because changed is set
            // only for leaves outside the filter group.
            if (filterGroup != nullptr && filterGroup->GetDisplayName() == mFixedGroupNames[1])
            {
                // The pre-selection must not outlive the leaves it stands on.
                if (MCBTreeNode* pre = GetPreSelectedNode(); pre != nullptr && pre->GetTopLevelAncestor() == filterGroup)
                    IMCBBrowser::SelectNode(node, true, false);
                filterGroup->ClearChildren();
                // With browsing mode 0 and the choice made within the fixed groups, the filter
                // group is removed and the columns are rebuilt. Otherwise it is refilled from the
                // current results.
                if (model.browsingMode == 0 && !beyond)
                {
                    root->RemoveChildAt(1);
                    RefreshColumns();
                    for (MCBBrowserListContainer* column : GetColumns())
                        column->RepaintItems();
                    repaint();
                }
                else
                    FillFilterGroup(*filterGroup, controller);
            }
        }
        // Stored last, because the comparison above needs the previous group.
        mLastGroupName = group;
    }

    // Without a path the model's current preset is reset. An identity with instrument id 0 but a
    // path leaves the model as it was.
    if (path.empty())
        model.ResetCurrentPreset();
    else if (identity.instrumentId != 0)
    {
        model.currentPreset = identity;
        model.currentPath = path;
        model.currentIndex = -1;
        model.pendingSelection = -1;
    }
    // The preset toolbar shows the choice and loads it once its reload timer fires.
    if (auto* toolbar = dynamic_cast<BrowserToolbarPreset*>(controller.GetToolbar()))
        toolbar->ShowPresetSelection();

    if (const MCBTreeNode* pre = GetPreSelectedNode())
    {
        // Taken after the filter group may have gone, since its removal shifts later groups: {3,
        // 5} becomes {2, 5}. Column 0 then selects 2 and column 1 selects 5.
        const std::vector<std::size_t> indices = pre->GetIndexPath();
        const auto& columns = GetColumns();
        for (std::size_t k = 0; k < indices.size() && k < columns.size(); ++k)
            if (columns[k] != nullptr)
                columns[k]->SetSelectedIndex(indices[k], false);
    }
}

} // namespace Corvane::JuceCorvaneLib
