#pragma once

// The "data_dispatcher" action: the value of a source parameter copied to other parameters. In
// its simple form it forwards the value (or the item, with an offset) to one destination; in its
// block form the source's bytes are cut into blocks, each forwarded to its own destination as a
// scaled byte, a float or a blob, and the source can be rebuilt from the destinations.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterControllerGenerator;
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SShared;

class DataDispatcher : public IViewControlled, public ISmartComponentListener
{
public:
    /// Destination parameter id (-1 for a gap) and size in bytes.
    using Block = std::pair<std::int32_t, std::int32_t>;

    DataDispatcher(const std::string& name, IParameterControllerGenerator* generator,
                   const std::vector<std::int32_t>& paramIds, bool blockMode, std::vector<Block> blocks,
                   std::vector<std::uint8_t> checkFlags, float destMustEqual, float destOffset);

    static DataDispatcher* Create(const XmlNode* node, const std::string& name, SShared& shared);
    /// The "data_block" children; a negative size throws.
    static void GetDispatchDataBlocks(const XmlNode* node, const std::string& name, SShared& shared,
                                      std::vector<Block>& blocks, std::vector<std::uint8_t>& checkFlags);

    void UpdateViewFromModel(std::int32_t paramId) override;

    void SetRebuildOnChange(bool rebuild) noexcept { mRebuildOnChange = rebuild; }

private:
    void ForwardSimple();
    void ForwardBlocks();
    void Rebuild();

    std::int32_t mSourceId;
    bool mBlockMode;
    std::vector<Block> mBlocks;
    std::vector<std::uint8_t> mCheckFlags;
    float mDestMustEqual;
    float mDestOffset;
    bool mRebuildOnChange = false;
    bool mBusy = false;
};

} // namespace Corvane::JuceCorvaneLib
