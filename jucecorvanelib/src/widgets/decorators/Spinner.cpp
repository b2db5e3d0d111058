/*
 * Turns a text symbol by a fixed angle on each timer tick. The "spinner" tag leads through
 * CreateSpinner to Create, which reads the period and the initial state. After that SetSpinning
 * records whether it should spin, and FollowShowing matches the timer to that wish and to the
 * visibility; timerCallback advances the angle, which is kept in Text().
 */
#include "jucecorvanelib/src/widgets/decorators/Spinner.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <cmath>
#include <functional>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{

DeclarativeUI::SmartComponent* CreateSpinner(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Spinner::Create(element, title, builder.GetShared());
}

} // namespace

// A turn of 2 pi takes periodSeconds * 1000 / 20 ticks, which gives 40 pi / (periodSeconds *
// 1000): a period of 2 s makes 100 ticks of about 0.063 radians. The 40 is twice kTickMs, so the
// two must change together.
Spinner::Spinner(const std::string& name, float periodSeconds)
    : SmartComponent(name), mStep(40.0f * juce::MathConstants<float>::pi / (periodSeconds * 1000.0f))
{
    RegisterSlot<void(int)>("SetSpinning", std::function<void(int)>([this](int on) { SetSpinning(on != 0); }));
}

Spinner::~Spinner()
{
    stopTimer();
}

Spinner* Spinner::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const float period = static_cast<float>(GetRequiredDoubleAttribute("period", element, style, shared.mDoubleConstants,
                                                                       "", std::numeric_limits<double>::max()));
    auto spinner = std::make_unique<Spinner>(name, period);
    spinner->SetSpinning(GetOptionalBoolAttributeOrConstant("spinning", element, style, true, shared.mDoubleConstants));
    return spinner.release();
}

void Spinner::SetSpinning(bool spinning)
{
    mSpinning = spinning;
    if (!spinning)
    {
        stopTimer();
        Text().SetRotation(0.0f);
        Text().SetRotationStyle(0);
        repaint();
        return;
    }
    if (isVisible() && !isTimerRunning())
        startTimer(kTickMs);
}

void Spinner::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    FollowShowing();
}

void Spinner::FollowShowing()
{
    // startTimer on a running timer begins its interval anew, so without the check repeated
    // notifications would hold back the next tick.
    if (!mSpinning || !isShowing())
        stopTimer();
    else if (!isTimerRunning())
        startTimer(kTickMs);
}

void Spinner::timerCallback()
{
    // The remainder keeps the angle within one turn, so the sum does not grow and lose float
    // precision.
    Text().SetRotation(std::fmod(Text().GetRotation() + mStep, 2.0f * juce::MathConstants<float>::pi));
    Text().SetRotationStyle(0);
    repaint();
}

void AddSpinnerWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"spinner", &CreateSpinner}});
}

} // namespace Corvane::JuceCorvaneLib
