#pragma once

#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3ListView.h"

#include <functional>
#include <string>
#include <variant>

namespace Corvane::WrapperLib
{

/// The user's playlists ("dv3_playlist_view"), read once when the screen is built; a choice
/// makes that playlist active.
class DV3PlaylistView : public DV3ListView<std::monostate>
{
public:
    /// Throws without the preset browser controller; without a playlist controller the list is
    /// empty (one log line).
    DV3PlaylistView(std::string name, OutputHWManager& keyboardManager);
    bool SelectElement(std::size_t index) override;

private:
    OutputHWManager& mManager;
};

/// The menu of preset and part actions ("dv3_more_menu"), titled with the loaded preset's name;
/// its entries depend on whether the preset has two parts.
class DV3MoreMenu : public DV3ListView<std::function<bool()>>
{
public:
    DV3MoreMenu(std::string name, OutputHWManager& keyboardManager, bool isMulti);

    void UpdateContent(bool andDisplay) override;
    bool SelectElement(std::size_t index) override;

    bool IsMulti() const noexcept { return mIsMulti; }

private:
    void RefreshTitle();

    OutputHWManager& mManager;
    bool mIsMulti;
    boost::signals2::scoped_connection mPresetConnection;
    boost::signals2::scoped_connection mShownConnection;
};

} // namespace Corvane::WrapperLib
