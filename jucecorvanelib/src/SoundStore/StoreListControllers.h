#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/FilterControllers.h"

namespace Corvane::JuceCorvaneLib
{

class SoundStoreController;

/// Which packs a pack list shows.
enum class PackListKind : std::int32_t
{
    All = 0,
    Library = 1,
    Promotions = 2,
    RegularPrice = 3,
    Cart = 4,
    Free = 5,
};

/// One pack list of the store: the pack names of its kind for the instrument, the product id of
/// each name, and the preset condition of its selection.
class PurchasablePacksController : public PacksController
{
public:
    void Init(const FilterListDefinition& definition, PresetBrowserController* newOwner) override;
    SqlFragment BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where,
                                const std::string& tableAlias, const SqlFragment& extraColumns,
                                const SqlFragment& prefix) override;
    void UpdateItems(const SqlFragment& statement, bool prune) override;
    void RefreshViews() override;
    void SetFocusedIndex(std::int32_t index, float offset) override;
    /// The selected packs' presets (through their product ids, bound); "1=0" while the store is
    /// open with nothing selected; nothing for an owner that is no store.
    void BuildSelectionCondition(const std::string& separator, SqlFragment& condition,
                                 SqlFragment& joins) override;

    PackListKind kind = PackListKind::All;
    /// An ordering term put before the release-date ordering; empty for none.
    std::string extraOrdering;
    SoundStoreController* store = nullptr;
};

/// The store's genre filter.
class FilterGenresController : public SmartFilledController
{
public:
    void Init(const FilterListDefinition& definition, PresetBrowserController* newOwner) override;
    SqlFragment BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where,
                                const std::string& tableAlias, const SqlFragment& extraColumns,
                                const SqlFragment& prefix) override;
    /// Genre names stay in statement order.
    void SortItems(std::vector<std::string>&) override {}
    void ClearSelection(bool notify) override;
    void RefreshViews() override;
    void OnExclusiveSelection() override;
    /// A genre counts only while none of its subgenres is selected; the rest is one OR group
    /// with the subgenre condition.
    void BuildSelectionCondition(const std::string& separator, SqlFragment& condition,
                                 SqlFragment& joins) override;

    SoundStoreController* store = nullptr;
    /// The key column as the statements name it ("sg.genre_id", "ppg.subgenre_id"); the
    /// definition keeps its plain column name.
    std::string qualifiedKeyColumn;

protected:
    /// "(column=k1 OR column=k2)" over the key ids of `names` (integers only).
    void BuildQualifiedKeyCondition(const std::string& separator, SqlFragment& condition,
                                    const std::vector<std::string>& names);
};

/// The store's subgenre filter: it lists the subgenres of the selected genres (and of the
/// selected subgenres' genres).
class FilterSubgenresController : public FilterGenresController
{
public:
    SqlFragment BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where,
                                const std::string& tableAlias, const SqlFragment& extraColumns,
                                const SqlFragment& prefix) override;
    void SortItems(std::vector<std::string>& names) override { SmartFilledController::SortItems(names); }
    void ClearSelection(bool notify) override { SmartFilledController::ClearSelection(notify); }
    void RefreshViews() override;
    void OnExclusiveSelection() override {}
    void BuildSelectionCondition(const std::string& separator, SqlFragment& condition,
                                 SqlFragment& joins) override;
    /// The names this list shows.
    std::vector<std::string> GetShownNames() const;
};

/// Tile operations over the views of a list that are pack tiles.
void UpdatePackTileState(SmartFilledController& list, const std::string& name, std::int32_t state);
void SetPackTileProgress(SmartFilledController& list, const std::string& name, float progress);
void RefreshPackTileDownload(SmartFilledController& list, const std::string& name);

} // namespace Corvane::JuceCorvaneLib
