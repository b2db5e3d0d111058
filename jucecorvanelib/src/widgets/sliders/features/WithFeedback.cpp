#include "jucecorvanelib/src/widgets/sliders/features/WithFeedback.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cstring>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/widgets/sliders/features/WithFeedback";
constexpr int kWithFeedbackLineFloatDataSize = 55;
constexpr juce::uint32 kNoOverlay = 0x00FFFFFFu;

int ParseDataType(std::string_view text, const std::string& name)
{
    if (text == "float")
        return WithFeedback::kFloatData;
    if (text == "byte")
        return WithFeedback::kByteData;
    throw CException(name + ": feedback-data-type unknown: " + std::string(text), kLocation, __LINE__);
}

float FloatAt(std::span<const std::uint8_t> bytes, std::size_t index)
{
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + index * sizeof(float), sizeof(float));
    return value;
}
} // namespace

void WithFeedback::DescribeAttributes(AttributesDescription& d)
{
    using SliderFeatures::AddFeatureMember;
    AddFeatureMember(d, "feedback-hide-main-param", AttributeValue(false), &WithFeedback::mHideMainParam);
    AddFeatureMember(d, "feedback-color", AttributeValue(juce::Colour(0xFFFF0000u)), &WithFeedback::mColour);
    AddFeatureMember(d, "feedback-reverse", AttributeValue(false), &WithFeedback::mReverse);
    AddFeatureMember(d, "feedback-display-span", AttributeValue(false), &WithFeedback::mDisplaySpan);
    AddFeatureMember(d, "feedback-history-size", AttributeValue(std::uint64_t{0}),
                     &WithFeedback::mHistorySize);
    AddFeatureMember(d, "feedback-smooth-window", AttributeValue(std::uint32_t{0}),
                     &WithFeedback::mSmoothWindow);
    AddFeatureMember(d, "feedback-data-type", AttributeValue(0), &WithFeedback::mDataType);
    AddWordParser(d, "feedback-data-type",
                  [](std::string_view text, const std::string& context)
                  { return static_cast<std::int32_t>(ParseDataType(text, context)); });
    AddFeatureMember(d, "feedback-data-offset", AttributeValue(std::uint64_t{0}), &WithFeedback::mDataOffset);
    AddFeatureMember(d, "feedback-data-size", AttributeValue(std::uint64_t{0}), &WithFeedback::mDataSize);
    AddFeatureMember(d, "feedback-over-modulation", AttributeValue(false), &WithFeedback::mOverModulation);
    AddFeatureMember(d, "use-assign-param-as-data", AttributeValue(false),
                     &WithFeedback::mUseAssignParamAsData);
    AddFeatureMember(d, "hide-slider-if-not-assigned", AttributeValue(false),
                     &WithFeedback::mHideSliderIfNotAssigned);
}

void WithFeedback::InitFromXml(const XmlNode* element, const std::string& name,
                               DeclarativeUI::SShared& shared,
                               DeclarativeUI::ParametersAttributes& parameters)
{
    const SliderFeatures::FeatureXml xml(element, shared);
    mColour = xml.Colour("feedback-color", mColour);
    mOverModulation = xml.Bool("feedback-over-modulation", mOverModulation);
    mReverse = xml.Bool("feedback-reverse", mReverse);
    mHideMainParam = xml.Bool("feedback-hide-main-param", mHideMainParam);
    mDisplaySpan = xml.Bool("feedback-display-span", mDisplaySpan);
    mSmoothSpan = xml.Bool("feedback-smooth-span", mSmoothSpan);
    mFeedbackIndex = SliderFeatures::TitlePosition(parameters, "feedback");
    mAssignedIndex = SliderFeatures::TitlePosition(parameters, "assigned");

    mSmoothWindow = xml.UInt("feedback-smooth-window", 0);
    mDataType = ParseDataType(xml.Text("feedback-data-type", "float"), name);
    mDataOffset = xml.UInt64("feedback-data-offset", 0);
    mEffectiveOffset = mDataOffset;
    mDataSize = xml.UInt64("feedback-data-size", 0);
    mUseAssignParamAsData = xml.Bool("use-assign-param-as-data", mUseAssignParamAsData);
    mHideSliderIfNotAssigned = xml.Bool("hide-slider-if-not-assigned", mHideSliderIfNotAssigned);
    if (mDataType == kFloatData && mDataSize % sizeof(float) != 0)
        throw CException(name + ": feedback-data-size must be a multiple of 4 for float data-type. Got " +
                             std::to_string(mDataSize) + " bytes.",
                         kLocation, kWithFeedbackLineFloatDataSize);
    mHistorySize = xml.UInt64("feedback-history-size", 0);

    if (mFeedbackIndex != -1)
    {
        const DeclarativeUI::IParameterController& feedback =
            GetSlider().GetParameterControllerAt(mFeedbackIndex);
        if (feedback.IsData())
        {
            const std::uint64_t n = feedback.GetDataView().size();
            // Compared without the sum, which could wrap for huge offsets.
            if (mEffectiveOffset > n || mDataSize > n - mEffectiveOffset)
                throw CException(name + ": bad data size. Param has size " + std::to_string(n) +
                                     ", feedback-data-offset is " + std::to_string(mEffectiveOffset) +
                                     ", feedback-data-size is " + std::to_string(mDataSize) +
                                     "(total: " + TotalText(mEffectiveOffset, mDataSize) + ").",
                                 kLocation, __LINE__);
            if (mHistorySize == 0)
                mHistorySize = n - mEffectiveOffset;
            if (mDataSize == 0)
                mDataSize = n - mEffectiveOffset;
        }
    }
    mRecord.mLow = mRecord.mHigh = mRecord.mValue = kNothingYet;
    RegisterSlots();
}

void WithFeedback::RegisterSlots()
{
    ISlider& slider = GetSlider();
    slider.RegisterSlot<void(int)>("ShowHideFeedback",
                                   [this](int on)
                                   {
                                       SetFeedbackVisible(on > 0);
                                       GetSlider().repaint();
                                   });
    slider.RegisterSlot<void(int)>("HideShowFeedback",
                                   [this](int on)
                                   {
                                       SetFeedbackVisible(on <= 0);
                                       GetSlider().repaint();
                                   });
    slider.RegisterSlot<void(const std::string&)>("SetFeedbackColor",
                                                  [this](const std::string& text)
                                                  {
                                                      const std::optional<juce::Colour> colour =
                                                          SliderFeatures::ParseSlotColour(text,
                                                                                          "SetFeedbackColor");
                                                      if (!colour || *colour == mColour)
                                                          return;
                                                      mColour = *colour;
                                                      GetSlider().repaint();
                                                  });
}

std::int32_t WithFeedback::GetFeedbackId()
{
    return mFeedbackIndex == -1 ? -1 : GetSlider().GetParamIdFromIdx(mFeedbackIndex);
}

std::span<const std::uint8_t> WithFeedback::ValueBytes()
{
    const std::span<const std::uint8_t> data =
        GetSlider().GetParameterControllerAt(mFeedbackIndex).GetDataView();
    if (mEffectiveOffset <= data.size() && mDataSize <= data.size() - mEffectiveOffset)
        return data.subspan(mEffectiveOffset, mDataSize);
    return data;
}

void WithFeedback::UpdateViewFromModel(std::int32_t paramId)
{
    if (mFeedbackIndex != -1 && paramId == GetFeedbackId())
        UpdateFeedback();
    if (mAssignedIndex != -1 && paramId == GetSlider().GetParamIdFromIdx(mAssignedIndex))
        UpdateAssigned();
}

void WithFeedback::UpdateFeedback()
{
    ISlider& slider = GetSlider();
    const DeclarativeUI::IParameterController& feedback = slider.GetParameterControllerAt(mFeedbackIndex);
    if (mHistorySize == 0)
    {
        const float value = ShownFeedbackValue();
        if (value != mRecord.mValue)
        {
            slider.RepaintRange(mRecord.mValue, value);
            mRecord.mValue = value;
        }
        return;
    }
    if (!mVisible)
        return;
    if (feedback.IsData())
    {
        const std::span<const std::uint8_t> bytes = ValueBytes();
        const bool floats = mDataType == kFloatData;
        const std::size_t k = floats ? bytes.size() / sizeof(float) : bytes.size();
        const std::size_t kept =
            static_cast<std::size_t>(std::min<std::uint64_t>(mHistorySize, mHistory.size() + k));
        while (!mHistory.empty() && mHistory.size() + k > kept)
            mHistory.pop_front();
        // More new values than the history holds: only the newest of them stay.
        for (std::size_t i = k > mHistorySize ? k - static_cast<std::size_t>(mHistorySize) : 0; i < k; ++i)
            mHistory.push_back(floats ? FloatAt(bytes, i) : static_cast<float>(bytes[i]) / 255.0f);
    }
    else
    {
        if (mHistory.size() >= mHistorySize)
            mHistory.pop_front();
        const float value = feedback.GetNormalizedValue();
        mHistory.push_back(slider.mReverse ? 1.0f - value : value);
    }
    const FeedbackRecord next = ComputeRecord();
    if (next == mRecord)
        return;
    const FeedbackRecord previous = mRecord;
    mRecord = next;
    slider.RepaintFeedback(previous, next);
}

FeedbackRecord WithFeedback::ComputeRecord() const
{
    FeedbackRecord record;
    const std::size_t c = mHistory.size();
    if (c == 0)
        return record;
    record.mLow = 1.0f;
    record.mHigh = 0.0f;
    std::size_t lowIndex = 0;
    std::size_t highIndex = 0;
    // Newest first, so on equal values the newer one stays; the oldest value is not examined.
    for (std::size_t i = c - 1; i >= 1; --i)
    {
        const float v = mHistory[i];
        if (v < record.mLow)
        {
            record.mLow = v;
            lowIndex = i;
        }
        if (v > record.mHigh)
        {
            record.mHigh = v;
            highIndex = i;
        }
    }
    const double size = static_cast<double>(mHistorySize);
    const double missing = size - static_cast<double>(c);
    record.mLowAge = static_cast<float>((missing + 1.0 + static_cast<double>(lowIndex)) / size);
    record.mHighAge = static_cast<float>((missing + 1.0 + static_cast<double>(highIndex)) / size);
    const std::size_t window = (mSmoothWindow != 0 && c >= mSmoothWindow) ? mSmoothWindow : c;
    double sum = 0.0;
    for (std::size_t i = c - window; i < c; ++i)
        sum += mHistory[i];
    record.mValue = static_cast<float>(sum / static_cast<double>(window));
    if (mReverse)
    {
        record.mLow = 1.0f - record.mLow;
        record.mHigh = 1.0f - record.mHigh;
        record.mValue = 1.0f - record.mValue;
    }
    return record;
}

void WithFeedback::UpdateAssigned()
{
    ISlider& slider = GetSlider();
    const DeclarativeUI::IParameterController& assignedParam =
        slider.GetParameterControllerAt(mAssignedIndex);
    bool assigned = false;
    if (mUseAssignParamAsData)
    {
        const std::span<const std::uint8_t> data = assignedParam.GetDataView();
        // A byte beyond the data (a destination index the data does not cover) is not assigned.
        assigned = mAssignedByteIndex < data.size() && data[mAssignedByteIndex] != 0;
    }
    else
    {
        const float value = assignedParam.GetNormalizedValue();
        assigned = (slider.mReverse ? 1.0f - value : value) > 0.5f;
    }
    SetFeedbackVisible(assigned);
    if (!mHideSliderIfNotAssigned)
        return;
    if (assigned && !slider.isVisible())
        slider.OpenComponent();
    else if (!assigned && slider.isVisible())
        slider.CloseComponent();
}

float WithFeedback::ShownFeedbackValue()
{
    ISlider& slider = GetSlider();
    const float value = slider.GetParameterControllerAt(mFeedbackIndex).GetNormalizedValue();
    // The slider's reverse and the feedback's own each invert it.
    return slider.mReverse != mReverse ? 1.0f - value : value;
}

float WithFeedback::SpanOrigin()
{
    return GetSlider().IsBipolar() ? 0.5f : 0.0f;
}

void WithFeedback::DrawOneValue(juce::Graphics& g, float value)
{
    ISlider& slider = GetSlider();
    const juce::Colour overlay(kNoOverlay);
    if (mDisplaySpan)
    {
        const float origin = SpanOrigin();
        slider.DrawSpan(g, origin, value - origin, mColour, overlay, false);
    }
    else
        slider.DrawMarker(g, value, mColour, overlay, GetFeedbackId());
}

std::optional<float> WithFeedback::LastDataValue()
{
    if (!GetSlider().GetParameterControllerAt(mFeedbackIndex).IsData())
        return std::nullopt;
    const std::span<const std::uint8_t> bytes = ValueBytes();
    if (mDataType == kFloatData)
    {
        const std::size_t count = bytes.size() / sizeof(float);
        if (count == 0)
            return std::nullopt;
        return FloatAt(bytes, count - 1);
    }
    if (bytes.empty())
        return std::nullopt;
    return static_cast<float>(bytes.back()) / 255.0f;
}

void WithFeedback::Draw(juce::Graphics& g)
{
    if (mFeedbackIndex == -1 || !mVisible)
        return;
    ISlider& slider = GetSlider();
    if (!slider.isEnabled())
    {
        DrawOneValue(g, slider.GetViewValue(slider.GetMainId()));
        return;
    }
    if (mHistorySize == 0)
    {
        DrawOneValue(g, ShownFeedbackValue());
        return;
    }
    if (mRecord.mValue == kNothingYet)
    {
        // Before the first update only the data itself can be shown; with no value in it (or
        // no data at all) there is nothing to show yet.
        const std::optional<float> last = LastDataValue();
        if (last)
            DrawOneValue(g, mReverse ? 1.0f - *last : *last);
        return;
    }
    const juce::Colour overlay(kNoOverlay);
    if (mDisplaySpan)
    {
        const float origin = SpanOrigin();
        if (mSmoothSpan && mRecord.mValue < mRecord.mHigh)
        {
            FeedbackRecord fromOrigin = mRecord;
            fromOrigin.mLow = origin;
            slider.DrawFeedback(g, fromOrigin, mColour, overlay, GetFeedbackId());
        }
        slider.DrawSpan(g, origin, mRecord.mValue - origin, mColour, overlay, false);
        return;
    }
    slider.DrawFeedback(g, mRecord, mColour, overlay, GetFeedbackId());
}

void WithFeedback::ForgetHistory()
{
    mHistory.clear();
    mRecord.mLow = mRecord.mHigh = mRecord.mValue = kNothingYet;
}

void WithFeedback::SetFeedbackVisible(bool show)
{
    if (show == mVisible)
        return;
    mVisible = show;
    if (!show && mHistorySize != 0)
        ForgetHistory();
    ISlider& slider = GetSlider();
    if (mHideMainParam)
        slider.SetDisplayMode(show ? 2 : 0);
    slider.repaint();
}

std::string WithFeedback::TotalText(std::uint64_t a, std::uint64_t b)
{
    unsigned __int128 total = static_cast<unsigned __int128>(a) + b;
    std::string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(total % 10)));
        total /= 10;
    } while (total != 0);
    return digits;
}

} // namespace Corvane::JuceCorvaneLib
