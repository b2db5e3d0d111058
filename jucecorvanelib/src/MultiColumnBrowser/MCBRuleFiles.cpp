/*
 * Reads semicolon-separated rule files into parent entries and applies them to a browser tree.
 * ReshapeTree drives the work: it resolves each file name against the resources folder, has a
 * reader turn the lines into rules and hands these to the tree's own rule methods. The steps build
 * on each other, since each works on the tree as the previous one left it. Lines with the wrong
 * number of fields are logged and skipped, while the rest of the file still counts.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBRuleFiles.h"

#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>
#include <fstream>

namespace Corvane::JuceCorvaneLib
{

namespace
{

std::vector<std::string> SplitFields(const std::string& line)
{
    // The views point into the line, so the fields are returned as strings of their own, which
    // callers can move from.
    std::vector<std::string_view> views;
    SplitToViews(line, views, ";");
    return {views.begin(), views.end()};
}

void LogIllFormed(const std::string& path, const std::string& line)
{
    CLog::GetInstance().Log("gui", CLog::kWarning, "File ", path, " has an ill-formed line: ", line);
}

// Adds a pair to the entry of `parent`, entries kept in order of the parent's first line.
void AddPair(std::vector<MCBRuleEntry>& entries, const std::string& parent, std::string first, std::string second)
{
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&parent](const MCBRuleEntry& candidate) { return candidate.mPath == parent; });
    if (entry == entries.end())
    {
        // Adding an entry may reallocate the vector, so the iterator is taken anew afterwards.
        entries.push_back({parent, {}});
        entry = std::prev(entries.end());
    }
    entry->mPairs.emplace_back(std::move(first), std::move(second));
}

} // namespace

std::string MCBRuleFilePath(const std::string& name)
{
    std::string folder = Resources::GetInstance().GetResourcesFolder();
    // An empty folder gets no slash, as that would turn the name into an absolute path.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + name;
}

std::vector<std::string> ReadRuleFileLines(const std::string& path)
{
    // Binary mode switches off line-end translation, so the carriage return is dropped by hand
    // below, alike on each platform.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        CLog::GetInstance().Log("gui", CLog::kWarning, "Unable to open file: ", path);
        return {};
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines are kept. The moved-from string can be reused because getline clears it
        // before reading.
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<MCBRuleEntry> ReadReorderFile(const std::string& path, bool legacyActive)
{
    std::vector<MCBRuleEntry> entries;
    for (const std::string& line : ReadRuleFileLines(path))
    {
        std::vector<std::string> fields = SplitFields(line);
        // Fields after the third are ignored here, whereas ReadRegroupFile wants exactly three.
        if (fields.size() < 3)
        {
            LogIllFormed(path, line);
            continue;
        }
        if (legacyActive && fields[2] == MCBTreeNode::kLegacyTarget)
            continue;
        // The parent is the second field: "A;B;C" adds the pair (A, C) to the entry of B.
        AddPair(entries, fields[1], std::move(fields[0]), std::move(fields[2]));
    }
    return entries;
}

std::vector<MCBRuleEntry> ReadRegroupFile(const std::string& path)
{
    std::vector<MCBRuleEntry> entries;
    for (const std::string& line : ReadRuleFileLines(path))
    {
        std::vector<std::string> fields = SplitFields(line);
        if (fields.size() != 3)
        {
            LogIllFormed(path, line);
            continue;
        }
        // Here the parent is the first field: "A;B;C" adds the pair (B, C) to the entry of A.
        AddPair(entries, fields[0], std::move(fields[1]), std::move(fields[2]));
    }
    return entries;
}

MCBRuleEntry ReadUnlistedContent(const std::string& path, const MCBTreeNode& root, const std::string& category)
{
    const std::vector<std::string> listed = ReadRuleFileLines(path);
    // The entry's path stays empty, which stands for the root. If the file cannot be opened,
    // nothing is listed and each top-level entry is paired with the category.
    MCBRuleEntry entry;
    for (const MCBTreeNode* child : root.GetChildren())
    {
        const std::string name(child->GetName());
        if (std::find(listed.begin(), listed.end(), name) == listed.end())
            entry.mPairs.emplace_back(name, category);
    }
    return entry;
}

std::vector<std::vector<std::string>> ReadRandomRestriction(const std::string& path)
{
    std::vector<std::vector<std::string>> groups;
    for (const std::string& line : ReadRuleFileLines(path))
        groups.push_back(SplitFields(line));
    return groups;
}

void AddDummyItemPath(MCBTreeNode& root, const std::string& path)
{
    std::vector<std::string_view> pieces;
    SplitToViews(path, pieces, "/");
    MCBTreeNode* node = &root;
    for (std::size_t i = 0; i < pieces.size() && node; ++i)
    {
        MCBTreeNode* next = node->GetChildByName(pieces[i]);
        // For "A/B" on an empty tree, A is made as a folder and B as a leaf. Nodes that exist
        // already are reused as they are.
        if (!next)
            next = node->AddChild(
                std::make_unique<MCBTreeNode>(std::string(pieces[i]), std::string(), i + 1 == pieces.size()));
        node = next;
    }
    // A path without pieces leaves node at the root, which must not be marked.
    if (node && node != &root)
        node->SetDummyItem(true);
}

void ApplyNodeFilter(MCBTreeNode& node, const MCBNodeFilter& filter)
{
    for (MCBTreeNode* child : node.GetChildren())
    {
        // Descending first lets the filter judge a folder by what is left in it. The node passed
        // in is itself not tested, so the root stays.
        ApplyNodeFilter(*child, filter);
        // The index is asked for at the moment of removal, since earlier removals shift the later
        // siblings.
        if (!filter(*child) && child->GetIndexInParent())
            node.RemoveChildAt(*child->GetIndexInParent());
    }
}

void ReshapeTree(MCBTreeNode& root, const MCBTreeShaping& shaping, bool legacyActive, const MCBNodeFilter& filter)
{
    if (!shaping.mDummyItem.empty())
        AddDummyItemPath(root, shaping.mDummyItem);
    if (!shaping.mMergeDelimiter.empty())
    {
        // The root's own leaves are grouped before its children are listed, so the walk below
        // covers the top level as this step left it.
        root.GroupLeavesBySeparator(shaping.mMergeDelimiter, root);
        for (MCBTreeNode* topLevel : root.GetChildren())
            topLevel->ForEachNode(
                [&](MCBTreeNode& node) { node.GroupLeavesBySeparator(shaping.mMergeDelimiter, root); });
    }
    if (!shaping.mReorderFile.empty())
        root.ApplyMoveRules(ReadReorderFile(MCBRuleFilePath(shaping.mReorderFile), legacyActive));
    // The unlisted names are collected from the tree after the reorder moves, so an entry moved to
    // the top level by them is considered too.
    if (!shaping.mUnlistedContentFile.empty())
        root.ApplyMoveRules({ReadUnlistedContent(MCBRuleFilePath(shaping.mUnlistedContentFile), root,
                                                 shaping.mUnlistedContentCategory)});
    if (!shaping.mRegroupFile.empty())
        root.ApplyPrefixRules(ReadRegroupFile(MCBRuleFilePath(shaping.mRegroupFile)));
    // Running last, the filter also sees the dummy item and the groups made above, and can remove
    // them.
    if (filter)
        ApplyNodeFilter(root, filter);
}

} // namespace Corvane::JuceCorvaneLib
