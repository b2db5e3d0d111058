#pragma once

#include "jucecorvanelib/src/MultiColumnBrowser/MCBTreeNode.h"

#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The browser attributes that reshape a freshly built tree. File names are relative to the
/// resources folder; an empty text leaves its step out.
struct MCBTreeShaping
{
    std::string mDummyItem;
    std::string mMergeDelimiter;
    std::string mReorderFile;
    std::string mUnlistedContentFile;
    std::string mUnlistedContentCategory;
    std::string mRegroupFile;
};

using MCBNodeFilter = std::function<bool(const MCBTreeNode&)>;

/// The resources folder followed by `name`.
std::string MCBRuleFilePath(const std::string& name);

/// The lines of a rule file (a carriage return before the line feed is dropped). A file that
/// cannot be opened is logged on "gui" and gives no lines.
std::vector<std::string> ReadRuleFileLines(const std::string& path);

/// Moves read from lines child;parent;target, grouped by parent in order of first appearance.
/// While `legacyActive` the lines that remove legacy content are skipped.
std::vector<MCBRuleEntry> ReadReorderFile(const std::string& path, bool legacyActive);
/// Prefix rules read from lines parent;target;prefix.
std::vector<MCBRuleEntry> ReadRegroupFile(const std::string& path);
/// One root entry moving every top-level entry the file does not name under `category`.
MCBRuleEntry ReadUnlistedContent(const std::string& path, const MCBTreeNode& root, const std::string& category);
/// The groups of top-level entry names, one per line.
std::vector<std::vector<std::string>> ReadRandomRestriction(const std::string& path);

/// The entry that always exists: the path's pieces are created where missing (the last as a
/// leaf) and the last node is marked dummy.
void AddDummyItemPath(MCBTreeNode& root, const std::string& path);
/// Removes, children first, every node the filter refuses, with its subtree.
void ApplyNodeFilter(MCBTreeNode& node, const MCBNodeFilter& filter);

/// The reshaping steps after a variant built its tree: the dummy path, grouping by the merge
/// delimiter, the reorder file, the unlisted content, the prefix rules and the node filter.
void ReshapeTree(MCBTreeNode& root, const MCBTreeShaping& shaping, bool legacyActive, const MCBNodeFilter& filter);

} // namespace Corvane::JuceCorvaneLib
