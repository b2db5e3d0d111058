#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// 2^63 and 2^64 are exact doubles: the ranges are [-2^63, 2^63) and [0, 2^64).
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;
constexpr double kFloatMax = 3.4028234663852886e38;

std::string Fixed(double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%f", value);
    return buffer;
}

std::string ColourText(juce::Colour colour)
{
    return colour.toDisplayString(true).toStdString();
}

/// A number written as the messages write it: bool "0"/"1", integers in decimal, doubles "%f".
struct NumberText : boost::static_visitor<std::string>
{
    std::string operator()(bool value) const { return value ? "1" : "0"; }
    std::string operator()(int64_t value) const { return std::to_string(value); }
    std::string operator()(uint64_t value) const { return std::to_string(value); }
    std::string operator()(double value) const { return Fixed(value); }
    template <typename Other>
    std::string operator()(const Other&) const
    {
        return {};
    }
};

[[noreturn]] void OutOfRange(const std::string& value, const char* target)
{
    throw std::out_of_range("Attribute value '" + value + "' doesn't fit in " + target + ".");
}
} // namespace

bool AttributeValue::IsSameKind(const AttributeValue& other) const noexcept
{
    return GetIndex() == other.GetIndex() || (IsText() && other.IsText());
}

AttributeType AttributeTypeOf(const AttributeValue& value) noexcept
{
    switch (value.GetIndex())
    {
    case AttributeValue::kBool: return AttributeType::Bool;
    case AttributeValue::kSigned: return AttributeType::Int;
    case AttributeValue::kUnsigned: return AttributeType::Unsigned;
    case AttributeValue::kDouble: return AttributeType::Double;
    case AttributeValue::kColour: return AttributeType::Colour;
    default: return AttributeType::String;
    }
}

AttributeValue::operator bool() const
{
    switch (GetIndex())
    {
    case kBool: return boost::get<bool>(mValue);
    case kSigned: return boost::get<int64_t>(mValue) != 0;
    case kUnsigned: return boost::get<uint64_t>(mValue) != 0;
    case kDouble: return boost::get<double>(mValue) != 0.0;
    case kColour:
        throw std::invalid_argument("Colour attribute '" + ColourText(boost::get<juce::Colour>(mValue)) +
                                    "' can't convert to bool");
    default:
        throw std::invalid_argument("std::string attribute '" + std::string(ToStringView()) +
                                    "' can't convert to bool.");
    }
}

AttributeValue::operator int64_t() const
{
    switch (GetIndex())
    {
    case kBool: return boost::get<bool>(mValue) ? 1 : 0;
    case kSigned: return boost::get<int64_t>(mValue);
    case kUnsigned:
    {
        const uint64_t value = boost::get<uint64_t>(mValue);
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            OutOfRange(std::to_string(value), "an int64");
        return static_cast<int64_t>(value);
    }
    case kDouble:
    {
        const double value = boost::get<double>(mValue);
        if (!(value >= -kTwoPow63 && value < kTwoPow63))
            OutOfRange(Fixed(value), "an int64");
        return static_cast<int64_t>(value);
    }
    case kColour:
        throw std::invalid_argument("Colour attribute '" + ColourText(boost::get<juce::Colour>(mValue)) +
                                    "' can't convert to int");
    default:
        throw std::invalid_argument("std::string attribute '" + std::string(ToStringView()) +
                                    "' can't implicitly convert to int. Use ToInt()");
    }
}

AttributeValue::operator uint64_t() const
{
    switch (GetIndex())
    {
    case kBool: return boost::get<bool>(mValue) ? 1 : 0;
    case kSigned:
    {
        const int64_t value = boost::get<int64_t>(mValue);
        if (value < 0)
            OutOfRange(std::to_string(value), "an uint64");
        return static_cast<uint64_t>(value);
    }
    case kUnsigned: return boost::get<uint64_t>(mValue);
    case kDouble:
    {
        const double value = boost::get<double>(mValue);
        if (!(value >= 0.0 && value < kTwoPow64))
            OutOfRange(Fixed(value), "an uint64");
        return static_cast<uint64_t>(value);
    }
    case kColour:
        throw std::invalid_argument("Colour attribute '" + ColourText(boost::get<juce::Colour>(mValue)) +
                                    "' can't convert to int");
    default:
        throw std::invalid_argument("std::string attribute '" + std::string(ToStringView()) +
                                    "' can't implicitly convert to unsigned. Use ToUnsigned()");
    }
}

AttributeValue::operator double() const
{
    switch (GetIndex())
    {
    case kBool: return boost::get<bool>(mValue) ? 1.0 : 0.0;
    case kSigned: return static_cast<double>(boost::get<int64_t>(mValue));
    case kUnsigned: return static_cast<double>(boost::get<uint64_t>(mValue));
    case kDouble: return boost::get<double>(mValue);
    case kColour:
        throw std::invalid_argument("Colour attribute '" + ColourText(boost::get<juce::Colour>(mValue)) +
                                    "' can't convert to double");
    default:
        throw std::invalid_argument("std::string attribute '" + std::string(ToStringView()) +
                                    "' can't implicitly convert to double. Use ToDouble()");
    }
}

AttributeValue::operator int() const
{
    const int64_t value = ToInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        OutOfRange(std::to_string(value), "an int");
    return static_cast<int>(value);
}

AttributeValue::operator unsigned() const
{
    const uint64_t value = ToUInt64();
    if (value > std::numeric_limits<unsigned>::max())
        OutOfRange(std::to_string(value), "an unsigned");
    return static_cast<unsigned>(value);
}

AttributeValue::operator float() const
{
    const double value = ToDouble();
    if (!(value >= -kFloatMax && value <= kFloatMax))
        OutOfRange(Fixed(value), "a float");
    return static_cast<float>(value);
}

AttributeValue::operator const std::string&() const
{
    switch (GetIndex())
    {
    case kOwnedText: return boost::get<std::string>(mValue);
    case kReferencedText: return *boost::get<TextReference>(mValue).mText;
    case kColour:
        throw std::invalid_argument("Colour attribute '" + ColourText(boost::get<juce::Colour>(mValue)) +
                                    "' can't implicitly convert to string. Use ToString().");
    default:
        throw std::invalid_argument("Number attribute '" + boost::apply_visitor(NumberText(), mValue) +
                                    "' can't implicitly convert to string. Use ToString().");
    }
}

AttributeValue::operator std::string_view() const
{
    return static_cast<const std::string&>(*this);
}

AttributeValue::operator juce::Colour() const
{
    switch (GetIndex())
    {
    case kColour: return boost::get<juce::Colour>(mValue);
    case kOwnedText:
    case kReferencedText:
        throw std::invalid_argument("std::string attribute '" + std::string(ToStringView()) +
                                    "' can't implicitly convert to Colour. Use ToColour()");
    default:
        throw std::invalid_argument("Number attribute '" + boost::apply_visitor(NumberText(), mValue) +
                                    "' can't convert to juce::Colour.");
    }
}

bool AttributeValue::operator==(const AttributeValue& other) const
{
    switch (GetIndex())
    {
    case kBool: return boost::get<bool>(mValue) == other.ToBool();
    case kSigned: return boost::get<int64_t>(mValue) == other.ToInt64();
    case kUnsigned: return boost::get<uint64_t>(mValue) == other.ToUInt64();
    case kDouble: return boost::get<double>(mValue) == other.ToDouble();
    case kColour: return boost::get<juce::Colour>(mValue).getARGB() == other.ToColour().getARGB();
    default: return ToStringView() == other.ToStringView();
    }
}

// ---- AttributesDescription ------------------------------------------------------------------

const AttributeInfo& AttributesDescription::GetAttributeInfo(const std::string& name) const
{
    const auto found = mAttributes.find(name);
    if (found == mAttributes.end())
        throw std::out_of_range("attribute " + name + " not found.");
    return found->second;
}

AttributesDescription& AttributesDescription::AddAttribute(const std::string& name, AttributeValue defaultValue,
                                                           AttributeInfo::Getter getter,
                                                           AttributeInfo::Setter setter,
                                                           AttributeInfo::TextParser parser, uint32_t flags)
{
    AttributeInfo info;
    info.mType = AttributeTypeOf(defaultValue);
    info.mDefault = std::move(defaultValue);
    info.mGetter = std::move(getter);
    info.mSetter = std::move(setter);
    info.mParser = std::move(parser);
    info.mFlags = flags;
    mAttributes.insert_or_assign(name, std::move(info));
    return *this;
}

AttributesDescription&
AttributesDescription::AddMemberAttributes(const std::string& prefix,
                                           std::function<AttributesHolder&(AttributesHolder&)> accessor,
                                           const AttributesDescription& member)
{
    for (const auto& [name, entry] : member.GetAttributes())
    {
        AttributeInfo info;
        info.mType = entry.mType;
        info.mDefault = entry.mDefault;
        info.mParser = entry.mParser;
        info.mFlags = entry.mFlags;
        // The member's description is asked at call time: the member may be of a derived class.
        info.mGetter = [accessor, name = name](const AttributesHolder& owner) {
            const AttributesHolder& held = accessor(const_cast<AttributesHolder&>(owner));
            return held.GetAttributesDescription().GetAttributeInfo(name).mGetter(held);
        };
        info.mSetter = [accessor, name = name](AttributesHolder& owner, const AttributeValue& value) {
            AttributesHolder& held = accessor(owner);
            held.GetAttributesDescription().GetAttributeInfo(name).mSetter(held, value);
        };
        mAttributes.insert_or_assign(prefix + name, std::move(info));
    }
    return *this;
}

AttributesDescription& AttributesDescription::AddConstantAttribute(const std::string& name, AttributeValue value)
{
    return AddAttribute(
        name, value, [value](const AttributesHolder&) { return value; },
        [](AttributesHolder&, const AttributeValue&) {}, {}, AttributeInfo::kReadOnly | AttributeInfo::kNotCopied);
}

// ---- AttributesHolder -----------------------------------------------------------------------

void AttributesHolder::CopyAttributesFrom(const AttributesHolder& other)
{
    const AttributesDescription& mine = GetAttributesDescription();
    const AttributesDescription& theirs = other.GetAttributesDescription();
    const bool sameDescription = &mine == &theirs;
    for (const auto& [name, entry] : mine.GetAttributes())
    {
        if ((entry.mFlags & AttributeInfo::kNotCopied) != 0)
            continue;
        const AttributeInfo* source = &entry;
        if (!sameDescription)
        {
            const auto found = theirs.GetAttributes().find(name);
            if (found == theirs.GetAttributes().end() || found->second.mType != entry.mType)
                continue;
            source = &found->second;
        }
        const AttributeValue value = source->mGetter(other);
        const AttributeValue current = entry.mGetter(*this);
        if (!current.IsSameKind(value) || !(current == value))
            entry.mSetter(*this, value);
    }
}

} // namespace Corvane::JuceCorvaneLib
