#include "wrapperlib/src/actions/ParamSplitter.h"

#include "basictools/common/CException.h"
#include "basictools/common/FlagScope.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{

namespace
{
uint64_t BitCount(const BitRange& range) noexcept
{
    return range.mEnd - range.mLowest;
}

uint32_t LowMask(uint64_t bits) noexcept
{
    return bits >= 32 ? 0xffffffffu : ((1u << bits) - 1u);
}

size_t ItemCount(IParamManager& controller, ParamId id)
{
    return controller.GetParamDescriptor(id).GetItemList().texts.size();
}

} // namespace

BitPattern ParamSplitter::ParseBitPattern(std::string_view pattern)
{
    if (pattern.size() > kMaxPatternLength)
        THROW_CEXCEPTION("[param_splitter] bit_pattern is too long: " + std::string(pattern));

    BitPattern result;
    for (size_t position = 0; position < pattern.size(); ++position)
    {
        const uint64_t bit = pattern.size() - 1 - position;
        const char c = pattern[position];
        if (c == '0')
        {
            result.mFixedBits &= ~(1u << bit);
            result.mFixedMask |= 1u << bit;
        }
        else if (c == '1')
        {
            result.mFixedBits |= 1u << bit;
            result.mFixedMask |= 1u << bit;
        }
        else if (c != '?')
        {
            auto variable = result.mVariables.find(c);
            if (variable == result.mVariables.end())
            {
                result.mVariables.emplace(c, BitRange{bit, bit + 1});
                continue;
            }
            if (variable->second.mLowest != bit + 1)
                THROW_CEXCEPTION("[param_splitter] pattern for variable " + std::string(1, c) +
                                 " is not continguous: " + std::string(pattern));
            variable->second.mLowest = bit;
        }
    }
    return result;
}

std::unique_ptr<ParamSplitter> ParamSplitter::Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                     IParamManager& controller, const SShared& constants)
{
    const ParamId source = resolve(constants.GetRequiredAttribute("param", node, nullptr, {}));
    if (source == kInvalidParamId)
        THROW_CEXCEPTION("[param_splitter] source param not found");
    const ParamDescriptor& sourceDescriptor = controller.GetParamDescriptor(source);
    if (!sourceDescriptor.mDiscrete)
        THROW_CEXCEPTION("[param_splitter] source param must be discrete: " + sourceDescriptor.mName);

    std::vector<SplitCase> cases;
    ForEachExpandedChild(node, constants, {}, [&](const XmlNode* child) {
        if (ElementName(child) != "case")
            THROW_CEXCEPTION("[param_splitter] unknown node '" + std::string(ElementName(child)) + "'");
        SplitCase splitCase;
        const std::string pattern = constants.GetRequiredAttribute("bit_pattern", child, nullptr, {});
        splitCase.mDestination = resolve(constants.GetRequiredAttribute("param", child, nullptr, {}));
        splitCase.mValueExpression = constants.GetRequiredAttribute("value", child, nullptr, {});
        if (const XmlAttribute* merge = FindAttribute("merge", child, nullptr))
            splitCase.mMerge = GetBoolAttributeOrConstant(merge, ElementName(child), constants.mDoubleConstants);
        splitCase.mPattern = ParseBitPattern(pattern);
        if (splitCase.mMerge)
        {
            if (splitCase.mPattern.mVariables.size() != 1)
                THROW_CEXCEPTION("Only 1 variable is allowed when using the `merge` attribute ");
            const ParamDescriptor& destination = controller.GetParamDescriptor(splitCase.mDestination);
            if (!destination.mDiscrete)
                THROW_CEXCEPTION("Parameter declared with attribute `merge` are required to be discrete: `" +
                                 destination.mName + "`");
            const uint64_t bits = BitCount(splitCase.mPattern.mVariables.begin()->second);
            if (static_cast<uint64_t>(destination.GetItemList().texts.size()) > (uint64_t{1} << bits))
                THROW_CEXCEPTION("The value does not fit in the bit pattern");
        }
        cases.push_back(std::move(splitCase));
    });
    return std::make_unique<ParamSplitter>(source, std::move(cases), controller);
}

ParamSplitter::ParamSplitter(ParamId source, std::vector<SplitCase> cases, IParamManager& controller)
    : mSource(source), mCases(std::move(cases)), mController(controller), mOriginId(controller.TakeActionOriginId())
{
    mController.AttachParamAction(mSource, this);
    for (const SplitCase& splitCase : mCases)
        if (splitCase.mMerge)
            mController.AttachParamAction(splitCase.mDestination, this);
}

std::optional<std::pair<ParamId, float>> ParamSplitter::ComputeSplitValue(float sourceValue) const
{
    const uint32_t index = ItemIndexFromValue(sourceValue, ItemCount(mController, mSource));
    const auto selected = std::find_if(mCases.begin(), mCases.end(),
                                       [index](const SplitCase& splitCase) { return splitCase.mPattern.Matches(index); });
    if (selected == mCases.end())
        return std::nullopt;

    if (selected->mValueExpression == "INV")
        return std::make_pair(selected->mDestination, 1.0f - mController.GetParamValue(selected->mDestination));

    ConstantsTable variables;
    for (const auto& [name, range] : selected->mPattern.mVariables)
        variables.emplace("_" + std::string(1, name) + "_",
                          static_cast<double>((index >> range.mLowest) & LowMask(BitCount(range))));
    double result = ArithmeticExpression::Evaluate(selected->mValueExpression, variables);

    const ParamDescriptor& destination = mController.GetParamDescriptor(selected->mDestination);
    if (destination.mDiscrete)
    {
        const size_t items = destination.GetItemList().texts.size();
        result = items < 2 || !std::isfinite(result) ? 0.0 : std::trunc(result) / static_cast<double>(items - 1);
    }
    float value = std::isnan(result) ? 0.0f : static_cast<float>(std::clamp(result, 0.0, 1.0));
    return std::make_pair(selected->mDestination, value);
}

void ParamSplitter::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (origin == mOriginId || origin == EditOrigin::kTakeoverDisplay || mBusy)
        return;

    if (id == mSource)
    {
        if (const std::optional<std::pair<ParamId, float>> split = ComputeSplitValue(FloatOrZero(value)))
            mController.SetParam(mOriginId, split->first, split->second);
        return;
    }
    // Locked values written back after a preset load and controller-keyboard changes are not
    // merged back into the source.
    if (origin == EditOrigin::kLockedValues || origin == EditOrigin::kMidiController)
        return;
    // The splitter listens only to merge destinations, but the first case with this destination
    // decides where its index goes in the source, merge case or not.
    const auto first = std::find_if(mCases.begin(), mCases.end(),
                                    [id](const SplitCase& splitCase) { return splitCase.mDestination == id; });
    if (first != mCases.end())
        MergeIntoSource(*first, id, FloatOrZero(value));
}

void ParamSplitter::MergeIntoSource(const SplitCase& splitCase, ParamId id, float value)
{
    const uint32_t destinationIndex = ItemIndexFromValue(value, ItemCount(mController, id));
    uint32_t index = splitCase.mPattern.mFixedBits;
    for (const auto& [name, range] : splitCase.mPattern.mVariables)
    {
        const uint32_t mask = LowMask(BitCount(range));
        index = (index & ~(mask << range.mLowest)) | ((destinationIndex & mask) << range.mLowest);
    }
    const float sourceValue = ValueFromItemIndex(index, ItemCount(mController, mSource));
    FlagScope busy(mBusy);
    mController.SetParam(mOriginId, mSource, sourceValue);
}

} // namespace Corvane
