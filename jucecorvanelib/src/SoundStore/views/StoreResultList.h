#pragma once

// The store page's preset list ("Store PRL Body") and the column header above it ("Store PRL
// Header"): the presets of the selected packs in four columns (name, designer, instrument,
// type), filled by the store controller, which loads the preset of the selected row. Message
// thread only.

#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"
#include "jucecorvanelib/src/widgets/lists/ResultList.h"
#include "jucecorvanelib/src/widgets/lists/ResultListHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// One row: column 0 the name, 1 the designer, 2 the instrument, 3 the type, 4 the pack.
struct StoreResultListRow : StorePresetRow
{
    std::string GetCellText(int column) const;
};

class StoreResultList : public SRows<StoreResultListRow>, public ResultList, public IStoreResultList
{
public:
    StoreResultList(const std::string& name, const ResultListAttributes& style);
    ~StoreResultList() override;

    /// For "storeresultlist": the list style.
    static StoreResultList* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// No current row; the layout made again without scrolling to the selection; a repaint
    /// and "ListChanged".
    void RowsChanged() override;
    /// A row is enabled (clickable) below the row count.
    bool IsRowClickable(int row) const override { return row >= 0 && row < NumRows(); }
    /// Silent while SelectOnly selects without notification.
    void NotifySelectionChanged(const std::vector<int>& selection) override;

    // ---- IStoreResultList ----
    void SetRows(std::vector<StorePresetRow> rows) override;
    std::int32_t GetRowCount() const override { return NumRows(); }
    StorePresetRow GetRow(std::int32_t index) const override;
    std::int32_t GetCurrentRow() const override { return mCurrentRow; }
    void SetCurrentRow(std::int32_t row) override { mCurrentRow = row; }
    std::vector<std::int32_t> GetSelectedRows() const override;
    void SelectOnly(std::int32_t row, bool notify) override;
    /// False while SelectOnly runs: its notifications come from the program, not from a pick
    /// in the list.
    bool IsSelectionByUser() const { return !mSelectingOnly; }

private:
    /// Handed out for a row asked for past the end.
    StoreResultListRow mSpareRow;
    std::int32_t mCurrentRow = -1;
    bool mQuietSelection = false;
    bool mSelectingOnly = false;
};

/// The header: "Name", "Designer", "Instrument" and "Type" over the list's columns, and a fifth
/// column with the base's defaults and no label.
class StoreResultListHeader : public ResultListHeader
{
public:
    StoreResultListHeader(const std::string& name, const ResultListAttributes& style);

    /// For "storeresultlistheader": the list style.
    static StoreResultListHeader* Create(const XmlNode* element, const std::string& name,
                                         DeclarativeUI::SShared& shared);
};

} // namespace Corvane::JuceCorvaneLib
