#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class PresetBrowserController;
class ITagsView;

/// One tag as listed.
struct TagInfo
{
    std::string name;
    std::string displayName;
    std::string colour;
    bool showInMenu = false;
};

/// The user's tags as the browser lists them, and the tag whose presets the tag mode shows.
/// Owned by the browser controller; message thread only.
class TagsListModel
{
public:
    /// The reserved selection of the favourites entry (no tag has this name).
    static constexpr const char* kLikedSelection = "Liked";

    explicit TagsListModel(PresetBrowserController& owner) : controller(owner) {}

    /// Replaces the tags with the rows of the tags table (only those shown in the menu unless
    /// in edit mode), in index order.
    void Reload();
    /// The index of the first tag of that name.
    std::optional<std::size_t> FindTag(const std::string& name) const;
    /// "Liked" for the favourites entry, the selected tag's display name, else empty.
    std::string GetSelectedDisplayName() const;
    /// The kind word of name-validity messages.
    static const char* GetTagKindName() noexcept { return "Tag"; }
    /// Has the view rebuilt on the message thread, when a view is attached then.
    void PostViewRefresh();

    bool editMode = false;
    PresetBrowserController& controller;
    ITagsView* view = nullptr;
    std::vector<TagInfo> tags;
    /// The selected tag's name, "Liked", or empty.
    std::string selected;
};

} // namespace Corvane::JuceCorvaneLib
