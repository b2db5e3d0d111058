#include "wrapperlib/src/actions/ModMatrixManager.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Corvane
{

namespace
{
constexpr uint32_t kMaxAmountsPerGroup = ModMatrixManager::kMaxDimension * ModMatrixManager::kMaxDimension;
constexpr float kNoModulation = 0.5f;

const XmlNode* RequireChild(const XmlNode* node, const char* name)
{
    const XmlNode* child = node->first_node(name);
    if (child == nullptr)
        THROW_CEXCEPTION("[ModMatrixManager] node " + std::string(name) + " missing");
    return child;
}

/// The "param" of a child, taken as written.
std::string RequireParamName(const XmlNode* child)
{
    const XmlAttribute* attribute = FindAttribute("param", child, nullptr);
    if (attribute == nullptr)
        THROW_CEXCEPTION("[ModMatrixManager] " + MissingAttributeMessage("param", ElementName(child)));
    return std::string(attribute->value(), attribute->value_size());
}

/// Position of `id` in the run of `count` ids from `first`, if it is in it.
std::optional<uint32_t> OffsetIn(ParamId id, ParamId first, uint32_t count) noexcept
{
    const int64_t offset = static_cast<int64_t>(id) - static_cast<int64_t>(first);
    if (first == kInvalidParamId || offset < 0 || offset >= static_cast<int64_t>(count))
        return std::nullopt;
    return static_cast<uint32_t>(offset);
}
} // namespace

std::unique_ptr<ModMatrixManager> ModMatrixManager::Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                           IParamManager& controller, const SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    Layout layout;
    layout.mRows = ActionNumbers::GetRequiredAttributeUInt("nb-rows", node, constants, kMaxDimension, "[ModMatrixManager]");
    layout.mColumns = ActionNumbers::GetRequiredAttributeUInt("nb-cols", node, constants, kMaxDimension, "[ModMatrixManager]");
    layout.mEngineSources =
        ActionNumbers::GetRequiredAttributeUInt("engine-src", node, constants, kMaxDimension, "[ModMatrixManager]");
    layout.mEngineDestinations =
        ActionNumbers::GetRequiredAttributeUInt("engine-dest", node, constants, kMaxDimension, "[ModMatrixManager]");

    const XmlNode* firstAmount = RequireChild(node, "first_amount");
    const XmlNode* firstGuiSource = RequireChild(node, "first_gui_src");
    const XmlNode* firstGuiDestination = RequireChild(node, "first_gui_dest");
    layout.mFirstEngineAmount = resolve(RequireParamName(firstAmount));
    layout.mFirstRowSelector = resolve(RequireParamName(firstGuiSource));
    layout.mFirstColumnSelector = resolve(RequireParamName(firstGuiDestination));

    uint32_t row = 0;
    uint32_t column = 0;
    bool anyGroup = false;
    for (const XmlNode* group = node->first_node("gui_amounts"); group != nullptr;
         group = group->next_sibling("gui_amounts"))
    {
        anyGroup = true;
        const uint32_t count =
            ActionNumbers::GetRequiredAttributeUInt("nb_amounts", group, constants, kMaxAmountsPerGroup, "[ModMatrixManager]");
        const ParamId first = resolve(RequireParamName(group));
        row = ActionNumbers::GetAttributeUInt("source_index", group, row, constants);
        column = ActionNumbers::GetAttributeUInt("dest_index", group, column, constants);
        for (uint32_t m = 0; m < count; ++m)
        {
            // A column beyond the matrix would alias a cell of another row (row x columns +
            // column) and route that cell's amount to the wrong engine pair.
            if (column >= layout.mColumns)
                THROW_CEXCEPTION("[ModMatrixManager] gui_amounts dest_index out of range: " + std::to_string(column) +
                                 " (nb-cols " + std::to_string(layout.mColumns) + ")");
            const ParamId id = static_cast<ParamId>(static_cast<int64_t>(first) + m);
            layout.mAmountCells.emplace(id, std::make_pair(row, column));
            layout.mCellAmounts.emplace(static_cast<uint64_t>(row) * layout.mColumns + column, id);
            if (++column == layout.mColumns)
            {
                column = 0;
                ++row;
            }
        }
        ++row;
    }
    if (!anyGroup)
        THROW_CEXCEPTION("[ModMatrixManager] must declare at least one gui_amounts node");

    return std::make_unique<ModMatrixManager>(std::move(layout), controller);
}

ModMatrixManager::ModMatrixManager(Layout layout, IParamManager& controller)
    : mController(controller), mLayout(std::move(layout)), mRows(mLayout.mRows), mColumns(mLayout.mColumns)
{
    for (uint32_t r = 0; r < mLayout.mRows; ++r)
        mController.AttachParamAction(static_cast<ParamId>(mLayout.mFirstRowSelector + static_cast<ParamId>(r)), this);
    for (uint32_t c = 0; c < mLayout.mColumns; ++c)
        mController.AttachParamAction(static_cast<ParamId>(mLayout.mFirstColumnSelector + static_cast<ParamId>(c)),
                                      this);
    for (const auto& [id, cell] : mLayout.mAmountCells)
        mController.AttachParamAction(id, this);

    // Checked before joining the preset manager, so a refused manager leaves no listener behind.
    const uint32_t engineAmounts = mLayout.mEngineSources * mLayout.mEngineDestinations;
    for (uint32_t i = 0; i < engineAmounts; ++i)
        if (mController.GetParamDescriptor(mLayout.mFirstEngineAmount + static_cast<ParamId>(i))
                .HasFlag(kFlagSavedInPreset))
            THROW_CEXCEPTION("[ModMatrixManager] engine amounts parameter must not be saved in preset. Use "
                             "notsedmodified=1");
    if (IPresetManager* presetManager = mController.GetPresetManager())
        presetManager->AddListener(this);
    mReady = true;
}

ModMatrixManager::~ModMatrixManager()
{
    if (IPresetManager* presetManager = mController.GetPresetManager())
        presetManager->RemoveListener(this);
}

ParamId ModMatrixManager::GetEngineAmountParamId(uint32_t source, uint32_t destination) const
{
    if (source >= mLayout.mEngineSources)
        THROW_CEXCEPTION("[ModMatrixManager] out of range src index.");
    if (destination >= mLayout.mEngineDestinations)
        THROW_CEXCEPTION("[ModMatrixManager] out of range dest index.");
    return mLayout.mFirstEngineAmount + static_cast<ParamId>(destination * mLayout.mEngineSources + source);
}

MatrixSelection ModMatrixManager::Decode(float value, uint32_t count) noexcept
{
    const float scaled = static_cast<float>(count + 1) * value;
    const uint32_t k = !(scaled >= 1.0f) ? 0 : std::min(static_cast<uint32_t>(std::min(scaled, 1.0e9f)), count);
    return k == 0 ? MatrixSelection{} : MatrixSelection{k - 1, true};
}

float ModMatrixManager::MappedValue(ParamId id) const
{
    const float normalized = mController.GetParam(id).GetParamValue().GetFloat();
    return mController.GetParamDescriptor(id).mMapping.NormalizedToValue(normalized);
}

void ModMatrixManager::WriteEngineAmount(uint32_t source, uint32_t destination, float amount)
{
    mController.SetParam(OriginCode(EditOrigin::kEdit), GetEngineAmountParamId(source, destination), ParamValue(amount));
}

void ModMatrixManager::UpdateEngineAmount(uint32_t row, uint32_t column)
{
    // Cells of rows beyond the matrix (a group may start past the last row) have no selector.
    if (row >= mRows.size() || column >= mColumns.size())
        return;
    const MatrixSelection source = mRows[row];
    const MatrixSelection destination = mColumns[column];
    if (!source.mSet || !destination.mSet)
        return;

    float sum = 0.0f;
    for (uint32_t i = 0; i < mRows.size(); ++i)
    {
        if (!(mRows[i] == source))
            continue;
        for (uint32_t j = 0; j < mColumns.size(); ++j)
        {
            if (!(mColumns[j] == destination))
                continue;
            const auto cell = mLayout.mCellAmounts.find(static_cast<uint64_t>(i) * mLayout.mColumns + j);
            if (cell != mLayout.mCellAmounts.end())
                sum += MappedValue(cell->second);
        }
    }
    WriteEngineAmount(source.mIndex, destination.mIndex, std::clamp((sum + 1.0f) * 0.5f, 0.0f, 1.0f));
}

void ModMatrixManager::SetRowSource(uint32_t row, float value)
{
    const MatrixSelection old = mRows[row];
    mRows[row] = Decode(value, mLayout.mEngineSources);
    const size_t sharing = static_cast<size_t>(std::count(mRows.begin(), mRows.end(), old));
    for (uint32_t c = 0; c < mColumns.size(); ++c)
    {
        if (!mColumns[c].mSet)
            continue;
        if (old.mSet)
        {
            if (sharing == 0)
                WriteEngineAmount(old.mIndex, mColumns[c].mIndex, kNoModulation);
            else
                for (uint32_t j = 0; j < mRows.size(); ++j)
                    if (mRows[j] == old)
                        UpdateEngineAmount(j, c);
        }
        if (mRows[row].mSet)
            UpdateEngineAmount(row, c);
    }
}

void ModMatrixManager::SetColumnDestination(uint32_t column, float value)
{
    const MatrixSelection old = mColumns[column];
    mColumns[column] = Decode(value, mLayout.mEngineDestinations);
    const size_t sharing = static_cast<size_t>(std::count(mColumns.begin(), mColumns.end(), old));
    for (uint32_t r = 0; r < mRows.size(); ++r)
    {
        if (!mRows[r].mSet)
            continue;
        if (old.mSet)
        {
            if (sharing == 0)
                WriteEngineAmount(mRows[r].mIndex, old.mIndex, kNoModulation);
            else
                for (uint32_t j = 0; j < mColumns.size(); ++j)
                    if (mColumns[j] == old)
                        UpdateEngineAmount(r, j);
        }
        if (mColumns[column].mSet)
            UpdateEngineAmount(r, column);
    }
}

void ModMatrixManager::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (!mReady)
        return;
    if (mController.IsBusy() || origin == EditOrigin::kLockedValues || origin == EditOrigin::kControllerOwn)
        return;

    if (const std::optional<uint32_t> row = OffsetIn(id, mLayout.mFirstRowSelector, mLayout.mRows))
        SetRowSource(*row, FloatOrZero(value));
    else if (const std::optional<uint32_t> column = OffsetIn(id, mLayout.mFirstColumnSelector, mLayout.mColumns))
        SetColumnDestination(*column, FloatOrZero(value));
    else if (const auto cell = mLayout.mAmountCells.find(id); cell != mLayout.mAmountCells.end())
        UpdateEngineAmount(cell->second.first, cell->second.second);
}

void ModMatrixManager::OnCurrentPresetChanged()
{
    for (uint32_t s = 0; s < mLayout.mEngineSources; ++s)
        for (uint32_t d = 0; d < mLayout.mEngineDestinations; ++d)
            WriteEngineAmount(s, d, kNoModulation);
    std::fill(mRows.begin(), mRows.end(), MatrixSelection{});
    std::fill(mColumns.begin(), mColumns.end(), MatrixSelection{});
    for (uint32_t r = 0; r < mRows.size(); ++r)
        mRows[r] = Decode(mController.GetParam(mLayout.mFirstRowSelector + static_cast<ParamId>(r)).GetParamValue().GetFloat(),
                          mLayout.mEngineSources);
    for (uint32_t c = 0; c < mColumns.size(); ++c)
        mColumns[c] =
            Decode(mController.GetParam(mLayout.mFirstColumnSelector + static_cast<ParamId>(c)).GetParamValue().GetFloat(),
                   mLayout.mEngineDestinations);
    for (const auto& [id, cell] : mLayout.mAmountCells)
        UpdateEngineAmount(cell.first, cell.second);
}

} // namespace Corvane
