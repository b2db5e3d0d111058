#include "jucecorvanelib/src/widgets/meters/ImageVuMeter.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

void ImageVuMeter::SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    IVuMeter::SetAttributes(element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
    // Frames of one strip: each becomes a peak segment, and the count comes from the GUI XML.
    constexpr std::int32_t kMaxFrames = 4096;
    const std::int32_t count =
        XMLUtils::GetAttributeInt("image-nb", element, style, 0, shared.mDoubleConstants, kMaxFrames);
    const std::string fg = shared.GetAttribute("fg-image", element, style, "");
    const int overlap =
        XMLUtils::GetAttributeInt("peak-image-overlap", element, style, 0, shared.mDoubleConstants, kMaxInt);
    const std::string peak = shared.GetAttribute("peak-image", element, style, "");
    mImages.Load(*this, fg, count, peak, overlap, mVertical);
    mShowPeak = mPeakHoldTicks > 0;
}

bool ImageVuMeter::NeedsRepaint(float oldValue, float newValue, bool isPeak)
{
    if (mImages.mImageCount < 2)
        return std::abs(oldValue - newValue) > 1e-5f;
    return isPeak ? mImages.PeakSegmentOf(oldValue) != mImages.PeakSegmentOf(newValue)
                  : mImages.FrameOf(oldValue) != mImages.FrameOf(newValue);
}

void ImageVuMeter::OnValueChanged()
{
    if (mImages.mImageCount >= 2)
        mCurrentFrame = mImages.FrameOf(mValue);
}

void ImageVuMeter::OnPeakChanged()
{
    if (mImages.mImageCount >= 2)
        mPeakSegmentIndex = mImages.PeakSegmentOf(mPeak);
}

void ImageVuMeter::DrawComponent(juce::Graphics& g)
{
    const float v = std::clamp(mValue, 0.0f, 1.0f);
    const juce::Image image = mImages.BarImage(*this, mCurrentFrame);
    if (image.isValid())
    {
        SmartComponent::DrawComponent(g);
        VuMeterImages::DrawImagePart(g, image, mImages.BarBounds(*this, v, mVertical, mInvert), getLocalBounds(),
                                     false);
    }
    if (mShowPeak)
        mImages.DrawPeak(g, *this, std::clamp(mPeak, 0.0f, 1.0f), mValue, mVertical, mPeakCursorFraction,
                         mCurrentFrame, mPeakSegmentIndex, juce::Colours::transparentBlack);
}

} // namespace Corvane::JuceCorvaneLib
