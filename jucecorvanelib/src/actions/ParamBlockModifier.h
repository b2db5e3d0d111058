#pragma once

// The "param_block_modifier" action: blocks of parameters repeated at a fixed stride (or, with
// several "group" children, one group of first parameters per block) that its slots reset, copy,
// cut and paste, or swap. Its writes are ordinary edits; whoever calls a slot groups them into
// an undo step. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ParamBlockModifier : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    struct BlockDescriptor
    {
        std::int32_t start = 0;
        std::int32_t size = 0;
        std::vector<std::int32_t> copyIgnore; ///< ids of block 0, ascending
        std::vector<std::int32_t> swapIgnore;
    };
    using Group = std::vector<BlockDescriptor>;

    ParamBlockModifier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::int32_t>& ids, std::vector<Group> groups, std::int32_t maxBlock,
                       std::int32_t blockSize);

    static ParamBlockModifier* Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t) override {}
    /// "BeforePaste", "AfterPaste", "BeforeSwap" and "AfterSwap", made when first asked for.
    bool CreateSignal(const std::string& name) override;

    void ResetBlock(int index);
    void PasteBlock(int source, int destination, bool cut);
    void SwapBlock(int left, int right);

    const std::vector<Group>& GetGroups() const noexcept { return mGroups; }
    bool HasGroups() const noexcept { return mHasGroups; }
    std::int32_t GetMaxIndex() const noexcept { return mMaxIndex; }

private:
    using Signal = boost::signals2::signal<void()>;
    enum SignalIndex { kBeforePaste, kAfterPaste, kBeforeSwap, kAfterSwap, kSignalCount };

    bool IsValid(int index) const noexcept { return index >= 0 && index <= mMaxIndex; }
    bool CheckIndex(const char* what, int index) const;
    /// Both indices valid and different; false, with an error line, otherwise.
    bool CheckPair(const char* firstName, int first, const char* secondName, int second) const;
    /// The group an index works on and the block inside it.
    const Group& GroupOf(int index) const;
    int BlockOf(int index) const noexcept { return mHasGroups ? 0 : index; }
    int HandledCount(const BlockDescriptor& descriptor) const noexcept;
    void ResetParameter(std::int32_t id);
    void WriteValue(std::int32_t id, float value, bool notify);
    void WriteData(std::int32_t id, std::span<const std::uint8_t> data, bool notify);
    void Emit(SignalIndex signal);

    std::vector<Group> mGroups;
    bool mHasGroups = false;
    std::int32_t mMaxIndex = -1;
    std::int32_t mBlockSize = -1;
    std::array<std::unique_ptr<Signal>, kSignalCount> mSignals;
};

} // namespace Corvane::JuceCorvaneLib
