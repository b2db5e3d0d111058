#include "jucecorvanelib/src/actions/FunctionGenerator.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/xml/XmlTools.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kClass = "FunctionGenerator";
constexpr float kTwoPi = 6.2831855f;

constexpr std::array<std::pair<const char*, FunctionGeneratorAttributes::Kind>, 8> kKinds{{
    {"square", FunctionGeneratorAttributes::Kind::Square},
    {"linear", FunctionGeneratorAttributes::Kind::Linear},
    {"exponential", FunctionGeneratorAttributes::Kind::Exponential},
    {"sine", FunctionGeneratorAttributes::Kind::Sine},
    {"cosine", FunctionGeneratorAttributes::Kind::Cosine},
    {"pure-sine", FunctionGeneratorAttributes::Kind::PureSine},
    {"pure-cosine", FunctionGeneratorAttributes::Kind::PureCosine},
    {"random", FunctionGeneratorAttributes::Kind::Random},
}};

const XmlAttribute* RequiredOwn(const XmlNode* element, const char* name)
{
    const XmlAttribute* attribute = element->first_attribute(name);
    if (attribute == nullptr)
        ThrowActionError(MissingAttributeMessage(name), kClass, __LINE__);
    return attribute;
}

int StepCount(int functionTimeMs, int incrementTimeMs)
{
    return static_cast<int>(std::floor(static_cast<double>(functionTimeMs) / static_cast<double>(incrementTimeMs)));
}
} // namespace

FunctionGeneratorAttributes FunctionGeneratorAttributes::Read(const XmlNode* element)
{
    FunctionGeneratorAttributes result;
    result.incrementTimeMs = LeadingInt(AttributeText(RequiredOwn(element, "increment-time")));
    result.functionTimeMs = LeadingInt(AttributeText(RequiredOwn(element, "function-time")));
    // An increment of zero or less would divide the cycle and the timer period by zero.
    if (result.incrementTimeMs <= 0 || result.incrementTimeMs >= result.functionTimeMs / 2)
        ThrowActionError("Invalid increment time for this action", kClass, __LINE__);
    const std::string type(AttributeText(RequiredOwn(element, "function-type")));
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const auto& row) { return type == row.first; });
    if (kind == kKinds.end())
        ThrowActionError("Invalid function type : " + type, kClass, __LINE__);
    result.kind = kind->second;
    if (const XmlAttribute* reverse = element->first_attribute("reverse"))
        result.reverse = StringToBool(AttributeText(reverse), XmlName(element), "reverse");
    if (const XmlAttribute* maxTime = element->first_attribute("max-time"))
        result.maxTimeMs = LeadingInt(AttributeText(maxTime));
    if (const XmlAttribute* minimum = element->first_attribute("min-val"))
    {
        const float low = LeadingFloat(AttributeText(minimum));
        const float high = LeadingFloat(AttributeText(RequiredOwn(element, "max-val")));
        if (high < low)
            ThrowActionError("Invalid range : min is higher than max", kClass, __LINE__);
        result.minimum = std::max(0.0f, low);
        result.maximum = std::min(1.0f, high);
    }
    return result;
}

FunctionGenerator* FunctionGenerator::Create(const XmlNode* element, const std::string& title,
                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const FunctionGeneratorAttributes attributes = FunctionGeneratorAttributes::Read(element);
    return new FunctionGenerator(title, shared.mParameterControllerGenerator, BoundParamIds(parameters), attributes);
}

FunctionGenerator::FunctionGenerator(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::int32_t>& ids,
                                     const FunctionGeneratorAttributes& attributes)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(title), mIds(ids), mAttributes(attributes),
      mFunctionTimeMs(attributes.functionTimeMs), mActiveKind(attributes.kind)
{
    if (mIds.size() > 2)
        ThrowActionError("Too many parameters attached to this function, only 2 parameters can be used", kClass,
                         __LINE__);
    if (mIds.empty() || mIds.front() < 0)
        ThrowActionError("FunctionGenerator needs one parameter", kClass, __LINE__);
    if (mIds.size() == 2)
        ReadFunctionTime();
    mCurrentValue = mAttributes.reverse ? mAttributes.maximum : mAttributes.minimum;
    mStepCount = StepCount(mFunctionTimeMs, mAttributes.incrementTimeMs);
    startTimer(mAttributes.incrementTimeMs);
}

FunctionGenerator::~FunctionGenerator()
{
    stopTimer();
}

void FunctionGenerator::ReadFunctionTime()
{
    const float value = GetParameterController(mIds[1]).GetNormalizedValue();
    const int increment = mAttributes.incrementTimeMs;
    const auto cycles = static_cast<std::int64_t>(increment) - static_cast<std::int64_t>(std::trunc(value - 1.0f));
    const std::int64_t time = static_cast<std::int64_t>(mAttributes.maxTimeMs - increment) * cycles;
    mFunctionTimeMs = static_cast<int>(std::clamp<std::int64_t>(time, std::numeric_limits<int>::min(),
                                                                std::numeric_limits<int>::max()));
}

float FunctionGenerator::StartValue() const
{
    const float lo = mAttributes.minimum;
    const float hi = mAttributes.maximum;
    switch (mActiveKind)
    {
        case Kind::Square:
            return mCurrentValue != lo ? lo : hi;
        case Kind::Sine:
            return lo + (hi - lo) * 0.5f;
        case Kind::Cosine:
            return hi;
        default:
            return mAttributes.reverse ? hi : lo;
    }
}

float FunctionGenerator::ComputeNextValue() const
{
    const float lo = mAttributes.minimum;
    const float hi = mAttributes.maximum;
    const float span = hi - lo;
    // Only the square wave reads no step count, which is at least 2 for every other kind.
    const float phase = mStepCount > 0 ? static_cast<float>(mStep) / static_cast<float>(mStepCount) : 0.0f;
    switch (mActiveKind)
    {
        case Kind::Square:
            return mCurrentValue != lo ? lo : hi;
        case Kind::Linear:
        {
            const float d = phase * span;
            return mAttributes.reverse ? hi - d : lo + d;
        }
        case Kind::Exponential:
        {
            const float e = std::exp(-5.0f * phase);
            const float value = mAttributes.reverse ? lo + e * span : lo + (1.0f - e) * span;
            return std::clamp(value, lo, hi);
        }
        case Kind::Sine:
            return (std::sin(kTwoPi * phase) * span + (hi + lo)) * 0.5f;
        case Kind::Cosine:
            return (std::cos(kTwoPi * phase) * span + (hi + lo)) * 0.5f;
        case Kind::PureSine:
            return std::sin(kTwoPi * phase) * span;
        case Kind::PureCosine:
            return std::cos(kTwoPi * phase) * span;
        case Kind::Random:
            return lo + span * juce::Random::getSystemRandom().nextFloat();
    }
    return lo;
}

void FunctionGenerator::timerCallback()
{
    if (mIds.size() == 2)
    {
        ReadFunctionTime();
        mStepCount = StepCount(mFunctionTimeMs, mAttributes.incrementTimeMs);
        mActiveKind = mStepCount >= 2 ? mAttributes.kind : Kind::Square;
    }
    if (mStep > mStepCount)
    {
        mStep = 0;
        mCurrentValue = StartValue();
    }
    else
        mCurrentValue = ComputeNextValue();
    ++mStep;
    if (!std::isfinite(mCurrentValue))
        mCurrentValue = mAttributes.minimum;
    GetPressEditScope().SetParamValue(mIds.front(), mCurrentValue, true);
}

} // namespace Corvane::JuceCorvaneLib
