#include "jucecorvanelib/src/widgets/meters/VuMeterImages.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kFgImage = "fg-image";
constexpr const char* kPeakImage = "peak-image";

int Ceil(float value)
{
    return static_cast<int>(std::ceil(value));
}
} // namespace

void VuMeterImages::Load(DeclarativeUI::SmartComponent& meter, const std::string& fgName, std::int32_t imageCount,
                         std::string peakName, int overlap, bool vertical)
{
    const std::string owner = " for vumeter " + meter.getName().toStdString();
    const std::int32_t n = imageCount;
    mImageCount = n;
    if (!fgName.empty())
    {
        // A strip shorter than the count loads: its missing frames simply draw nothing.
        if (n > 1)
        {
            if (!meter.SetAndLoadImagePath(kFgImage, fgName))
            {
                THROW_CEXCEPTION("Can't find image strip " + fgName + owner);
            }
        }
        else if (!meter.SetImagePath(kFgImage, fgName, true))
        {
            THROW_CEXCEPTION("Can't find image " + fgName + owner);
        }
    }
    if (peakName.empty())
    {
        peakName = fgName;
        const std::size_t dot = fgName.rfind('.');
        if (n > 1 && dot != std::string::npos && fgName.find('/', dot) == std::string::npos)
            peakName = fgName.substr(0, dot) + std::to_string(n) + fgName.substr(dot);
        else if (n > 1)
            peakName = fgName + std::to_string(n);
    }
    if (peakName.empty())
        return;
    if (meter.SetImagePath(kPeakImage, peakName, true) && meter.GetImage(kPeakImage).isValid())
    {
        mPeakSegments.clear();
        return;
    }
    meter.RemoveImage(kPeakImage);
    if (n <= 1 || !meter.SetAndLoadImagePath(kPeakImage, peakName))
        THROW_CEXCEPTION("Can't find image " + peakName + owner);

    // The segments, top (or left) first from the highest one, each overlapping the previous.
    mPeakSegments.assign(static_cast<std::size_t>(n - 1), {});
    float position = 0.0f;
    float total = 0.0f;
    for (int j = n - 2; j >= 0; --j)
    {
        VuPeakSegment& segment = mPeakSegments[static_cast<std::size_t>(j)];
        segment.mImage = meter.GetImageFromStrip(kPeakImage, j + 1);
        segment.mSize = segment.mImage.isValid()
                            ? static_cast<float>(vertical ? segment.mImage.getHeight() : segment.mImage.getWidth())
                            : 0.0f;
        segment.mOffset = position;
        position += segment.mSize - (j > 0 ? static_cast<float>(overlap) : 0.0f);
        total = segment.mOffset + segment.mSize;
    }
    // All images missing leaves nothing to lay out (and no length to divide by).
    if (!(total > 0.0f))
    {
        mPeakSegments.clear();
        return;
    }
    for (VuPeakSegment& segment : mPeakSegments)
    {
        segment.mOffset /= total;
        segment.mSize /= total;
    }
}

int VuMeterImages::FrameOf(float value) const noexcept
{
    const int n = mImageCount;
    return std::max(std::min(static_cast<int>(static_cast<float>(n) * value), n - 1), 0) + 1;
}

int VuMeterImages::PeakSegmentOf(float peak) const noexcept
{
    return FrameOf(peak) - 2;
}

juce::Rectangle<int> VuMeterImages::BarBounds(const juce::Component& meter, float value, bool vertical,
                                              bool invert) const
{
    const int w = meter.getWidth();
    const int h = meter.getHeight();
    if (mImageCount >= 2)
        return {0, 0, w, h};
    if (vertical)
    {
        const int lit = static_cast<int>(static_cast<float>(h) * value);
        return {0, invert ? 0 : h - lit, w, lit};
    }
    const int lit = static_cast<int>(static_cast<float>(w) * value);
    return {invert ? w - lit : 0, 0, lit, h};
}

juce::Image VuMeterImages::BarImage(const DeclarativeUI::SmartComponent& meter, int currentFrame) const
{
    return mImageCount >= 2 ? meter.GetImageFromStrip(kFgImage, currentFrame) : meter.GetImage(kFgImage);
}

void VuMeterImages::DrawImagePart(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bar,
                                  juce::Rectangle<int> meterBounds, bool atLeastOnePixel)
{
    const int w = meterBounds.getWidth();
    const int h = meterBounds.getHeight();
    if (!image.isValid() || w <= 0 || h <= 0 || bar.isEmpty())
        return;
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    int sw = bar.getWidth() * iw / w;
    int sh = bar.getHeight() * ih / h;
    if (atLeastOnePixel)
    {
        sw = std::max(sw, 1);
        sh = std::max(sh, 1);
    }
    g.drawImage(image, bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(), bar.getX() * iw / w,
                bar.getY() * ih / h, sw, sh);
}

void VuMeterImages::DrawPeak(juce::Graphics& g, const DeclarativeUI::SmartComponent& meter, float peak, float value,
                             bool vertical, float fraction, int currentFrame, int peakSegmentIndex,
                             juce::Colour peakFill) const
{
    if (!(peak > value))
        return;
    const int w = meter.getWidth();
    const int h = meter.getHeight();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const int n = mImageCount;
    if (!mPeakSegments.empty())
    {
        if (peakSegmentIndex < 0 || peakSegmentIndex >= static_cast<int>(mPeakSegments.size()) ||
            currentFrame >= peakSegmentIndex + 2)
            return;
        const VuPeakSegment& segment = mPeakSegments[static_cast<std::size_t>(peakSegmentIndex)];
        const juce::Rectangle<int> target =
            vertical ? juce::Rectangle<int>(0, static_cast<int>(fh * segment.mOffset), w, Ceil(fh * segment.mSize))
                     : juce::Rectangle<int>(static_cast<int>(fw * segment.mOffset), 0, Ceil(fw * segment.mSize), h);
        if (segment.mImage.isValid())
            g.drawImage(segment.mImage, target.toFloat());
        return;
    }
    juce::Rectangle<int> cursor;
    if (n < 2)
        cursor = vertical ? juce::Rectangle<int>(0, static_cast<int>((1.0f - peak) * fh), w,
                                                 static_cast<int>(fh * fraction))
                          : juce::Rectangle<int>(static_cast<int>(fw * peak - fw * fraction), 0,
                                                 static_cast<int>(fw * fraction), h);
    else if (currentFrame >= peakSegmentIndex + 2)
        return;
    else if (peakSegmentIndex >= 0)
    {
        const float k = static_cast<float>(peakSegmentIndex + 1);
        const float step = 1.0f / static_cast<float>(n - 1);
        cursor = vertical ? juce::Rectangle<int>(0, Ceil((1.0f - k * step) * fh), w, Ceil(fh * step))
                          : juce::Rectangle<int>(Ceil(k * step * fw), 0, Ceil(fw * step), h);
    }
    if (cursor.isEmpty())
        return;
    const juce::Image image = meter.GetImage(kPeakImage);
    if (image.isValid())
        DrawImagePart(g, image, cursor, meter.getLocalBounds(), true);
    else if (!peakFill.isTransparent())
    {
        g.setColour(peakFill);
        g.fillRect(cursor);
    }
}

} // namespace Corvane::JuceCorvaneLib
