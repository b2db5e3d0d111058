/*
 * Copies the value of one source parameter to others, either whole to a single destination or cut
 * into consecutive byte blocks. Create reads the element into a list of destination and size
 * pairs, and UpdateViewFromModel picks the direction: a change of the source is forwarded, a
 * change of another parameter can rebuild the source's data from the destinations. Both walks add
 * up the same block sizes, gaps included, so a block has the same offset either way. A busy flag
 * covers each update, so that changes caused by its own writes are not handled again.
 */
#include "jucecorvanelib/src/actions/DataDispatcher.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtilsByte.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;

namespace
{
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::DataDispatcher::Create";
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

/// A number read from the start of the text; -1 or 0 defaults when absent.
float ReadLeadingFloat(const XmlNode* node, std::string_view name, float defaultValue)
{
    const XmlAttribute* attribute = FindAttribute(name, node, nullptr);
    if (attribute == nullptr)
        return defaultValue;
    float value = defaultValue;
    // A non-null result is the failure text; the attribute's name is added before it is thrown.
    if (const char* failure = TryStringToFloat(std::string(AttributeText(attribute)), value))
        throw CException(std::string(failure) + " for " + std::string(name), kCreateLocation, __LINE__);
    return value;
}

constexpr const char* kBlocksPastData = "Data Dispatcher : there is more target blocks than available data !";

/// Clears the flag however the update ends.
struct BusyScope
{
    explicit BusyScope(bool& busy) : mBusy(busy) { mBusy = true; }
    ~BusyScope() { mBusy = false; }
    bool& mBusy;
};
} // namespace

// The first id must be the source, as Create orders them; an empty list leaves the source at -1.
// Outside block mode the block list needs one entry, because ForwardSimple reads its front.
DataDispatcher::DataDispatcher(const std::string& name, IParameterControllerGenerator* generator,
                               const std::vector<std::int32_t>& paramIds, bool blockMode, std::vector<Block> blocks,
                               std::vector<std::uint8_t> checkFlags, float destMustEqual, float destOffset)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name),
      mSourceId(paramIds.empty() ? -1 : paramIds.front()), mBlockMode(blockMode), mBlocks(std::move(blocks)),
      mCheckFlags(std::move(checkFlags)), mDestMustEqual(destMustEqual), mDestOffset(destOffset)
{
}

// Fills the two lists in step, one flag for each block, because ForwardBlocks indexes both with
// the same position.
void DataDispatcher::GetDispatchDataBlocks(const XmlNode* node, const std::string&, SShared& shared,
                                           std::vector<Block>& blocks, std::vector<std::uint8_t>& checkFlags)
{
    shared.ForEachChild(
        node,
        [&](const XmlNode* child)
        {
            if (XmlName(child) != "data_block")
                throw CException("[DATA DISPATCHER] Unknown node " + std::string(XmlName(child)), kCreateLocation,
                                 __LINE__);
            const std::int32_t skip = XMLUtils::GetAttributeInt("skip", child, nullptr, 0, shared.mDoubleConstants,
                                                                kIntMax);
            if (skip < 0)
                throw CException("[DATA DISPATCHER] negative size in data_block", kCreateLocation, __LINE__);
            // A non-zero skip makes the element a gap: destination -1, a placeholder flag, and its
            // other attributes are not read. A skip of 0 counts as no skip.
            if (skip != 0)
            {
                blocks.emplace_back(-1, skip);
                checkFlags.push_back(1);
                return;
            }
            const auto destination =
                GetParamAttribute(child, "data_block", FindAttribute("forward_to", child, nullptr), shared);
            // The default of 4 is the size of a float, which ForwardBlocks decodes as a normalized
            // value.
            const std::int32_t size = XMLUtils::GetAttributeInt("block_size", child, nullptr, 4,
                                                                shared.mDoubleConstants, kIntMax);
            if (size < 0)
                throw CException("[DATA DISPATCHER] negative size in data_block", kCreateLocation, __LINE__);
            blocks.emplace_back(destination.mParamId, size);
            // With 0 a four-byte block is written even when the destination already has that
            // value; the default of 1 leaves out such repeats.
            checkFlags.push_back(
                XMLUtils::GetAttributeUInt8("check_value", child, nullptr, 1, shared.mDoubleConstants, 255));
        });
}

DataDispatcher* DataDispatcher::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = GetParametersAttributes(node, name, shared, "param");
    // Only element children select block mode, so an element holding nothing but text or comments
    // still forwards to its single destination.
    const bool blockMode = node->first_node() != nullptr && [node]
    {
        for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                return true;
        return false;
    }();
    std::vector<Block> blocks;
    std::vector<std::uint8_t> checkFlags;
    if (blockMode)
        GetDispatchDataBlocks(node, name, shared, blocks, checkFlags);
    else
        blocks.emplace_back(
            GetParamAttribute(node, std::string(XmlName(node)), FindAttribute("forward_to", node, nullptr), shared)
                .mParamId,
            4);

    // The source goes first, as the constructor expects, followed by the real destinations; gaps
    // have no parameter to add.
    std::vector<std::int32_t> ids{parameters.mParamId};
    for (const Block& block : blocks)
        if (block.first != -1)
            ids.push_back(block.first);
    // The default -1 means no condition; ForwardSimple tests for exactly this value.
    const float destMustEqual = ReadLeadingFloat(node, "if_dest_equals", -1.0f);
    const float destOffset = ReadLeadingFloat(node, "dest_offset", 0.0f);
    auto* dispatcher = new DataDispatcher(name, shared.mParameterControllerGenerator, ids, blockMode,
                                          std::move(blocks), std::move(checkFlags), destMustEqual, destOffset);
    if (const XmlAttribute* rebuild = FindAttribute("build_data_when_children_changed", node, nullptr))
        dispatcher->SetRebuildOnChange(GetBoolAttribute(rebuild, std::string(XmlName(node))));
    return dispatcher;
}

void DataDispatcher::UpdateViewFromModel(std::int32_t paramId)
{
    // A write made below can report its change back here before it returns. Without this test,
    // forwarding to a destination could start a rebuild of the source in the middle of the walk.
    if (mBusy)
        return;
    const BusyScope busy(mBusy);
    if (paramId != mSourceId)
        Rebuild();
    else if (mBlockMode)
        ForwardBlocks();
    else
        ForwardSimple();
}

void DataDispatcher::ForwardSimple()
{
    const std::int32_t destination = mBlocks.front().first;
    IParameterController& target = GetParameterController(destination);
    const IParameterController& source = GetParameterController(mSourceId);
    // A target without item names takes the normalized value as it is. The condition is then
    // compared with that value, and the offset plays no part.
    if (target.GetItemNames().empty())
    {
        const float current = target.GetNormalizedValue();
        if (mDestMustEqual != -1.0f && mDestMustEqual != current)
            return;
        const float value = source.GetNormalizedValue();
        if (value == current)
            return;
        SetParamValue(destination, value, false);
        return;
    }
    // For a target with items, the condition and the offset are item indices, not normalized
    // values.
    const int item = target.GetItemIndex();
    if (mDestMustEqual != -1.0f && mDestMustEqual != static_cast<float>(item))
        return;
    // The offset is cut toward zero: 1.9 adds 1 and -1.9 subtracts 1.
    const int wanted = source.GetItemIndex() + static_cast<int>(std::trunc(mDestOffset));
    if (wanted == item)
        return;
    const int count = target.GetItemCount();
    // Maps the index onto 0..1. Example: source item 2 with offset 1 and 5 target items gives 3 /
    // 4 = 0.75. A single item would divide by zero, so it gets 0.
    SetParamValue(destination, count - 1 == 0 ? 0.0f : static_cast<float>(wanted) / static_cast<float>(count - 1),
                  false);
}

void DataDispatcher::ForwardBlocks()
{
    const IParameterController& source = GetParameterController(mSourceId);
    // A copy: the writes below may change the source's data through its own controller.
    const std::span<const std::uint8_t> view = source.GetDataView();
    const std::vector<std::uint8_t> data(view.begin(), view.end());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < mBlocks.size(); ++i)
    {
        const auto [destination, size] = mBlocks[i];
        const auto length = static_cast<std::size_t>(size);
        // Checked before the block is read. Blocks already forwarded keep their new values; this
        // one and those after it are left alone. Example: sizes 2, 1 and 4 start at offsets 0, 2
        // and 3 and need 7 bytes.
        if (offset + length > data.size())
        {
            CLOG("parameters", CLog::kError, kBlocksPastData);
            return;
        }
        if (destination != -1)
        {
            const std::uint8_t* bytes = data.data() + offset;
            // The size decides the decoding: one byte maps 0..255 onto 0..1, four bytes are a
            // float in the machine's byte order, and other sizes pass on as raw bytes.
            if (length == 1)
                SetParamValue(destination, static_cast<float>(bytes[0]) * (1.0f / 255.0f), true);
            else if (length == 4)
            {
                float value = 0.0f;
                // Copied rather than cast, because the block may start at an offset that is not
                // aligned for a float.
                std::memcpy(&value, bytes, sizeof value);
                IParameterController& target = GetParameterController(destination);
                if (mCheckFlags[i] == 0 || target.GetNormalizedValue() != value)
                    target.SetValue(value, false);
            }
            else
                GetParameterController(destination).SetData(std::span(bytes, length), false);
        }
        offset += length;
    }
}

void DataDispatcher::Rebuild()
{
    // Without blocks there is nothing to assemble, so in simple mode a change of the destination
    // ends here.
    if (!mBlockMode || !mRebuildOnChange)
        return;
    IParameterController& source = GetParameterController(mSourceId);
    // Gaps and the tail keep the source's bytes; each block goes back where the forward walk
    // reads it, so rebuilding what was forwarded gives the same bytes.
    const std::span<const std::uint8_t> view = source.GetDataView();
    std::vector<std::uint8_t> buffer(view.begin(), view.end());
    std::size_t offset = 0;
    for (const auto& [destination, size] : mBlocks)
    {
        const auto length = static_cast<std::size_t>(size);
        if (offset + length > buffer.size())
        {
            CLOG("parameters", CLog::kError, kBlocksPastData);
            // Leaves only the loop, so the blocks gathered so far are still sent to the source
            // below.
            break;
        }
        if (destination != -1)
        {
            const IParameterController& target = GetParameterController(destination);
            std::uint8_t* bytes = buffer.data() + offset;
            // The inverse of the forward scaling: byte 128 was forwarded as about 0.502, and
            // rounding 0.502 * 255 gives 128 again. Truncating could lose one. The clamp keeps the
            // result within a byte.
            if (length == 1)
                bytes[0] = static_cast<std::uint8_t>(
                    std::lround(std::clamp(target.GetNormalizedValue(), 0.0f, 1.0f) * 255.0f));
            else if (length == 4)
            {
                const float value = target.GetNormalizedValue();
                std::memcpy(bytes, &value, sizeof value);
            }
            else
            {
                const std::span<const std::uint8_t> data = target.GetDataView();
                // A destination with less data than its block leaves the rest of the block as the
                // source had it; longer data is cut at the block's end.
                std::copy_n(data.begin(), std::min(length, data.size()), bytes);
            }
        }
        offset += length;
    }
    // Sent once, after the whole walk, and while the busy flag is still set, so a change reported
    // during this call does not forward the blocks again.
    source.SetData(buffer, false);
}

} // namespace Corvane::JuceCorvaneLib
