#include "wrapperlib/src/actions/PolyLimiter.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/actions/ActionReading.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdlib>
#include <utility>

namespace Corvane
{

namespace
{
constexpr int32_t kMaxInt32 = 2147483647;

bool HasAttribute(const XmlNode* node, std::string_view name)
{
    return FindAttribute(name, node, nullptr) != nullptr;
}

/// The single/multi rule of a numeric attribute stem: "<stem>_single" and "<stem>_multi"
/// together give the two cases their own values, neither gives both the stem's value, and one
/// alone is an error naming the missing one.
template <typename Value, typename Reader>
void ReadSingleMulti(const XmlNode* node, const std::string& stem, const std::string& instrumentName,
                     const Reader& read, Value& single, Value& multi)
{
    const std::string singleName = stem + "_single";
    const std::string multiName = stem + "_multi";
    const bool hasSingle = HasAttribute(node, singleName);
    const bool hasMulti = HasAttribute(node, multiName);
    if (hasSingle != hasMulti)
    {
        const std::string& missing = hasSingle ? multiName : singleName;
        const std::string& present = hasSingle ? singleName : multiName;
        THROW_CEXCEPTION("PolyLimiter: " + instrumentName + ": " + missing + " required if you have " + present);
    }
    if (hasSingle)
    {
        single = read(singleName);
        multi = read(multiName);
    }
    else
    {
        single = read(stem);
        multi = single;
    }
}

/// The index of the last entry that is not above `limit`; 0 when none is.
size_t LastIndexNotAbove(const std::vector<int32_t>& values, int32_t limit)
{
    size_t found = 0;
    for (size_t index = 0; index < values.size(); ++index)
        if (values[index] <= limit)
            found = index;
    return found;
}

bool ContainsCaseInsensitive(const std::string& text, std::string_view word)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}
} // namespace

// ---- Creation -------------------------------------------------------------------------------

std::unique_ptr<PolyLimiter> PolyLimiter::Create(const XmlNode* node, uint32_t actionsSlot, IParamManager& controller,
                                                 const SShared& constants)
{
    const ConstantsTable& numbers = constants.mDoubleConstants;
    const uint32_t slot = ActionNumbers::GetAttributeUInt("slot_id", node, actionsSlot, numbers);
    // The controller has three slot records; a limiter for any other slot would never run.
    if (slot >= kMaxInstrumentSlots)
        THROW_CEXCEPTION("PolyLimiter: slot_id " + std::to_string(slot) + " names no slot (0 to 2)");
    const std::string displayName = constants.GetAttribute("poly_display_param", node, nullptr, {});

    PolyConfigsByInstrument table;
    for (const XmlNode* child = node->first_node("instrument"); child != nullptr;
         child = child->next_sibling("instrument"))
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = constants.GetRequiredAttribute("name", child, nullptr, {});
        uint32_t instrument = 0;
        for (uint32_t index = 0; index < kInstrumentCount; ++index)
            if (controller.GetInstrumentName(index, true) == name)
            {
                instrument = index;
                break;
            }
        if (instrument == 0)
            THROW_CEXCEPTION("poly_limiter: Unknown instrument \"" + name + "\".");

        InstrumentConfigs& configs = table[instrument];
        InstrumentPolyConfig& single = configs[0];
        InstrumentPolyConfig& multi = configs[1];

        single.mPolyParam = constants.GetAttribute("poly_param", child, nullptr, {});
        single.mPolyOnParam = constants.GetAttribute("poly_on_param", child, nullptr, {});
        single.mInvertPolyOn = false;
        if (single.mPolyOnParam.empty())
        {
            const std::string offName = constants.GetAttribute("poly_off_param", child, nullptr, {});
            if (!offName.empty())
            {
                single.mPolyOnParam = offName;
                single.mInvertPolyOn = true;
            }
        }
        single.mUnisonParam = constants.GetAttribute("unison_param", child, nullptr, {});
        single.mUnisonOnParam = constants.GetAttribute("unison_on_param", child, nullptr, {});
        single.mOutputPolyParam = constants.GetAttribute("output_poly_param", child, nullptr, {});

        // The multi case starts as a copy of the single one (texts, numbers, invert flag and
        // the fixed values read so far); the numbers and new fixed values below may differ.
        multi = single;

        const auto readInt = [&](const std::string& attribute) {
            return ActionNumbers::GetAttributeInt(attribute, child, 0, numbers, kMaxInt32);
        };
        const auto readFloat = [&](const std::string& attribute) {
            return ActionNumbers::GetFloatAttributeWithMax(attribute, child, 0.0f, numbers, FLT_MAX);
        };
        ReadSingleMulti(child, "max_voices", name, readInt, single.mMaxVoices, multi.mMaxVoices);
        ReadSingleMulti(child, "budget", name, readInt, single.mBudget, multi.mBudget);
        ReadSingleMulti(child, "max_allowed_cpu", name, readFloat, single.mMaxAllowedCpu, multi.mMaxAllowedCpu);

        for (const XmlNode* param = child->first_node("param"); param != nullptr; param = param->next_sibling("param"))
        {
            if (param->type() != rapidxml::node_element)
                continue;
            ScaledParamValue& singleValue = single.mFixedParams.emplace_back();
            ScaledParamValue& multiValue = multi.mFixedParams.emplace_back();
            singleValue.mName = constants.GetRequiredAttribute("name", param, nullptr, {});
            multiValue.mName = singleValue.mName;
            const auto readScaled = [&](const std::string& attribute) {
                return ActionNumbers::GetRequiredAttributeFloat(attribute, param, numbers, FLT_MAX);
            };
            ReadSingleMulti(param, "scaled_value", name, readScaled, singleValue.mScaledValue, multiValue.mScaledValue);
        }
    }
    return std::make_unique<PolyLimiter>(slot, std::move(table), controller, displayName);
}

PolyLimiter::PolyLimiter(uint32_t slot, PolyConfigsByInstrument table, IParamManager& controller,
                         const std::string& displayParamName)
    : mSlot(slot), mOriginId(controller.TakeActionOriginId()), mController(controller), mInstruments(std::move(table))
{
    mDisplayParam = ResolveParam(0, displayParamName, false, false, mDisplayValues);
}

PolyLimiter::~PolyLimiter()
{
    DetachWatched();
}

// ---- Parameter resolution -------------------------------------------------------------------

std::vector<int32_t> PolyLimiter::VoiceCountsOfItems(const ParamDescriptor& descriptor)
{
    const ItemList& items = descriptor.GetItemList();
    std::vector<int32_t> counts;
    counts.reserve(items.texts.size());
    for (size_t index = 0; index < items.texts.size(); ++index)
    {
        const std::string& text = items.texts[index];
        if (ContainsCaseInsensitive(text, "mono") || ContainsCaseInsensitive(text, "legato"))
        {
            counts.push_back(1);
            continue;
        }
        const size_t digit = text.find_first_of("0123456789");
        if (digit != std::string::npos)
        {
            const long number = std::strtol(text.c_str() + digit, nullptr, 10);
            counts.push_back(static_cast<int32_t>(std::clamp<long>(number, 0, kMaxInt32)));
            continue;
        }
        const int32_t processorValue =
            index < items.processorValues.size() ? items.processorValues[index] : static_cast<int32_t>(index);
        counts.push_back(processorValue < kMaxInt32 ? processorValue + 1 : kMaxInt32);
    }
    return counts;
}

std::optional<ParamId> PolyLimiter::LookUpParam(uint32_t slot, const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    const uint32_t instrument = mController.GetSlotInstrumentId(slot);
    const std::optional<ParamId> index = ParameterDescriptors::GetParamIdxFromName(instrument, name);
    if (!index)
        return std::nullopt;
    return AddSlotToParamId(*index, slot);
}

std::optional<ParamId> PolyLimiter::ResolveParam(uint32_t slot, const std::string& name, bool internalCheck,
                                                 bool attach, std::vector<int32_t>& values)
{
    values.clear();
    const std::optional<ParamId> id = LookUpParam(slot, name);
    if (!id)
        return std::nullopt;
    if (internalCheck && slot == 0 && *id >= 0)
        THROW_CEXCEPTION("PolyLimiter must be used with internal parameters only param:" + name);
    if (attach)
        mController.AttachParamAction(*id, this);
    const ParamDescriptor& descriptor = mController.GetParamDescriptor(*id);
    if (!descriptor.mDiscrete)
    {
        CLOG("parameters", CLog::kError, "PolyLimiter : parameter ", name, " in slot ", slot, " should be discrete");
        return std::nullopt;
    }
    values = VoiceCountsOfItems(descriptor);
    return id;
}

void PolyLimiter::DetachWatched()
{
    for (std::optional<ParamId>* watched : {&mPolyParam, &mPolyOnParam, &mUnisonParam, &mUnisonOnParam, &mOutputPolyParam})
    {
        if (*watched)
            mController.DetachParamAction(**watched, this);
        watched->reset();
    }
}

void PolyLimiter::SetReserved(uint32_t reservedIndex, float value)
{
    if (const std::optional<ParamId> id = mController.GetReservedInternalParamId(reservedIndex, mSlot))
        mController.SetParam(mOriginId, *id, value);
}

// ---- Installing an instrument ---------------------------------------------------------------

void PolyLimiter::SetInstrument(uint32_t instrument, bool multi)
{
    DetachWatched();
    mOverridden = {};
    mCurrentInstrument = instrument;
    if (instrument == 0)
        return;

    const auto entry = mInstruments.find(instrument);
    if (entry != mInstruments.end())
    {
        const InstrumentPolyConfig& config = entry->second[multi ? 1 : 0];
        mPolyParam = ResolveParam(mSlot, config.mPolyParam, true, true, mPolyValues);
        mUnisonParam = ResolveParam(mSlot, config.mUnisonParam, false, true, mUnisonValues);

        mPolyOnParam = LookUpParam(mSlot, config.mPolyOnParam);
        if (mPolyOnParam)
            mController.AttachParamAction(*mPolyOnParam, this);
        mInvertPolyOn = config.mInvertPolyOn;

        mUnisonOnParam = LookUpParam(mSlot, config.mUnisonOnParam);
        if (mUnisonOnParam)
            mController.AttachParamAction(*mUnisonOnParam, this);

        if (!config.mOutputPolyParam.empty())
            mOutputPolyParam = ResolveParam(mSlot, config.mOutputPolyParam, false, true, mOutputValues);
        else
            mOutputValues.clear();

        mMaxVoices = config.mMaxVoices;

        for (const ScaledParamValue& fixed : config.mFixedParams)
        {
            const std::optional<ParamId> id = LookUpParam(mSlot, fixed.mName);
            if (!id)
                continue;
            const ParamDescriptor& descriptor = mController.GetParamDescriptor(*id);
            float normalized = 0.0f;
            if (descriptor.mDiscrete)
                normalized = ValueFromItemIndex(static_cast<int64_t>(fixed.mScaledValue), descriptor.GetItemList().texts.size());
            else
                normalized = descriptor.mMapping.ToNormalized(fixed.mScaledValue);
            mController.SetParam(mOriginId, *id, normalized);
        }

        if (config.mBudget > 0)
            SetReserved(kReservedPolyBudget, static_cast<float>(config.mBudget) * 0.001f);
        if (config.mMaxAllowedCpu > 0.0f)
            SetReserved(kReservedPolyMaxAllowedCPU, std::min(config.mMaxAllowedCpu, 100.0f) * 0.01f);
    }

    if (mPolyParam)
    {
        mCachedPolyPosition = -1.0f;
        UpdateLimits();
        return;
    }
    SetReserved(kReservedPolyLimiter, static_cast<float>(mMaxVoices) * 0.001953125f);
    mCachedPolyPosition = static_cast<float>(mMaxVoices);
    if (!mOutputPolyParam)
        ShowVoices(mMaxVoices);
}

// ---- Limiting -------------------------------------------------------------------------------

void PolyLimiter::UpdateLimits()
{
    if (!mPolyParam)
        return;

    const float position = mController.GetParamValue(*mPolyParam);
    const size_t polyCount = mPolyValues.size();
    const uint32_t polyIndex = ItemIndexFromValue(position, polyCount);
    int32_t voices = polyCount > 0 ? mPolyValues[polyIndex] : 1;

    const bool unisonOn = !mUnisonOnParam || mController.GetParamValue(*mUnisonOnParam) >= 0.5f;

    int32_t unisonVoices = 1;
    if (mUnisonParam)
    {
        const float previousUnisonPosition = mCachedUnisonPosition;
        const float previousUnisonState = mCachedUnisonState;
        mCachedUnisonState = unisonOn ? 1.0f : 0.0f;
        const float unisonPosition = mController.GetParamValue(*mUnisonParam);
        mCachedUnisonPosition = unisonPosition;

        if (unisonOn && !mUnisonValues.empty())
        {
            const size_t unisonCount = mUnisonValues.size();
            unisonVoices = mUnisonValues[ItemIndexFromValue(unisonPosition, unisonCount)];
            if (mMaxVoices > 0 && mMaxVoices < unisonVoices)
            {
                if (mUnisonValues.front() > mMaxVoices && mUnisonOnParam)
                {
                    mCachedUnisonState = 0.0f;
                    unisonVoices = 1;
                }
                else
                {
                    // The fallback index comes from the polyphony list, placed over the unison
                    // item count.
                    const size_t fitting = LastIndexNotAbove(mPolyValues, mMaxVoices);
                    mCachedUnisonPosition = ValueFromItemIndex(static_cast<int64_t>(fitting), unisonCount);
                }
            }
        }

        if (mCachedUnisonPosition != previousUnisonPosition)
            RefreshParam(*mUnisonParam);
        if (mUnisonOnParam && mCachedUnisonState != previousUnisonState)
            RefreshParam(*mUnisonOnParam);
    }
    // An item counted as 0 voices (processor value -1) must not divide the maximum by zero.
    unisonVoices = std::max(unisonVoices, 1);

    int32_t allowed = mMaxVoices;
    if (allowed > 0 && unisonVoices < allowed)
    {
        allowed /= unisonVoices;
    }
    else if (allowed < 1)
    {
        if (mCachedPolyPosition != position)
        {
            mCachedPolyPosition = position;
            RefreshParam(*mPolyParam);
        }
        if (!mOutputPolyParam)
            ShowVoices(voices);
        return;
    }
    else
    {
        allowed = 1;
    }

    float newPosition = position;
    if (voices > allowed)
    {
        const size_t fitting = allowed < 2 ? 0 : LastIndexNotAbove(mPolyValues, allowed);
        voices = polyCount > 0 ? mPolyValues[fitting] : 1;
        newPosition = ValueFromItemIndex(static_cast<int64_t>(fitting), polyCount);
    }

    if (mCachedPolyPosition != newPosition)
    {
        mCachedPolyPosition = newPosition;
        RefreshParam(*mPolyParam);
    }
    else
    {
        mCachedPolyPosition = newPosition;
    }

    if (!mOutputPolyParam)
        ShowVoices(voices);
}

void PolyLimiter::RefreshParam(ParamId id)
{
    mController.SetParam(mOriginId, id, mController.GetParamValue(id));
}

void PolyLimiter::ShowVoices(int32_t voices)
{
    if (!mDisplayParam)
        return;
    if (mPolyOnParam)
    {
        bool on = mController.GetParamValue(*mPolyOnParam) >= 0.5f;
        if (mInvertPolyOn)
            on = !on;
        if (!on)
            voices = 1;
    }
    const size_t shown = LastIndexNotAbove(mDisplayValues, voices);
    const float target = ValueFromItemIndex(static_cast<int64_t>(shown), mDisplayValues.size());
    if (mController.GetParamValue(*mDisplayParam) == target)
        return;
    mController.SetParam(mOriginId, *mDisplayParam, target);
}

void PolyLimiter::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (origin == mOriginId)
        return;
    if (mOutputPolyParam && id == *mOutputPolyParam)
    {
        if (!mOutputValues.empty())
            ShowVoices(mOutputValues[ItemIndexFromValue(FloatOrZero(value), mOutputValues.size())]);
        return;
    }
    UpdateLimits();
}

} // namespace Corvane
