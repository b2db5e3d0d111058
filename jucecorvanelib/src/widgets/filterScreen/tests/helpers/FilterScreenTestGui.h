#pragma once

// Fixture GUIs of the filter screen tests: a cutoff (linear 0..20000 Hz) and a resonance
// (0..1) with their continuous twins, and model rows from 304 on, built into one screen of
// 200 x 100 pixels.

#include "jucecorvanelib/src/widgets/tests/helpers/MeterTestTools.h"
#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

#include "basictools/math/mapping/PotardMappingFactory.h"

#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

inline constexpr std::int32_t kCutoffId = 300;
inline constexpr std::int32_t kCutoffContId = 301;
inline constexpr std::int32_t kResonanceId = 302;
inline constexpr std::int32_t kResonanceContId = 303;
inline constexpr std::int32_t kModelFirstId = 304;

class FilterScreenGui : public MeterGui
{
protected:
    using Kind = DeclarativeUI::FakeParameter::Kind;

    FilterScreenGui()
    {
        const MappingTools::PotardMapper hertz(0.0f, 20000.0f, MappingTools::kMappingLinear, 1.0f);
        Continuous(kCutoffId, "Cutoff", 0.05f, hertz);
        Continuous(kCutoffContId, "Cutoff Cont", 0.05f, hertz);
        Continuous(kResonanceId, "Resonance", 0.5f, {});
        Continuous(kResonanceContId, "Resonance Cont", 0.5f, {});
    }

    void Continuous(std::int32_t id, const std::string& name, float value, const MappingTools::PotardMapper& mapping)
    {
        mExtraRows[id] = {Kind::Continuous, name, 0, value, value, {}};
        mExtraMappings[id] = mapping;
    }
    void Discrete(std::int32_t id, const std::string& name, int items, int item)
    {
        const float value = (static_cast<float>(item) + 0.5f) / static_cast<float>(items);
        mExtraRows[id] = {Kind::Discrete, name, items, value, value, {}};
    }
    void Set(std::int32_t id, float value) { mBuilder->mTable.SetValue(id, value); }
    /// A discrete row to its item (the middle of the item's share).
    void SetItem(std::int32_t id, int item)
    {
        const int items = mBuilder->mTable.Find(id)->mItemCount;
        Set(id, (static_cast<float>(item) + 0.5f) / static_cast<float>(items));
    }
    float Value(std::int32_t id) { return mBuilder->mTable.Find(id)->mValue; }

    /// One role binding of the screen's "param" list.
    static std::string Role(std::int32_t id, const std::string& role)
    {
        return "<multiple_params param=\"" + std::to_string(id) + "\" title=\"" + role + "\"/>";
    }
    /// The four base roles bound.
    static std::string BaseRoles()
    {
        return Role(kCutoffId, "Cutoff") + Role(kCutoffContId, "Cutoff_Cont") + Role(kResonanceId, "Resonance") +
               Role(kResonanceContId, "Resonance_Cont");
    }

    /// The comb's rows (frequency 0..1000 Hz, gain 0..1, feed-forward with three items) and
    /// their bindings. The read parameters map otherwise (0..500 Hz, 0..2), so a screen that
    /// took their mapping where the continuous twin's applies shows other values.
    std::string CombRoles()
    {
        Continuous(kModelFirstId, "Freq", 0.1f, MappingTools::PotardMapper(0.0f, 500.0f, MappingTools::kMappingLinear, 1.0f));
        Continuous(kModelFirstId + 1, "Freq Cont", 0.1f,
                   MappingTools::PotardMapper(0.0f, 1000.0f, MappingTools::kMappingLinear, 1.0f));
        Continuous(kModelFirstId + 2, "Gain", 0.5f, MappingTools::PotardMapper(0.0f, 2.0f, MappingTools::kMappingLinear, 1.0f));
        Continuous(kModelFirstId + 3, "Gain Cont", 0.5f, {});
        Discrete(kModelFirstId + 4, "FeedFwd", 3, 0);
        return BaseRoles() + Role(kModelFirstId, "Freq") + Role(kModelFirstId + 1, "Freq_Cont") +
               Role(kModelFirstId + 2, "Gain") + Role(kModelFirstId + 3, "Gain_Cont") +
               Role(kModelFirstId + 4, "FeedFwd");
    }

    /// Builds `<tag title="s" ... attributes>roles</tag>`; the builder's error, empty when built.
    std::string BuildScreen(const std::string& tag, const std::string& roles, const std::string& attributes = "")
    {
        return Build("<" + tag + " title=\"s\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" " + attributes + ">" + roles +
                     "</" + tag + ">");
    }
    template <class Screen>
    Screen& MakeScreen(const std::string& tag, const std::string& roles, const std::string& attributes = "")
    {
        const std::string error = BuildScreen(tag, roles, attributes);
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<Screen>("s");
    }

    /// The model's response at the given frequencies, through its own formula.
    static std::vector<float> Response(IFilterScreen& screen, const std::vector<float>& frequencies)
    {
        std::vector<float> values(frequencies.size(), 0.0f);
        screen.ComputeResponse(frequencies, values);
        return values;
    }
};

} // namespace Corvane::JuceCorvaneLib::test
