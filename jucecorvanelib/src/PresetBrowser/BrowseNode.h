#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SmartFilledController;
class IBrowseNodeView;

/// Categories of the browse tree's nodes.
enum BrowseCategory : std::int32_t
{
    kBrowseInstruments = 0,
    kBrowseTypes = 1,
    kBrowseSubtypes = 2,
    kBrowseSoundBanks = 3,
    kBrowseCharacteristics = 4,
    kBrowseResults = 5,
    kBrowseMyFavorites = 6,
    kBrowseLikedSounds = 7,
    kBrowseTag = 8,
    kBrowseMyPlaylists = 9,
    kBrowsePlaylist = 10,
    kBrowseArtists = 11,
};

/// One node of the tree the controller keyboard walks. A list node lists the items of its
/// filter list and has one unnamed child, the next level; an ordinary node lists its children.
struct BrowseNode
{
    std::string name;
    SmartFilledController* filterList = nullptr;
    std::string extraText;
    BrowseNode* parent = nullptr;
    std::vector<std::unique_ptr<BrowseNode>> children;
    std::int32_t category = kBrowseResults;
    IBrowseNodeView* view = nullptr;
    std::int32_t cursor = 0;
    bool isListNode = false;
    bool resetOnEntry = true;
    bool back = false;
    /// 0 never skipped; 1 a level of one item descends at once; 2 a level of at most one item
    /// is skipped both ways.
    std::int32_t skipMode = 0;

    /// Appends an ordinary child.
    BrowseNode& AddChild(const std::string& childName, std::int32_t childCategory, SmartFilledController* list,
                         IBrowseNodeView* childView);
    /// Makes this a list node and appends its unnamed next level.
    BrowseNode& AddListChild(std::int32_t childCategory, std::int32_t mode, SmartFilledController* list,
                             IBrowseNodeView* childView);
    /// Deletes every child and clears the list-node flag.
    void ClearChildren();
    /// The first child of that category and name, else a new one.
    BrowseNode& FindOrAddChild(const std::string& childName, std::int32_t childCategory);
    /// The number of items the node offers: its list's items, else its children.
    std::size_t ItemCount() const;
    /// The text under the cursor; empty when out of range.
    std::string ItemAtCursor() const;
    /// The path of (category, name) pairs from the top level down to this node.
    std::vector<std::pair<std::int32_t, std::string>> PathFromRoot() const;
};

} // namespace Corvane::JuceCorvaneLib
