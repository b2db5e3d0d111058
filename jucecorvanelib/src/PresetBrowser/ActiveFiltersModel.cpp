/*
 * Keeps a flat list of the filters in effect in step with the preset browser's filter lists.
 * RefreshFromBrowser goes through the owner's lists kind by kind, and UpdateFromView compares each
 * with the entries: stale ones go, new selections are appended, and selected items the view has
 * disabled are toggled off. An entry carries a removal function, bound by kind at construction,
 * which reaches the list or store controller concerned. As that call can rebuild the entries, code
 * here toggles a copy and looks entries up afresh.
 */
#include "jucecorvanelib/src/PresetBrowser/ActiveFiltersModel.h"

#include <algorithm>
#include <stdexcept>

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
template <typename List>
ActiveFilter::Removal ToggleOffDerived(List PresetBrowserController::*list)
{
    // Captures the pointer to member, not a list, so the list is found through the owner at call
    // time; without an owner the call does nothing.
    return [list](const std::string& name, PresetBrowserController* owner, PresetBrowserController*) {
        if (owner)
            (owner->*list).ToggleItem(name, true, true);
    };
}
} // namespace

const SearchFilters::CategoryInfo& SearchFilters::GetCategoryInfo(std::int64_t category)
{
    // Indexed directly by kind, so the rows must stay in the order of FiltersCategories. The last
    // number is not the kind: both store kinds share row 5, so designers (kind 7) use row 6 and
    // artists (kind 8) row 7.
    static constexpr CategoryInfo kInfo[kCategoryCount] = {
        {"Instrument", "Variations", "instrument_id", 0},
        {"Type", "Types_V2", "type_v2", 1},
        {"Subtype", "Subtypes_V2", "subtype_v2", 2},
        {"Style", "Characteristics", "characteristic_key", 3},
        {"Bank", "Packs", "pack", 4},
        {"Store (Bank)", "Purchasable_Packs", "product_id", 5},
        {"Store (Preset)", "Purchasable_Packs_Presets", "product_id", 5},
        {"Designer", "Sound_Designers", "sound_designer", 6},
        {"Artist", "Artists", "artist", 7},
    };
    if (category < 0 || category >= kCategoryCount)
        throw std::runtime_error("Invalid filter type conversion.");
    return kInfo[category];
}

ActiveFilter::ActiveFilter(std::int64_t filterKind, std::string filterName, PresetBrowserController* filterOwner,
                           PresetBrowserController* store)
    : kind(filterKind), name(std::move(filterName)), owner(filterOwner), storeController(store)
{
    // The cases use the same numbers as FiltersCategories. Throwing in the default case means that
    // no entry exists without a removal function.
    switch (kind)
    {
    case 0: removal = ToggleOffDerived(&PresetBrowserController::variations); break;
    case 1: removal = ToggleOffDerived(&PresetBrowserController::types); break;
    case 2: removal = ToggleOffDerived(&PresetBrowserController::subtypes); break;
    case 3: removal = ToggleOffDerived(&PresetBrowserController::characteristics); break;
    case 4: removal = ToggleOffDerived(&PresetBrowserController::banks); break;
    case 5:
        // The store kinds ignore the owner and act on the store's controller, which is the third
        // argument passed by Toggle.
        removal = [](const std::string& n, PresetBrowserController*, PresetBrowserController* s) {
            if (s)
                s->ToggleStoreFilter(n);
        };
        break;
    case 6:
        removal = [](const std::string& n, PresetBrowserController*, PresetBrowserController* s) {
            if (s)
                s->SelectStorePreset(n);
        };
        break;
    case 7: removal = ToggleOffDerived(&PresetBrowserController::designers); break;
    case 8: removal = ToggleOffDerived(&PresetBrowserController::artists); break;
    default: throw std::runtime_error("Filter callback not found");
    }
}

void ActiveFiltersModel::AddListener(IListener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void ActiveFiltersModel::RemoveListener(IListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void ActiveFiltersModel::Clear()
{
    // An empty model stays silent, so listeners hear only of a real change from some entries to
    // none. Clearing does not undo the filters in their lists.
    if (entries.empty())
        return;
    entries.clear();
    TellCleared();
}

void ActiveFiltersModel::TellCleared()
{
    // A listener may remove itself (or another) while being told.
    const std::vector<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->OnActiveFiltersCleared();
}

bool ActiveFiltersModel::Add(ActiveFilter entry)
{
    // Kind and name together identify an entry: the same name may appear once as a type and once
    // as a bank.
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const ActiveFilter& e) { return e.kind == entry.kind && e.name == entry.name; }))
        return false;
    entries.push_back(std::move(entry));
    return true;
}

void ActiveFiltersModel::RemoveAt(std::int32_t index, bool invoke)
{
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return;
    // Name and kind are copied before the toggle, because the entry they come from may be gone or
    // moved afterwards.
    const std::string name = entries[static_cast<std::size_t>(index)].name;
    const std::int64_t kind = entries[static_cast<std::size_t>(index)].kind;
    if (invoke)
    {
        // The removal usually rebuilds this model: work on a copy of the entry.
        const ActiveFilter entry = entries[static_cast<std::size_t>(index)];
        entry.Toggle();
    }
    if (static_cast<std::size_t>(index) >= entries.size())
        return;
    // If the toggle has already rebuilt the list, another entry may sit at this index. With A, B,
    // C and index 1, a rebuild leaves A, C; the entry at 1 is now C, not B, so nothing more is
    // erased.
    const ActiveFilter& entry = entries[static_cast<std::size_t>(index)];
    if (entry.name != name || entry.kind != kind)
        return;
    // Removing the last entry is handled apart, since it also moves the owner out of the subtypes
    // node and tells the listeners.
    if (entries.size() == 1)
    {
        if (owner)
            owner->StepOutOfSubtypesNode();
        entries.clear();
        TellCleared();
    }
    else
    {
        entries.erase(entries.begin() + index);
    }
}

void ActiveFiltersModel::RefreshFromBrowser()
{
    if (!owner)
        return;
    // These lists use only their first view; a list without views gives null, which UpdateFromView
    // ignores.
    const auto first = [](SmartFilledController& list) { return list.views.empty() ? nullptr : list.views.front(); };
    UpdateFromView(owner->types, first(owner->types), 1);
    // Loops over a copy of the views, since UpdateFromView can toggle a filter and so change
    // typeViews during the loop.
    for (const TypeView& entry : std::vector<TypeView>(owner->subtypes.typeViews))
        UpdateFromView(owner->subtypes, entry.view, 2);
    // While the variations list is inactive, its entries are left as they are, neither added nor
    // removed.
    if (owner->variations.active)
        UpdateFromView(owner->variations, first(owner->variations), 0);
    for (const TypeView& entry : std::vector<TypeView>(owner->characteristics.typeViews))
        UpdateFromView(owner->characteristics, entry.view, 3);
    UpdateFromView(owner->banks, first(owner->banks), 4);
    UpdateFromView(owner->designers, first(owner->designers), 7);
    UpdateFromView(owner->artists, first(owner->artists), 8);
    if (view)
        view->SetItems(GetNames(), 0, true);
}

void ActiveFiltersModel::UpdateFromView(SmartFilledController& list, ISmartFilledView* filterView, std::int64_t kind)
{
    if (!filterView)
        return;
    // The view's selection: the selected names it shows (a name no longer listed has no entry).
    std::vector<std::string> selectedNames;
    for (const std::string& name : list.GetSelectedNames())
        if (std::find(list.items.begin(), list.items.end(), name) != list.items.end())
            selectedNames.push_back(name);
    // Changes are collected first and applied after the loop, so the indexes stay valid while
    // entries is being read.
    std::vector<std::int32_t> removals;
    std::vector<std::string> deselections;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const ActiveFilter& entry = entries[i];
        if (entry.kind != kind)
            continue;
        if (std::find(list.items.begin(), list.items.end(), entry.name) == list.items.end())
            removals.push_back(static_cast<std::int32_t>(i));
        else if (list.selected.count(entry.name) != 0)
        {
            if (filterView->IsItemDisabled(entry.name))
                deselections.push_back(entry.name);
        }
        else
            removals.push_back(static_cast<std::int32_t>(i));
    }
    // Runs from the highest index down, so that an erase does not shift the indexes still to come:
    // for 1 and 3, entry 3 goes first and 1 still means the same entry. The list has already
    // dropped these items, hence no toggle.
    for (auto it = removals.rbegin(); it != removals.rend(); ++it)
        RemoveAt(*it, false);
    for (const std::string& name : selectedNames)
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const ActiveFilter& e) { return e.kind == kind && e.name == name; }))
            Add(ActiveFilter(kind, name, owner, storeController));
    // Deselections are held by name, because the removals and additions above, and each toggle,
    // can move the entries. One that has vanished meanwhile is skipped.
    for (const std::string& name : deselections)
    {
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const ActiveFilter& e) { return e.kind == kind && e.name == name; });
        if (entry != entries.end())
        {
            // The copy keeps the name and the removal function alive if the toggle rebuilds
            // entries while it runs.
            const ActiveFilter copy = *entry;
            copy.Toggle();
        }
    }
}

std::vector<std::string> ActiveFiltersModel::GetNames() const
{
    std::vector<std::string> names;
    for (const ActiveFilter& entry : entries)
        names.push_back(entry.name);
    return names;
}

} // namespace Corvane::JuceCorvaneLib
