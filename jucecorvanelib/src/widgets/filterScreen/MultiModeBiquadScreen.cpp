/*
 * Computes the curve of a multimode filter: a type number is split into a family and a slope, and
 * ComputeResponse combines these with the cutoff and Q into one value per frequency. The type
 * comes from the XML "mode", the SetMode slot or the type parameter, and each of these paths ends
 * in SetType. Family and slope can also be changed one at a time by their own parameters, which
 * leave mType alone. ComputeResponse checks mType before the family when it picks a formula.
 */
#include "jucecorvanelib/src/widgets/filterScreen/MultiModeBiquadScreen.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenCreate.h"
#include "platform/audiomath/Decibels.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kMultiModeBiquadScreenSource =
    "jucecorvanelib/src/widgets/filterScreen/MultiModeBiquadScreen";
} // namespace

const std::map<std::string, int>& MultiModeBiquadScreen::TypeNames()
{
    // SetType tests these numbers by range, so their order matters: 0 to 3 low-pass, 4 to 7
    // high-pass, 8 to 10 band-pass, 11 to 13 notch, 14 to 16 all-pass. They must also match the
    // item indices of the type parameter, which OnModelParameterChanged hands to SetType
    // unchanged.
    static const std::map<std::string, int> names{
        {"eLP6", 0},      {"eLP12", 1},     {"eLP24", 2},      {"eLP36", 3},       {"eHP6", 4},
        {"eHP12", 5},     {"eHP24", 6},     {"eHP36", 7},      {"eBP12", 8},       {"eBP24", 9},
        {"eBP36", 10},    {"eNotch12", 11}, {"eNotch24", 12},  {"eNotch36", 13},   {"eAllPass12", 14},
        {"eAllPass24", 15}, {"eAllPass36", 16}};
    return names;
}

MultiModeBiquadScreen::MultiModeBiquadScreen(const std::string& name, IParameterControllerGenerator* generator,
                                             ParamListInfo&& info, bool withQ, bool slotModeOnly)
    : IFilterScreen(name, generator, WithRoles(std::move(info), {"Type", "Family", "Slope"})),
      mQRange(0.5f, 15.0f, MappingTools::kMappingExponential, 5.0f), mWithQ(withQ), mSlotModeOnly(slotModeOnly)
{
    RegisterSlot<void(const std::string&)>("SetMode", [this](const std::string& mode) {
        // Without slotModeOnly the type parameter decides the type, so the slot does nothing.
        if (!mSlotModeOnly)
            return;
        // A slot runs from the message loop: an unknown name is logged there, not thrown.
        try
        {
            SetModeByName(mode);
        }
        catch (const CException& error)
        {
            CLog::GetInstance().Log("gui", CLog::kError, getName().toStdString(), ": ", error.what());
            return;
        }
        // SetModeByName does not report whether the type changed, so repeating the current name
        // marks the screen dirty as well.
        MarkDirty();
    });
}

SmartComponent* MultiModeBiquadScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    const bool withQ = GetOptionalBoolAttributeOrConstant("with-q", element, nullptr, false, constants);
    const bool slotModeOnly = GetOptionalBoolAttributeOrConstant("slotModeOnly", element, nullptr, false, constants);
    auto screen = std::make_unique<MultiModeBiquadScreen>(name, shared.mParameterControllerGenerator,
                                                          ReadScreenParamList(element, name, shared), withQ,
                                                          slotModeOnly);
    // The mode is applied whatever slotModeOnly says. An unknown name throws, and the unique_ptr
    // then frees the screen; the caller owns it only after release().
    if (const XmlAttribute* mode = FindAttribute("mode", element, nullptr))
        screen->SetModeByName(std::string(mode->value(), mode->value_size()));
    screen->ReadFilterScreenAttributes(element, shared);
    return screen.release();
}

void MultiModeBiquadScreen::SetModeByName(const std::string& name)
{
    const auto found = TypeNames().find(name);
    if (found == TypeNames().end())
        throw CException("Unknown filter mode " + name, kMultiModeBiquadScreenSource, __LINE__);
    SetType(found->second);
}

bool MultiModeBiquadScreen::SetType(int type)
{
    // Setting the current type again does not restore a family or slope that their own parameters
    // have moved since.
    if (type == mType)
        return false;
    mType = type;
    if (mAdaptiveYAxis)
        mAdaptiveRecompute = true;
    // Types 0 and 4 match none of these ranges and take the last branch; ComputeResponse selects
    // their formula by mType, not by family.
    if (type >= 1 && type <= 3)
        mFamily = kLowPass;
    else if (type >= 5 && type <= 7)
        mFamily = kHighPass;
    else if (type >= 8 && type <= 10)
        mFamily = kBandPass;
    else if (type >= 14 && type <= 16)
        mFamily = kAllPass;
    else
        mFamily = kNotch;
    if (type < 1 || type > 16)
        return true;
    switch (type)
    {
    case 1: case 5: case 8: case 11: case 14: mSlope = 0; break;
    case 3: case 7: case 10: case 13: case 16: mSlope = 2; break;
    case 4: break; // the first-order high-pass keeps the slope
    default: mSlope = 1; break;
    }
    return true;
}

void MultiModeBiquadScreen::OnModelParameterChanged(std::int32_t paramId, bool& changed)
{
    // The type parameter is ignored under slotModeOnly, and changed then keeps the value the
    // caller gave it.
    if (paramId == RoleId(kType))
    {
        if (!mSlotModeOnly)
            changed = SetType(GetParameterController(paramId).GetItemIndex());
        return;
    }
    int* member = paramId == RoleId(kFamily) ? &mFamily : paramId == RoleId(kSlope) ? &mSlope : nullptr;
    if (member == nullptr)
        return;
    const int value = GetParameterController(paramId).GetItemIndex();
    if (value == *member)
        return;
    *member = value;
    if (mAdaptiveYAxis)
        mAdaptiveRecompute = true;
    changed = true;
}

// The values vector must already be at least as long as frequencies: it is written by index and
// not resized.
void MultiModeBiquadScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values)
{
    mShowPhase = mFamily == kAllPass;
    const float fc = mCutoff;
    if (mType == 0 || mType == 4)
    {
        for (std::size_t i = 0; i < frequencies.size(); ++i)
        {
            // First-order curves need no Q. At the cutoff g is 1 and both kinds give a power of 1
            // / 2, about -3 dB.
            const float g = frequencies[i] / fc;
            const float n = mType == 0 ? 1.0f : g * g;
            values[i] = platform::audiomath::PowerToDb(n / (g * g + 1.0f));
        }
        return;
    }
    if (mFamily == kAllPass)
    {
        const float q = QFromResonance(mQRange);
        for (std::size_t i = 0; i < frequencies.size(); ++i)
        {
            const float g = frequencies[i] / fc;
            const float h = g / q;
            const float u = 1.0f - g * g;
            const float l = 2.0f * u * h;
            const float m = u * u - h * h;
            // If h / u is the tangent of an angle, l / m is the tangent of twice that angle and
            // the last form that of three times it. One, two or three equal sections thus add
            // their phases before the single atan. The result is in radians and wraps within -pi
            // to pi.
            const float ratio = mSlope == 0 ? h / u : mSlope == 1 ? l / m : (m * h + l * u) / (m * u - l * h);
            values[i] = -2.0f * std::atan(ratio);
        }
        return;
    }
    const float q = mWithQ ? mResonance : QFromResonance(mQRange);
    // The factor is 10 per section, as p / denominator is a power ratio. A low-pass with q = 0.5
    // has d = 4 at the cutoff: about -6 dB for one section, -12 for two and -18 for three.
    const float sections = mSlope == 0 ? 10.0f : mSlope == 1 ? 20.0f : 30.0f;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float g = frequencies[i] / fc;
        const float g2 = g * g;
        const float d = (1.0f - g2) * (1.0f - g2) + g2 / (q * q);
        float p = 1.0f;
        float denominator = d;
        switch (mFamily)
        {
        case kHighPass: p = g2 * g2; break;
        // The extra q makes the power at the cutoff equal to q, since d is 1 / (q * q) there: q =
        // 2 peaks at about 3 dB per section.
        case kBandPass: p = g2; denominator = q * d; break;
        case kNotch: p = (g2 - 1.0f) * (g2 - 1.0f); break;
        default: break;
        }
        values[i] = sections * std::log10(p / denominator);
    }
}

} // namespace Corvane::JuceCorvaneLib
