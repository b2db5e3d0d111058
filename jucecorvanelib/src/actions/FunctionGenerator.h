#pragma once

// The "function-generator" action: drives its first parameter with a periodic or random
// function, one value per timer tick, from its creation until the GUI goes away. An optional
// second parameter sets the cycle length. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct FunctionGeneratorAttributes
{
    enum class Kind
    {
        Square,
        Linear,
        Exponential,
        Sine,
        Cosine,
        PureSine,
        PureCosine,
        Random
    };

    /// The element's own attributes as plain text, in the order they are checked.
    static FunctionGeneratorAttributes Read(const XmlNode* element);

    int incrementTimeMs = 0;
    int functionTimeMs = 0;
    int maxTimeMs = 10000;
    Kind kind = Kind::Square;
    bool reverse = false;
    float minimum = 0.0f;
    float maximum = 1.0f;
};

class FunctionGenerator : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots,
                          public juce::Timer
{
public:
    using Kind = FunctionGeneratorAttributes::Kind;

    static FunctionGenerator* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    /// One or two ids (else throws); starts ticking.
    FunctionGenerator(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::int32_t>& ids, const FunctionGeneratorAttributes& attributes);
    ~FunctionGenerator() override;

    void UpdateViewFromModel(std::int32_t) override {}
    void timerCallback() override;

    float GetCurrentValue() const noexcept { return mCurrentValue; }
    int GetStepCount() const noexcept { return mStepCount; }
    int GetFunctionTimeMs() const noexcept { return mFunctionTimeMs; }
    Kind GetActiveKind() const noexcept { return mActiveKind; }
    float GetMinimum() const noexcept { return mAttributes.minimum; }
    float GetMaximum() const noexcept { return mAttributes.maximum; }

private:
    /// The cycle length from the second parameter.
    void ReadFunctionTime();
    float StartValue() const;
    float ComputeNextValue() const;

    std::vector<std::int32_t> mIds;
    FunctionGeneratorAttributes mAttributes;
    int mFunctionTimeMs;
    int mStepCount = 0;
    int mStep = 0;
    float mCurrentValue = 0.0f;
    Kind mActiveKind;
};

} // namespace Corvane::JuceCorvaneLib
