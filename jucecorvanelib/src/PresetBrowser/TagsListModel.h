#pragma once

#include <optional>
#include <string>
#include <vector>

namespace juce
{
class Image;
}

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
    /// Tags the presets (absolute paths); a tag that thereby shows in the menu joins the list.
    /// The tag view's results follow.
    void AddPresetsToTag(const std::vector<std::string>& paths, const std::string& tag);
    void RemovePresetsFromTag(const std::vector<std::string>& paths, const std::string& tag);
    /// Gives the tag a new display name and reloads; false with the reason in `error`.
    bool RenameTag(const std::string& tag, const std::string& oldDisplayName, const std::string& newDisplayName,
                   std::string& error);
    /// A 100 x 100 swatch of the tag colour: filled, or a ring between the radii 30 and 40. A
    /// malformed colour is logged (once per text) and leaves the image clear. Drawn by the views
    /// library, which links the graphics.
    static juce::Image MakeTagColourImage(const std::string& colour, bool filled);
    /// Has the view rebuilt (or with `recreate` false, only its selection announced) on the
    /// message thread, when a view is attached then; with `focusResults` the browser's result
    /// list takes the keyboard focus afterwards.
    void PostViewRefresh(bool recreate = true, bool focusResults = false);

    bool editMode = false;
    PresetBrowserController& controller;
    ITagsView* view = nullptr;
    std::vector<TagInfo> tags;
    /// The selected tag's name, "Liked", or empty.
    std::string selected;
};

} // namespace Corvane::JuceCorvaneLib
