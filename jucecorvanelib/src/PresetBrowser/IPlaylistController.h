#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The playlists as the browser controller reaches them; the playlist subsystem implements it.
class IPlaylistController
{
public:
    virtual ~IPlaylistController() = default;
    /// Sets the song index of the live playlist; -1 for none.
    virtual void SetLiveSongIndex(std::int32_t index) = 0;
    /// True when the object was built with an owning browser controller.
    virtual bool HasBrowserController() const = 0;
    /// Reads the playlists from the database.
    virtual void LoadPlaylists() = 0;
    /// True while a live playlist is active.
    virtual bool IsLive() const = 0;
    /// The names of this instrument's playlists, in menu order.
    virtual std::vector<std::string> GetPlaylistNames() const = 0;
};

} // namespace Corvane::JuceCorvaneLib
