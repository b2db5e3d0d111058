#pragma once

#include "basictools/math/mapping/PotardMapping.h"

#include <functional>
#include <string>
#include <variant>

namespace Corvane::MappingTools
{

/// Type numbers of the knob mappings, as parameter descriptors and module parameters store them.
enum PotardMappingType : unsigned
{
    kMappingLinearUnit = 0,            ///< linear; a PotardMapper built with it forces its range to 0..1
    kMappingLinear = 1,                ///< tag "linear"
    kMappingPolynomial = 2,            ///< tag "X"
    kMappingInvPolynomial = 3,         ///< tag "InvX"
    kMappingExponential = 4,           ///< tag "Exp"
    kMappingBipolarExp = 5,            ///< tag "BipolarExp"
    kMappingBipolarPolynomial = 6,     ///< tag "BipolarX"
    kMappingBipolarVariableCenterInvPow = 7, ///< tag "BipolarVariableCenterInvPow"
    kMappingPotA = 8,                  ///< tag "PotA": exponential of fixed shape
    kMappingEnveloppeTime = 9,         ///< tag "EnveloppeTime"
    kMappingMixerTime = 10,            ///< tag "MixerTime"
    kMappingVuMeter = 11,              ///< tag "VuMeter"
    kMappingHarmonic = 12,             ///< tag "Harmonic"
    kMappingReverse = 13,              ///< tag "reverse"
    kMappingPiecewiseLinear = 14,      ///< tag "PiecewiseLinear"
    kMappingInverse = 15,              ///< tag "Inverse"
    kMappingSemiToneToFreq = 16,       ///< tag "StToFreq"
    kMappingLastType = kMappingSemiToneToFreq
};

/// Curvature of the fixed "PotA" curve (type 8) and its matching scale 1 / (e^k - 1).
inline constexpr float kPotACurvature = 4.4294891357421875f;
inline constexpr float kPotAScale = 0.012064393f;

/// A knob mapping held by value, or a non-owning reference to an outside mapping (a custom
/// table that its owner keeps alive as long as any holder refers to it).
using PotardMappingVariant = std::variant<LinearPotardMapping,
                                          ReversePotardMapping,
                                          PolynomialPotardMapping,
                                          InvPolynomialPotardMapping,
                                          ExponentialPotardMapping,
                                          BipolarExpPotardMapping,
                                          BipolarPolynomialPotardMapping,
                                          BipolarVariableCenterInvPowPotardMapping,
                                          EnveloppeTimeMapping,
                                          MixerTimeMapping,
                                          VuMeterMapping,
                                          HarmonicMapping,
                                          PiecewiseLinearPotardMapping,
                                          InversePotardMapping,
                                          SemiToneToFreqMapping,
                                          std::reference_wrapper<const IPotardMapping>>;

/// The mapping a variant holds: its in-place object or the referenced outside mapping.
/// The reference points into the variant itself in the first case.
const IPotardMapping& GetPotardMapping(const PotardMappingVariant& mapping) noexcept;

/// Builds the mapping of a type number (PotardMappingType) from its order and center.
/// Throws CException "Potard Mapping not found." for a type above 16, and passes on the
/// range errors of the inverse mapping (type 15).
PotardMappingVariant CreatePotardMapping(unsigned type, float order, float center = 0.5f);

/// Builds a mapping from its XML tag: a name, "Name(order)" or "Name(order,center)".
/// "PotA", "EnveloppeTime", "MixerTime" and "VuMeter" take no parameters (anything may
/// follow them in parentheses); other names default to order 1 and center 0.5.
/// Throws CException "Not well formed mapping tag <tag> - Expected: ..." for unreadable
/// numbers and "Potard Mapping not found <tag>" for an unknown name (case-sensitive).
PotardMappingVariant ParsePotardMappingTag(const std::string& tag);

} // namespace Corvane::MappingTools
