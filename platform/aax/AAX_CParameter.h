#pragma once

// Parameters of an effect: the interface the parameter manager holds, the typed parameter
// with its taper (normalized <-> real value) and display (real value -> text) delegates.

#include "platform/aax/AAX.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace platform::aax
{

class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;
    virtual const char* Identifier() const noexcept = 0;
    virtual const std::string& Name() const noexcept = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual bool Automatable() const noexcept = 0;
    virtual double GetNormalizedValue() const noexcept = 0;
    /// Stores a value (clamped to 0..1); the host is not told.
    virtual void SetNormalizedValue(double value) noexcept = 0;
    virtual double GetNormalizedDefaultValue() const noexcept = 0;
    /// The display text of the stored value.
    virtual void GetValueString(std::string& text) const = 0;
    virtual void SetNumberOfSteps(uint32_t steps) noexcept = 0;
    virtual uint32_t GetNumberOfSteps() const noexcept = 0;
    virtual void SetType(AAX_EParameterType type) noexcept = 0;
    virtual AAX_EParameterType GetType() const noexcept = 0;
};

template <typename T> class AAX_ITaperDelegate
{
public:
    virtual ~AAX_ITaperDelegate() = default;
    virtual T NormalizedToReal(double normalized) const = 0;
    virtual double RealToNormalized(T real) const = 0;
};

template <typename T> class AAX_IDisplayDelegate
{
public:
    virtual ~AAX_IDisplayDelegate() = default;
    virtual void ValueToString(T value, std::string& text) const = 0;
};

/// Two states: below one half is false.
template <typename T> class AAX_CBinaryTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
    T NormalizedToReal(double normalized) const override { return static_cast<T>(normalized >= 0.5); }
    double RealToNormalized(T real) const override { return real ? 1.0 : 0.0; }
};

/// A straight line from the minimum (normalized 0) to the maximum (normalized 1).
template <typename T> class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate(T minimum, T maximum) : mMinimum(minimum), mMaximum(maximum) {}
    T NormalizedToReal(double normalized) const override
    {
        return static_cast<T>(mMinimum + std::clamp(normalized, 0.0, 1.0) * (mMaximum - mMinimum));
    }
    double RealToNormalized(T real) const override
    {
        if (mMaximum == mMinimum)
            return 0.0;
        return std::clamp((static_cast<double>(real) - mMinimum) / (static_cast<double>(mMaximum) - mMinimum), 0.0, 1.0);
    }

private:
    T mMinimum;
    T mMaximum;
};

/// The texts of the two states.
template <typename T> class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CBinaryDisplayDelegate(std::string falseText, std::string trueText)
        : mFalseText(std::move(falseText)), mTrueText(std::move(trueText))
    {
    }
    void ValueToString(T value, std::string& text) const override { text = value ? mTrueText : mFalseText; }

private:
    std::string mFalseText;
    std::string mTrueText;
};

/// A number with a fixed count of decimal places; with spaceAfter a blank follows it (where a
/// unit would be appended).
template <typename T, int Precision = 2, int SpaceAfter = 0>
class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
    void ValueToString(T value, std::string& text) const override
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f%s", Precision, static_cast<double>(value), SpaceAfter ? " " : "");
        text = buffer;
    }
};

/// A parameter of value type T.
template <typename T> class AAX_CParameter final : public AAX_IParameter
{
public:
    /// The parameter keeps copies of the two delegates.
    template <typename Taper, typename Display>
    AAX_CParameter(std::string identifier, std::string name, T defaultValue, const Taper& taper, const Display& display,
                   bool automatable)
        : mIdentifier(std::move(identifier)), mName(std::move(name)), mTaper(std::make_shared<Taper>(taper)),
          mDisplay(std::make_shared<Display>(display)), mAutomatable(automatable)
    {
        mDefault = mTaper->RealToNormalized(defaultValue);
        mValue = mDefault;
    }

    const char* Identifier() const noexcept override { return mIdentifier.c_str(); }
    const std::string& Name() const noexcept override { return mName; }
    void SetName(const std::string& name) override { mName = name; }
    bool Automatable() const noexcept override { return mAutomatable; }
    double GetNormalizedValue() const noexcept override { return mValue; }
    void SetNormalizedValue(double value) noexcept override
    {
        mValue = std::isnan(value) ? mDefault : std::clamp(value, 0.0, 1.0);
    }
    double GetNormalizedDefaultValue() const noexcept override { return mDefault; }
    void GetValueString(std::string& text) const override { mDisplay->ValueToString(GetValue(), text); }
    void SetNumberOfSteps(uint32_t steps) noexcept override { mSteps = steps; }
    uint32_t GetNumberOfSteps() const noexcept override { return mSteps; }
    void SetType(AAX_EParameterType type) noexcept override { mType = type; }
    AAX_EParameterType GetType() const noexcept override { return mType; }

    /// The real value of the stored normalized value.
    T GetValue() const { return mTaper->NormalizedToReal(mValue); }

private:
    std::string mIdentifier;
    std::string mName;
    std::shared_ptr<const AAX_ITaperDelegate<T>> mTaper;
    std::shared_ptr<const AAX_IDisplayDelegate<T>> mDisplay;
    bool mAutomatable;
    double mDefault = 0.0;
    double mValue = 0.0;
    uint32_t mSteps = 0;
    AAX_EParameterType mType = AAX_eParameterType_Continuous;
};

} // namespace platform::aax
