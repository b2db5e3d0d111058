/*
 * Fills two encoder-driven lists and carries out the choice made in them. The playlist view copies
 * its names once and then works by row position; the menu stores an action in each row and
 * rebuilds its rows when it is shown or when SetIsMulti arrives. While the menu is out of the
 * shown tree it ignores changes and catches up on the next show.
 */
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3MoreMenu.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/IKeyboardController.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"

#include <algorithm>
#include <cctype>

namespace Corvane::WrapperLib
{

// ---- DV3PlaylistView ------------------------------------------------------------------------------

DV3PlaylistView::DV3PlaylistView(std::string name, OutputHWManager& keyboardManager)
    : DV3ListView(std::move(name), "Playlists", keyboardManager), mManager(keyboardManager)
{
    const std::optional<std::vector<std::string>> names = mManager.Browser().GetPlaylistNames();
    if (!names)
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "[SYXML] Playlist view ", mName,
                                ": there is no playlist controller, the list stays empty");
        return;
    }
    mList.enabled = false;
    for (const std::string& playlist : *names)
        mList.AddItem({playlist, {}, std::nullopt});
    mList.enabled = true;
}

bool DV3PlaylistView::SelectElement(std::size_t index)
{
    // Rows were added in the order of the names, so the row index is also the position in that
    // name list.
    mManager.SetActivePlaylist(static_cast<int>(index));
    return true;
}

// ---- DV3MoreMenu ----------------------------------------------------------------------------------

DV3MoreMenu::DV3MoreMenu(std::string name, OutputHWManager& keyboardManager, bool isMulti)
    : DV3ListView(std::move(name), "Edit preset", keyboardManager), mManager(keyboardManager), mIsMulti(isMulti)
{
    // Any value above 0 means two parts; 0 and negative values mean one.
    RegisterSlot<void(int)>("SetIsMulti", [this](int multi) {
        if (!IsShownInTree())
            return;
        mIsMulti = multi > 0;
        UpdateContent(true);
    });
    mPresetConnection = mBrowser->presetChanged.connect([this] {
        if (IsShownInTree())
            RefreshTitle();
    });
    mShownConnection = mShown.connect([this] {
        // Read afresh, because SetIsMulti and preset changes are dropped while the menu is hidden.
        mIsMulti = OutputHWManager::IsTwoPartPreset(mManager.GetManagerPreset());
        UpdateContent(true);
        RefreshTitle();
    });
    UpdateContent(true);
}

void DV3MoreMenu::RefreshTitle()
{
    std::string title = mManager.GetManagerPreset().id.name;
    std::transform(title.begin(), title.end(), title.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    mList.title = std::move(title);
    Display(false);
}

void DV3MoreMenu::UpdateContent(bool)
{
    RefreshTitle();
    MidiControllerBrowser* browser = mBrowser;
    const auto entry = [this](const char* text, std::function<void()> action) {
        // Wrapped so that each void action reports true, which SelectElement returns as handled.
        mList.AddItem({text, [action = std::move(action)] {
                           action();
                           return true;
                       },
                       std::nullopt});
    };
    mList.enabled = false;
    mList.Clear();
    entry("EDIT PRESET", [browser] { browser->EnterEditPresetState(); });
    if (mIsMulti)
    {
        entry("REPLACE PARTS", [browser] { browser->SetPendingPart(1); });
        entry("REMOVE PART 2", [browser] { browser->EnterRemovePart2State(); });
    }
    else
        entry("ADD PART 2", [browser] { browser->SetPendingPart(2); });
    entry("KEYBOARD SETTINGS", [browser] { browser->EnterKeyboardSettingsState(); });
    mList.enabled = true;
    if (IsInitialized())
        Display(false);
}

bool DV3MoreMenu::SelectElement(std::size_t index)
{
    // The base class passes a click on without checking the index, so an empty list is turned away
    // here.
    if (index >= mList.items.size())
        return false;
    // A copy: the action may rebuild the menu.
    const std::function<bool()> action = mList.items[index].payload;
    // Logged before the action runs, since a rebuild could put another row at this index.
    CLog::GetInstance().Log("controllers", CLog::kDebug, "Selected element ", std::to_string(index), " => ",
                            mList.items[index].text);
    // An empty action counts as not handled; calling it would throw.
    return action ? action() : false;
}

} // namespace Corvane::WrapperLib
