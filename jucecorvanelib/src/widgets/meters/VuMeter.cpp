#include "jucecorvanelib/src/widgets/meters/VuMeter.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/meters/IVuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuScale.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

VuMeter::VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

VuMeter::~VuMeter()
{
    mImages.mPeakSegments.clear();
    stopTimer();
}

VuMeter* VuMeter::Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const auto number = [&](const char* name, double defaultValue) {
        return XMLUtils::EvaluateAttribute(name, element, style, constants).value_or(defaultValue);
    };
    const auto flag = [&](const char* name, bool defaultValue) {
        return GetOptionalBoolAttribute(name, element, style, defaultValue);
    };
    const bool horizontal = flag("horizontal", false);
    const bool invert = flag("invert", false);
    const bool goBackToZero = flag("go-back-to-zero", true);
    const int ticksToZero = static_cast<int>(number("time-to-zero", 400.0)) / kVuMeterTickMs;
    const bool showPeakGiven = FindAttribute("show-peak", element, style) != nullptr;
    const bool showPeak = flag("show-peak", false);
    int cursorSize = 3;
    int holdTicks = 400 / kVuMeterTickMs;
    if (showPeakGiven)
    {
        cursorSize = static_cast<int>(number("peak-cursor-size", 3.0));
        holdTicks = static_cast<int>(number("time-show-peak", 400.0)) / kVuMeterTickMs;
    }
    const int edgeSize = static_cast<int>(number("edge-size", 4.0));
    const bool useParamMapping = flag("use-param-mapping", false);
    const std::string fg = shared.GetAttribute("fg-image", element, style, "");
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    // Frames of one strip: each becomes a peak segment, and the count comes from the GUI XML.
    constexpr std::int32_t kMaxFrames = 4096;
    const std::int32_t imageCount =
        XMLUtils::GetAttributeInt("image-nb", element, style, fg.empty() ? 0 : 1, constants, kMaxFrames);
    std::string peak = shared.GetAttribute("peak-image", element, style, "");
    const int overlap = static_cast<int>(number("peak-image-overlap", 0.0));

    auto meter = std::make_unique<VuMeter>(componentName, shared.mParameterControllerGenerator, parameters.mParamId);
    meter->mVertical = !horizontal;
    meter->mInvert = invert;
    meter->mGoBackToZero = goBackToZero;
    meter->mTicksToZero = ticksToZero;
    meter->mShowPeak = showPeak;
    meter->mPeakCursorSize = cursorSize;
    meter->mPeakHoldTicks = holdTicks;
    meter->mEdgeSize = edgeSize;
    meter->mUseParamMapping = useParamMapping;
    if (goBackToZero || showPeak)
        meter->startTimer(kVuMeterTickMs);
    // A strip file's own entry n is the peak image of an n-frame strip.
    if (peak.empty() && imageCount > 1 && fg.ends_with(".cstr"))
        peak = fg + "[" + std::to_string(imageCount) + "]";
    meter->mImages.Load(*meter, fg, imageCount, peak, overlap, meter->mVertical);
    meter->mEdgeColour = GetOptionalColourAttribute("edge-color", element, style, juce::Colour(0x00ffffffu), shared);
    return meter.release();
}

std::int32_t VuMeter::GetMainParamId()
{
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

void VuMeter::UpdateAfterChildrenLoading()
{
    const int length = mVertical ? getHeight() : getWidth();
    mPeakCursorFraction = length > 0 ? static_cast<float>(mPeakCursorSize) / static_cast<float>(length) : 0.0f;
}

float VuMeter::MappedValue()
{
    if (!HasControllers())
        return 0.0f;
    const DeclarativeUI::IParameterController& controller = GetParameterController(GetMainParamId());
    const float x = controller.GetNormalizedValue();
    if (!mUseParamMapping)
        return VuScale(x);
    const MappingTools::PotardMapper& mapping = controller.GetMapping();
    const float range = mapping.GetMax() - mapping.GetMin();
    return range != 0.0f ? mapping.NormalizedToValue(x) / range : 0.0f;
}

void VuMeter::UpdateViewFromModel(std::int32_t)
{
    if (mShowPeak)
        mTarget = MappedValue();
    Update(false);
}

void VuMeter::timerCallback()
{
    Update(true);
}

void VuMeter::RepaintIfShowing()
{
    if (isShowing())
        repaint();
}

void VuMeter::Update(bool tick)
{
    const int n = mImages.mImageCount;
    const float before = mValue;
    if (mShowPeak)
    {
        mValue = mValue > mTarget ? mValue + (mTarget - mValue) * 0.2f : mTarget;
    }
    // A strip shows the frame of the value whether or not a peak is tracked.
    if (!ShowFrameOfValue())
    {
        if (std::abs(mValue - before) > 1e-5f)
        {
            RepaintIfShowing();
        }
    }
    if (mShowPeak)
    {
        if (mValue > mPeak)
        {
            mPeak = std::clamp(mValue, 0.0f, 1.0f);
            mPeakCounter = mPeakHoldTicks + mTicksToZero;
            mPeakSegmentIndex = n > 0 ? mImages.PeakSegmentOf(mPeak) : -1;
        }
        if (mTicksToZero > 0)
            mFallStep = (mPeak - mValue) / static_cast<float>(mPeakCounter < 1 ? 1 : std::min(mPeakCounter, mTicksToZero));
        else
            mFallStep = mPeak - mValue;
    }
    if (tick)
    {
        --mFallCounter;
        --mPeakCounter;
    }
    if (!UpdateValue())
        return;
    if (mShowPeak)
        UpdatePeak();
}

bool VuMeter::UpdateValue()
{
    const float before = mValue;
    const float mapped = MappedValue();
    if (mGoBackToZero)
    {
        if (mapped > mValue)
        {
            mValue = mapped;
            mFallCounter = mTicksToZero;
            mFallStep = mapped / static_cast<float>(std::max(mTicksToZero, 1));
        }
        if (mFallCounter >= 0)
        {
            mValue -= mFallStep;
            if (mValue < 0.0f)
            {
                mValue = 0.0f;
                mFallCounter = -1;
                if (std::abs(mValue - before) > 1e-5f)
                {
                    ShowFrameOfValue();
                    RepaintIfShowing();
                }
                return false;
            }
        }
    }
    else
    {
        mValue = mapped;
    }
    if (std::abs(mValue - before) > 1e-5f)
    {
        // The frame follows the new value at once: without a timer no later tick would catch it up.
        ShowFrameOfValue();
        RepaintIfShowing();
    }
    return true;
}

bool VuMeter::ShowFrameOfValue()
{
    if (mImages.mImageCount <= 1)
    {
        return false;
    }
    const int frame = mImages.FrameOf(mValue);
    if (frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        RepaintIfShowing();
    }
    return true;
}

void VuMeter::UpdatePeak()
{
    if (mPeakCounter > mTicksToZero || mPeakCounter < 0)
        return;
    const float before = mPeak;
    mPeak -= mFallStep;
    if (mPeak <= 0.0f)
    {
        mPeak = 0.0f;
        mPeakCounter = -1;
    }
    else if (mPeakCounter == 0)
    {
        mPeakCounter = 1;
        mFallStep = (mPeak - mValue) / static_cast<float>(std::max(mTicksToZero, 1));
    }
    if (mImages.mImageCount > 1)
    {
        const int index = mImages.PeakSegmentOf(mPeak);
        if (index != mPeakSegmentIndex)
        {
            mPeakSegmentIndex = index;
            RepaintIfShowing();
        }
    }
    else if (std::abs(mPeak - before) > 1e-5f)
        RepaintIfShowing();
}

void VuMeter::UpdateChildrenBounds()
{
    for (std::size_t i = 0; i < mImages.mPeakSegments.size(); ++i)
        mImages.mPeakSegments[i].mImage = GetImageFromStrip("peak-image", static_cast<int>(i) + 1);
    mScaledEdgeSize = std::max(static_cast<int>(GetScale() * static_cast<float>(mEdgeSize)), 1);
}

void VuMeter::DrawComponent(juce::Graphics& g)
{
    const float v = std::clamp(mValue, 0.0f, 1.0f);
    const juce::Rectangle<int> bar = mImages.BarBounds(*this, v, mVertical, mInvert);
    const juce::Image image = mImages.BarImage(*this, mCurrentFrame);
    if (image.isValid())
    {
        SmartComponent::DrawComponent(g);
        VuMeterImages::DrawImagePart(g, image, bar, getLocalBounds(), false);
    }
    else
    {
        g.setColour(Background().GetColour());
        g.fillRect(bar);
        if (mEdgeColour.getAlpha() != 0)
        {
            const int t = mScaledEdgeSize;
            g.setColour(mEdgeColour);
            if (mVertical)
                g.fillRect(bar.getX(), mInvert ? bar.getHeight() - t : bar.getY(), bar.getWidth(), t);
            else
                g.fillRect(mInvert ? bar.getX() : bar.getWidth() - t, 0, t, getHeight());
        }
    }
    if (mShowPeak)
        mImages.DrawPeak(g, *this, std::clamp(mPeak, 0.0f, 1.0f), mValue, mVertical, mPeakCursorFraction,
                         mCurrentFrame, mPeakSegmentIndex, Background().GetColour());
}

} // namespace Corvane::JuceCorvaneLib
