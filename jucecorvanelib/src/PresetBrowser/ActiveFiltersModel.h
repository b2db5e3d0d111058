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

/// The kinds of filter an active filter (and a value proposed by the search) can be, with what
/// the search reads of each: the name shown, the taxonomy table and the preset column that
/// refers to it, and the row of the search results that shows its values.
namespace SearchFilters
{
enum FiltersCategories : std::int64_t
{
    kInstrument = 0,
    kType = 1,
    kSubtype = 2,
    kStyle = 3,
    kBank = 4,
    kStoreBank = 5,
    kStorePreset = 6,
    kDesigner = 7,
    kArtist = 8,
};
constexpr std::int64_t kCategoryCount = 9;
/// Rows of the search results (the two store kinds share one).
constexpr int kResultRowCount = 8;

struct CategoryInfo
{
    const char* displayName;
    const char* table;
    const char* column;
    int resultRow;
};

/// The row of a kind; throws std::runtime_error "Invalid filter type conversion." outside 0..8.
const CategoryInfo& GetCategoryInfo(std::int64_t category);
inline std::string GetFilterCategoryName(std::int64_t category) { return GetCategoryInfo(category).displayName; }
} // namespace SearchFilters

/// One filter in effect: an item selected in a filter list, and how to undo it.
struct ActiveFilter
{
    using Removal = std::function<void(const std::string& name, PresetBrowserController* owner,
                                       PresetBrowserController* store)>;

    /// Binds the removal function by kind (0 instruments, 1 types, 2 subtypes, 3 characteristics,
    /// 4 banks, 7 sound designers, 8 artists: the item is toggled off in the owner's list; 5 and
    /// 6: the store's operations, `ToggleStoreFilter` and `SelectStorePreset` of the store's
    /// controller, nothing without one). Throws std::runtime_error "Filter callback not found"
    /// for any other kind.
    ActiveFilter(std::int64_t filterKind, std::string filterName, PresetBrowserController* filterOwner,
                 PresetBrowserController* store);

    /// Toggles the filter in its list: takes it back when in effect, applies it otherwise.
    void Toggle() const
    {
        if (removal)
            removal(name, owner, storeController);
    }

    std::int64_t kind;
    std::string name;
    Removal removal;
    PresetBrowserController* owner;
    /// The store's controller (it answers HandlesStoreFilters), or null outside the store.
    PresetBrowserController* storeController;
};

/// The filters now in effect, in the order chosen; rebuilt from the filter lists after every
/// change of a selection. Message thread only.
class ActiveFiltersModel
{
public:
    /// Told when the entries become empty.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnActiveFiltersCleared() = 0;
    };

    /// Listeners are told in the order added; one already present is not added twice.
    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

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
    /// Empties the entries; the listeners are told when there were any.
    void Clear();

    std::vector<ActiveFilter> entries;
    PresetBrowserController* owner = nullptr;
    PresetBrowserController* storeController = nullptr;
    IActiveFiltersView* view = nullptr;

private:
    void TellCleared();

    std::vector<IListener*> mListeners;
};

} // namespace Corvane::JuceCorvaneLib
