#pragma once
// A button of one of several like blocks that offers, in a popup menu, to copy its block into
// each of the others. It copies nothing itself: it emits "PerformCopyPaste" (source,
// destination, both 0-based) inside one undo transaction, and the GUI wires that signal to the
// code that copies. A bound data parameter may hold the order in which the blocks are shown.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class CopyBlockComponent : public Button, public DeclarativeUI::IViewControlled
{
public:
    /// The most blocks ("nb-blocks") with a bound block order: it numbers them in bytes.
    static constexpr int kMaxBlocks = 256;

    CopyBlockComponent(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::int32_t paramId, IPresetManager* presets);
    ~CopyBlockComponent() override;

    /// "copyblockcomp". Throws CException.
    static CopyBlockComponent* Create(const XmlNode* element, const std::string& componentName,
                                      DeclarativeUI::SShared& shared);

    /// The label of block `block` (1-based): its index name, its letter or its number.
    std::string GetBlockLabel(int block) const;
    /// The text of the menu item that copies into block `block`.
    std::string GetItemText(int block) const;
    /// The blocks this one can copy into: every block but its own.
    int GetTargetCount() const;
    /// The block number of target `position` among the other blocks; 0 outside them.
    int GetTargetBlock(int position) const;
    /// Adds one item per target to `menu`, the ids counted from `firstId` in target order.
    void FillTargetMenu(juce::PopupMenu& menu, int firstId) const;
    /// Copies this block into target `position` (see CopyToBlock); a position outside the
    /// targets does nothing.
    void CopyToTarget(int position);
    /// The copy into block `chosen` (1-based): the signals inside one undo transaction; a number
    /// outside the blocks does nothing.
    void CopyToBlock(int chosen);
    /// The destination block (0-based) of a copy into block `chosen`, translated through the
    /// block order when a parameter is bound.
    int GetDestination(int chosen) const;
    /// The undo text of a copy into block `chosen`.
    std::string GetUndoText(int chosen) const;

    void SetIndex(int index) noexcept { mIndex = index; }
    int GetIndex() const noexcept { return mIndex; }
    int GetBlockCount() const noexcept { return mBlockCount; }
    const std::vector<std::uint8_t>& GetBlockOrder() const noexcept { return mBlockOrder; }
    /// Replaces the item names by `text` split at ";" (empty pieces skipped).
    void SetMenuItemNames(const std::string& text);

    // ---- juce::Component ----
    void mouseDown(const juce::MouseEvent& event) override;

    // ---- SmartComponent / IViewControlled ----
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override { return mParamId; }
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;

private:
    void ShowCopyMenu();

    std::string mBlockName;
    std::vector<std::string> mMenuItemNames;
    int mIndex = 1;
    int mBlockCount = 0;
    std::vector<std::uint8_t> mBlockOrder;
    boost::signals2::signal<void(int, int)> mPerformCopyPaste;
    boost::signals2::signal<void()> mCopyItemClicked;
    bool mUseLetters = false;
    std::vector<std::string> mIndexNames;
    bool mIndexNamesGiven = false;
    IPresetManager* mPresets; ///< not owned; may be null
    std::int32_t mParamId;
};

/// The row "copyblockcomp".
void AddCopyBlockWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
