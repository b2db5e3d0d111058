#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/LegacyTaxonomy.h"
#include "jucecorvanelib/src/Preset/MappedIdEditor.h"
#include "jucecorvanelib/src/Preset/PresetCompatibility.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"

#include "basictools/common/Version.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCharacteristicsCategory = "Characteristics";

bool Contains(const std::vector<std::string>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

/// The step value of index a among b steps.
constexpr float StepValue(int index, int steps)
{
    return steps <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(steps - 1);
}

/// The step index of x among n steps.
int StepIndex(float x, int steps)
{
    const float scaled = std::floor(static_cast<float>(steps) * x);
    return static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(steps - 1)));
}

bool IsWhole(float value)
{
    return std::isfinite(value) && value == std::floor(value);
}

void DeriveSubtype(PresetDataId& id)
{
    const std::int32_t instrument = id.instrumentId;
    const auto set = [&](const char* type, const char* subtype) {
        id.type = type;
        id.subtype = subtype;
    };
    switch (instrument)
    {
    case 16:
    case 28:
        id.type = "Rivoz";
        if (const VariationInfo* info = FindVariationInfo(instrument);
            info && id.instrumentVariation >= 0 &&
            static_cast<std::size_t>(id.instrumentVariation) < info->names.size())
        {
            const std::string& variation = info->names[static_cast<std::size_t>(id.instrumentVariation)];
            if (variation == "Rivoz Upright")
                id.subtype = "Acoustic Upright";
            else if (variation == "Rivoz Grand")
                id.subtype = "Acoustic Grand";
        }
        return;
    case 9: case 17: set("Electric Rivoz", "Classic EP"); return;
    case 11: case 14: set("Organ", "Combo Organ"); return;
    case 18: case 38: set("Organ", "Tonewheel Organ"); return;
    case 23: set("Electric Rivoz", "Clavinet"); return;
    default: break;
    }
    if (IsEffectInstrument(instrument))
    {
        switch (instrument)
        {
        case 29: case 30: case 33: set("EQ", "Classic EQ"); break;
        case 24: case 31: case 32: set("Filter", "Sequenced Filter"); break;
        case 40: case 41: case 42: set("Dynamics", "Compressor"); break;
        case 43: set("Reverb", "Room"); break;
        case 44: set("Delay", "Tape Delay"); break;
        case 45: set("Delay", "Digital Delay"); break;
        case 46: set("Delay", "Analog Delay"); break;
        case 47: set("Reverb", "Spring"); break;
        case 49: set("Reverb", "Plate"); break;
        case 54: case 61: set("Modulation", "Chorus"); break;
        case 55: set("Modulation", "Flanger"); break;
        case 56: set("Modulation", "Phaser"); break;
        default: break;
        }
        return;
    }
    if (id.legacyCharacteristics.empty())
        return;
    const std::string& legacy = id.legacyType;
    const auto fromCharacteristics = [&](const std::string& legacyType) {
        if (auto subtype = FindLegacyCharacteristicSubtype(legacyType, id.legacyCharacteristics))
            id.subtype = *subtype;
    };
    if (legacy == "Bass" || legacy == "Lead" || legacy == "Pad" || legacy == "Strings")
        fromCharacteristics(legacy);
    else if (legacy == "Brass")
        set("Brass & Winds", "Synth Brass");
    else if (legacy == "Keys")
        id.subtype = Contains(id.legacyCharacteristics, "Funky") ? "Plucked Keys" : "Classic Synth Keys";
    else if (legacy == "Organ")
        id.subtype = "Synth Organ";
    else if (legacy == "Sequence")
    {
        std::string lower = id.name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("arp") != std::string::npos)
            id.subtype = "Arpeggio";
        else if (Contains(id.legacyCharacteristics, "Noise"))
            id.subtype = "Noise Sequence";
    }
    else if (legacy == "SFX")
    {
        id.type = "Sound Effects";
        fromCharacteristics("SFX");
    }
}

bool IsBrassSynthExempt(std::int32_t instrument)
{
    static constexpr std::int32_t kExempt[] = {22, 26, 35, 53, 69, 71, 77, 78, 82, 84};
    return instrument >= 86 || std::find(std::begin(kExempt), std::end(kExempt), instrument) != std::end(kExempt);
}

// ---- Factory fixes, one function per instrument; keys carry no prefix and read as 0 ------------

using Params = StampedMap<float>;

void FixInstrument2(Params& p)
{
    constexpr float kStep95 = StepValue(95, 160);
    if (p["IN_FM2_FILTRE1"] == 0.0f)
    {
        p["IN_FM2_FILTRE1"] = kStep95;
        p["AMOUNT_FM2_FILTRE1"] = 0.5f;
    }
    else if (p["IN_FM3_FILTRE1"] == 0.0f)
    {
        p["IN_FM3_FILTRE1"] = kStep95;
        p["AMOUNT_FM3_FILTRE1"] = 0.5f;
    }
    else if (p["IN_FM1_FILTRE1"] == 0.0f && p["SELECT_FILTRE1"] != 0.0f && p["SELECT_FILTRE1"] != 1.0f)
    {
        p["IN_FM1_FILTRE1"] = kStep95;
        p["AMOUNT_FM1_FILTRE1"] = 0.5f;
    }
    else if (p["IN_RM1_FILTRE1"] == 0.0f && (p["SELECT_FILTRE1"] == 0.0f || p["SELECT_FILTRE1"] == 1.0f))
    {
        p["IN_RM1_FILTRE1"] = kStep95;
        p["AMOUNT_RES_FILTRE1"] = 0.5f;
    }
    if (p["TRANCHE2U_1"] != 0.5f && p["TRANCHE2U_2"] != 0.5f && p["TRANCHE2U_3"] != 0.5f && p["TRANCHE2U_4"] == 1.0f)
        p["TRANCHE2U_4"] = 0.5f;
}

void FixInstrument3(Params& p)
{
    constexpr float kInput = StepValue(8, 16);
    constexpr float kOldInput = StepValue(12, 16);
    constexpr float kOutput = StepValue(11, 36);
    const auto key = [](int slot, const char* what) { return "MODULATION0" + std::to_string(slot) + what; };
    bool present = false;
    int lastOld = 0;
    for (int i = 1; i <= 8; ++i)
    {
        const float input = p[key(i, "_INPUT")];
        if (input == kInput && p[key(i, "_OUTPUT")] == kOutput)
            present = true;
        if (input == kOldInput)
            lastOld = i;
    }
    if (present)
        return;
    p[key(lastOld, "_INPUT")] = kInput;
    p[key(lastOld, "_AMOUNT")] = 0.5f;
    p[key(lastOld, "_OUTPUT")] = kOutput;
}

void FixInstrument8(Params& p)
{
    constexpr float kSource = StepValue(7, 9);
    constexpr float kDestination = StepValue(8, 27);
    const auto modulation = [](int j, const char* what) { return "Modulation " + std::to_string(j) + what; };
    bool anyOne = p["VCF Modulation Source"] == 1.0f || p["VCO1 Modulation Source"] == 1.0f ||
                  p["VCO2 Modulation Source"] == 1.0f;
    for (int j = 1; j <= 8; ++j)
        anyOne = p[modulation(j, " Source")] == 1.0f || anyOne;
    if (anyOne || p["VCF Modulation Source"] == 0.5f)
        return;
    for (int j = 1; j <= 8; ++j)
        if (p[modulation(j, " Source")] == kSource && p[modulation(j, " Destination")] == kDestination)
            return;
    for (int j = 1; j <= 8; ++j)
        if (p[modulation(j, " Source")] == 0.0f)
        {
            p[modulation(j, " Source")] = 1.0f;
            p[modulation(j, " Amount")] = 0.5f;
            p[modulation(j, " Destination")] = kDestination;
            return;
        }
}

void FixInstrument26(Params& p)
{
    for (int voice = 1; voice <= 10; ++voice)
    {
        const std::string speed = Instrument26VibratoKey(voice, kInstrument26VibratoSpeed);
        if (p[Instrument26VibratoKey(voice, kInstrument26VibratoToFilter)] == 0.0f &&
            p[Instrument26VibratoKey(voice, kInstrument26VibratoToLevel)] == 0.0f && p[speed] == 0.0f)
            p[speed] = 0.62f;
    }
}

void FixInstrument27(Params& p)
{
    const std::string generator = "ModEnvelope_5_FunctionGenerator";
    if (p[generator + "_Destination"] != 0.0f)
        return;
    float destinations = 0.0f;
    for (int i = 1; i <= 5; ++i)
        destinations += p["ModEnvelope_" + std::to_string(i) + "_FunctionGenerator_Destination"];
    p[generator + "_Destination"] = StepValue(30, 85);
    p[generator + "_Amount"] = 0.5f;
    p[generator + "_RateSynced"] = 0.4f;
    p[generator + "_RateUnSynced"] = 0.4f;
    p[generator + "_Mode"] = 1.0f;
    static constexpr float kPoints[4][2] = {{0.0f, 0.5f}, {0.25f, 1.0f}, {0.75f, 0.0f}, {1.0f, 0.5f}};
    for (int n = 1; n <= 4; ++n)
    {
        p[generator + "_PointX" + std::to_string(n)] = kPoints[n - 1][0];
        p[generator + "_PointY" + std::to_string(n)] = kPoints[n - 1][1];
    }
    p[generator + "_LastActivePointIndex"] = 0.2f;
    if (destinations == 0.0f)
        p[kInstrument27ModEnvelopesSwitch] = 1.0f;
}

void FixInstrument36(Params& p)
{
    constexpr float kDestination = StepValue(6, 70);
    const auto amount = [](int source, int output) {
        return "GroupModulations_Src" + std::to_string(source) + "_Out" + std::to_string(output) + "_Amount";
    };
    const auto find = [&](const std::string& key) { return p.find(key); };
    bool src1Used = false;
    for (int j = 0; j <= 3; ++j)
        if (auto it = find(amount(1, j)); it != p.end() && it->second != 0.5f)
            src1Used = true;
    if (src1Used)
    {
        bool stepsNeutral = true;
        for (int i = 1; i <= 32; ++i)
            stepsNeutral = p["GroupModulations_StepSeq_StepVal" + std::to_string(i)] == 0.5f && stepsNeutral;
        if (!stepsNeutral)
            return;
        for (int j = 0; j <= 3; ++j)
            if (auto it = find(amount(1, j)); it != p.end())
                it->second = 0.5f;
    }
    if (p["Sequencer_KeyboardTranspose"] == 1.0f)
        return;
    bool routed = false;
    for (int k = 0; k <= 3; ++k)
        if (p["Param" + std::to_string(k + 1) + "_ModDest"] == kDestination)
        {
            routed = true;
            p.try_emplace(amount(2, k), 0.501f);
        }
    if (routed)
        return;
    for (int l = 0; l <= 3; ++l)
    {
        bool used = false;
        for (int m = 1; m <= 6; ++m)
            if (auto it = find(amount(m, l)); it != p.end() && it->second != 0.5f)
                used = true;
        if (!used)
        {
            p["Param" + std::to_string(l + 1) + "_ModDest"] = kDestination;
            p[amount(2, l)] = 0.501f;
            return;
        }
    }
}

void FixInstrument59(Params& p)
{
    if (p["Preamp Vibrato On"] == 0.0f)
    {
        p["Preamp Vibrato Intensity"] = 0.0f;
        p["Preamp Vibrato Speed"] = 0.5f;
    }
    constexpr float kStereoPan = StepValue(9, 16);
    for (int pedal = 1; pedal <= 4; ++pedal)
        if (p[Instrument59PedalKey(pedal, kInstrument59ModuleType)] == kStereoPan)
            return;
    if (p["Keyboard Model"] != 0.0f)
        return;
    for (int pedal = 4; pedal >= 1; --pedal)
        if (p[Instrument59PedalKey(pedal, kInstrument59ModuleType)] == 0.0f)
        {
            p[Instrument59PedalKey(pedal, kInstrument59ModuleType)] = kStereoPan;
            p[Instrument59PedalKey(pedal, kInstrument59StereoPanMidiSync)] = 1.0f;
            p[Instrument59PedalKey(pedal, kInstrument59StereoPanRateSync)] = 0.625f;
            p[Instrument59PedalKey(pedal, kInstrument59Wet)] = 0.0f;
            return;
        }
}

void ApplyFactoryFixes(std::int32_t instrument, const PresetDataId& id, Params& p)
{
    const auto zeroWhenOff = [&](const char* switchKey, std::initializer_list<const char*> keys) {
        if (p[switchKey] == 0.0f)
            for (const char* key : keys)
                p[key] = 0.0f;
    };
    switch (instrument)
    {
    case 11:
        zeroWhenOff("Tremolo On/Off", {"Tremolo Depth", "Tremolo Rate"});
        zeroWhenOff("Vibrato On/Off", {"Vibrato Depth", "Vibrato Rate"});
        break;
    case 12:
        if (p["Resonator Mode"] == 0.0f)
        {
            p["Resonator Cutoff 1"] = p["Resonator Cutoff 2"] = p["Resonator Cutoff 3"] = 0.83f;
            p["Resonator Gain 1"] = 1.0f;
            p["Resonator Gain 2"] = p["Resonator Gain 3"] = 0.0f;
        }
        break;
    case 13:
        if (p["Vibrato_Amp"] == 0.0f && p["Voice1_Osc1_Vibrato"] == 0.0f && p["Voice1_Osc2_Vibrato"] == 0.0f &&
            p["Voice1_Filter_Vibrato"] == 0.0f)
            p["Voice1_Osc1_Vibrato"] = p["Voice1_Osc2_Vibrato"] = p["Voice1_Filter_Vibrato"] = 1.0f;
        break;
    case 14:
        zeroWhenOff("Tremolo On/Off", {"Tremolo Rate", "Tremolo Ratio"});
        zeroWhenOff("AR Env On/Off", {"AR Env Attack", "AR Env Release"});
        break;
    case 15:
        for (const char* n : {"1", "2"})
        {
            const std::string sustain = std::string("Index Envelope Sustain ") + n;
            if (p[std::string("Partial Modulation ") + n] == 0.0f && p[sustain] == 0.0f)
                p[sustain] = 1.0f;
        }
        break;
    case 28:
        for (const char* shelf : {"Low", "High"})
        {
            const std::string active = std::string("Equalizer ") + shelf + " Shelf Active";
            if (p[active] == 0.0f)
            {
                p[active] = 1.0f;
                p[std::string("Equalizer ") + shelf + " Shelf Gain"] = 0.5f;
            }
        }
        break;
    case 38:
        if (p["Chorus Upper"] == 0.0f)
            p["Organ Chorus Type"] = 0.0f;
        break;
    case 2: FixInstrument2(p); break;
    case 3: FixInstrument3(p); break;
    case 8: FixInstrument8(p); break;
    case 26: FixInstrument26(p); break;
    case 27: FixInstrument27(p); break;
    case 36:
        if (id.pack != kFactoryFolderName)
            FixInstrument36(p);
        break;
    case 59: FixInstrument59(p); break;
    default: break;
    }
}

void RescaleInstrument51(Params& p, const std::string& version)
{
    if (CompareVersionAtMost(version, "0.90.1.B"))
        for (const char* key : {"FX1_Compressor_InputGain", "FX2_Compressor_InputGain", "FX3_Compressor_InputGain"})
            p[key] = std::clamp(2.0f * p[key] - 0.5f, 0.0f, 1.0f);
    if (CompareVersionAtMost(version, "0.90.5.B"))
    {
        float& depth = p["Vibrato_Depth"];
        const double v = depth;
        const double w = v > 0.5 ? (std::exp(-3.5 * (2.0 * v - 1.0)) - 1.0) * 342.41077
                                 : (std::exp(-3.5 * (1.0 - 2.0 * v)) - 1.0) * -342.41077;
        depth = static_cast<float>(std::log(332.07083 - w + 1.0) * 0.15384616);
    }
}

void RescaleInstrument25(Params& p, const std::string& prefix)
{
    const auto it = p.find(prefix + "Algorithm");
    if (it == p.end())
        return;
    constexpr float kThirtyFirst = 1.0f / 31.0f;
    const float v = it->second;
    if (IsWhole(32.0f * v))
        it->second = std::floor(32.0f * v) * kThirtyFirst;
    if (IsWhole(31.0f * v))
        it->second = std::floor(31.0f * v) * kThirtyFirst;
}

std::vector<std::uint32_t> Sequence(std::uint32_t first, std::uint32_t step, int count)
{
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + step * static_cast<std::uint32_t>(i));
    return ids;
}

void RemapMacroIds(PresetData& preset, std::int32_t instrument, const Version& version, const std::string& prefix)
{
    MappedIdEditor editor(preset, prefix);
    switch (instrument)
    {
    case 15:
        if (IsVersionAtMost(version, "2.8.0"))
            editor.RemapMacroMappedIds("Macro3", {10514}, 0);
        break;
    case 25:
        if (IsVersionAtMost(version, "1.8.0"))
            editor.RemapMacroMappedIds("Macro1", {11390}, 0);
        break;
    case 35:
        if (IsVersionAtMost(version, "1.4.0"))
            editor.RemapMacroMappedIds("Macro3", Sequence(10448, 18, 24), 6);
        break;
    case 36:
        if (IsVersionAtMost(version, "1.4.0"))
            editor.RemapMacroMappedIds("Macro4", {11030, 11031, 11032, 11033}, 20);
        break;
    case 52:
        if (IsVersionAtMost(version, "1.1.1"))
        {
            editor.RemapMacroMappedIds("Macro1", {10566, 10567, 10579}, 0);
            std::vector<std::uint32_t> ids{10444};
            for (std::uint32_t i = 0; i <= 10; ++i)
                for (std::uint32_t offset : {10445u, 10446u, 10453u})
                    ids.push_back(offset + 9 * i);
            ids.push_back(10544);
            ids.push_back(10545);
            editor.RemapMacroMappedIds("Macro4", std::move(ids), 22);
        }
        break;
    case 68:
        if (IsVersionAtMost(version, "0.90.0.B"))
            for (const char* macro : {"Macro1", "Macro2", "Macro3", "Macro4"})
                editor.ShiftMacroMappedIds(macro, {92, 136, 269, 402}, {2, 1, 1, 1});
        break;
    case 75:
        if (IsVersionAtMost(version, "0.90.1.2234"))
            for (const char* macro : {"Macro1", "Macro2", "Macro3", "Macro4"})
                editor.ShiftMacroMappedIds(macro, {91}, {5});
        break;
    default: break;
    }
}
} // namespace

std::string Instrument26VibratoKey(int voice, const char* parameter)
{
    return "Voice" + std::to_string(voice) + "_" + parameter;
}

std::string Instrument59PedalKey(int pedal, const char* parameter)
{
    return "Pedal" + std::to_string(pedal) + "_" + parameter;
}

// ---- Taxonomy ------------------------------------------------------------------------------------

bool PresetDataId::ConvertLegacyTaxonomy()
{
    if (type.empty())
        type = legacyType;
    if (subtype.empty() && name != "Default")
    {
        DeriveSubtype(*this);
        if (legacyType != type && TypeSubtypesFor(instrumentId).count(type) == 0 && !FindLegacyTypeRename(type))
        {
            subtype = type;
            type = fallbackType;
        }
    }
    if (auto renamed = FindLegacyTypeRename(type))
        type = *renamed;
    if (isFactory)
    {
        if (auto renamed = FindLegacySubtypeRename(type, subtype))
        {
            if (type == "Brass & Winds" && !IsBrassSynthExempt(instrumentId))
                subtype = renamed->find("Brass") != std::string::npos ? "Brass Synth" : "Winds Synth";
            else
                subtype = *renamed;
        }
        std::set<std::string> renamedCharacteristics;
        for (const std::string& characteristic : legacyCharacteristics)
        {
            const auto replacement = FindLegacyCharacteristicRename(characteristic);
            if (!replacement)
                renamedCharacteristics.insert(characteristic);
            else if (!replacement->empty())
                renamedCharacteristics.insert(*replacement);
        }
        legacyCharacteristics.assign(renamedCharacteristics.begin(), renamedCharacteristics.end());
        if (subtype == "Ambient Pad")
            subtype = Contains(legacyCharacteristics, "Soundtrack") ? "Atmosphere" : "Classic Synth Pad";
    }
    if (characteristics.empty())
    {
        const CharacteristicCategoryMap& categories = CharacteristicCategoriesFor(instrumentId);
        for (const std::string& characteristic : legacyCharacteristics)
        {
            const auto category = FindCategoryOfCharacteristic(categories, characteristic);
            characteristics[category ? *category : kCharacteristicsCategory].push_back(characteristic);
        }
    }
    if (isFactory && !IsEffectInstrument(instrumentId))
        if (auto it = characteristics.find(kCharacteristicsCategory); it != characteristics.end())
        {
            std::vector<std::string>& values = it->second;
            if (auto vintage = std::find(values.begin(), values.end(), kVintageFactoryBankName); vintage != values.end())
                values.erase(vintage);
            if (auto longRelease = std::find(values.begin(), values.end(), "Long Release"); longRelease != values.end())
                *longRelease = "Long";
        }
    return true;
}

bool PresetDataId::FilterCharacteristics()
{
    const CharacteristicCategoryMap& categories = CharacteristicCategoriesFor(instrumentId);
    for (auto& [category, values] : characteristics)
    {
        const auto admitted = categories.find(category);
        if (admitted == categories.end())
            continue;
        values.erase(std::remove_if(values.begin(), values.end(),
                                    [&](const std::string& value) { return !Contains(admitted->second, value); }),
                     values.end());
    }
    return true;
}

bool PresetDataId::UpdateTypeFromSubtype()
{
    const auto found = FindTypeOfSubtype(TypeSubtypesFor(instrumentId), subtype);
    if (!found || *found == type)
        return false;
    type = *found;
    return true;
}

// ---- Parameter repairs -------------------------------------------------------------------------------

bool PresetData::ApplyCompatibilityFixes()
{
    id.ConvertLegacyTaxonomy();
    ApplyParameterFixes(0);
    for (PresetDataId& part : parts)
        part.ConvertLegacyTaxonomy();
    if (id.instrumentId == kPresetWithoutPartsInstrumentId && id.mode == 0)
    {
        parts.clear();
        partParts.clear();
    }
    else if (id.instrumentId == kHostMultiInstrumentId && id.mode == 1 && parts.size() >= 2 && partParts.size() >= 2)
    {
        for (std::size_t i = 0; i < 2; ++i)
            if (parts[i].instrumentId == kPresetWithoutPartsInstrumentId)
                partParts[i].clear();
    }
    for (std::size_t n = 1; n <= parts.size(); ++n)
        ApplyParameterFixes(static_cast<std::int32_t>(n));
    return true;
}

bool PresetData::ApplyParameterFixes(std::int32_t slot)
{
    std::int32_t instrument = id.instrumentId;
    std::string version = id.instrumentVersion;
    std::string prefix;
    if (slot != 0)
    {
        if (slot < 0 || static_cast<std::size_t>(slot) > parts.size())
            return true;
        instrument = parts[static_cast<std::size_t>(slot - 1)].instrumentId;
        version = parts[static_cast<std::size_t>(slot - 1)].instrumentVersion;
        prefix = GetHostSlotPrefix(static_cast<std::uint32_t>(slot));
        if (instrument == 0)
            return true;
    }

    if (instrument == 25)
        RescaleInstrument25(paramValues, prefix);
    else if (instrument == 51)
        RescaleInstrument51(paramValues, id.instrumentVersion);

    if ((id.instrumentId == kLegacyHostMultiInstrumentId || id.instrumentId == kHostMultiInstrumentId) &&
        CompareVersionBefore(id.instrumentVersion, "4.90.0"))
        for (int k = 1; k <= kMacroCount; ++k)
        {
            const std::string macro = "Macro" + std::to_string(k);
            if (auto node = paramValues.extract(macro))
            {
                node.key() = "__" + macro;
                paramValues.insert_or_assign(node.key(), node.mapped());
            }
            if (auto node = textValues.extract(macro + "_Name"))
                textValues.insert_or_assign("__" + macro + "_Name", std::move(node.mapped()));
        }

    if (id.instrumentId == kHostMultiInstrumentId && slot == 0 && id.mode == 1 && !id.IsTwoPartMulti())
    {
        CLog::GetInstance().Log("common", CLog::kNotice, "Remove macros on slot 0 on sonarium single preset");
        RemoveMacroMappings();
    }

    if (id.isFactory)
        ApplyFactoryFixes(instrument, id, paramValues);
    else
    {
        const Version own = ParseVersion(id.instrumentVersion);
        MappedIdEditor editor(*this, prefix);
        if (id.instrumentId == 38 && IsVersionAtMost(own, "2.1.1"))
            editor.RebaseMappedIds(369, 386);
        else if (id.instrumentId == 4 && IsVersionAtMost(own, "3.5.1"))
            editor.RebaseMappedIds(1004, 1009);
        else if (id.instrumentId == 11 && IsVersionAtMost(own, "2.5.1"))
            editor.RebaseMappedIds(108, 132);
        else if (id.instrumentId == 27 && IsVersionAtMost(own, "1.5.1"))
            editor.RebaseMappedIds(254, 256);
    }

    const Version slotVersion = ParseVersion(version);
    RemapMacroIds(*this, instrument, slotVersion, prefix);

    if (id.instrumentId == kHostMultiInstrumentId && id.mode == 1 && IsVersionAtMost(slotVersion, "5.4.3.B") &&
        VersionLessOrEqual(ParseVersion("5.4.1"), slotVersion))
        for (const auto& [selectorKey, dryWetKey] :
             {std::pair{kFx1SelectorKey, "FX1_Dry_Wet"}, std::pair{kFx2SelectorKey, "FX2_Dry_Wet"}})
        {
            const auto selector = paramValues.find(selectorKey);
            const auto dryWet = paramValues.find(dryWetKey);
            if (selector != paramValues.end() && dryWet != paramValues.end() && StepIndex(selector->second, 13) == 9)
                dryWet->second = std::min(2.0f * dryWet->second, 1.0f);
        }
    return true;
}

void PresetData::UpdateVariationFromParameters()
{
    id.instrumentVariation = 0;
    if (const VariationInfo* info = FindVariationInfo(id.instrumentId))
        if (const auto it = paramValues.find(info->parameterName); it != paramValues.end())
            id.instrumentVariation = VariationIndexFromValue(*info, it->second);
    if (id.instrumentId == kTwoVoiceInstrumentId)
        id.mode = id.instrumentVariation != 0 ? 1 : 0;
}

bool PresetData::UpdateVariationOfSlotFromParameters(std::int32_t slot)
{
    const std::int32_t instrument =
        slot == 1 ? id.instrumentPart1 : (slot == 2 ? id.instrumentPart2 : id.instrumentId);
    const VariationInfo* info = FindVariationInfo(instrument);
    if (!info)
        return false;
    const std::string key = (slot == 1 ? "_Slot1_" : (slot == 2 ? "_Slot2_" : "")) + info->parameterName;
    const auto it = paramValues.find(key);
    if (it == paramValues.end())
        return false;
    const std::int32_t index = VariationIndexFromValue(*info, it->second);
    if (slot == 0)
        id.instrumentVariation = index;
    else if (slot == 1 || slot == 2)
    {
        (slot == 1 ? id.instrumentPart1VariationIdx : id.instrumentPart2VariationIdx) = index;
        // A part list without this slot keeps the header only.
        if (static_cast<std::size_t>(slot) <= parts.size())
            parts[static_cast<std::size_t>(slot - 1)].instrumentVariation = index;
    }
    return true;
}

} // namespace Corvane::JuceCorvaneLib
