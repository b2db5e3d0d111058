#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane
{

class IParamManager;

/// One row's engine source or one column's engine destination; unset selects nothing.
struct MatrixSelection
{
    uint32_t mIndex = 0;
    bool mSet = false;

    friend bool operator==(const MatrixSelection& a, const MatrixSelection& b) noexcept
    {
        return a.mSet == b.mSet && (!a.mSet || a.mIndex == b.mIndex);
    }
};

/// The action of a "modmatrixmanager" element: translates the modulation matrix the user sees
/// (row selectors picking engine sources, column selectors picking engine destinations, one GUI
/// amount per cell) into the engine's amount per (source, destination) pair. The GUI amounts of
/// every cell routed to the same engine pair add up: engine amount = (sum + 1) x 0.5 clamped to
/// 0..1, so a GUI range of -1..1 maps onto the engine's 0..1, and 0.5 means no modulation.
class ModMatrixManager : public IParamListener, public IPresetManager::IListener
{
public:
    /// Largest row, column, engine source and engine destination count taken from the element.
    static constexpr uint32_t kMaxDimension = 4096;

    /// Reads "nb-rows", "nb-cols", "engine-src", "engine-dest" and the children "first_amount",
    /// "first_gui_src", "first_gui_dest" and one or more "gui_amounts". Errors throw CException
    /// with a "[ModMatrixManager] " text.
    static std::unique_ptr<ModMatrixManager> Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                    IParamManager& controller, const SShared& shared);

    struct Layout
    {
        uint32_t mRows = 0;
        uint32_t mColumns = 0;
        uint32_t mEngineSources = 0;
        uint32_t mEngineDestinations = 0;
        ParamId mFirstEngineAmount = kInvalidParamId;
        ParamId mFirstRowSelector = kInvalidParamId;
        ParamId mFirstColumnSelector = kInvalidParamId;
        /// GUI amount parameter -> its cell (row, column), and cell index (row x columns +
        /// column) -> its GUI amount parameter.
        std::unordered_map<ParamId, std::pair<uint32_t, uint32_t>> mAmountCells;
        std::unordered_map<uint64_t, ParamId> mCellAmounts;
    };

    /// Attaches to every selector and GUI amount, joins the preset manager's listeners and checks
    /// that no engine amount is saved in presets (CException otherwise).
    ModMatrixManager(Layout layout, IParamManager& controller);
    ~ModMatrixManager() override;

    /// first engine amount + destination x engine sources + source; an index outside the counts
    /// throws CException "[ModMatrixManager] out of range src index." (or "dest index.").
    ParamId GetEngineAmountParamId(uint32_t source, uint32_t destination) const;

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    void OnPresetListChanged() override {}
    /// Rebuilds every engine amount from the selectors and GUI amounts.
    void OnCurrentPresetChanged() override;

    const Layout& GetLayout() const noexcept { return mLayout; }
    const std::vector<MatrixSelection>& GetRowSelections() const noexcept { return mRows; }
    const std::vector<MatrixSelection>& GetColumnSelections() const noexcept { return mColumns; }

private:
    /// The selection a normalised selector value makes among `count` engine entries.
    static MatrixSelection Decode(float value, uint32_t count) noexcept;
    void SetRowSource(uint32_t row, float value);
    void SetColumnDestination(uint32_t column, float value);
    void UpdateEngineAmount(uint32_t row, uint32_t column);
    void WriteEngineAmount(uint32_t source, uint32_t destination, float amount);
    float MappedValue(ParamId id) const;

    IParamManager& mController;
    Layout mLayout;
    std::vector<MatrixSelection> mRows;
    std::vector<MatrixSelection> mColumns;
    bool mReady = false;
};

} // namespace Corvane
