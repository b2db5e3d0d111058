#pragma once

// The level meter drawn from images ("imagevumeter"): one image revealed with the level, or
// one frame of a strip; the peak is cut out of a peak image or is one image of a segmented
// peak strip. Message thread only.

#include "jucecorvanelib/src/widgets/meters/IVuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuMeterImages.h"

namespace Corvane::JuceCorvaneLib
{

class ImageVuMeter : public IVuMeter
{
public:
    using IVuMeter::IVuMeter;

    /// The base attributes, then "image-nb", "fg-image", "peak-image-overlap" and "peak-image";
    /// missing images throw CException. The peak shows whenever it is held.
    void SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    bool NeedsRepaint(float oldValue, float newValue, bool isPeak) override;
    void OnValueChanged() override;
    void OnPeakChanged() override;
    void DrawComponent(juce::Graphics& g) override;

    int GetCurrentFrame() const noexcept { return mCurrentFrame; }
    int GetPeakSegmentIndex() const noexcept { return mPeakSegmentIndex; }
    const VuMeterImages& GetImages() const noexcept { return mImages; }

private:
    VuMeterImages mImages;
    int mCurrentFrame = 1;
    int mPeakSegmentIndex = -1;
};

} // namespace Corvane::JuceCorvaneLib
