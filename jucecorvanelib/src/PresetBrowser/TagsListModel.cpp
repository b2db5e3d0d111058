/*
 * Keeps an in-memory list of tags in step with the Tags_V2 table. Changes go to the tag's file and
 * rows first; the list is then read again and the view refreshed through a posted message, so the
 * list itself is not edited in place. Lookups by name work on that last read. In browsing mode 2
 * the results depend on the tag, so adding or removing presets also refreshes them.
 */
#include "jucecorvanelib/src/PresetBrowser/TagsListModel.h"

#include <juce_events/juce_events.h>

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"

namespace Corvane::JuceCorvaneLib
{

void TagsListModel::Reload()
{
    // The row callback appends, so without this a second reload would list the tags twice.
    tags.clear();
    const char* statement =
        editMode ? "SELECT DISTINCT name, display_name, color, show_in_menu FROM Tags_V2 ORDER BY idx"
                 : "SELECT DISTINCT name, display_name, color, show_in_menu FROM Tags_V2 WHERE show_in_menu = 1 ORDER BY idx";
    controller.GetModel().GetDatabase().execute(
        statement,
        [](void* context, int columns, char** texts, char**) {
            // Returning 0 tells SQLite to go on with the next row; a non-zero value would abort
            // the query.
            if (columns < 4)
                return 0;
            TagInfo tag;
            tag.name = texts[0] ? texts[0] : "";
            tag.displayName = texts[1] ? texts[1] : "";
            tag.colour = texts[2] ? texts[2] : "";
            // The column arrives as text: "1" gives true, while "0", SQL NULL and text without a
            // leading number give false.
            tag.showInMenu = texts[3] && std::strtol(texts[3], nullptr, 10) != 0;
            static_cast<std::vector<TagInfo>*>(context)->push_back(std::move(tag));
            return 0;
        },
        &tags);
}

std::optional<std::size_t> TagsListModel::FindTag(const std::string& name) const
{
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].name == name)
            return i;
    return std::nullopt;
}

std::string TagsListModel::GetSelectedDisplayName() const
{
    // Tested before the lookup because the favourites entry has no row among the tags.
    if (selected == kLikedSelection)
        return kLikedSelection;
    const auto index = FindTag(selected);
    return index ? tags[*index].displayName : std::string();
}

void TagsListModel::AddPresetsToTag(const std::vector<std::string>& paths, const std::string& tag)
{
    PresetBrowserModel& model = controller.GetModel();
    // True means the tag has just become visible in the menu, so the list needs reloading;
    // otherwise its rows stay as they are.
    if (AddPresetsToTagFile(model, tag, paths))
    {
        Reload();
        PostViewRefresh();
        controller.AddFavoritesNode();
    }
    // Outside the branch above, since the tag's presets can change without the list changing.
    if (model.browsingMode == 2)
        controller.RefreshResults(true, true);
}

void TagsListModel::RemovePresetsFromTag(const std::vector<std::string>& paths, const std::string& tag)
{
    PresetBrowserModel& model = controller.GetModel();
    RemovePresetsFromTagFile(model, tag, paths);
    if (model.browsingMode == 2)
        controller.RefreshResults(true, true);
}

bool TagsListModel::RenameTag(const std::string& tag, const std::string& oldDisplayName,
                              const std::string& newDisplayName, std::string& error)
{
    // An unchanged name succeeds here without touching the file or the error text.
    if (newDisplayName == oldDisplayName)
        return true;
    if (!RenameTagFile(controller.GetModel(), tag, oldDisplayName, newDisplayName, error))
        return false;
    Reload();
    PostViewRefresh();
    controller.AddFavoritesNode();
    return true;
}

void TagsListModel::PostViewRefresh(bool recreate, bool focusResults)
{
    // A focus request is posted even without a view, because it goes to the browser and not to the
    // tags view.
    if (!view && !focusResults)
        return;
    // The controller owns the model: the message runs only while the controller exists, and
    // asks the model again for its view then.
    TagsListModel* self = this;
    PostWhileAlive(controller.GetLifetime(), [self, recreate, focusResults] {
        if (self->view)
            self->view->Rebuild(recreate);
        if (focusResults)
            if (IPresetBrowserView* browser = self->controller.GetBrowserView())
                browser->FocusResultList();
    });
}

} // namespace Corvane::JuceCorvaneLib
