#pragma once

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <atomic>
#include <string>
#include <vector>

namespace Corvane
{

/// A host-visible parameter: the host interface's parameter (title, units, step count, flags,
/// normalised value) and our BaseParameter, with the knob mapping that converts between the
/// normalised value and the displayed plain value. Discrete parameters show item names and take
/// item indices as plain values.
class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
{
public:
    /// Longest title, short title or unit text given to the host (in UTF-16 code units).
    static constexpr size_t kMaxHostTextLength = 127;

    /// `itemNames` and `notifier` must outlive the parameter.
    VstParam(ParamId id, bool discrete, const std::string& title, const std::string& units,
             float defaultNormalized, int32_t hostFlags, const std::vector<std::string>& itemNames,
             Steinberg::Vst::UnitID unitId, const MappingTools::PotardMapper& mapping, ParameterNotifier& notifier);

    // ---- Host side ---------------------------------------------------------------------------
    /// Clamps to 0..1; false when the value does not change, else stores it and signals it.
    bool setNormalized(Steinberg::Vst::ParamValue value) override;
    /// Discrete: the item name. Continuous: the plain value with 0 to 3 decimals by magnitude.
    void toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 text) const override;
    /// Discrete: an item name or an item index; continuous: a plain number.
    bool fromString(const Steinberg::Vst::TChar* text, Steinberg::Vst::ParamValue& normalized) const override;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const override;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plain) const override;

    // ---- Our side ----------------------------------------------------------------------------
    /// Stores the name and shows it to the host as title and short title ("Undefined" when empty).
    void SetName(const std::string& name) override;
    /// Origins 2 and above go through setNormalized; origins 0 and 1 write the normalised value
    /// directly, without clamping and without the host-side change signal.
    void ApplyValue(const ParamValue& value, int32_t origin) override;

    const MappingTools::PotardMapper& GetMapping() const noexcept { return mMapping; }
    void SetMapping(const MappingTools::PotardMapper& mapping) { mMapping = mapping; }
    /// Replaces the unit text (and what the host is shown).
    void SetUnits(const std::string& units);

    /// From now on every value change is also stored into `slot` (none when null), which
    /// receives the current value at once: what host threads read without a lock.
    void PublishTo(std::atomic<float>* slot) noexcept;

    /// The unit text as the host is shown it: "s-ms..." becomes "s", "ms-s..." becomes "ms".
    static std::string GetHostUnits(const std::string& units);

    OBJ_METHODS(VstParam, Steinberg::Vst::Parameter)

private:
    MappingTools::PotardMapper mMapping;
    std::atomic<float>* mPublished = nullptr;
};

} // namespace Corvane
