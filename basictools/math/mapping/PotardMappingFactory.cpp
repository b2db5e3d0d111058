/*
 * Turns a type number or a tag text into a mapping, and gives one way to reach whatever mapping a
 * variant holds. A tag is split into name and numbers, its name is looked up in two constant
 * tables, and the result goes through the same switch as a bare type number. That switch builds
 * its mappings by value; the reference alternative of the variant is not produced here, only
 * unwrapped on reading.
 */
#include "basictools/math/mapping/PotardMappingFactory.h"

#include "basictools/common/CException.h"

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Corvane::MappingTools
{

namespace
{

struct NamedType
{
    std::string_view name;
    unsigned type;
};

// Curves of fixed shape: their tags carry no parameters.
constexpr std::array<NamedType, 4> kFixedShapeTags{{
    {"PotA", kMappingPotA},
    {"EnveloppeTime", kMappingEnveloppeTime},
    {"MixerTime", kMappingMixerTime},
    {"VuMeter", kMappingVuMeter},
}};

// Type 0 has no tag, so "linear" yields type 1.
constexpr std::array<NamedType, 12> kParametrisedTags{{
    {"linear", kMappingLinear},
    {"reverse", kMappingReverse},
    {"X", kMappingPolynomial},
    {"InvX", kMappingInvPolynomial},
    {"Exp", kMappingExponential},
    {"BipolarExp", kMappingBipolarExp},
    {"BipolarX", kMappingBipolarPolynomial},
    {"BipolarVariableCenterInvPow", kMappingBipolarVariableCenterInvPow},
    {"Harmonic", kMappingHarmonic},
    {"PiecewiseLinear", kMappingPiecewiseLinear},
    {"Inverse", kMappingInverse},
    {"StToFreq", kMappingSemiToneToFreq},
}};

template <std::size_t N>
const NamedType* FindTag(const std::array<NamedType, N>& table, std::string_view name) noexcept
{
    for (const NamedType& entry : table)
    {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

[[noreturn]] void ThrowMalformedTag(const std::string& tag)
{
    THROW_CEXCEPTION("Not well formed mapping tag " + tag +
                     " - Expected: Type(Order,Center), where order is a float and type can be "
                     "X,InvX,Exp,BipolarExp,BipolarX");
}

/// Order and center of a parametrised tag: "(order)" or "(order,center)" after the name.
std::pair<float, float> ReadTagParameters(const std::string& tag)
{
    const std::size_t open = tag.rfind('(');
    if (open == std::string::npos)
        return {1.0f, 0.5f};

    // The tag's last character stands for the closing parenthesis and is not examined.
    const std::size_t innerBegin = open + 1;
    const std::size_t innerEnd = tag.size() - 1;
    // For "Exp(3.5)" open is 3, so inner is the three characters from index 4, "3.5". For "X("
    // innerEnd (1) lies before innerBegin (2), and without the comparison the unsigned length
    // would wrap. The empty text makes stof throw, so such a tag ends as malformed.
    const std::string inner = innerEnd > innerBegin ? tag.substr(innerBegin, innerEnd - innerBegin) : std::string();
    try
    {
        const std::size_t comma = inner.rfind(',');
        if (comma == std::string::npos)
            return {std::stof(inner), 0.5f};
        return {std::stof(inner.substr(0, comma)), std::stof(inner.substr(comma + 1))};
    }
    catch (const std::exception&) // std::invalid_argument or std::out_of_range of stof
    {
        ThrowMalformedTag(tag);
    }
}

} // namespace

const IPotardMapping& GetPotardMapping(const PotardMappingVariant& mapping) noexcept
{
    // The written-out return type is needed: a deduced one would drop the reference and return a
    // copy.
    return std::visit(
        [](const auto& held) -> const IPotardMapping& {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::reference_wrapper<const IPotardMapping>>)
                return held.get();
            else
                return held;
        },
        mapping);
}

PotardMappingVariant CreatePotardMapping(unsigned type, float order, float center)
{
    switch (type)
    {
    case kMappingLinearUnit:
    case kMappingLinear:
        return LinearPotardMapping();
    case kMappingPolynomial:
        return PolynomialPotardMapping(order);
    case kMappingInvPolynomial:
        return InvPolynomialPotardMapping(order);
    case kMappingExponential:
        return ExponentialPotardMapping(order);
    case kMappingBipolarExp:
        return BipolarExpPotardMapping(order);
    case kMappingBipolarPolynomial:
        return BipolarPolynomialPotardMapping(order);
    case kMappingBipolarVariableCenterInvPow:
        return BipolarVariableCenterInvPowPotardMapping(order, center);
    case kMappingPotA:
        return ExponentialPotardMapping(kPotACurvature, kPotAScale);
    case kMappingEnveloppeTime:
        return EnveloppeTimeMapping();
    case kMappingMixerTime:
        return MixerTimeMapping();
    case kMappingVuMeter:
        return VuMeterMapping();
    case kMappingHarmonic:
        return HarmonicMapping(order);
    case kMappingReverse:
        return ReversePotardMapping();
    case kMappingPiecewiseLinear:
        return PiecewiseLinearPotardMapping(order);
    case kMappingInverse:
        // Order and center serve as lo and hi here, so the defaults of a bare "Inverse" tag (1 and
        // 0.5) fail the hi > lo check and throw.
        return InversePotardMapping(order, center);
    case kMappingSemiToneToFreq:
        // Center is one more than the span, matching GetCenter: "StToFreq(440,13)" spans 12
        // semitones, from 440 at position 0 to 880 at position 1.
        return SemiToneToFreqMapping(order, center - 1.0f);
    default:
        THROW_CEXCEPTION("Potard Mapping not found.");
    }
}

PotardMappingVariant ParsePotardMappingTag(const std::string& tag)
{
    const std::size_t open = tag.rfind('(');
    // Without a parenthesis open is npos, and substr takes the whole tag as the name.
    const std::string_view name = std::string_view(tag).substr(0, open);

    // Looked up before any number is read, so "PotA(abc)" is accepted.
    if (const NamedType* fixed = FindTag(kFixedShapeTags, name))
        return CreatePotardMapping(fixed->type, 0.0f, 0.0f);

    // Numbers are read before the name lookup: an unknown name with unreadable numbers is reported
    // as malformed, not as not found.
    const auto [order, center] = ReadTagParameters(tag);
    const NamedType* entry = FindTag(kParametrisedTags, name);
    if (entry == nullptr)
        THROW_CEXCEPTION("Potard Mapping not found " + tag);
    return CreatePotardMapping(entry->type, order, center);
}

} // namespace Corvane::MappingTools
