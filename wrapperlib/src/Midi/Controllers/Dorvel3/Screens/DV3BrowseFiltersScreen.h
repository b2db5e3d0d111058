#pragma once

#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3ListView.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Corvane::WrapperLib
{

struct FilterInfo;

/// The values of one preset filter category ("dv3_browse_filters"): types, the subtypes of one
/// type, instruments, genres or sound banks. The highlight follows the filter the keyboard
/// browses; without values the screen shows a notice (message 13).
class DV3BrowseFiltersScreen : public DV3ListView<std::monostate>
{
public:
    enum Mode : int
    {
        kTypes = 0,
        kSubtypes = 1,
        kInstruments = 2,
        kGenres = 3,
        kBanks = 4,
    };
    static constexpr uint32_t kNoticeColour = 0xff000000;
    static constexpr int kNoCategory = 5;

    DV3BrowseFiltersScreen(std::string name, OutputHWManager& keyboardManager);

    void UpdateContent(bool andDisplay) override;
    void DisplayImpl() override;
    bool HandleEvent(const ControllerEvent& event) override;
    bool SelectElement(std::size_t) override { return true; }

    /// A category name, or in the types mode a type name, chooses the mode.
    void SetFilteringModeFromString(const std::string& category);
    /// Highlights the first item named `name`; logs when there is none.
    void SetSelected(const std::string& name);
    void OnFilterInfo(const FilterInfo& info);

    int GetMode() const noexcept { return mMode; }
    const std::string& GetSelectedType() const noexcept { return mSelectedType; }
    bool HasItems() const noexcept { return mHasItems; }

private:
    /// The names of the current mode's source; none for a mode without one. Throws without the
    /// preset browser controller.
    std::optional<std::vector<std::string>> SourceNames() const;
    void Rebuild();

    OutputHWManager& mManager;
    int mMode = kTypes;
    std::string mSelectedType;
    bool mHasItems = false;
    boost::signals2::scoped_connection mShownConnection;
    boost::signals2::scoped_connection mFilterConnection;
};

} // namespace Corvane::WrapperLib
