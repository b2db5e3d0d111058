/*
 * Joins the host's view of a parameter with the program's own model of it. The constructor fills
 * the host's info record and gives both sides the same default; afterwards ApplyValue carries
 * model values to the host side and, when a slot is set, into an atomic for other threads. Display
 * text and typed input pass through toPlain and toNormalized, which use item indices for discrete
 * parameters and the knob mapping for the others. Text from our side is converted and cut to the
 * host's field size on the way out.
 */
#include "wrapperlib/src/Params/VstParam.h"

#include "wrapperlib/src/Params/TextConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Corvane
{

namespace
{
using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;
using HostValue = Steinberg::Vst::ParamValue;

/// UTF-16 for the host. The host calls these conversions directly, so malformed UTF-8 from a
/// description must not throw: its bytes outside ASCII are shown as '?'.
std::u16string ToHostCharacters(const std::string& utf8)
{
    try
    {
        return Utf8ToWide(utf8);
    }
    catch (const std::range_error&)
    {
        std::u16string shown;
        for (unsigned char c : utf8)
            shown.push_back(c < 128 ? static_cast<char16_t>(c) : u'?');
        return shown;
    }
}

/// Copies UTF-8 text into a host text field, cut at 127 code units (never inside a surrogate pair).
void CopyToHostText(const std::string& utf8, String128 out)
{
    const std::u16string wide = ToHostCharacters(utf8);
    size_t length = std::min(wide.size(), VstParam::kMaxHostTextLength);
    // If a surrogate pair occupies units 126 and 127, the cut at 127 would keep only its first
    // half, so the length drops to 126. A text that fits whole is left alone.
    if (length > 0 && length < wide.size() && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF)
        --length;
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<TChar>(wide[i]);
    out[length] = 0;
}

/// The host text as narrow characters (ASCII kept, anything else '?'), at most 127 of them.
std::string HostTextToAscii(const TChar* text)
{
    std::string narrow;
    // The count is tested before the character is read, so a field without a terminator is not
    // read beyond 127 units.
    for (size_t i = 0; i < VstParam::kMaxHostTextLength && text[i] != 0; ++i)
        narrow.push_back(text[i] < 128 ? static_cast<char>(text[i]) : '?');
    return narrow;
}

/// The item name matches when every character is ASCII and equal, and both end together.
bool MatchesItemName(const TChar* text, const std::string& name)
{
    size_t i = 0;
    for (; text[i] != 0 && i < name.size(); ++i)
        if (text[i] >= 128 || static_cast<unsigned char>(name[i]) != text[i])
            return false;
    return text[i] == 0 && i == name.size();
}

int DecimalsForPlainValue(double plain)
{
    // The sign plays no part: -12.34 gets one decimal. The choice is made before rounding, so
    // 9.999 gets two decimals and prints as "10.00".
    const double magnitude = std::fabs(plain);
    if (magnitude >= 100.0)
        return 0;
    if (magnitude >= 10.0)
        return 1;
    if (magnitude >= 1.0)
        return 2;
    return 3;
}
} // namespace

VstParam::VstParam(ParamId id, bool discrete, const std::string& title, const std::string& units,
                   float defaultNormalized, int32_t hostFlags, const std::vector<std::string>& itemNames,
                   Steinberg::Vst::UnitID unitId, const MappingTools::PotardMapper& mapping,
                   ParameterNotifier& notifier)
    : BaseParameter(id, title, discrete, itemNames, units, defaultNormalized, notifier), mMapping(mapping)
{
    info.id = static_cast<Steinberg::Vst::ParamID>(id);
    VstParam::SetName(title);
    CopyToHostText(GetHostUnits(units), info.units);
    // The step count is the last item index: three items give 2. VST3 takes 0 as a continuous
    // parameter.
    info.stepCount = itemNames.empty() ? 0 : static_cast<Steinberg::int32>(itemNames.size() - 1);
    info.defaultNormalizedValue = defaultNormalized;
    info.unitId = unitId;
    info.flags = hostFlags;
    // Written directly rather than through setNormalized, so construction sends no change signal.
    valueNormalized = defaultNormalized;
    precision = 4;
    mValue.SetFloat(defaultNormalized);
}

std::string VstParam::GetHostUnits(const std::string& units)
{
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    if (units.rfind("s-ms", 0) == 0)
        return "s";
    if (units.rfind("ms-s", 0) == 0)
        return "ms";
    return units;
}

void VstParam::SetUnits(const std::string& units)
{
    // The full text is kept on our side; only the host's copy is shortened.
    mUnits = units;
    CopyToHostText(GetHostUnits(units), info.units);
}

bool VstParam::setNormalized(HostValue value)
{
    // Clamping comes before the comparison, so 1.2 sent to a parameter already at 1.0 counts as no
    // change.
    value = std::clamp(value, 0.0, 1.0);
    if (value == valueNormalized)
        return false;
    valueNormalized = value;
    // Signalled after the store, so whoever reacts reads the new value.
    changed();
    return true;
}

HostValue VstParam::toPlain(HostValue normalized) const
{
    if (mDiscrete)
    {
        const int count = static_cast<int>(mItemNames->size());
        if (count <= 0)
            return 0.0;
        // Each item gets an equal share of the range: with 4 items, 0.5 gives 2. At 1.0 the
        // product is 4, one past the end, hence the clamp to 3.
        const int index = static_cast<int>(static_cast<float>(count) * static_cast<float>(normalized));
        return std::clamp(index, 0, count - 1);
    }
    return mMapping.NormalizedToValue(static_cast<float>(normalized));
}

HostValue VstParam::toNormalized(HostValue plain) const
{
    if (mDiscrete)
    {
        const int last = static_cast<int>(mItemNames->size()) - 1;
        // A single item would otherwise divide by zero.
        if (last <= 0)
            return 0.0;
        // Item 2 of 4 becomes 2/3, which toPlain turns back into 2 (4 * 0.667 = 2.67, truncated).
        return std::trunc(plain) / last;
    }
    return mMapping.ToNormalized(static_cast<float>(plain));
}

void VstParam::toString(HostValue normalized, String128 text) const
{
    // Leaves an empty text when a discrete parameter has no items, since index 0 then fails the
    // size test below.
    text[0] = 0;
    const HostValue plain = toPlain(normalized);
    if (mDiscrete)
    {
        const size_t index = static_cast<size_t>(plain);
        if (index < mItemNames->size())
            CopyToHostText((*mItemNames)[index], text);
        return;
    }
    char buffer[VstParam::kMaxHostTextLength + 1];
    const int written = std::snprintf(buffer, sizeof(buffer), "%.*lf", DecimalsForPlainValue(plain), plain);
    // snprintf returns the length it wanted to write, which for a huge value exceeds the buffer,
    // so it is limited before copying.
    const size_t length = written < 0 ? 0 : std::min(static_cast<size_t>(written), kMaxHostTextLength);
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<TChar>(static_cast<unsigned char>(buffer[i]));
    text[length] = 0;
}

bool VstParam::fromString(const TChar* text, HostValue& normalized) const
{
    if (text == nullptr || text[0] == 0)
        return false;
    const std::string narrow = HostTextToAscii(text);
    if (mDiscrete)
    {
        // Names are tried before numbers. With items "8", "16" and "32", the text "16" selects
        // index 1 instead of being refused as index 16.
        const size_t stepCount = static_cast<size_t>(info.stepCount);
        for (size_t index = 0; index <= stepCount && index < mItemNames->size(); ++index)
            if (MatchesItemName(text, (*mItemNames)[index]))
            {
                normalized = toNormalized(static_cast<HostValue>(index));
                return true;
            }
        char* end = nullptr;
        const long long index = std::strtoll(narrow.c_str(), &end, 10);
        // Only an index of an existing item converts; a negative one would give a value below 0.
        if (end == narrow.c_str() || index < 0 || index > static_cast<long long>(stepCount))
            return false;
        normalized = toNormalized(static_cast<HostValue>(index));
        return true;
    }
    char* end = nullptr;
    const double plain = std::strtod(narrow.c_str(), &end);
    // Only a text with no leading number is refused; what follows the number is ignored, so "12.5
    // ms" reads as 12.5.
    if (end == narrow.c_str())
        return false;
    normalized = toNormalized(plain);
    return true;
}

void VstParam::SetName(const std::string& name)
{
    // Both sides get the substitute, so the stored name is never empty either.
    const std::string shown = name.empty() ? std::string("Undefined") : name;
    BaseParameter::SetName(shown);
    CopyToHostText(shown, info.title);
    CopyToHostText(shown, info.shortTitle);
}

void VstParam::ApplyValue(const ParamValue& value, int32_t origin)
{
    const float normalized = value.GetFloat();
    if (origin >= OriginCode(EditOrigin::kEdit))
        setNormalized(normalized);
    else
        valueNormalized = normalized;
    // Relaxed order is enough for a lone value; a reader must not take it as a sign that other
    // data is ready.
    if (mPublished != nullptr)
        mPublished->store(normalized, std::memory_order_relaxed);
}

void VstParam::PublishTo(std::atomic<float>* slot) noexcept
{
    mPublished = slot;
    // The slot is filled at once so that it does not wait for the next change; a value that is not
    // a float is published as 0.
    if (slot != nullptr)
        slot->store(mValue.IsFloat() ? mValue.GetFloat() : 0.0f, std::memory_order_relaxed);
}

} // namespace Corvane
