/*
 * Holds the store's preset rows and gives the list and its header the same column shapes. SetRows
 * replaces the content and resets the current row, and the text of each cell then comes from the
 * row itself. Selections made by the program go through SelectOnly, which sets flags that
 * NotifySelectionChanged reads during the same call, so listeners can be left out.
 */
#include "jucecorvanelib/src/SoundStore/views/StoreResultList.h"

#include <juce_graphics/juce_graphics.h>

namespace Corvane::JuceCorvaneLib
{

namespace
{

struct ColumnShape
{
    const char* label;
    float width;
    float margin;
};

/// The four columns the list and its header share.
constexpr ColumnShape kColumns[] = {
    {"Name", 0.28f, 0.005f}, {"Designer", 0.24f, 0.0f}, {"Instrument", 0.24f, 0.0f}, {"Type", 0.24f, 0.0f}};

void ShapeColumn(ResultListColumn& column, const ColumnShape& shape)
{
    column.mRelativeWidth = shape.width;
    column.mRelativeInset = shape.margin;
    column.mJustification = juce::Justification::centredLeft;
}

} // namespace

// The case numbers follow the order of kColumns for 0 to 3; moving a column means changing both.
// An index outside 0 to 4 gives an empty text.
std::string StoreResultListRow::GetCellText(int column) const
{
    switch (column)
    {
    case 0:
        return presetName;
    case 1:
        return soundDesigner;
    case 2:
        return instrumentName;
    case 3:
        return typeName;
    case 4:
        return bankName;
    default:
        return {};
    }
}

// ---- StoreResultList ----------------------------------------------------------------------------

StoreResultList::StoreResultList(const std::string& name, const ResultListAttributes& style)
    : ResultList(name, style, this)
{
    mColumns.assign(std::size(kColumns), ResultListColumn());
    for (std::size_t index = 0; index < std::size(kColumns); ++index)
        ShapeColumn(mColumns[index], kColumns[index]);
}

StoreResultList::~StoreResultList() = default;

StoreResultList* StoreResultList::Create(const XmlNode* element, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    return new StoreResultList(name, ReadResultListStyle(element, name, shared));
}

void StoreResultList::RowsChanged()
{
    // The old index would point at an unrelated row, or past the end, once the rows are replaced.
    mCurrentRow = -1;
    ShowChangedRows();
}

void StoreResultList::SetRows(std::vector<StorePresetRow> rows)
{
    mRows.clear();
    mRows.reserve(rows.size());
    for (StorePresetRow& row : rows)
        mRows.push_back(StoreResultListRow{std::move(row)});
    RowsChanged();
}

// An index out of range gives the spare row instead of failing. The result is a copy, so it stays
// valid after the next SetRows.
StorePresetRow StoreResultList::GetRow(std::int32_t index) const
{
    if (index < 0 || index >= NumRows())
        return mSpareRow;
    return mRows[static_cast<std::size_t>(index)];
}

std::vector<std::int32_t> StoreResultList::GetSelectedRows() const
{
    const std::vector<int>& selection = GetSelection();
    return std::vector<std::int32_t>(selection.begin(), selection.end());
}

void StoreResultList::SelectOnly(std::int32_t row, bool notify)
{
    // Both flags must be set before SetSelection, since the notification is raised while it runs,
    // and cleared afterwards so that the user's next click is reported normally. SelectOnly(3,
    // false) selects row 3 without telling the listeners.
    mQuietSelection = !notify;
    mSelectingOnly = true;
    // A row below 0 selects none.
    SetSelection(row < 0 ? std::vector<int>() : std::vector<int>{row}, true);
    mSelectingOnly = false;
    mQuietSelection = false;
}

void StoreResultList::NotifySelectionChanged(const std::vector<int>& selection)
{
    if (!mQuietSelection)
        ResultList::NotifySelectionChanged(selection);
}

// ---- StoreResultListHeader ----------------------------------------------------------------------

StoreResultListHeader::StoreResultListHeader(const std::string& name, const ResultListAttributes& style)
    : ResultListHeader(name, style)
{
    // The header has one column more than the list, five in all; the loop shapes and labels the
    // first four, and the last keeps its default values.
    mColumns.assign(std::size(kColumns) + 1, ResultListColumn());
    for (std::size_t index = 0; index < std::size(kColumns); ++index)
    {
        ShapeColumn(mColumns[index], kColumns[index]);
        mColumns[index].SetOptions({kColumns[index].label});
    }
}

StoreResultListHeader* StoreResultListHeader::Create(const XmlNode* element, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    return new StoreResultListHeader(name, ReadResultListStyle(element, name, shared));
}

} // namespace Corvane::JuceCorvaneLib
