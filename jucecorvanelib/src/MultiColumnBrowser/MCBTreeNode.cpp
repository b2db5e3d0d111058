/*
 * Keeps the node tree of a column browser and reshapes it by rules. A parent owns its children
 * through a list and also finds them by name through a map of raw pointers, so the list, the map
 * and the stored indices have to change together. A move takes two phases: TakeChildByName leaves
 * a hole in the list and AddChild hangs the node under its target, then RemoveEmptyChildren closes
 * the hole and renumbers. The prefix and move rules build on this, while grouping closes the holes
 * before it hangs the leaves in their folders. Column steps count list slots, so they expect the
 * holes to be closed.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBTreeNode.h"
#include "basictools/common/Paths.h"

#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/log/LogAssertion.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace Corvane::JuceCorvaneLib
{

namespace
{

// The pieces are views into `path`, so the text behind it must outlive their use.
std::vector<std::string_view> SplitNodePath(std::string_view path)
{
    std::vector<std::string_view> pieces;
    SplitToViews(path, pieces, "/");
    return pieces;
}

// Null counts as not empty, which ends the skipping loop in ColumnStep. A folder holding nothing
// but empty slots is empty too, since GetChildren leaves those out.
bool IsEmptyFolder(const MCBTreeNode* node)
{
    return node && !node->IsLeaf() && node->GetChildren().empty();
}

// The child a descent takes: the first going forward, the last going backward.
MCBTreeNode* EdgeChild(const MCBTreeNode& node, bool forward)
{
    const std::size_t count = node.GetChildCount();
    if (count == 0)
        return nullptr;
    return node.GetChildByIndex(forward ? 0 : count - 1);
}

} // namespace

MCBTreeNode::MCBTreeNode(std::string name, bool isLeaf)
    : mName(std::move(name)), mIsLeaf(isLeaf)
{
    // Copied from the member, because the parameter was moved from in the initializer list.
    mPath = mName;
}

MCBTreeNode::MCBTreeNode(std::string name, std::string path, bool isLeaf)
    : mName(std::move(name)), mPath(std::move(path)), mIsLeaf(isLeaf)
{
}

MCBTreeNode::~MCBTreeNode() = default;

// The pieces are joined without a separator, so a piece must bring its own where one is wanted. A
// folder with an empty path adds nothing: its children's full paths read as if it were not there.
std::string MCBTreeNode::GetFullPath(bool) const
{
    if (!mParent)
        return mPath;
    return mParent->GetFullPath(false) + mPath;
}

void MCBTreeNode::SetName(std::string name)
{
    // The old entry has to go before the name changes, as DropIndexEntry looks it up by the
    // current name.
    if (mParent)
        mParent->DropIndexEntry(this);
    mName = std::move(name);
    if (mParent)
        mParent->mChildrenByName[std::string(GetName())] = this;
}

MCBTreeNode* MCBTreeNode::GetChildByIndex(std::size_t index) const
{
    // With closed holes a child's slot equals its index and this answers at once. The scan below
    // serves lists where slot and index differ. A child without an index matches no number.
    if (index < mChildren.size() && mChildren[index] && mChildren[index]->mIndexInParent == index)
        return mChildren[index].get();
    for (const auto& child : mChildren)
        if (child && child->mIndexInParent == index)
            return child.get();
    return nullptr;
}

MCBTreeNode* MCBTreeNode::GetChildByName(std::string_view name) const
{
    const auto found = mChildrenByName.find(std::string(name));
    return found == mChildrenByName.end() ? nullptr : found->second;
}

std::vector<MCBTreeNode*> MCBTreeNode::GetChildren() const
{
    std::vector<MCBTreeNode*> children;
    children.reserve(mChildren.size());
    for (const auto& child : mChildren)
        if (child)
            children.push_back(child.get());
    return children;
}

MCBTreeNode* MCBTreeNode::AddChild(std::unique_ptr<MCBTreeNode> child)
{
    if (!child)
        return nullptr;
    if (IsLeaf())
    {
        // Under level except this throws and `child` is destroyed; otherwise the add goes on.
        FailAssertion("gui", "!IsLeaf()", __FILE__, __LINE__,
                      "MCBTreeNode::AddChild: node cannot be a leaf (dangles the unique_ptr)");
    }
    child->mParent = this;
    child->mIndexInParent = mChildren.size();
    // Unsigned wrap-around is intended: below a root of level kRootLevel, the largest value, the
    // sum is 0.
    const std::size_t level = mLevel + 1;
    if (child->mLevel != level)
    {
        // The difference may wrap as well and still adds up. A folder going from level 2 to level
        // 0 gets a delta of "minus 2" modulo the type's range, and a grandchild of level 3 ends at
        // 1. This relies on the levels below `child` being right relative to it.
        const std::size_t delta = level - child->mLevel;
        child->mLevel = level;
        for (const auto& grandChild : child->mChildren)
            if (grandChild)
                grandChild->ShiftLevels(delta);
    }
    // Taken before the move into the list, which leaves `child` null.
    MCBTreeNode* added = child.get();
    mChildrenByName[std::string(added->GetName())] = added;
    mChildren.push_back(std::move(child));
    return added;
}

void MCBTreeNode::ShiftLevels(std::size_t delta)
{
    ForEachNode([delta](MCBTreeNode& node) { node.mLevel += delta; });
}

void MCBTreeNode::ForEachNode(const std::function<void(MCBTreeNode&)>& callback)
{
    callback(*this);
    // The size is read anew on each pass, so children that the callback appends to this node are
    // visited too and a regrown list does no harm.
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        if (mChildren[i])
            mChildren[i]->ForEachNode(callback);
}

MCBTreeNode* MCBTreeNode::GetTopLevelAncestor()
{
    if (!mParent)
        return nullptr;
    MCBTreeNode* node = this;
    while (node->mParent && node->mParent->mParent)
        node = node->mParent;
    return node;
}

void MCBTreeNode::ClearChildren()
{
    for (auto& child : mChildren)
        child.reset();
    mChildren.clear();
    // The map holds raw pointers to the children just destroyed, so it is emptied along with the
    // list.
    mChildrenByName.clear();
}

// Built from the top by recursion; the root has no parent and contributes nothing. The second
// child of the first top-level node gives {0, 1}. If an ancestor lacks an index, the path starts
// below that ancestor.
std::vector<std::size_t> MCBTreeNode::GetIndexPath() const
{
    if (!mParent || !mIndexInParent)
        return {};
    std::vector<std::size_t> path = mParent->GetIndexPath();
    path.push_back(*mIndexInParent);
    return path;
}

void MCBTreeNode::CollectLeaves(std::vector<MCBTreeNode*>& out)
{
    if (IsLeaf())
    {
        out.push_back(this);
        return;
    }
    for (const auto& child : mChildren)
        if (child)
            child->CollectLeaves(out);
}

std::vector<MCBTreeNode*> MCBTreeNode::CollectLeavesOf(const std::vector<MCBTreeNode*>& nodes)
{
    std::vector<MCBTreeNode*> leaves;
    for (MCBTreeNode* node : nodes)
        if (node)
            node->CollectLeaves(leaves);
    return leaves;
}

// Descends one name per piece through the index, so among twins it follows the one indexed. A path
// without pieces gives this node itself.
MCBTreeNode* MCBTreeNode::FindByPath(std::string_view path)
{
    MCBTreeNode* node = this;
    for (std::string_view piece : SplitNodePath(path))
    {
        node = node->GetChildByName(piece);
        if (!node)
            return nullptr;
    }
    return node;
}

MCBTreeNode* MCBTreeNode::FindOrCreatePath(std::string_view path)
{
    MCBTreeNode* node = this;
    for (std::string_view piece : SplitNodePath(path))
    {
        MCBTreeNode* next = node->GetChildByName(piece);
        // The new folder gets an empty path piece, so it shows up as a column entry without
        // changing the full paths of what is put below it.
        if (!next)
            next = node->AddChild(std::make_unique<MCBTreeNode>(std::string(piece), std::string(), false));
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

void MCBTreeNode::CollectMatching(std::vector<MCBTreeNode*>& out, const Predicate& predicate)
{
    for (const auto& child : mChildren)
    {
        if (!child)
            continue;
        // The test comes before the descent and does not stop it: children of a matching folder
        // are tested as well.
        if (predicate(*child))
            out.push_back(child.get());
        child->CollectMatching(out, predicate);
    }
}

MCBTreeNode* MCBTreeNode::FindFirstMatching(const Predicate& predicate)
{
    for (const auto& child : mChildren)
    {
        if (!child)
            continue;
        if (predicate(*child))
            return child.get();
        if (MCBTreeNode* found = child->FindFirstMatching(predicate))
            return found;
    }
    return nullptr;
}

MCBTreeNode* MCBTreeNode::FindLeafByDisplayName(std::string_view text)
{
    if (IsLeaf() && GetDisplayName() == text)
        return this;
    return FindFirstMatching([text](const MCBTreeNode& node) { return node.IsLeaf() && node.GetDisplayName() == text; });
}

MCBTreeNode* MCBTreeNode::GetFirstLeaf()
{
    if (IsLeaf())
        return this;
    return FindFirstMatching([](const MCBTreeNode& node) { return node.IsLeaf(); });
}

// The caller must have checked that the node has a parent and an index, since both are used
// unchecked. With three children and index 2, a forward step gives child 0 when staying in the
// parent and null otherwise. A lone child that stays in its parent gives itself.
MCBTreeNode* MCBTreeNode::SiblingStep(bool forward, bool stayInParent) const
{
    const std::size_t count = mParent->GetChildCount();
    const std::size_t index = *mIndexInParent;
    if (forward)
    {
        if (index + 1 < count)
            return mParent->GetChildByIndex(index + 1);
        return stayInParent ? mParent->GetChildByIndex(0) : nullptr;
    }
    if (index > 0)
        return mParent->GetChildByIndex(index - 1);
    return stayInParent && count > 0 ? mParent->GetChildByIndex(count - 1) : nullptr;
}

// One column move without skipping: a sibling, else the neighbouring parent's edge child at
// this node's level, else a wrap from the column's start (end).
MCBTreeNode* MCBTreeNode::RawColumnStep(MCBTreeNode* node, bool forward, bool stayInParent)
{
    MCBTreeNode* parent = node->mParent;
    if (!parent)
        return nullptr;
    if (node->mIndexInParent)
        if (MCBTreeNode* sibling = node->SiblingStep(forward, stayInParent))
            return sibling;

    if (parent->mParent)
    {
        // The parent takes a step in its own column, by recursion up to the root, and the loop
        // then descends to this node's level. With folders A (a1, a2) and B (b1, b2), going
        // forward from a2 moves A to B and then down to b1; from b2 the folder step wraps to A and
        // gives a1. A leaf above that level ends the descent and is returned as it is.
        if (MCBTreeNode* next = ColumnStep(parent, forward, stayInParent))
        {
            while (next && !next->IsLeaf() && next->GetChildCount() > 0 && next->mLevel < node->mLevel)
                next = EdgeChild(*next, forward);
            return next;
        }
    }

    // Reached when the parent is the root or its own step found nothing. The descent stops at the
    // first node at or below this node's level. The root has to be excluded explicitly, because
    // its level is the largest value and would pass the comparison at once.
    MCBTreeNode* wrapped = parent;
    while (wrapped && !wrapped->IsLeaf() && wrapped->GetChildCount() > 0
           && !(wrapped->mLevel >= node->mLevel && wrapped->mParent && wrapped->mLevel != kRootLevel))
        wrapped = EdgeChild(*wrapped, forward);
    return wrapped == parent ? nullptr : wrapped;
}

// A column move that skips folders without children; a full pass over nothing but such
// folders gives none.
MCBTreeNode* MCBTreeNode::ColumnStep(MCBTreeNode* node, bool forward, bool stayInParent)
{
    // Steps wrap around, so a column of empty folders would be walked forever; meeting one of them
    // a second time ends the search.
    std::unordered_set<const MCBTreeNode*> seen;
    MCBTreeNode* candidate = RawColumnStep(node, forward, stayInParent);
    while (IsEmptyFolder(candidate))
    {
        if (!seen.insert(candidate).second)
            return nullptr;
        candidate = RawColumnStep(candidate, forward, stayInParent);
    }
    return candidate;
}

MCBTreeNode* MCBTreeNode::GetNextInColumn(bool stayInParent)
{
    return ColumnStep(this, true, stayInParent);
}

MCBTreeNode* MCBTreeNode::GetPreviousInColumn(bool stayInParent)
{
    return ColumnStep(this, false, stayInParent);
}

MCBTreeNode* MCBTreeNode::NavigateInColumn(MCBTreeNode* node, std::size_t steps, int direction, bool stayInParent,
                                           bool toLeaf)
{
    if (!node)
        return nullptr;
    // Any direction other than 1 goes backward.
    const bool forward = direction == 1;
    // A move that yields none ends the walk; the last node reached (the start node when no move
    // succeeded) stays.
    MCBTreeNode* reached = node;
    for (std::size_t step = 0; step < steps; ++step)
    {
        MCBTreeNode* next =
            forward ? reached->GetNextInColumn(stayInParent) : reached->GetPreviousInColumn(stayInParent);
        if (!next)
            break;
        reached = next;
    }
    // Applies with zero steps too: the start folder is then followed through its first children,
    // or its last ones when going backward. The root is not descended into, and a folder without
    // children is returned although it is no leaf.
    if (toLeaf)
        while (reached && !reached->IsLeaf() && reached->GetChildCount() > 0 && reached->mLevel != kRootLevel)
            reached = EdgeChild(*reached, forward);
    return reached;
}

// The entry is erased only if it points to this very child. With two children of one name the
// index holds the later one, and removing the earlier must not take that entry away.
void MCBTreeNode::DropIndexEntry(const MCBTreeNode* child)
{
    const auto found = mChildrenByName.find(std::string(child->GetName()));
    if (found != mChildrenByName.end() && found->second == child)
        mChildrenByName.erase(found);
}

void MCBTreeNode::RemoveChildAt(std::size_t index)
{
    if (index >= mChildren.size())
        return;
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [index](const auto& child) { return child && child->mIndexInParent == index; });
    if (found == mChildren.end())
        return;
    // Must precede the erase, which destroys the child whose name is read here.
    DropIndexEntry(found->get());
    mChildren.erase(found);
    // Closes the gap in the numbering: removing index 1 from 0, 1, 2, 3 leaves 0, 2, 3, which
    // become 0, 1, 2.
    for (const auto& child : mChildren)
        if (child && child->mIndexInParent && *child->mIndexInParent >= index)
            child->mIndexInParent = *child->mIndexInParent - 1;
}

// Looks at direct children only; a folder whose subfolders are all empty still has children and
// stays. The nodes that stay keep their addresses, so their index entries remain valid.
void MCBTreeNode::RemoveEmptyChildren()
{
    std::vector<std::unique_ptr<MCBTreeNode>> kept;
    kept.reserve(mChildren.size());
    for (auto& child : mChildren)
    {
        if (!child)
            continue;
        if (IsEmptyFolder(child.get()))
        {
            // The dropped folder is still alive here; it is destroyed when the old list is
            // replaced below.
            DropIndexEntry(child.get());
            continue;
        }
        child->mIndexInParent = kept.size();
        kept.push_back(std::move(child));
    }
    mChildren = std::move(kept);
}

void MCBTreeNode::SortSubtree(const std::function<bool(const MCBTreeNode&, const MCBTreeNode&)>& less)
{
    // The comparison dereferences both sides, so empty slots have to go first. The name index
    // needs no update, as sorting moves the owning pointers and not the nodes.
    std::erase_if(mChildren, [](const std::unique_ptr<MCBTreeNode>& child) { return child == nullptr; });
    std::stable_sort(mChildren.begin(), mChildren.end(),
                     [&less](const std::unique_ptr<MCBTreeNode>& a, const std::unique_ptr<MCBTreeNode>& b) {
                         return less(*a, *b);
                     });
    for (std::size_t i = 0; i < mChildren.size(); ++i)
    {
        mChildren[i]->mIndexInParent = i;
        mChildren[i]->SortSubtree(less);
    }
}

// Hands ownership to the caller as a raw pointer. The slot stays behind empty, so the other
// children keep their slots and indices while a series of moves runs; the caller's side has to
// call RemoveEmptyChildren afterwards. The parent and index of the node taken still hold their old
// values, which MoveChild resets.
MCBTreeNode* MCBTreeNode::TakeChildByName(std::string_view name)
{
    MCBTreeNode* indexed = GetChildByName(name);
    if (!indexed)
        return nullptr;
    mChildrenByName.erase(std::string(name));
    for (auto& child : mChildren)
        if (child && child->GetName() == name)
            return child.release();
    return nullptr;
}

MCBTreeNode* MCBTreeNode::MoveChild(MCBTreeNode& start, MCBTreeNode& source, std::string_view destination,
                                    std::string_view childName)
{
    if (destination == kLegacyTarget)
    {
        MCBTreeNode* child = source.GetChildByName(childName);
        if (child && child->mIndexInParent)
            source.RemoveChildAt(*child->mIndexInParent);
        return nullptr;
    }
    // Missing folders of the destination are created before the child is looked up, so a name that
    // is not found can leave new empty folders behind.
    MCBTreeNode* target = start.FindOrCreatePath(destination);
    // Without a target the child stays where it is; it is taken out only once it has a place.
    if (!target || !source.GetChildByName(childName))
    {
        return nullptr;
    }
    // A child never moves into itself: it would own itself and leave the tree.
    for (const MCBTreeNode* above = target; above; above = above->mParent)
        if (above->mParent == &source && above->GetName() == childName)
            return nullptr;
    std::unique_ptr<MCBTreeNode> taken(source.TakeChildByName(childName));
    if (!taken)
        return nullptr;
    // The new ancestors no longer supply the old folder's path piece, so it is put in front of the
    // child's own: source path "Bass" and child path "Sub" give "Bass/Sub". Children of a root
    // keep their path as it is.
    if (source.mParent && !childName.empty())
        taken->mPath = (std::filesystem::path(source.mPath) / taken->mPath).generic_string();
    taken->mHasFullPath = true;
    taken->mParent = nullptr;
    taken->mIndexInParent.reset();
    // AddChild also corrects the levels of the whole moved subtree for its new depth.
    return target->AddChild(std::move(taken));
}

void MCBTreeNode::ApplyPrefixRules(const std::vector<MCBRuleEntry>& entries)
{
    if (IsLeaf())
        return;
    for (const MCBRuleEntry& entry : entries)
    {
        MCBTreeNode* node = FindByPath(entry.mPath);
        if (!node)
            continue;
        for (const auto& [destination, prefix] : entry.mPairs)
        {
            // The names are copied before anything moves, because a move empties slots and a
            // rename replaces the text that GetName refers to.
            std::vector<std::string> names;
            for (MCBTreeNode* child : node->GetChildren())
                if (child->GetName().substr(0, prefix.size()) == prefix)
                    names.emplace_back(child->GetName());
            for (const std::string& name : names)
            {
                // The destination is a path from this node, not from the entry's node.
                MCBTreeNode* moved = MoveChild(*this, *node, destination, name);
                // A name that is the prefix alone keeps its name: there is nothing after it.
                if (moved && name.size() > prefix.size())
                    moved->SetName(name.substr(prefix.size() + 1));
            }
            // Done after each pair, so the next pair meets a compact, renumbered list. Folders
            // that were empty beforehand go as well.
            node->RemoveEmptyChildren();
        }
    }
}

void MCBTreeNode::ApplyMoveRules(const std::vector<MCBRuleEntry>& entries)
{
    if (IsLeaf())
        return;
    for (const MCBRuleEntry& entry : entries)
    {
        MCBTreeNode* node = entry.mPath == kRootPath ? this : FindByPath(entry.mPath);
        if (!node)
            continue;
        for (const auto& [child, destination] : entry.mPairs)
        {
            if (!child.empty() && child.back() == '*')
            {
                const std::string folderPath = child.size() < 2 ? child : child.substr(0, child.size() - 2);
                MCBTreeNode* folder = FindByPath(folderPath);
                if (!folder)
                    continue;
                // GetChildren returns a list of its own, so the loop is not disturbed by slots
                // emptied during the moves. The folder is looked up from this node, while the
                // destination here is a path from the entry's node.
                for (MCBTreeNode* moved : folder->GetChildren())
                {
                    // An earlier move may have put folder pieces in front of the path, so only its
                    // last piece serves as the name: "Drums/Kick" gives "Kick".
                    std::string name = std::filesystem::path(moved->GetPath()).filename().string();
                    // Folders made by the rules have no path piece: they go by their name.
                    if (name.empty())
                        name = std::string(moved->GetName());
                    MoveChild(*node, *folder, destination, name);
                }
                folder->RemoveEmptyChildren();
            }
            else
                MoveChild(*this, *node, destination, child);
        }
        node->RemoveEmptyChildren();
    }
    // Clears top-level folders that the moves emptied. Empty folders further down can remain;
    // column steps skip them.
    RemoveEmptyChildren();
}

void MCBTreeNode::GroupLeavesBySeparator(std::string_view separator, MCBTreeNode& root)
{
    // An empty separator would be found at position 0 of every name and sweep all leaves into one
    // nameless group.
    if (separator.empty())
        return;
    // The map owns the leaves between their removal and their new folder, and its order makes new
    // groups appear sorted by prefix.
    std::map<std::string, std::vector<std::unique_ptr<MCBTreeNode>>> groups;
    for (auto& child : mChildren)
    {
        if (!child || !child->IsLeaf())
            continue;
        const std::string name(child->GetName());
        // The first occurrence decides: with separator "-", the name "A-B-C" goes to group "A" and
        // becomes "B-C".
        const std::size_t at = name.find(separator);
        if (at == std::string::npos)
            continue;
        DropIndexEntry(child.get());
        // Set directly instead of through SetName, which would enter the shortened name in this
        // node's index although the leaf is leaving. The path piece stays untouched.
        child->mName = name.substr(at + separator.size());
        // One level for the group and one for the leaf below it. If the leaf ends up in an
        // existing folder elsewhere, AddChild adjusts the level.
        child->mLevel = mLevel + 2;
        child->mParent = nullptr;
        child->mIndexInParent.reset();
        groups[name.substr(0, at)].push_back(std::move(child));
    }
    // Moving the leaves out left empty slots. They have to be closed before groups are added,
    // since AddChild numbers a new child by the slot count.
    RemoveEmptyChildren();

    for (auto& [prefix, leaves] : groups)
    {
        // A leaf of the prefix's name takes no children: the leaves get a group of their own
        // beside it, so that none of them leaves the tree.
        MCBTreeNode* existing = root.GetChildByName(prefix);
        if (!existing || existing->IsLeaf())
        {
            // The group's empty path piece keeps the full paths of its leaves the same as before
            // the grouping.
            auto group = std::make_unique<MCBTreeNode>(prefix, std::string(), false);
            group->mLevel = mLevel + 1;
            for (auto& leaf : leaves)
                group->AddChild(std::move(leaf));
            AddChild(std::move(group));
        }
        else if (!existing->IsLeaf())
        {
            // The folder's path piece is pushed down into its present children and then cleared.
            // Their paths still carry it, while the leaves added next, which never lay in that
            // folder, do not pick it up through GetFullPath.
            if (!existing->mPath.empty())
            {
                for (MCBTreeNode* child : existing->GetChildren())
                    child->mPath = JoinPath({existing->mPath, child->mPath});
                existing->mPath.clear();
            }
            for (auto& leaf : leaves)
                existing->AddChild(std::move(leaf));
        }
    }
}

// Keeps the address of `preset`, so the record must outlive the node and stay in place; the name
// is copied.
MCBPresetTreeNode::MCBPresetTreeNode(const PresetDataId& preset)
    : MCBTreeNode(preset.name, true), mPreset(&preset)
{
    // Matches a preset in a group below a root of level kRootLevel: the group is at 0 and the
    // preset at 1, so AddChild has nothing to shift.
    SetLevel(1);
}

} // namespace Corvane::JuceCorvaneLib
