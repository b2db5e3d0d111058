/*
 * Builds and reads the tree of browse levels. Parents own their children and children point back,
 * so PathFromRoot can climb from a node; the cursor indexes either a filter list's items or the
 * children, depending on isListNode.
 */
#include "jucecorvanelib/src/PresetBrowser/BrowseNode.h"

#include <algorithm>

#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"

namespace Corvane::JuceCorvaneLib
{

BrowseNode& BrowseNode::AddChild(const std::string& childName, std::int32_t childCategory, SmartFilledController* list,
                                 IBrowseNodeView* childView)
{
    // Children are held by pointer, so the returned reference survives later additions, until
    // ClearChildren.
    auto child = std::make_unique<BrowseNode>();
    child->name = childName;
    child->category = childCategory;
    child->filterList = list;
    child->view = childView;
    child->parent = this;
    children.push_back(std::move(child));
    return *children.back();
}

BrowseNode& BrowseNode::AddListChild(std::int32_t childCategory, std::int32_t mode, SmartFilledController* list,
                                     IBrowseNodeView* childView)
{
    // The list given here belongs to the new child. This node offers its own filterList, set when
    // it was itself added.
    isListNode = true;
    skipMode = mode;
    return AddChild({}, childCategory, list, childView);
}

void BrowseNode::ClearChildren()
{
    children.clear();
    isListNode = false;
}

BrowseNode& BrowseNode::FindOrAddChild(const std::string& childName, std::int32_t childCategory)
{
    for (auto& child : children)
        if (child->category == childCategory && child->name == childName)
            return *child;
    return AddChild(childName, childCategory, nullptr, nullptr);
}

std::size_t BrowseNode::ItemCount() const
{
    if (isListNode)
        return filterList ? filterList->items.size() : 0;
    return children.size();
}

std::string BrowseNode::ItemAtCursor() const
{
    if (isListNode)
        return filterList ? filterList->GetItemAt(cursor) : std::string();
    // The sign is checked before the cast, which would turn -1 into a huge index.
    return cursor >= 0 && static_cast<std::size_t>(cursor) < children.size()
               ? children[static_cast<std::size_t>(cursor)]->name
               : std::string();
}

std::vector<std::pair<std::int32_t, std::string>> BrowseNode::PathFromRoot() const
{
    std::vector<std::pair<std::int32_t, std::string>> path;
    // Stops before the parentless root, which therefore has an empty path.
    for (const BrowseNode* node = this; node && node->parent; node = node->parent)
        path.emplace_back(node->category, node->name);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace Corvane::JuceCorvaneLib
