#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class PresetBrowserController;
class SmartFilledController;
class ISmartFilledView;
class IActiveFiltersView;

/// One filter in effect: an item selected in a filter list, and how to undo it.
struct ActiveFilter
{
    using Removal = std::function<void(const std::string& name, PresetBrowserController* owner, void* store)>;

    /// Binds the removal function by kind (0 instruments, 1 types, 2 subtypes, 3 characteristics,
    /// 4 banks, 7 sound designers, 8 artists: the item is toggled off in the owner's list; 5 and
    /// 6: the store's filters). Throws std::runtime_error "Filter callback not found" for any
    /// other kind.
    ActiveFilter(std::int64_t filterKind, std::string filterName, PresetBrowserController* filterOwner, void* store);

    std::int64_t kind;
    std::string name;
    Removal removal;
    PresetBrowserController* owner;
    void* storeController;
};

/// The filters now in effect, in the order chosen; rebuilt from the filter lists after every
/// change of a selection. Message thread only.
class ActiveFiltersModel
{
public:
    /// Appends the entry unless one of the same kind and name exists; true when appended.
    bool Add(ActiveFilter entry);
    /// Removes the entry at `index`, first undoing its filter when `invoke`.
    void RemoveAt(std::int32_t index, bool invoke);
    /// Brings the entries in line with the owner's lists and shows them.
    void RefreshFromBrowser();
    /// Brings the entries of one kind in line with a list and its view.
    void UpdateFromView(SmartFilledController& list, ISmartFilledView* view, std::int64_t kind);
    /// The names of the entries, in order.
    std::vector<std::string> GetNames() const;
    /// Empties the entries.
    void Clear() { entries.clear(); }

    std::vector<ActiveFilter> entries;
    PresetBrowserController* owner = nullptr;
    void* storeController = nullptr;
    IActiveFiltersView* view = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
