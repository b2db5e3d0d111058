/*
 * Runs one filter list of the preset browser: it refills the item names from a composed SQL
 * statement, tracks which names are selected or still matching, and turns the selection into a
 * condition on preset keys. Init has to come first, because without an owner there is no database
 * and the queries are skipped. UpdateItems runs a statement such as BuildItemsQuery composes and
 * refreshes the views; ToggleItem and SetSelectedNames change the selection, refresh the views and
 * then tell the owner if asked. The views are raw pointers, so ForgetView or ClearViews must drop
 * them before they are deleted.
 */
#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"

#include <algorithm>
#include <cctype>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
constexpr const char* kCategory = "database";

/// The definition's names become statement text: only names of the schema's form pass.
bool IsUsableDefinition(const FilterListDefinition& d)
{
    // SQL cannot bind identifiers as parameters, so these three names are joined into the
    // statement text and have to pass here first. An empty key or condition column means the list
    // does without it. The display name and the condition value are not checked because they are
    // bound.
    return IsSchemaTable(d.tableName) && (d.keyColumn.empty() || IsPlainIdentifier(d.keyColumn)) &&
           (d.conditionColumn.empty() || IsPlainIdentifier(d.conditionColumn));
}
} // namespace

Database* SmartFilledController::GetDatabase() const
{
    return owner ? &owner->GetModel().GetDatabase() : nullptr;
}

void SmartFilledController::Init(const FilterListDefinition& newDefinition, PresetBrowserController* newOwner)
{
    // The refusal comes before any assignment, so the earlier definition and owner stay in place.
    // On a fresh controller the owner is then still null, and later updates run no statement.
    if (!IsUsableDefinition(newDefinition))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "A filter list refused names that are not of the schema: ",
                                newDefinition.tableName);
        return;
    }
    definition = newDefinition;
    owner = newOwner;
    Database* db = GetDatabase();
    if (!db)
        return;
    db->execute(SqlFragment("SELECT name, description FROM Descriptions WHERE table_display_name=?",
                            {definition.displayName}),
                [](void* context, int columns, char** texts, char**) {
                    auto& target = *static_cast<std::map<std::string, std::string>*>(context);
                    // A NULL column arrives as a null pointer, from which no std::string may be
                    // built, so such a row is skipped. When a name occurs twice, the later row
                    // wins.
                    if (columns >= 2 && texts[0] && texts[1])
                        target[texts[0]] = texts[1];
                    return 0;
                },
                &descriptions);
}

void SmartFilledController::ForgetView(ISmartFilledView* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
    // The home view is held apart from the list of views, so erasing it there would leave this
    // pointer dangling.
    if (homeView == view)
        homeView = nullptr;
}

void SmartFilledController::ClearViews()
{
    views.clear();
    homeView = nullptr;
}

// ItemsCondition can answer in three ways: an empty fragment leaves the statement unrestricted, a
// filled one is appended, and nullopt takes the branch that makes the statement fail.
// ItemsNameColumn and ItemsCondition are both virtual, so a derived list can replace either piece
// and keep this composition.
SqlFragment SmartFilledController::BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where,
                                                   const std::string& tableAlias, const SqlFragment& extraColumns,
                                                   const SqlFragment& prefix)
{
    SqlFragment query =
        ComposeItemsQuery(prefix, "SELECT DISTINCT " + ItemsNameColumn(tableAlias) + " ", extraColumns, joins, where);
    const std::optional<SqlFragment> own = ItemsCondition(tableAlias);
    if (own && own->empty())
        return query;
    // The caller's `where` was appended unchanged, so it must bring its own WHERE keyword. After "
    // WHERE a = ?" the list's condition continues with AND; after an empty `where` it opens the
    // clause itself.
    query += where.empty() ? " WHERE " : " AND ";
    if (own)
    {
        query.Append(*own);
    }
    else
    {
        // No comparison between the column and the value: the statement is malformed, so it
        // fails and the list gets no items.
        query.Append(SqlFragment(tableAlias + "." + definition.conditionColumn + " ?", {definition.conditionValue}));
    }
    return query;
}

// With alias "t", column "kind" and operator 1 the result is "t.kind != ?" with the value bound.
// An empty fragment and nullopt must not be confused: the first means no restriction, the second
// an unknown operator.
std::optional<SqlFragment> SmartFilledController::ItemsCondition(const std::string& tableAlias) const
{
    if (definition.conditionColumn.empty())
        return SqlFragment();
    const std::string column = tableAlias + "." + definition.conditionColumn;
    if (definition.conditionOperator == 0)
        return SqlFragment(column + " = ?", {definition.conditionValue});
    if (definition.conditionOperator == 1)
        return SqlFragment(column + " != ?", {definition.conditionValue});
    return std::nullopt;
}

// Placeholders are matched to values by position, so the pieces are appended in the order of the
// text. Moving one means moving its values along with it.
SqlFragment SmartFilledController::ComposeItemsQuery(const SqlFragment& prefix, const std::string& head,
                                                     const SqlFragment& extraColumns, const SqlFragment& joins,
                                                     const SqlFragment& where)
{
    SqlFragment query = prefix;
    query += head;
    query.Append(extraColumns);
    query += " FROM Preset_Id pi ";
    query.Append(joins);
    query.Append(where);
    return query;
}

// Rebuilds the list from nothing. ResetMatchingNames then marks each new item as matching and
// refreshes the views, so a narrower set has to be given through SetMatchingNames afterwards.
// Without a database the list holds at most the "All" entry.
void SmartFilledController::UpdateItems(const SqlFragment& statement, bool prune)
{
    items.clear();
    if (ShowsAllInItems())
        items.emplace_back(kAll);
    if (Database* db = GetDatabase())
        db->execute(statement, CollectFirstColumn, &items);
    SortItems(items);
    ResetMatchingNames(items);
    // With "Bass" and "Lead" selected and the items "Bass" and "Pad", just "Bass" survives. The
    // owner is not notified of the names dropped here.
    if (prune)
    {
        for (auto it = selected.begin(); it != selected.end();)
            it = std::find(items.begin(), items.end(), *it) == items.end() ? selected.erase(it) : std::next(it);
    }
}

void SmartFilledController::SortItems(std::vector<std::string>& names)
{
    if (definition.sorted)
        std::stable_sort(names.begin(), names.end(), CompareNamesNoCase);
}

std::string SmartFilledController::GetItemImage(const std::string& name)
{
    for (ISmartFilledView* view : views)
    {
        if (!view)
            continue;
        std::string path = view->GetItemImagePath(name);
        if (!path.empty())
            return path;
    }
    return {};
}

void SmartFilledController::ClearSelection(bool notify)
{
    SetSelectedNames({}, notify);
}

void SmartFilledController::RefreshViews()
{
    for (ISmartFilledView* view : views)
        if (view)
            view->FillWithNames(items, false, true);
    if (homeView)
        homeView->FillWithNames(items, false, true);
}

void SmartFilledController::NotifySelectionChanged()
{
    if (owner)
        owner->Refresh(this);
}

void SmartFilledController::SetFocusedIndex(std::int32_t index, float offset)
{
    // Stored without a range check; ToggleFocusedItem tests it at the time of use. The initial -1
    // stands for no focus.
    focusedIndex = index;
    for (ISmartFilledView* view : views)
        if (view)
            view->HoverItem(index, offset);
    if (!views.empty() && views.front())
        views.front()->ScrollToItem(index);
}

void SmartFilledController::ToggleFocusedItem()
{
    // UpdateItems does not adjust the focus, so the index may lie past a list that has shrunk:
    // focus 7 with five items does nothing.
    if (focusedIndex < 0 || focusedIndex >= static_cast<std::int32_t>(items.size()))
        return;
    ToggleItem(items[static_cast<std::size_t>(focusedIndex)], false, false);
    for (ISmartFilledView* view : views)
        if (view)
            view->UpdateElement(focusedIndex);
    if (homeView)
        homeView->UpdateElement(focusedIndex);
}

void SmartFilledController::OnItemChosen(bool closeRequested, bool ctrlHeld)
{
    IPresetBrowserView* browser = owner ? owner->GetBrowserView() : nullptr;
    if (!browser)
        return;
    // A multi-select list, or a held Ctrl key, lets the user go on choosing, so the panels stay
    // open and the result button is asked for. Otherwise the panels close if the view wants that,
    // and the button call gets false either way.
    const bool keepOpen = definition.multiSelect || ctrlHeld;
    if (!keepOpen && closeRequested)
        browser->CloseFilterPanels();
    browser->ShowHideResultButton(keepOpen);
}

void SmartFilledController::ShowItemInfo(const std::string& itemText, int centreX, int centreY, int width,
                                         bool firstInRow, bool lastInRow)
{
    // The canonical name is the key for both the description and the image, while the browser view
    // also receives the text as the item shows it.
    const std::string name = GetCanonicalInstrumentName(itemText);
    const auto description = descriptions.find(name);
    IPresetBrowserView* browser = owner ? owner->GetBrowserView() : nullptr;
    if (!browser)
        return;
    browser->ShowItemInfo(this, centreX, centreY, name, itemText,
                          description == descriptions.end() ? std::string() : description->second, GetItemImage(name),
                          width, firstInRow, lastInRow);
}

std::vector<std::int32_t> SmartFilledController::GetAvailableIndices()
{
    return GetAvailableIndicesOf(items, allowEmptyName);
}

std::vector<std::string> SmartFilledController::GetAvailableNames()
{
    std::vector<std::string> names;
    for (std::int32_t index : GetAvailableIndices())
        names.push_back(GetItemAt(index));
    return names;
}

std::vector<std::int32_t> SmartFilledController::GetMatchingIndices()
{
    std::vector<std::int32_t> indices;
    // Unlike GetAvailableIndices, this looks at the matching names alone and ignores the selection
    // and the enabled flag.
    if (!owner)
        return indices;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (IsMatching(items[i]))
            indices.push_back(static_cast<std::int32_t>(i));
    return indices;
}

std::int32_t SmartFilledController::GetNextAvailableIndex(std::int32_t index, std::int32_t step, bool clampStep)
{
    return GetNextAvailableIndexIn(items, index, step, clampStep, allowEmptyName);
}

// Walks from `index` in strides of `step` until an available name turns up. From index 1 with step
// 2 in five names it tests 3, then reaches 5 and leaves the range. It then returns 1 if the
// current name is available, otherwise 5 clamped to 4.
std::int32_t SmartFilledController::GetNextAvailableIndexIn(const std::vector<std::string>& names, std::int32_t index,
                                                            std::int32_t step, bool clampStep, bool allowEmpty) const
{
    if (step == 0 || names.empty())
        return index;
    // Reduces any stride to one entry while keeping its direction, so -10 becomes -1.
    if (clampStep)
        step = std::clamp(step, -1, 1);
    // Positions are 64-bit so that adding a large step to the index cannot overflow.
    const auto n = static_cast<std::int64_t>(names.size());
    const auto inRange = [n](std::int64_t pos) { return pos >= 0 && pos < n; };
    // An index outside the list, such as the unfocused -1, counts as an empty current name; step 1
    // then begins the search at entry 0.
    const std::string current = inRange(index) ? names[static_cast<std::size_t>(index)] : std::string();
    std::int64_t pos = static_cast<std::int64_t>(index) + step;
    while (inRange(pos))
    {
        const std::string& name = names[static_cast<std::size_t>(pos)];
        // A shown "All" stops the walk even in a disabled list, where IsItemAvailable accepts
        // selected names alone.
        if (IsItemAvailable(name, allowEmpty) || (showAll && name == kAll))
            break;
        pos += step;
    }
    if (inRange(pos))
        return static_cast<std::int32_t>(pos);
    if (!IsItemAvailable(current, allowEmpty))
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, 0, n - 1));
    return index;
}

std::string SmartFilledController::GetItemAt(std::int32_t index) const
{
    return index >= 0 && index < static_cast<std::int32_t>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                          : std::string();
}

std::int32_t SmartFilledController::IndexOfItem(const std::string& name) const
{
    const auto it = std::find(items.begin(), items.end(), name);
    return it == items.end() ? -1 : static_cast<std::int32_t>(it - items.begin());
}

void SmartFilledController::BuildSelectionCondition(const std::string& separator, SqlFragment& condition,
                                                    SqlFragment&)
{
    // BuildKeyIdCondition appends and takes an empty condition as the sign that no key has been
    // written yet, so old text must go first.
    condition = SqlFragment();
    if (!selected.empty())
        BuildKeyIdCondition(separator, condition, GetSelectedNames());
}

// Looks up the rows of the given names and lists their keys. With key column "k", separator " OR "
// and keys 4 and 9 the condition becomes "(k=4 OR k=9)". `condition` must be empty on entry, or
// the opening bracket is left out; it stays empty when no row is found.
void SmartFilledController::BuildKeyIdCondition(const std::string& separator, SqlFragment& condition,
                                                const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    Database* db = GetDatabase();
    if (!db || definition.keyColumn.empty())
        return;
    SqlFragment query("SELECT key_id FROM " + definition.tableName + " WHERE " + NameColumn() + " IN (");
    query.Append(BuildPlaceholderList(names));
    query += ")";
    if (!definition.conditionColumn.empty())
        query.Append(SqlFragment(" AND " + definition.conditionColumn + " = ?", {definition.conditionValue}));
    std::vector<std::string> keys;
    db->execute(query, CollectFirstColumn, &keys);
    for (const std::string& key : keys)
    {
        // The key goes into the text instead of being bound, so anything that KeyValue does not
        // turn into an integer is passed over.
        const SqlValue value = KeyValue(key);
        if (!std::holds_alternative<std::int64_t>(value))
            continue;
        condition += condition.empty() ? "(" : separator;
        condition += definition.keyColumn + "=" + std::to_string(std::get<std::int64_t>(value));
    }
    if (!condition.empty())
        condition += ")";
}

void SmartFilledController::AddView(ISmartFilledView* view)
{
    if (!view || std::find(views.begin(), views.end(), view) != views.end())
        return;
    views.push_back(view);
    // The controller is set before the filling, so a view can already reach it while it takes in
    // the items.
    view->SetController(this);
    view->FillWithNames(items, false, true);
}

void SmartFilledController::SetEnabled(bool enable)
{
    enabled = enable;
    std::vector<ISmartFilledView*> all = views;
    // The home view may be null here; the loop skips null entries.
    all.push_back(homeView);
    for (ISmartFilledView* view : all)
    {
        if (!view || (view->IsDisabled() && !view->AlwaysUpdates()))
            continue;
        view->Show(enable);
        // A disabled list stays visible while it has a selection, so the user can still see and
        // undo it, and it then takes the compact layout.
        view->SetVisible(enable || !selected.empty());
        view->SetLayoutMode(!enable && !selected.empty());
    }
}

void SmartFilledController::SetShowAll(bool show, bool onlyInSubLists)
{
    if (show == showAll)
        return;
    // Showing "All" in sub-lists alone takes the other branch, since `items` must stay without the
    // entry. `matching` changes along with `items`, so that an enabled list reports "All" as
    // available.
    if (show && !onlyInSubLists)
    {
        items.insert(items.begin(), kAll);
        matching.insert(kAll);
    }
    else if (!items.empty())
    {
        if (items.front() == kAll)
            items.erase(items.begin());
        matching.erase(kAll);
    }
    showAll = show;
    allOnlyInSubLists = onlyInSubLists;
    RefreshViews();
}

void SmartFilledController::ToggleItem(const std::string& name, bool additive, bool notify)
{
    if (selected.count(name) == 0)
    {
        // A single-choice list empties its selection before the new name goes in, and
        // OnExclusiveSelection runs in between, when nothing is selected. Toggling a name that is
        // already selected just removes it, which can leave such a list with no choice.
        if (!definition.multiSelect && !additive)
        {
            selected.clear();
            OnExclusiveSelection();
        }
        selected.insert(name);
    }
    else
    {
        selected.erase(name);
    }
    RefreshViews();
    if (notify)
        NotifySelectionChanged();
    // Runs whatever `notify` says; that flag governs the owner's Refresh alone.
    if (owner)
        owner->OnFilterSelectionEdited();
}

void SmartFilledController::SetSelectedNames(const std::vector<std::string>& names, bool notify)
{
    // Clearing an empty selection ends here without a refresh or a notification. Setting the same
    // non-empty names again does go through both.
    if (names.empty() && selected.empty())
        return;
    selected = std::set<std::string>(names.begin(), names.end());
    if (showAll && selected.count(kAll) != 0)
        selected.clear();
    RefreshViews();
    if (notify)
        NotifySelectionChanged();
}

std::vector<std::string> SmartFilledController::GetSelectedNames() const
{
    return {selected.begin(), selected.end()};
}

void SmartFilledController::ResetMatchingNames(const std::vector<std::string>& names)
{
    SetMatchingNames(std::set<std::string>(names.begin(), names.end()));
}

void SmartFilledController::SetMatchingNames(const std::set<std::string>& names)
{
    matching = names;
    // A set handed in from outside need not contain "All", which would make the shown entry
    // unavailable, so it is put back.
    if (ShowsAllInItems())
        matching.insert(kAll);
    RefreshViews();
}

// The order of the tests matters: a selected name stays available even when the list is disabled
// or the name no longer matches, so it can be deselected. An empty name is refused before that
// unless allowed.
bool SmartFilledController::IsItemAvailable(const std::string& name, bool allowEmpty) const
{
    if (!allowEmpty && name.empty())
        return false;
    if (selected.count(name) != 0)
        return true;
    if (!enabled)
        return false;
    return IsMatching(name);
}

std::vector<std::int32_t> SmartFilledController::GetAvailableIndicesOf(const std::vector<std::string>& names,
                                                                       bool allowEmpty) const
{
    std::vector<std::int32_t> indices;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (IsItemAvailable(names[i], allowEmpty))
            indices.push_back(static_cast<std::int32_t>(i));
    return indices;
}

} // namespace Corvane::JuceCorvaneLib
