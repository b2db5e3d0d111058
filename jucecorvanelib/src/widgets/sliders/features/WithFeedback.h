#pragma once

// A second, read-only value over the slider: the live value the sound processor reports in the
// parameter titled "feedback" (a normal parameter, or a data parameter of float or byte values).
// It is drawn as a marker, as a span from the slider's origin or, with a history, as the range
// of the recent values with a smoothed value. An optional "assigned" parameter switches the
// display (and, when asked, the whole slider) on and off.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithFeedback : public SliderFeature
{
public:
    enum DataType : int
    {
        kFloatData = 0,
        kByteData = 1
    };
    /// The record's fields before anything was computed.
    static constexpr float kNothingYet = -1.0f;

    static void DescribeAttributes(AttributesDescription& description);
    /// Reads the attributes, binds "feedback" and "assigned", checks the data layout against the
    /// feedback data and registers "ShowHideFeedback", "HideShowFeedback", "SetFeedbackColor".
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// Follows the feedback value (into the history when it keeps one) and the assignment.
    void UpdateViewFromModel(std::int32_t paramId);
    void Draw(juce::Graphics& g);
    /// Shows or hides the feedback; hiding forgets the history.
    void SetFeedbackVisible(bool show);

    /// The range statistics of the history as it stands.
    FeedbackRecord ComputeRecord() const;
    /// -1 when no "feedback" title was given.
    std::int32_t GetFeedbackId();
    /// Empties the history and marks the record as not computed.
    void ForgetHistory();

    bool mReverse = false;
    bool mHideMainParam = false;
    std::uint32_t mSmoothWindow = 0;
    bool mOverModulation = false;
    int mDataType = kFloatData;
    std::uint64_t mDataOffset = 0;
    /// The byte offset actually read; the modulation display moves it per destination.
    std::uint64_t mEffectiveOffset = 0;
    std::uint64_t mDataSize = 0;
    std::uint64_t mHistorySize = 0;
    juce::Colour mColour{0xFFFF0000u};
    bool mHideSliderIfNotAssigned = false;
    bool mVisible = true;
    bool mDisplaySpan = false;
    bool mSmoothSpan = false;
    int mFeedbackIndex = -1;
    int mAssignedIndex = -1;
    FeedbackRecord mRecord;
    std::deque<float> mHistory;
    bool mUseAssignParamAsData = false;
    /// The byte of the "assigned" data that is tested; the modulation display sets it.
    std::uint64_t mAssignedByteIndex = 0;

protected:
    /// The bytes of the feedback data that hold the values: the configured window when it fits
    /// the data, else the whole data.
    std::span<const std::uint8_t> ValueBytes();
    /// One value drawn as a marker or as a span from the origin.
    void DrawOneValue(juce::Graphics& g, float value);
    /// The newest value held in the feedback data itself; none when the data holds no value
    /// (or the feedback is not data at all).
    std::optional<float> LastDataValue();
    /// A normal feedback parameter's value as shown.
    float ShownFeedbackValue();
    /// 0.5 on a bipolar view, else 0.
    float SpanOrigin();

private:
    void UpdateFeedback();
    void UpdateAssigned();
    void RegisterSlots();
    /// a + b in decimal, also where the sum does not fit in 64 bits.
    static std::string TotalText(std::uint64_t a, std::uint64_t b);
};

} // namespace Corvane::JuceCorvaneLib
