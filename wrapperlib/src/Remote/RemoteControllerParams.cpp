// Parameter commands: set, get and the completion of their arguments.
#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/common/StringUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/EditOrigin.h"

#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Corvane::WrapperLib
{
namespace
{
// Only four-letter names ending in 1 or 2 select a part: set1 and get1 give 1, set2 and get2 give
// 2. Everything else, such as set and get, means slot 0.
uint32_t SlotOfCommand(const std::string& name)
{
    if (name.size() == 4 && name.back() == '1')
        return 1;
    if (name.size() == 4 && name.back() == '2')
        return 2;
    return 0;
}

// Zero for a parameter that is not discrete, so callers need not read an item list there.
std::size_t ItemCount(const ParamDescriptor& descriptor)
{
    return descriptor.mDiscrete ? descriptor.GetItemList().texts.size() : 0;
}

/// The item index of a normalised value of a discrete parameter with `count` items.
std::size_t ItemIndex(float normalized, std::size_t count)
{
    // Without items, count - 1 would wrap round to a huge number in the clamp below.
    if (count == 0)
        return 0;
    // With 4 items, 0.5 gives index 2. 1.0 gives 4, one past the end, which the clamp brings back
    // to 3. Values written by SetParamFromText come back unchanged: item 1 of 4 is stored as 1/3,
    // and 4/3 truncates to 1.
    const double scaled = std::trunc(static_cast<double>(count) * normalized);
    return static_cast<std::size_t>(std::clamp(scaled, 0.0, static_cast<double>(count - 1)));
}
} // namespace

namespace
{
// Turns a plain name into a full parameter id, using the instrument now in that slot. For a part,
// the lookup gives an index within the instrument, and the slot's stride is added to reach that
// part's own copy.
std::optional<ParamId> ResolveName(IParamManager& params, uint32_t slot, const std::string& name)
{
    const uint32_t instrument = params.GetSlotInstrumentId(slot);
    if (slot == 0)
        return ParameterDescriptors::GetParamIdFromName(instrument, name);
    const auto index = ParameterDescriptors::GetParamIdxFromName(instrument, name);
    if (!index)
        return std::nullopt;
    return *index + slot * kParamIdSlotStride;
}
} // namespace

std::string RemoteController::SetParams(const Tokens& tokens)
{
    const std::string& name = tokens.Arg(0);
    // The command name plus whole pairs makes an odd count of at least 3. "set Cutoff 1 Volume"
    // has 4 tokens and is refused before anything is set.
    if (tokens.size() < 3 || tokens.size() % 2 == 0)
        return "Error: incorrect number of arguments in command '" + name + "'.\nusage: " + GetCommand(name).usageText;
    std::string reply;
    // Pairs are applied in order and each adds its own line to the reply. A pair that fails
    // neither stops the later ones nor undoes the earlier ones.
    for (std::size_t i = 1; i + 1 < tokens.size(); i += 2)
        reply += SetParamFromText(SlotOfCommand(name), tokens[i], tokens[i + 1]);
    return reply;
}

std::string RemoteController::GetParams(const Tokens& tokens)
{
    const std::string& name = tokens.Arg(0);
    if (tokens.size() < 2)
        return "Error: incorrect number of arguments in command '" + name + "'.\nusage: " + GetCommand(name).usageText;
    std::string reply;
    // An unknown name adds an error line in its place, and the remaining names are still read.
    for (std::size_t i = 1; i < tokens.size(); ++i)
        reply += GetParamText(SlotOfCommand(name), tokens[i]);
    return reply;
}

// Parses the text by the kind of parameter: raw bytes for data, otherwise a number that is
// normalised before it is stored. Each check returns before SetParam, so a refused value leaves
// the parameter as it was.
std::string RemoteController::SetParamFromText(uint32_t slot, const std::string& name, const std::string& value)
{
    // The test for a trailing 'n' below reads the last character, so an empty value must not get
    // that far.
    if (name.empty() || value.empty())
        return "Error: empty argument.\n";
    IParamManager& params = *mLinks.params;
    const auto id = ResolveName(params, slot, name);
    if (!id)
        return "Error: invalid parameter name: " + name + "\n";
    const ParamDescriptor& descriptor = params.GetParamDescriptor(*id);

    if (descriptor.mDefaultValue.IsData())
    {
        std::string bytes = value;
        const std::size_t size = descriptor.mDefaultValue.GetSize();
        // A fixed-size parameter gets exactly its size: with 8 bytes expected, "abc" is filled up
        // with five zero bytes and a text of 9 is refused. A variable-size one takes the text at
        // its own length.
        if (!descriptor.HasFlag(kFlagVariableSize))
        {
            if (bytes.size() > size)
                return "Error: data is too big for this parameter. Expected Data Size: " + std::to_string(size) + "\n";
            bytes.resize(size, '\0');
        }
        ParamValue data;
        data.SetData(bytes.data(), bytes.size());
        params.SetParam(OriginCode(EditOrigin::kEdit), *id, data);
        return "\"" + name + "\" -> \"" + value + "\"\n";
    }

    char* end = nullptr;
    // strtof stops at the first character it cannot use, so "0.5n" gives 0.5. An unmoved `end`
    // means there was no number. It also accepts "nan" and "inf", and returns infinity for a
    // number too large, hence the tests that follow.
    const float v = std::strtof(value.c_str(), &end);
    // -inf goes on to the range checks below, which refuse it with their own texts.
    if (end == value.c_str() || std::isnan(v) || v == std::numeric_limits<float>::infinity())
        return "Error: incorrect value for param " + name + ": " + value + "\n";
    const bool normalizedGiven = value.back() == 'n';
    float normalized = v;
    if (normalizedGiven)
    {
        // Both ends are allowed, so "0n" and "1n" are valid.
        if (!(v >= 0.0f && v <= 1.0f))
            return "Error: bad normalized value for param " + name + ": " + value + "\n";
    }
    else if (descriptor.mDiscrete)
    {
        const std::size_t count = ItemCount(descriptor);
        // The fraction is dropped, so 2.9 selects item 2. With no items every k is refused here,
        // which keeps count - 1 below from wrapping.
        const double k = std::trunc(static_cast<double>(v));
        if (k < 0 || k >= static_cast<double>(count))
            return "Error: bad discrete value for param " + name + ": " + value + ".\nParam has " +
                   std::to_string(count) + " values.\n";
        // Spreads the items evenly from 0 to 1: item 2 of 5 becomes 2 / 4 = 0.5. A single item is
        // stored as 0, since the division would be by zero.
        normalized = count > 1 ? static_cast<float>(k / static_cast<double>(count - 1)) : 0.0f;
    }
    else
    {
        const float low = descriptor.mMapping.GetMin();
        const float high = descriptor.mMapping.GetMax();
        if (!(v >= low && v <= high))
            return "Error: bad mapped value for param " + name + ": " + value + ".\nShould be between " +
                   FormatConsoleNumber(low) + " and " + FormatConsoleNumber(high) + ".\n";
        // Converted only after the range check, so the mapping gets values between its own minimum
        // and maximum.
        normalized = descriptor.mMapping.ToNormalized(v);
    }
    // Whatever form was typed, the normalised value is what gets stored.
    params.SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(normalized));
    if (normalizedGiven)
        return "\"" + name + "\" -> " + FormatConsoleNumber(normalized) + "n\n";
    return "\"" + name + "\" -> " + FormatConsoleNumber(v) + " (" + FormatConsoleNumber(normalized) + "n)\n";
}

std::string RemoteController::GetParamText(uint32_t slot, const std::string& name)
{
    if (name.empty())
        return "Error: empty argument.\n";
    IParamManager& params = *mLinks.params;
    const auto id = ResolveName(params, slot, name);
    if (!id)
        return "Error: invalid parameter name: " + name + "\n";
    const ParamDescriptor& descriptor = params.GetParamDescriptor(*id);
    if (descriptor.mDefaultValue.IsData())
    {
        const ParamValue& current = params.GetParam(*id).GetParamValue();
        std::string bytes;
        // A data parameter can hold a float at this point; its bytes are then copied as they lie
        // in memory, so the reply has the same raw form as for stored data.
        if (current.IsFloat())
        {
            const float number = current.GetFloat();
            bytes.assign(reinterpret_cast<const char*>(&number), sizeof(number));
        }
        else
            bytes.assign(reinterpret_cast<const char*>(current.GetData()), current.GetSize());
        return name + ": " + bytes + "\n";
    }
    const float normalized = params.GetParamValue(*id);
    // A discrete parameter is shown by its item index, the same number that set accepts, and a
    // continuous one by its mapped value.
    const double mapped = descriptor.mDiscrete ? static_cast<double>(ItemIndex(normalized, ItemCount(descriptor)))
                                               : descriptor.mMapping.NormalizedToValue(normalized);
    return name + ": " + FormatConsoleNumber(mapped) + "(" + FormatConsoleNumber(normalized) + ")\n";
}

// The names of a slot are gathered on first use and kept in mParamNames. If there is no table for
// the slot's instrument the set stays empty, and the next call tries again.
std::string RemoteController::CompleteParamNames(uint32_t slot, const std::string& prefix)
{
    if (slot >= 4)
        return {};
    auto& names = mParamNames[slot];
    if (names.empty())
    {
        std::cout << "Creating param names set.";
        if (const InstrumentParamDesc* table = GetInstrumentParamDesc(mLinks.params->GetSlotInstrumentId(slot)))
        {
            for (const auto& descriptor : table->GetVstParamDescriptors())
                names.insert(descriptor.mName);
            for (const auto& descriptor : table->GetInternalParamDescriptors())
                names.insert(descriptor.mName);
        }
    }
    if (prefix.empty())
        return stlutils::join("\n", names.begin(), names.end());
    // Two texts count as equal when neither sorts before the other, so "cut" matches "Cutoff". The
    // length test comes first because a shorter name cannot start with the prefix.
    const auto startsWith = [&prefix](const std::string& name) {
        return name.size() >= prefix.size() && !CaseInsensitiveLess{}(name.substr(0, prefix.size()), prefix) &&
               !CaseInsensitiveLess{}(prefix, name.substr(0, prefix.size()));
    };
    // Names with the same prefix lie next to each other as long as the set is ordered by the same
    // case-blind rule. The walk can then begin at the first possible match and stop at the first
    // name that fails.
    auto first = names.lower_bound(prefix);
    auto last = first;
    while (last != names.end() && startsWith(*last))
        ++last;
    return stlutils::join("\n", first, last);
}

std::string RemoteController::GetParamRangeText(uint32_t slot, const std::string& name)
{
    IParamManager& params = *mLinks.params;
    const auto id = ResolveName(params, slot, name);
    // An unknown name gives no hint rather than an error, since this text is shown while the user
    // is still typing.
    if (!id)
        return {};
    const ParamDescriptor& descriptor = params.GetParamDescriptor(*id);
    if (descriptor.mDefaultValue.IsData())
        return {};
    const float normalized = params.GetParamValue(*id);
    if (descriptor.mDiscrete)
    {
        const std::size_t count = ItemCount(descriptor);
        // The count is made signed before 1 is taken off, so an empty item list shows -1 and not a
        // huge number. Five items show as 0...4.
        return "Range:0..." + std::to_string(static_cast<long long>(count) - 1) + "\nCurrent:" +
               std::to_string(ItemIndex(normalized, count));
    }
    return "Range:" + FormatConsoleNumber(descriptor.mMapping.GetMin()) + "..." + FormatConsoleNumber(descriptor.mMapping.GetMax()) +
           "\nCurrent:" + FormatConsoleNumber(descriptor.mMapping.NormalizedToValue(normalized));
}

} // namespace Corvane::WrapperLib
