#pragma once

// What the image-drawn meters share: the bar image or frame strip under "fg-image", the peak
// image or segmented peak strip under "peak-image", and the drawing of bar and peak from them.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// One image of a segmented peak strip; offset and size are fractions of the meter's length.
struct VuPeakSegment
{
    juce::Image mImage;
    float mOffset = 0.0f;
    float mSize = 0.0f;
};

/// The images of an image-drawn meter and where its peak is drawn.
struct VuMeterImages
{
    std::int32_t mImageCount = 0;
    std::vector<VuPeakSegment> mPeakSegments;

    /// Loads the images into the meter's "fg-image" and "peak-image" keys. An empty peak name is
    /// derived from the fg name: with a strip "meter.png" of n frames "meter<n>.png", else the
    /// fg name. Missing images and a strip shorter than `imageCount` throw CException naming
    /// the meter.
    void Load(DeclarativeUI::SmartComponent& meter, const std::string& fgName, std::int32_t imageCount,
              std::string peakName, int overlap, bool vertical);

    /// The frame (from 1) of a strip meter showing `value`, within the strip.
    int FrameOf(float value) const noexcept;
    /// The peak segment (from -1) of a strip meter showing the peak `peak`.
    int PeakSegmentOf(float peak) const noexcept;

    /// The bar's rectangle for the clamped value: the whole meter for a strip, else the lit part.
    juce::Rectangle<int> BarBounds(const juce::Component& meter, float value, bool vertical, bool invert) const;
    /// The bar's image: the frame of the strip, or the single image; invalid when missing.
    juce::Image BarImage(const DeclarativeUI::SmartComponent& meter, int currentFrame) const;
    /// Draws the part of `image` that matches `bar` (in the meter's pixels) into `bar`.
    static void DrawImagePart(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bar,
                              juce::Rectangle<int> meterBounds, bool atLeastOnePixel);
    /// The peak of the clamped peak `peak`, drawn when it is above `value`: a segment image, or
    /// the cursor cut out of the peak image; `peakFill` fills a cursor without a peak image
    /// (transparent: nothing).
    void DrawPeak(juce::Graphics& g, const DeclarativeUI::SmartComponent& meter, float peak, float value,
                  bool vertical, float peakCursorFraction, int currentFrame, int peakSegmentIndex,
                  juce::Colour peakFill) const;
};

} // namespace Corvane::JuceCorvaneLib
