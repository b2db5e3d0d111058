#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct PresetDataId;

/// One reshaping rule handed to the tree: a node path (split at "/", empty pieces dropped)
/// and its ordered pairs of texts (child and target for moves, target and prefix for prefix
/// rules).
struct MCBRuleEntry
{
    std::string mPath;
    std::vector<std::pair<std::string, std::string>> mPairs;
};

/// The tree a multi-column browser shows, one level per column. A node owns its subtree.
/// Children are kept in display order and in an index by name; while a node's children are
/// being moved out their list may hold empty slots, which every walk skips, until
/// RemoveEmptyChildren compacts and renumbers it.
class MCBTreeNode
{
public:
    /// The level the browsers give their root, so that the root's children are level 0.
    static constexpr std::size_t kRootLevel = std::numeric_limits<std::size_t>::max();
    /// Target of a move that removes the child instead.
    static constexpr std::string_view kLegacyTarget = "##LEGACY";
    /// Parent path of a move entry that stands for the root.
    static constexpr std::string_view kRootPath = "##ROOT";

    using Predicate = std::function<bool(const MCBTreeNode&)>;

    /// The path piece is the name.
    MCBTreeNode(std::string name, bool isLeaf);
    MCBTreeNode(std::string name, std::string path, bool isLeaf);
    virtual ~MCBTreeNode();

    MCBTreeNode(const MCBTreeNode&) = delete;
    MCBTreeNode& operator=(const MCBTreeNode&) = delete;

    virtual std::string_view GetName() const { return mName; }
    virtual std::string GetDisplayName() const { return std::string(GetName()); }
    /// The parent's full path followed directly by this node's own path piece.
    virtual std::string GetFullPath(bool forDisplay = false) const;

    bool IsLeaf() const { return mIsLeaf; }
    bool IsFactory() const { return mIsFactory; }
    void SetFactory(bool factory) { mIsFactory = factory; }
    bool IsDummyItem() const { return mIsDummyItem; }
    void SetDummyItem(bool dummy) { mIsDummyItem = dummy; }
    bool HasFullPath() const { return mHasFullPath; }
    void SetHasFullPath(bool hasFullPath) { mHasFullPath = hasFullPath; }

    const std::string& GetPath() const { return mPath; }
    void SetPath(std::string path) { mPath = std::move(path); }
    /// Renames the node and re-keys it in its parent's index.
    void SetName(std::string name);

    std::size_t GetLevel() const { return mLevel; }
    void SetLevel(std::size_t level) { mLevel = level; }
    const std::optional<std::size_t>& GetIndexInParent() const { return mIndexInParent; }
    MCBTreeNode* GetParent() const { return mParent; }

    /// Number of child slots (empty slots included while children are being moved out).
    std::size_t GetChildCount() const { return mChildren.size(); }
    /// The child whose index is `index`, or null.
    MCBTreeNode* GetChildByIndex(std::size_t index) const;
    /// The child of that name through the index (the one added last among twins), or null.
    MCBTreeNode* GetChildByName(std::string_view name) const;
    /// The children in list order, empty slots skipped.
    std::vector<MCBTreeNode*> GetChildren() const;

    /// Adopts `child` as last child. Adding to a leaf fails an assertion on "gui": under the
    /// level "except" it throws and the child is destroyed, otherwise the child is still adopted.
    /// Returns the adopted child, or null for a null child.
    MCBTreeNode* AddChild(std::unique_ptr<MCBTreeNode> child);

    /// Calls `callback` on this node and then on each child's subtree (preorder).
    void ForEachNode(const std::function<void(MCBTreeNode&)>& callback);
    /// The ancestor whose parent is the root (the node itself when its parent is the root);
    /// null for a root.
    MCBTreeNode* GetTopLevelAncestor();
    void ClearChildren();
    /// The indices from the top-level ancestor down to this node; empty for a root or a node
    /// without index.
    std::vector<std::size_t> GetIndexPath() const;

    void CollectLeaves(std::vector<MCBTreeNode*>& out);
    static std::vector<MCBTreeNode*> CollectLeavesOf(const std::vector<MCBTreeNode*>& nodes);

    MCBTreeNode* FindByPath(std::string_view path);
    /// As FindByPath, creating each missing piece as a folder with an empty path (below a leaf
    /// too, see AddChild).
    MCBTreeNode* FindOrCreatePath(std::string_view path);
    /// Every descendant (not this node) passing `predicate`, in preorder.
    void CollectMatching(std::vector<MCBTreeNode*>& out, const Predicate& predicate);
    MCBTreeNode* FindFirstMatching(const Predicate& predicate);
    bool AnyMatching(const Predicate& predicate) { return FindFirstMatching(predicate) != nullptr; }
    MCBTreeNode* FindLeafByDisplayName(std::string_view text);
    MCBTreeNode* GetFirstLeaf();

    /// The next node of this node's column: the next sibling, wrapping inside the parent with
    /// `stayInParent`, else continuing under the next parent and wrapping from the column's
    /// end to its start. Folders without children are skipped; null when there is nothing
    /// else to reach.
    MCBTreeNode* GetNextInColumn(bool stayInParent);
    MCBTreeNode* GetPreviousInColumn(bool stayInParent);
    /// Up to `steps` column moves forward (`direction` 1) or backward, then with `toLeaf` down
    /// through first (last) children to a leaf. A move that yields none ends the walk where it is
    /// (the start node when no move is possible).
    static MCBTreeNode* NavigateInColumn(MCBTreeNode* node, std::size_t steps, int direction, bool stayInParent,
                                         bool toLeaf);

    /// Removes and destroys the child of that index; later children move up one index.
    void RemoveChildAt(std::size_t index);
    /// Drops empty slots and folders without children; renumbers the rest from 0.
    void RemoveEmptyChildren();
    /// Orders the children of this node and of every node below it by `less` (a stable sort:
    /// equal children keep their order) and renumbers them from 0.
    void SortSubtree(const std::function<bool(const MCBTreeNode&, const MCBTreeNode&)>& less);

    /// Moves the child `childName` of `source` to the end of `destination` (a path from
    /// `start`, created when missing) or removes it for the legacy target. Returns the moved
    /// child or null.
    static MCBTreeNode* MoveChild(MCBTreeNode& start, MCBTreeNode& source, std::string_view destination,
                                  std::string_view childName);
    /// Every child of an entry's node whose name begins with a pair's prefix moves to the
    /// pair's target and loses the prefix and the one character after it.
    void ApplyPrefixRules(const std::vector<MCBRuleEntry>& entries);
    /// Moves (child, target) of each entry's node; a child "path/*" stands for every child of
    /// that path.
    void ApplyMoveRules(const std::vector<MCBRuleEntry>& entries);
    /// Leaf children whose name holds `separator` are gathered by the text before it into
    /// folders named after it (looked up in `root`'s index first) and keep the text after it.
    void GroupLeavesBySeparator(std::string_view separator, MCBTreeNode& root);

private:
    MCBTreeNode* TakeChildByName(std::string_view name);
    void DropIndexEntry(const MCBTreeNode* child);
    void ShiftLevels(std::size_t delta);
    MCBTreeNode* SiblingStep(bool forward, bool stayInParent) const;
    static MCBTreeNode* RawColumnStep(MCBTreeNode* node, bool forward, bool stayInParent);
    static MCBTreeNode* ColumnStep(MCBTreeNode* node, bool forward, bool stayInParent);

    std::vector<std::unique_ptr<MCBTreeNode>> mChildren;
    std::unordered_map<std::string, MCBTreeNode*> mChildrenByName;
    std::optional<std::size_t> mIndexInParent;
    bool mHasFullPath = false;
    std::string mName;
    std::string mPath;
    MCBTreeNode* mParent = nullptr;
    std::size_t mLevel = 0;
    const bool mIsLeaf;
    bool mIsFactory = true;
    bool mIsDummyItem = false;
};

/// A preset of the preset column browser: always a leaf of level 1, named and pathed after
/// the preset's name. The record lives in the list the tree was built from.
class MCBPresetTreeNode : public MCBTreeNode
{
public:
    explicit MCBPresetTreeNode(const PresetDataId& preset);

    const PresetDataId* GetPreset() const { return mPreset; }

private:
    const PresetDataId* mPreset;
};

} // namespace Corvane::JuceCorvaneLib
