#pragma once

// The "param_block_selector" action: one set of widgets edits one of several identical blocks of
// parameters, chosen by a list parameter. Each family of blocks is read from a pattern naming its
// first parameter with the macro BLOCK_IDX; a change of the chosen item rebinds every target by
// the distance between the blocks, between "BlockUpdating" 1 and 0. A switch to a block whose
// parameters do not all exist is refused. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/actions/BlockPattern.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ParamBlockSelector : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Signals
{
public:
    struct Target
    {
        DeclarativeUI::IViewControlled* view = nullptr;
        DeclarativeUI::SmartComponent* component = nullptr; ///< null for an action
        /// Per bound parameter, in binding order: its family, none outside every family.
        std::vector<std::optional<std::size_t>> families;
    };

    ParamBlockSelector(const std::string& name, DeclarativeUI::SShared& shared, std::int32_t selectorId,
                       std::vector<BlockFamily> families, bool firstItemNone, bool ignoreOutside);

    static ParamBlockSelector* Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /// Rebinds every target to block `block`; refused, with an error line, when a rebound
    /// parameter would not exist.
    void SelectBlock(int block);
    void AddTarget(const std::string& title, DeclarativeUI::IViewControlled& view,
                   DeclarativeUI::SmartComponent* component);

    int GetCurrentBlock() const noexcept { return mCurrentBlock; }
    const std::vector<BlockFamily>& GetFamilies() const noexcept { return mFamilies; }
    const std::vector<Target>& GetTargets() const noexcept { return mTargets; }

private:
    void ReadTargets(const XmlNode* node, DeclarativeUI::SShared& shared);
    void AddChildren(DeclarativeUI::SmartComponent& parent, const std::vector<std::string>& excluded);
    std::string OutsideRanges() const;

    boost::signals2::signal<void(int)> mBlockUpdating;
    boost::signals2::signal<void()> mBlockUpdated;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::vector<BlockFamily> mFamilies;
    int mCurrentBlock = 0;
    int mLastBlock = -1;
    bool mFirstItemNone;
    bool mIgnoreOutside;
    std::vector<Target> mTargets;
};

} // namespace Corvane::JuceCorvaneLib
