/*
 * Resets, copies, cuts and swaps equal runs of parameters called blocks. Create parses the XML
 * into descriptors (first id, size, ignore lists) and binds the ids that the operations may touch;
 * the slots registered in the constructor then drive ResetBlock, PasteBlock and SwapBlock. Blocks
 * are laid out in one of two ways: a single group whose blocks follow each other at a stride of
 * the descriptor size, or several groups, one per block. GroupOf and BlockOf hide that difference
 * from the operations. Indices are checked before either is used, and writes go through the press
 * edit scope.
 */
#include "jucecorvanelib/src/actions/ParamBlockModifier.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/BlockPattern.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;

namespace
{
constexpr const char* kClass = "ParamBlockModifier";
constexpr const char* kStartParam = "block-start-param";
// The position of a name here is also its index into mSignals, so the order has to agree with the
// SignalIndex values passed to Emit.
constexpr std::array<const char*, 4> kSignalNames{"BeforePaste", "AfterPaste", "BeforeSwap", "AfterSwap"};

// The list must be in ascending order, or the binary search can miss an id that is there.
bool Contains(const std::vector<std::int32_t>& sorted, std::int32_t id)
{
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

// Moves ignore ids from the model block to a group's own block: with a model start of 100 and a
// group start of 200, by is 100 and 103 becomes 203. Adding one constant keeps the ascending order
// that Contains needs.
std::vector<std::int32_t> Shifted(const std::vector<std::int32_t>& ids, std::int64_t by)
{
    std::vector<std::int32_t> shifted;
    for (const std::int32_t id : ids)
        shifted.push_back(static_cast<std::int32_t>(id + by));
    return shifted;
}

/// Fills the copy or swap ignore list of the descriptor an ignore child names.
void ReadIgnoreChild(const XmlNode* child, const std::string& name, DeclarativeUI::SShared& shared,
                     const std::vector<std::string>& entries, std::vector<ParamBlockModifier::BlockDescriptor>& base,
                     const std::string& firstIndex)
{
    const XmlAttribute* attribute = FindAttribute(kStartParam, child, nullptr);
    XMLUtils::CheckRequiredAttribute(attribute, "actions/ParamBlockModifier", __LINE__, kStartParam, "");
    const std::string_view written = AttributeText(attribute);
    const std::string entry = shared.mParsedConstantReferences ? shared.ExpandKnownConstants(written)
                                                               : shared.ExpandConstants(written);
    // entries and base grow together, so the position of the name is the position of its
    // descriptor. Only entries read so far are searched: a block child has to stand before the
    // ignore child that names it.
    const auto found = std::find(entries.begin(), entries.end(), entry);
    if (found == entries.end())
        ThrowActionError(entry + " is not a valid param name", kClass, __LINE__);
    ParamBlockModifier::BlockDescriptor& descriptor = base[static_cast<std::size_t>(found - entries.begin())];
    std::vector<std::int32_t>& list =
        XmlName(child) == "copy_ignore" ? descriptor.copyIgnore : descriptor.swapIgnore;
    {
        // The names are resolved with the first block index in scope, so the list holds ids of the
        // first block. The operations therefore test start + k and not the id in the block at
        // hand.
        const ScopedBlockIndex block0(shared, firstIndex);
        ForEachChildNamed(child, "multiple_params",
                          [&](const XmlNode* param)
                          {
                              const std::string text = ActionAttributes(param, shared).Required("param", kClass, __LINE__);
                              list.push_back(DeclarativeUI::ResolveParamId(name, shared, text, false));
                          });
    }
    if (list.empty())
        ThrowActionError("No parameters found to add to the list of parameters to ignore", kClass, __LINE__);
    // Sorted for Contains, and again after each further ignore child that adds to the same list.
    std::sort(list.begin(), list.end());
}
} // namespace

// mHasGroups reads the member mGroups, not the parameter that has been moved from, so mGroups must
// be declared before it in the class. A maxBlock of 4 gives a last index of 3; 0 or less gives -1.
// A lone group counts as no groups and is treated as a strided layout.
ParamBlockModifier::ParamBlockModifier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<std::int32_t>& ids, std::vector<Group> groups,
                                       std::int32_t maxBlock, std::int32_t blockSize)
    : ISmartComponentListener(name), IViewControlled(generator, ids, nullptr), mGroups(std::move(groups)),
      mHasGroups(mGroups.size() > 1), mMaxIndex(maxBlock > 0 ? maxBlock - 1 : -1), mBlockSize(blockSize)
{
    RegisterSlot<void(int)>("ResetBlock", [this](int index) { ResetBlock(index); });
    RegisterSlot<void(int, int)>("CutPasteBlock", [this](int source, int destination) { PasteBlock(source, destination, true); });
    RegisterSlot<void(int, int)>("CopyPasteBlock", [this](int source, int destination) { PasteBlock(source, destination, false); });
    RegisterSlot<void(int, int)>("SwapBlock", [this](int left, int right) { SwapBlock(left, right); });
}

ParamBlockModifier* ParamBlockModifier::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(node);
    const ActionAttributes own(node, shared);
    const std::int32_t startValue = own.Int("start-value", 1);
    const bool alphabetical = own.FlagOrConstant("use-alphabetical-index", false);
    if (startValue < 0)
        ThrowActionError(name + ": invalid start value.", kClass, __LINE__);
    // The second index is the start value plus one: 8 still gives the single digit 9, whereas 9
    // would give 10.
    if (!alphabetical && startValue > 8)
        ThrowActionError(name + ": can't have a start value greater than 8 (the code needs to be changed).", kClass,
                         __LINE__);
    const XmlAttribute* blockSizeAttribute = FindAttribute("block-size", node, style);

    BlockPatternRules rules;
    rules.firstIndex = alphabetical ? "A" : std::to_string(startValue);
    rules.secondIndex = alphabetical ? "B" : std::to_string(startValue + 1);
    rules.actionTag = "param_block_modifier";
    rules.source = std::string("actions/") + kClass;
    rules.checkFirst = blockSizeAttribute == nullptr;
    rules.nameBeforeSecondBlock = true;

    Group base;
    std::vector<std::string> entries;
    const auto addEntry = [&](const std::string& entry)
    {
        const BlockFamily family = ReadBlockPattern(entry, name, shared, rules, __LINE__);
        base.push_back({family.start, family.size, {}, {}});
        entries.push_back(entry);
    };
    // Entries from attributes come ahead of those from block children, wherever the children
    // stand. This order numbers the descriptors that first-param-block-1, first-param-block-2 and
    // so on refer to.
    for (XMLUtils::NamedAttribute at = XMLUtils::FindFirstAttribute(node, kStartParam); at.mCurrent != nullptr;
         XMLUtils::FindNextSibling(at))
        for (const std::string& entry : SplitPieces(AttributeText(at.mCurrent), ','))
            addEntry(entry);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = XmlName(child);
        if (tag == "block")
        {
            const XmlAttribute* attribute = FindAttribute(kStartParam, child, nullptr);
            if (attribute == nullptr)
                ThrowActionError(MissingAttributeMessage("block-start-param", name), kClass, __LINE__);
            addEntry(std::string(AttributeText(attribute)));
        }
        else if (tag == "copy_ignore" || tag == "swap_ignore")
            ReadIgnoreChild(child, name, shared, entries, base, rules.firstIndex);
    }
    if (base.empty())
        ThrowActionError(name + ": param_block_modifier needs at least one block-start-param attribute.", kClass,
                         __LINE__);

    XMLUtils::CheckRequiredAttribute(FindAttribute("max-block", node, nullptr), "actions/ParamBlockModifier",
                                     __LINE__, "max-block", "");
    const std::int32_t maxBlock = XMLUtils::GetAttributeInt("max-block", node, nullptr, 0, shared.mDoubleConstants,
                                                            std::numeric_limits<std::int32_t>::max());
    // Without the attribute, -1 means that each descriptor's full size is handled.
    const std::int32_t blockSize =
        blockSizeAttribute == nullptr ? -1 : ActionAttributes(node, shared, true).Int("block-size", -1);

    const std::string groupError = name + ": param_block_modifier needs max-block groups of as many "
                                          "first-param-block- attributes as block-start-param entries";
    std::vector<Group> groups;
    shared.ForEachChild(node,
                        [&](const XmlNode* child)
                        {
                            if (XmlName(child) != "group")
                                return;
                            Group group;
                            // Numbering starts at 1 and stops at the first empty attribute, so a
                            // group with numbers 1 and 3 yields one descriptor. A number beyond
                            // the base entries throws, which also keeps base[n - 1] in range.
                            for (std::size_t n = 1;; ++n)
                            {
                                const std::string attribute = "first-param-block-" + std::to_string(n);
                                const std::string text = shared.GetAttribute(attribute, child, style, "");
                                if (text.empty())
                                    break;
                                if (n > base.size())
                                    ThrowActionError(groupError, kClass, __LINE__);
                                const BlockDescriptor& model = base[n - 1];
                                const std::int32_t first = DeclarativeUI::ResolveParamId(name, shared, text, false);
                                // Subtracted in 64 bits, since the difference of two 32-bit ids
                                // may not fit in 32.
                                const std::int64_t by = static_cast<std::int64_t>(first) - model.start;
                                group.push_back({first, model.size, Shifted(model.copyIgnore, by),
                                                 Shifted(model.swapIgnore, by)});
                            }
                            groups.push_back(std::move(group));
                        });
    // With no group child the base descriptors become the only group. They are copied, not moved,
    // because the size check below still reads base.
    if (groups.empty())
        groups.push_back(base);
    // Group mode pairs the groups' descriptors by position, one group per block.
    if (groups.size() > 1 &&
        (static_cast<std::int64_t>(groups.size()) < maxBlock ||
         std::any_of(groups.begin(), groups.end(), [&](const Group& group) { return group.size() != base.size(); })))
        ThrowActionError(groupError, kClass, __LINE__);

    // block-size may shorten what is handled but not exceed the descriptor, or a block would run
    // into the next one. It leaves the stride alone: size 10 with block-size 6 handles the first 6
    // ids of every 10.
    for (const BlockDescriptor& descriptor : base)
        if (blockSize >= 0 && blockSize > descriptor.size)
            ThrowActionError(name + ": param_block_modifier block-size is greater than the size of the block", kClass,
                             __LINE__);
    const auto handled = [&](const BlockDescriptor& d) { return blockSize >= 0 ? blockSize : d.size; };

    // Collects the ids to bind. In group mode each descriptor adds one run from its own start.
    // Otherwise it adds one run per block: start 100, size 10, block-size 6 and 3 blocks give 100
    // to 105, 110 to 115 and 120 to 125.
    std::vector<std::int32_t> ids;
    const auto addRange = [&](std::int64_t first, std::int32_t count)
    {
        for (std::int32_t k = 0; k < count; ++k)
            ids.push_back(static_cast<std::int32_t>(first + k));
    };
    if (groups.size() > 1)
    {
        for (const Group& group : groups)
            for (const BlockDescriptor& d : group)
                addRange(d.start, handled(d));
    }
    else
        for (const BlockDescriptor& d : groups.front())
            for (std::int32_t block = 0; block < maxBlock; ++block)
                addRange(d.start + static_cast<std::int64_t>(block) * d.size, handled(d));
    return new ParamBlockModifier(name, shared.mParameterControllerGenerator, ids, std::move(groups), maxBlock,
                                  blockSize);
}

bool ParamBlockModifier::CreateSignal(const std::string& name)
{
    // Signals are made on request by name; an unknown name returns false. Emit passes over those
    // that were not created.
    for (std::size_t i = 0; i < kSignalNames.size(); ++i)
        if (name == kSignalNames[i])
            return RegisterOwnedSignal(kSignalNames[i], mSignals[i]);
    return false;
}

void ParamBlockModifier::Emit(SignalIndex signal)
{
    if (mSignals[signal])
        (*mSignals[signal])();
}

bool ParamBlockModifier::CheckIndex(const char* what, int index) const
{
    if (IsValid(index))
        return true;
    CLog::GetInstance().Log("gui", CLog::kError, "[ParamBlockModifier] ", GetListenerName(), ": ", what, " ", index,
                            " is outside 0 .. mMaxIndex=", mMaxIndex);
    return false;
}

bool ParamBlockModifier::CheckPair(const char* firstName, int first, const char* secondName, int second) const
{
    if (!CheckIndex(firstName, first) || !CheckIndex(secondName, second))
        return false;
    // Equal indices are refused because a cut onto itself would write each value back and then
    // reset it, losing the block.
    if (first != second)
        return true;
    CLog::GetInstance().Log("gui", CLog::kError, firstName, ": ", first, "must be different than ", secondName, ":",
                            second);
    return false;
}

const ParamBlockModifier::Group& ParamBlockModifier::GroupOf(int index) const
{
    // The index is not checked here, so callers validate it first. In group mode Create has made
    // sure that there are at least maxBlock groups, which covers each index up to mMaxIndex.
    return mGroups[mHasGroups ? static_cast<std::size_t>(index) : 0];
}

int ParamBlockModifier::HandledCount(const BlockDescriptor& descriptor) const noexcept
{
    return mBlockSize != -1 ? mBlockSize : descriptor.size;
}

void ParamBlockModifier::WriteValue(std::int32_t id, float value, bool notify)
{
    GetPressEditScope().SetParamValue(id, value, notify);
}

void ParamBlockModifier::WriteData(std::int32_t id, std::span<const std::uint8_t> data, bool notify)
{
    GetPressEditScope().Edit(id, [&] { SetParamData(id, data, notify); });
}

void ParamBlockModifier::ResetParameter(std::int32_t id)
{
    IParameterController& controller = GetParameterController(id);
    // Parameters that cannot be reset keep their value. The others get empty bytes if they hold
    // data, or their default value.
    if (!controller.CanReset())
        return;
    if (controller.IsData())
        WriteData(id, {}, true);
    else
        WriteValue(id, controller.GetDefaultValue(), true);
}

void ParamBlockModifier::ResetBlock(int index)
{
    if (!IsValid(index))
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Trying to reset slot: ", index, " whereas mMaxIndex=", mMaxIndex);
        return;
    }
    const int block = BlockOf(index);
    // An id is start + block * size + k: with start 100, size 10, block 2 and block-size 6, ids
    // 120 to 125 are reset and 126 to 129 are left. The product is taken in 64 bits before
    // narrowing.
    for (const BlockDescriptor& d : GroupOf(index))
        for (int k = 0; k < HandledCount(d); ++k)
            ResetParameter(static_cast<std::int32_t>(d.start + static_cast<std::int64_t>(block) * d.size + k));
}

// Copies parameter by parameter from source to destination and, for a cut, resets each source
// parameter right after its copy. The paste signals frame a plain copy only; a cut sends neither.
void ParamBlockModifier::PasteBlock(int source, int destination, bool cut)
{
    if (!CheckPair("inSrcIdx", source, "inDestIdx", destination))
        return;
    if (!cut)
        Emit(kBeforePaste);
    const Group from = GroupOf(source);
    const Group to = GroupOf(destination);
    const int src = BlockOf(source);
    const int dest = BlockOf(destination);
    // Descriptors are matched by position, and the loop ends with the shorter group.
    for (std::size_t pair = 0; pair < from.size() && pair < to.size(); ++pair)
    {
        const BlockDescriptor& s = from[pair];
        const BlockDescriptor& d = to[pair];
        for (int k = 0; k < HandledCount(s); ++k)
        {
            const auto sourceId = static_cast<std::int32_t>(s.start + static_cast<std::int64_t>(src) * s.size + k);
            const auto destinationId = static_cast<std::int32_t>(d.start + static_cast<std::int64_t>(dest) * d.size + k);
            IParameterController& controller = GetParameterController(sourceId);
            // Tested with the first-block id: with start 100 and size 10, an ignore entry of 103
            // also holds back 113 and 123.
            if (!Contains(s.copyIgnore, s.start + k))
            {
                if (controller.IsData())
                {
                    // The bytes are copied out of the controller's view, so the write does not
                    // read from storage that the controller owns. The source's kind decides the
                    // branch, so both parameters of a pair must be of the same kind.
                    const std::vector<std::uint8_t> bytes(controller.GetDataView().begin(), controller.GetDataView().end());
                    WriteData(destinationId, bytes, true);
                }
                else
                    WriteValue(destinationId, controller.GetNormalizedValue(), true);
            }
            // Has to follow the copy, which reads the source's current value. It stands outside
            // the ignore test, so a cut also resets parameters that were not pasted.
            if (cut)
                ResetParameter(sourceId);
        }
    }
    if (!cut)
        Emit(kAfterPaste);
}

// Works in two passes per descriptor pair: it first gathers both sides, then writes them
// crosswise. Both swap signals go out only when the indices pass the check, and the second follows
// the last write.
void ParamBlockModifier::SwapBlock(int left, int right)
{
    if (!CheckPair("inLIdx", left, "inRIdx", right))
        return;
    Emit(kBeforeSwap);
    const Group lefts = GroupOf(left);
    const Group rights = GroupOf(right);
    const int l = BlockOf(left);
    const int r = BlockOf(right);
    for (std::size_t pair = 0; pair < lefts.size() && pair < rights.size(); ++pair)
    {
        const BlockDescriptor& L = lefts[pair];
        const BlockDescriptor& R = rights[pair];
        // Each entry pairs a target id with the value it will receive. With 0.2 on the left and
        // 0.8 on the right, the list holds 0.2 for the right id and 0.8 for the left. Writing at
        // once would overwrite one side before it had been read.
        std::vector<std::pair<std::int32_t, float>> values;
        std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> data;
        for (int k = 0; k < HandledCount(L); ++k)
        {
            if (Contains(L.swapIgnore, L.start + k))
                continue;
            const auto leftId = static_cast<std::int32_t>(L.start + static_cast<std::int64_t>(l) * L.size + k);
            const auto rightId = static_cast<std::int32_t>(R.start + static_cast<std::int64_t>(r) * L.size + k);
            IParameterController& leftController = GetParameterController(leftId);
            IParameterController& rightController = GetParameterController(rightId);
            // The left parameter's kind decides for both, so the two sides must hold the same kind
            // at each offset.
            if (leftController.IsData())
            {
                const std::span<const std::uint8_t> a = leftController.GetDataView();
                const std::span<const std::uint8_t> b = rightController.GetDataView();
                // Owned copies, because the views may change once the writes below begin.
                data.emplace_back(rightId, std::vector<std::uint8_t>(a.begin(), a.end()));
                data.emplace_back(leftId, std::vector<std::uint8_t>(b.begin(), b.end()));
            }
            else
            {
                values.emplace_back(rightId, leftController.GetNormalizedValue());
                values.emplace_back(leftId, rightController.GetNormalizedValue());
            }
        }
        // Plain values are written before data, both with notify false, whereas paste and reset
        // pass true.
        for (const auto& [id, value] : values)
            WriteValue(id, value, false);
        for (const auto& [id, bytes] : data)
            WriteData(id, bytes, false);
    }
    Emit(kAfterSwap);
}

} // namespace Corvane::JuceCorvaneLib
