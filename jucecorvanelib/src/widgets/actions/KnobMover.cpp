#include "jucecorvanelib/src/widgets/actions/KnobMover.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kClass = "KnobMover";
constexpr float kCentre = 0.5f;

std::string FakeName(const SmartComponent* real)
{
    return "Fake " + (real != nullptr ? real->getName().toStdString() : std::string());
}

void CopyBounds(SmartComponent& fake, const juce::Component* real)
{
    if (real != nullptr && fake.getBounds() != real->getBounds())
        fake.setBounds(real->getBounds());
}
} // namespace

FakeSlider::FakeSlider(Slider* real) : SmartComponent(FakeName(real)), mReal(real)
{
}

Slider* FakeSlider::GetReal() const noexcept
{
    return mReal.getComponent();
}

void FakeSlider::SyncBounds()
{
    CopyBounds(*this, mReal.getComponent());
}

// The style picks the picture. Rotary knobs, and faders with at least one frame, draw one frame of
// the strip stretched to the whole area; a fader without frames slides a single image along its
// track; other styles paint nothing.
void FakeSlider::DrawComponent(juce::Graphics& g)
{
    Slider* real = mReal.getComponent();
    if (real == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const int frames = real->GetImageCount();
    const int style = real->GetStyle();
    const bool fader = style == Slider::kVerticalFader || style == Slider::kHorizontalFader;
    if (style == Slider::kRotaryKnob || (fader && frames >= 1))
    {
        // The value becomes a frame index from 0, clamped because 1.0 would run past the end: with
        // 64 frames, 0.5 gives 32 and 1.0 gives 64, cut to 63. The strip is then asked for k + 1,
        // so its frames count from 1.
        const int k = frames < 1 ? 0 : std::max(0, std::min(static_cast<int>(std::trunc(frames * mCurrentValue)), frames - 1));
        const juce::Image frame = real->GetImageFromStrip("image", k + 1);
        if (frame.isValid())
            g.drawImage(frame, 0, 0, w, h, 0, 0, frame.getWidth(), frame.getHeight());
        return;
    }
    if (!fader)
        return;
    const juce::Image image = real->GetImage("image");
    if (!image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return;
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    if (style == Slider::kVerticalFader)
    {
        // The handle fills the width and keeps its proportions: a 20x40 image in a width of 10 is
        // 20 high. In a height of 100 it then travels 80 pixels, from y = 80 at value 0 to y = 0
        // at value 1, because y grows downwards.
        const int dh = static_cast<int>(std::trunc(static_cast<double>(ih) * w / iw));
        g.drawImage(image, 0, static_cast<int>(std::trunc((1.0f - mCurrentValue) * static_cast<float>(h - dh))), w, dh,
                    0, 0, iw, ih);
    }
    else
    {
        // The same with the axes swapped, but not inverted: value 0 is at the left edge and value
        // 1 puts the handle's right edge at the component's.
        const int dw = static_cast<int>(std::trunc(static_cast<double>(iw) * h / ih));
        g.drawImage(image, static_cast<int>(std::trunc(static_cast<float>(w - dw) * mCurrentValue)), 0, dw, h, 0, 0,
                    iw, ih);
    }
}

FakeComponent::FakeComponent(SmartComponent* real) : SmartComponent(FakeName(real)), mReal(real)
{
}

void FakeComponent::SyncBounds()
{
    CopyBounds(*this, mReal.getComponent());
}

void FakeComponent::DrawComponent(juce::Graphics& g)
{
    if (SmartComponent* real = mReal.getComponent())
        real->DrawComponent(g);
}

KnobMover* KnobMover::Create(const XmlNode* element, const std::string& name, SmartComponent& overlay,
                             DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    for (const char* required : {"time-ms", "nb-step", "type"})
        if (!attributes.Has(required))
            ThrowActionError(MissingAttributeMessage(required), kClass, __LINE__);
    const int steps = attributes.PlainInt("nb-step", 0);
    if (steps < 1)
        ThrowActionError("[Fake Animator] nb-step must be at least 1", kClass, __LINE__);
    const std::string type = attributes.RawText("type");
    if (type != "show" && type != "hide")
        ThrowActionError("Invalid type for knob mover: valid types are 'show' and 'hide'.", kClass, __LINE__);
    // The unique_ptr frees the mover if GetComponents throws on a bad child; once the children are
    // read, ownership passes to the caller.
    auto mover = std::make_unique<KnobMover>(name, overlay, attributes.PlainInt("time-ms", 0), steps, type);
    mover->GetComponents(element, shared);
    return mover.release();
}

// The step count is raised to at least 1 here too, since it is a divisor in StartAnimation and
// timerCallback.
KnobMover::KnobMover(const std::string& name, SmartComponent& overlay, int timeMs, int stepCount, std::string type)
    : ISmartComponentListener(name), mOverlay(&overlay), mTimeMs(timeMs), mStepCount(std::max(1, stepCount)),
      mType(std::move(type))
{
    RegisterSlot<void()>("StartAnimation", [this] { StartAnimation(); });
    RegisterSlot<void()>("StopAnimation", [this] { StopAnimation(); });
    RegisterSignal("AnimationEnded", &mEnded);
    RegisterSignal("AnimationLastStep", &mLastStep);
    overlay.AddListener(this);
}

KnobMover::~KnobMover()
{
    stopTimer();
    ClearFakes();
}

void KnobMover::ClearFakes()
{
    // The fakes are the overlay's children but owned here.
    if (SmartComponent* overlay = mOverlay.getComponent())
    {
        for (const auto& fake : mFakeSliders)
            overlay->removeChildComponent(fake.get());
        for (const auto& fake : mFakeComponents)
            overlay->removeChildComponent(fake.get());
    }
    mFakeSliders.clear();
    mFakeComponents.clear();
}

void KnobMover::GetComponents(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    ClearFakes();
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are skipped; an element with another tag throws.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = XmlName(child);
        if (tag != "knob" && tag != "smartcomponent")
            throw CException("[Fake Animator] Unknown node " + std::string(tag),
                             "Corvane::JuceCorvaneLib::KnobMover::GetComponents", __LINE__);
        const ActionAttributes item(child, shared);
        const std::string title = item.Required("title", kClass, __LINE__);
        SmartComponent* real = item.Component("title");
        if (real == nullptr)
            ThrowActionError("The child component " + title + " has not been found.", kClass, __LINE__);
        if (tag == "knob")
        {
            auto* slider = dynamic_cast<Slider*>(real);
            if (slider == nullptr)
                ThrowActionError("The child component " + title + " is not a slider.", kClass, __LINE__);
            mFakeSliders.push_back(std::make_unique<FakeSlider>(slider));
        }
        else
            mFakeComponents.push_back(std::make_unique<FakeComponent>(real));
    }
    SmartComponent& overlay = *mOverlay;
    const auto place = [&](SmartComponent& fake)
    {
        overlay.addAndMakeVisible(fake);
        fake.toFront(false);
        fake.setVisible(false);
    };
    for (const auto& fake : mFakeSliders)
    {
        fake->SyncBounds();
        place(*fake);
    }
    for (const auto& fake : mFakeComponents)
    {
        fake->SyncBounds();
        place(*fake);
    }
    overlay.setVisible(false);
}

void KnobMover::StartAnimation()
{
    SmartComponent* overlay = mOverlay.getComponent();
    if (overlay == nullptr)
        return;
    stopTimer();
    const bool show = mType == "show";
    for (const auto& fake : mFakeSliders)
    {
        float value = kCentre;
        if (Slider* real = fake->GetReal())
            value = real->QuantizeValue(real->GetParameterController(-1).GetNormalizedValue());
        fake->mStartValue = fake->mCurrentValue = show ? kCentre : value;
        fake->mTargetValue = show ? value : kCentre;
        fake->SyncBounds();
        fake->setVisible(true);
    }
    for (const auto& fake : mFakeComponents)
    {
        fake->SyncBounds();
        fake->setVisible(true);
        fake->setAlpha(show ? 0.0f : 1.0f);
    }
    overlay->setVisible(true);
    // The interval is a whole number of milliseconds: 500 ms in 20 steps ticks every 25 ms. A time
    // shorter than the step count would divide to 0, hence the floor of 1.
    startTimer(std::max(1, mTimeMs / mStepCount));
}

void KnobMover::StopAnimation()
{
    stopTimer();
}

void KnobMover::timerCallback()
{
    SmartComponent* overlay = mOverlay.getComponent();
    if (overlay == nullptr)
    {
        stopTimer();
        return;
    }
    const int n = mStepCount;
    if (mStep >= n - 1)
    {
        stopTimer();
        for (const auto& fake : mFakeSliders)
            fake->setVisible(false);
        // The counter is back at 0 before the signal goes out, so its slots already see a finished
        // run.
        mStep = 0;
        mEnded();
        if (SmartComponent* still = mOverlay.getComponent()) // a slot of the signal may delete it
            still->setVisible(false);
        return;
    }
    // Emitted on the last moving tick, one tick before AnimationEnded. With a single step there is
    // no such tick, and only AnimationEnded is emitted.
    if (mStep == n - 2)
        mLastStep();
    for (const auto& fake : mFakeSliders)
        fake->mCurrentValue += (fake->mTargetValue - fake->mStartValue) / static_cast<float>(n);
    // With n = 4, "show" goes through 0, 0.25 and 0.5, and "hide" through 1, 0.75 and 0.5.
    float alpha = static_cast<float>(mStep) / static_cast<float>(n);
    if (mType == "hide")
        alpha = 1.0f - alpha;
    for (const auto& fake : mFakeComponents)
        fake->setAlpha(alpha);
    overlay->repaint();
    ++mStep;
}

void KnobMover::onSmartComponentDeleted(SmartComponent* component)
{
    // The SafePointer may already be null while the overlay is being destroyed, so a null overlay
    // counts as its deletion.
    if (component != mOverlay.getComponent() && mOverlay.getComponent() != nullptr)
        return;
    stopTimer();
    // The overlay's children list is going: let go of the fakes without touching it.
    mOverlay = nullptr;
    mFakeSliders.clear();
    mFakeComponents.clear();
}

} // namespace Corvane::JuceCorvaneLib
