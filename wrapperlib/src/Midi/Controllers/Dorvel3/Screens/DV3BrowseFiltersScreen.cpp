/*
 * Shows the browser's filter names as one list at a time: types, the subtypes of a chosen type,
 * instruments, genres or banks. A filter notification first selects the mode, which rebuilds the
 * list, and then the highlight, taken from the reported name or from the name remembered for that
 * category. Rebuilding happens with the list disabled, so lines go out only with the next draw.
 * Encoder turns and clicks are passed to the manager, and the handler does not move the highlight
 * itself.
 */
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3BrowseFiltersScreen.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Midi/IKeyboardController.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Corvane::WrapperLib
{

namespace
{
// Two category names share the genres mode, so a change between them neither rebuilds nor redraws
// the list.
constexpr std::array<std::pair<std::string_view, int>, 5> kCategoryModes{{{"Types", DV3BrowseFiltersScreen::kTypes},
                                                                         {"Instruments", DV3BrowseFiltersScreen::kInstruments},
                                                                         {"Genres", DV3BrowseFiltersScreen::kGenres},
                                                                         {"Characteristics", DV3BrowseFiltersScreen::kGenres},
                                                                         {"Sound Banks", DV3BrowseFiltersScreen::kBanks}}};

// Only types and instruments have an icon per item. Subtypes share the default item icon that
// Rebuild derives from the selected type.
std::optional<uint16_t> ItemIcon(int mode, const std::string& name)
{
    if (mode == DV3BrowseFiltersScreen::kTypes)
        return DV3Format::TypeIconCode(name);
    if (mode == DV3BrowseFiltersScreen::kInstruments)
        return DV3Format::InstrumentIconCode(
            JuceCorvaneLib::GetInstrumentIndexFromKey(JuceCorvaneLib::GetCanonicalInstrumentName(name)));
    return std::nullopt;
}
} // namespace

DV3BrowseFiltersScreen::DV3BrowseFiltersScreen(std::string name, OutputHWManager& keyboardManager)
    : DV3ListView(std::move(name), "TYPES", keyboardManager), mManager(keyboardManager)
{
    mShownConnection = mShown.connect([this] { UpdateContent(false); });
    mFilterConnection = mBrowser->filterChanged.connect([this](const FilterInfo& info) { OnFilterInfo(info); });
}

std::optional<std::vector<std::string>> DV3BrowseFiltersScreen::SourceNames() const
{
    IKeyboardBrowser& browser = mManager.Browser();
    // A mode outside the known range yields no list, which Rebuild treats as an empty one.
    if (mMode < kTypes || mMode > kBanks)
        return std::nullopt;
    return browser.GetFilterNames(mMode, mSelectedType);
}

void DV3BrowseFiltersScreen::UpdateContent(bool andDisplay)
{
    // Indexed by mode, so the order must match the mode values. The empty entry is for subtypes,
    // which use the selected type as their title.
    static constexpr std::array<const char*, 5> kTitles{"TYPES", "", "INSTRUMENTS", "GENRES", "BANKS"};
    mList.title = mMode == kSubtypes ? mSelectedType
                                     : (mMode >= 0 && mMode <= kBanks ? kTitles[static_cast<std::size_t>(mMode)] : "");
    // An enabled list sends each added item inside its window at once. It must be enabled again
    // before Display, because FullRefresh works only while enabled, and also after an exception,
    // or the list would stay silent.
    mList.enabled = false;
    try
    {
        Rebuild();
    }
    catch (...)
    {
        mList.enabled = true;
        throw;
    }
    mList.enabled = true;
    if (andDisplay)
        Display(false);
}

void DV3BrowseFiltersScreen::Rebuild()
{
    // Saved before Clear discards the items. The index is clamped in case the highlight lies past
    // the end.
    const std::string remembered =
        mList.items.empty() ? std::string() : mList.items[std::min(mList.selected, mList.items.size() - 1)].text;
    const bool hadItems = mHasItems;
    mList.Clear();
    mList.defaultItemIcon = mMode == kSubtypes ? std::optional<uint16_t>(DV3Format::TypeIconCode(mSelectedType))
                                               : std::nullopt;
    std::optional<std::size_t> again;
    for (const std::string& name : SourceNames().value_or(std::vector<std::string>()))
    {
        if (name.empty())
            continue;
        // Keeps the first match among duplicates. The position is the list size before adding, so
        // skipped empty names do not count: for "", "Pop", "Rock" with "Rock" remembered, it is 1.
        if (hadItems && !again && name == remembered)
            again = mList.items.size();
        mList.AddItem({name, {}, ItemIcon(mMode, name)});
    }
    // The list is disabled: the highlight is put back without messages, the next draw sends it.
    if (again)
        mList.selected = *again;
    mHasItems = !mList.items.empty();
}

void DV3BrowseFiltersScreen::DisplayImpl()
{
    if (mHasItems)
    {
        mList.FullRefresh();
        return;
    }
    const TextWithColour first{"No presets found", kNoticeColour, true};
    const TextWithColour second{"CLEAR BROWSING FILTERS", 0, false};
    DV3Format::TypedMessage message(13);
    // Each line takes a text and a has-colour flag, then a colour if it has one. The first fills
    // fields 0 to 2 and the second only 3 and 4, as it has no colour.
    message.SetTextWithColour(0, first).SetTextWithColour(3, second);
    SendSysex(message.Build());
}

void DV3BrowseFiltersScreen::SetFilteringModeFromString(const std::string& category)
{
    if (category.empty())
        return;
    int mode = mMode;
    // Fixed category names win. Any other name is accepted only in types mode, where it must be
    // one of the listed types and opens its subtypes.
    const auto known = std::find_if(kCategoryModes.begin(), kCategoryModes.end(),
                                    [&](const auto& entry) { return entry.first == category; });
    if (known != kCategoryModes.end())
        mode = known->second;
    else if (mMode == kTypes)
    {
        const std::vector<std::string> types = SourceNames().value_or(std::vector<std::string>());
        if (std::find(types.begin(), types.end(), category) == types.end())
        {
            CLog::GetInstance().Log("controllers", CLog::kError, "Cannot set filtering mode to ", category,
                                    ": unknown type");
            return;
        }
        // Set before UpdateContent runs, which uses it for the title, the default icon and the
        // names to fetch.
        mSelectedType = category;
        CLog::GetInstance().Log("controllers", CLog::kDebug, "Setting selected type: ", category);
        mode = kSubtypes;
    }
    else if (mMode == kSubtypes)
        return;
    else
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "Cannot set filtering mode to ", category, ": unknown mode");
        return;
    }
    if (mode == mMode)
        return;
    const int old = mMode;
    mMode = mode;
    UpdateContent(true);
    // Going back from subtypes to types requests no restore; every other mode change does.
    if (!(old == kSubtypes && mode == kTypes))
        mManager.SetRestoreFilterPending(true);
}

void DV3BrowseFiltersScreen::SetSelected(const std::string& name)
{
    if (name.empty())
        return;
    // An unknown name leaves the highlight where it was.
    const auto found = std::find_if(mList.items.begin(), mList.items.end(),
                                    [&](const List::Item& item) { return item.text == name; });
    if (found == mList.items.end())
    {
        CLog::GetInstance().Log("controllers", CLog::kError, "Filter ", name, " not found in list view");
        return;
    }
    mList.Select(static_cast<std::size_t>(found - mList.items.begin()));
}

void DV3BrowseFiltersScreen::OnFilterInfo(const FilterInfo& info)
{
    // Must come first: it may replace the list that the name is looked up in, and it may set the
    // pending flag tested next.
    SetFilteringModeFromString(info.category);
    if (mBrowser != nullptr && mManager.IsRestoreFilterPending())
    {
        // Cleared before the encoder call below, so a notification raised by that call does not
        // start a second restore.
        mManager.SetRestoreFilterPending(false);
        const int category = mManager.GetFilterCategory();
        const std::string remembered =
            category >= 0 && category < kNoCategory ? mManager.RememberedFilters()[static_cast<std::size_t>(category)]
                                                    : std::string();
        if (!remembered.empty() && remembered != info.name)
        {
            SetSelected(remembered);
            // Looked up in the source names, not the list, because the list drops empty names:
            // with "", "Pop" the list position of "Pop" is 0 but its source index is 1. It stays 0
            // if the name is not found.
            int index = 0;
            if (const std::optional<std::vector<std::string>> names = SourceNames())
            {
                const auto found = std::find(names->begin(), names->end(), remembered);
                if (found != names->end())
                    index = static_cast<int>(found - names->begin());
            }
            // Passes an index with false, whereas the encoder handler passes relative steps with
            // true.
            mManager.OnBrowseFilterEncoder(index, 0.0f, false);
            return;
        }
    }
    SetSelected(info.name);
}

bool DV3BrowseFiltersScreen::HandleEvent(const ControllerEvent& event)
{
    if (mBrowser == nullptr)
        return DV3ListView::HandleEvent(event);
    switch (event.kind)
    {
    case ControllerEvent::kEncoderTurn:
        mManager.OnBrowseFilterEncoder(event.steps, event.fraction, true);
        return true;
    case ControllerEvent::kEncoderClick:
    {
        mManager.OnValidateFilterButton(event.pressed);
        const int category = mManager.GetFilterCategory();
        // Remembers the highlighted name for its category so OnFilterInfo can restore it later.
        // Subtype names are not stored.
        if (mMode != kSubtypes && !mList.items.empty() && category >= 0 && category < kNoCategory)
        {
            const std::string& text = mList.items[std::min(mList.selected, mList.items.size() - 1)].text;
            if (!text.empty())
                mManager.RememberedFilters()[static_cast<std::size_t>(category)] = text;
        }
        return true;
    }
    case ControllerEvent::kBackButton:
        if (!event.pressed)
            return false;
        // With an empty list the press is used up here. With items it acts on the manager or
        // browser but is still reported as not handled.
        if (!mHasItems)
        {
            mBrowser->SetState(0, true);
            mBrowser->UndoState();
            return true;
        }
        if (!mManager.ApplyFilterAndLeave())
            mManager.Browser().RefreshResults();
        return false;
    default:
        return false;
    }
}

} // namespace Corvane::WrapperLib
