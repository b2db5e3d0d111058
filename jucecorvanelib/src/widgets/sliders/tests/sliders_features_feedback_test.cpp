// The feedback display on sliders built by the real builder road: the data layout of a data
// feedback parameter and its history, the range statistics, hiding (which forgets), the
// assignment, what is drawn (a disabled slider shows its own value; nothing before the first
// value), the colour slot's refusal and the layout errors.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithFeedback.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

const juce::Colour kGreen(0xFF00FF00u);

/// The first and last columns (as fractions of the width) holding a pixel that `matches`; none
/// when no pixel does.
std::optional<std::pair<float, float>> ColumnsWhere(const juce::Image& image,
                                                    const std::function<bool(juce::Colour)>& matches)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
        {
            if (matches(image.getPixelAt(x, y)))
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    if (first < 0)
    {
        return std::nullopt;
    }
    const float w = static_cast<float>(image.getWidth());
    return std::make_pair(static_cast<float>(first) / w, static_cast<float>(last + 1) / w);
}

class FeedbackFeature : public test::SliderFeatureFixture
{
protected:
    /// A horizontal bar of 200 x 20 with its feedback in parameter 206 (`dataSize` bytes of data,
    /// or a normal parameter for 0) drawn in green; `extra` goes into the element.
    std::string Feedback(const std::string& extra, int dataSize = 16, const std::string& children = "")
    {
        return Build(R"(<softbar title="s" param="200" type="feedback" horizontal="1" w="200" h="20" )"
                     R"(feedback-color="ff00ff00" marker-size="6" )" +
                         extra + R"(><multiple_params param="206" title="feedback"/>)" + children +
                         "</softbar>",
                     [&](WidgetTestBuilder& builder)
                     {
                         if (dataSize > 0)
                             builder.mParameters.mDataSizes[206] = dataSize;
                     });
    }
    WithFeedback& Feature() { return FeatureOf<WithFeedback>(); }
    void PushFloats(const std::vector<float>& values)
    {
        std::vector<std::uint8_t>& data = Param(206).mData;
        data.assign(values.size() * sizeof(float), 0);
        std::memcpy(data.data(), values.data(), data.size());
        Slider().UpdateViewFromModel(206);
    }
    std::vector<float> History() { return {Feature().mHistory.begin(), Feature().mHistory.end()}; }

    /// The first and last columns (as fractions of the width) holding the exact green; none without it.
    std::optional<std::pair<float, float>> GreenColumns()
    {
        return ColumnsWhere(Paint(), [](juce::Colour pixel) { return pixel == kGreen; });
    }
};

TEST_F(FeedbackFeature, FloatDataAtAnOffsetFillsTheHistoryThreeValuesAtATime)
{
    ASSERT_EQ(Feedback(R"(feedback-data-offset="4")"), "");
    EXPECT_EQ(Feature().mDataSize, 12u);
    EXPECT_EQ(Feature().mHistorySize, 12u);
    PushFloats({0.9f, 0.1f, 0.2f, 0.3f});
    EXPECT_EQ(History(), (std::vector<float>{0.1f, 0.2f, 0.3f}))
        << "the bytes before the offset are not values";
    for (int i = 0; i < 3; ++i)
        PushFloats({0.0f, 0.4f, 0.5f, 0.6f});
    EXPECT_EQ(History().size(), 12u);
    PushFloats({0.0f, 0.7f, 0.8f, 0.9f});
    const std::vector<float> history = History();
    ASSERT_EQ(history.size(), 12u) << "at most the history size";
    EXPECT_EQ(history.front(), 0.4f) << "the oldest three went";
    EXPECT_EQ(history.back(), 0.9f);

    // Byte data: each byte b is b / 255.
    ASSERT_EQ(Feedback(R"(feedback-data-type="byte" feedback-history-size="2")", 2), "");
    Param(206).mData = {255, 51};
    Slider().UpdateViewFromModel(206);
    EXPECT_EQ(History(), (std::vector<float>{1.0f, 0.2f}));

    // One update with more values than the history holds keeps only the newest of them, so the
    // ages stay inside the window.
    ASSERT_EQ(Feedback(R"(feedback-history-size="3")"), "");
    PushFloats({0.9f, 0.3f, 0.4f, 0.2f});
    EXPECT_EQ(History(), (std::vector<float>{0.3f, 0.4f, 0.2f}));
    EXPECT_FLOAT_EQ(Feature().mRecord.mLow, 0.2f);
    EXPECT_FLOAT_EQ(Feature().mRecord.mHigh, 0.4f);
    for (const float age : {Feature().mRecord.mLowAge, Feature().mRecord.mHighAge})
    {
        EXPECT_GE(age, 0.0f);
        EXPECT_LE(age, 1.0f);
    }
}

// Without a history the feedback is a marker: a change keeps the new value and repaints only the
// range between the old and the new marker.
TEST_F(FeedbackFeature, WithoutHistoryAChangeRepaintsFromTheOldToTheNewMarker)
{
    ASSERT_EQ(Feedback(R"(feedback-history-size="0")", 0), "");
    ISlider& slider = Slider();
    slider.setVisible(true);
    auto* spy = new DeclarativeUI::RepaintCounter;
    slider.setCachedComponentImage(spy); // owned by the component
    SetValue(206, 0.2f);
    ASSERT_FLOAT_EQ(Feature().mRecord.mValue, 0.2f);
    spy->areas.clear();
    SetValue(206, 0.6f);
    EXPECT_FLOAT_EQ(Feature().mRecord.mValue, 0.6f);
    const std::vector<juce::Rectangle<int>> repainted = spy->areas;
    spy->areas.clear();
    slider.RepaintRange(0.2f, 0.6f);
    ASSERT_FALSE(spy->areas.empty());
    EXPECT_EQ(repainted, spy->areas);
    spy->areas.clear();
    SetValue(206, 0.6f);
    EXPECT_TRUE(spy->areas.empty()) << "no change, no repaint";
}

// The slider's "reverse" and the feedback's own each turn the value round: in the marker without
// a history, in the history of a normal parameter and in the "assigned" test.
TEST_F(FeedbackFeature, TheSlidersReverseTurnsTheFeedbackRound)
{
    struct Case
    {
        const char* attributes;
        float marker;   ///< shown for 0.2 without a history
        float history;  ///< kept for 0.2 with a history
        bool assigned;  ///< for an assigned parameter of 0.2
    };
    for (const Case& c : {
             Case{"", 0.2f, 0.2f, false},
             Case{R"(reverse="1")", 0.8f, 0.8f, true},
             Case{R"(feedback-reverse="1")", 0.8f, 0.2f, false},
             Case{R"(reverse="1" feedback-reverse="1")", 0.2f, 0.8f, true},
         })
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(Feedback(std::string(R"(feedback-history-size="0" )") + c.attributes, 0), "");
        SetValue(206, 0.2f);
        EXPECT_FLOAT_EQ(Feature().mRecord.mValue, c.marker);

        ASSERT_EQ(Feedback(std::string(R"(feedback-history-size="4" )") + c.attributes, 0), "");
        SetValue(206, 0.2f);
        EXPECT_EQ(History(), (std::vector<float>{c.history}));

        ASSERT_EQ(Feedback(c.attributes, 0, R"(<multiple_params param="207" title="assigned"/>)"), "");
        SetValue(207, 1.0f); // the other state first, so 0.2 is a change either way
        SetValue(207, 0.2f);
        EXPECT_EQ(Feature().mVisible, c.assigned);
    }
}

TEST_F(FeedbackFeature, TheRecordGivesRangeAgesAndSmoothedValue)
{
    struct Case
    {
        const char* attributes;
        std::vector<float> values;
        FeedbackRecord record; // low, high, value, lowAge, highAge
    };
    const std::vector<Case> cases = {
        // One value: nothing is scanned.
        {R"(feedback-history-size="4")", {0.3f}, {1.0f, 0.0f, 0.3f, 1.0f, 1.0f}},
        // Four values of four: the oldest is not examined; ages place the extremes (1 = newest).
        {R"(feedback-history-size="4")", {0.05f, 0.6f, 0.2f, 0.4f}, {0.2f, 0.6f, 0.3125f, 0.75f, 0.5f}},
        // Reversed: low = 1 - min and high = 1 - max, not swapped.
        {R"(feedback-history-size="4" feedback-reverse="1")",
         {0.05f, 0.6f, 0.2f, 0.4f},
         {0.8f, 0.4f, 0.6875f, 0.75f, 0.5f}},
        // A smoothing window: the newest two; one beyond the count: all of them.
        {R"(feedback-history-size="4" feedback-smooth-window="2")",
         {0.05f, 0.6f, 0.2f, 0.4f},
         {0.2f, 0.6f, 0.3f, 0.75f, 0.5f}},
        {R"(feedback-history-size="4" feedback-smooth-window="9")",
         {0.2f, 0.4f},
         {0.4f, 0.4f, 0.3f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Feedback(c.attributes, 0), "") << c.attributes;
        for (const float v : c.values)
            SetValue(206, v);
        const FeedbackRecord& r = Feature().mRecord;
        const std::string context = std::string(c.attributes) + " over " + std::to_string(c.values.size());
        EXPECT_NEAR(r.mLow, c.record.mLow, 1e-6) << context;
        EXPECT_NEAR(r.mHigh, c.record.mHigh, 1e-6) << context;
        EXPECT_NEAR(r.mValue, c.record.mValue, 1e-6) << context;
        EXPECT_NEAR(r.mLowAge, c.record.mLowAge, 1e-6) << context;
        EXPECT_NEAR(r.mHighAge, c.record.mHighAge, 1e-6) << context;
    }
}

TEST_F(FeedbackFeature, HidingForgetsAndTheMainSpanHidesWhileShown)
{
    ASSERT_EQ(Feedback(R"(feedback-history-size="4" feedback-hide-main-param="1")", 0), "");
    ISlider& slider = Slider();
    SetValue(206, 0.2f);
    SetValue(206, 0.4f);
    ASSERT_EQ(History().size(), 2u);
    ASSERT_TRUE(CallSlot<void(int)>(slider, "ShowHideFeedback", 0));
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(Feature().mRecord.mValue, WithFeedback::kNothingYet);
    EXPECT_EQ(slider.GetDisplayMode(), 0) << "the slider's own span shows again";
    SetValue(206, 0.6f);
    EXPECT_TRUE(History().empty()) << "a hidden display keeps no history";
    EXPECT_FALSE(GreenColumns());

    ASSERT_TRUE(CallSlot<void(int)>(slider, "HideShowFeedback", 0));
    EXPECT_EQ(slider.GetDisplayMode(), 2) << "shown: the slider's own span hides";
    SetValue(206, 0.8f);
    EXPECT_EQ(History(), (std::vector<float>{0.8f})) << "a new history";

    // The "assigned" parameter switches the display (and here the whole slider).
    ASSERT_EQ(Feedback(R"(hide-slider-if-not-assigned="1")", 0,
                       R"(<multiple_params param="207" title="assigned"/>)"),
              "");
    SetValue(207, 0.0f);
    EXPECT_FALSE(Feature().mVisible);
    EXPECT_FALSE(Slider().isVisible());
    SetValue(207, 1.0f);
    EXPECT_TRUE(Feature().mVisible);
    EXPECT_TRUE(Slider().isVisible());
}

TEST_F(FeedbackFeature, WhatIsDrawn)
{
    // No history: a marker at the feedback value.
    ASSERT_EQ(Feedback("", 0), "");
    SetValue(200, 0.2f);
    SetValue(206, 0.75f);
    std::optional<std::pair<float, float>> columns = GreenColumns();
    ASSERT_TRUE(columns);
    EXPECT_NEAR((columns->first + columns->second) / 2.0f, 0.75f, 0.03f);
    // Disabled: the slider's own value in the feedback colour.
    Slider().setEnabled(false);
    columns = GreenColumns();
    ASSERT_TRUE(columns);
    EXPECT_NEAR((columns->first + columns->second) / 2.0f, 0.2f, 0.03f);

    // A span from the origin to the smoothed value.
    ASSERT_EQ(Feedback(R"(feedback-history-size="3" feedback-display-span="1")", 0), "");
    SetValue(206, 0.4f);
    SetValue(206, 0.6f);
    columns = GreenColumns();
    ASSERT_TRUE(columns);
    EXPECT_NEAR(columns->first, 0.0f, 0.02f);
    EXPECT_NEAR(columns->second, 0.5f, 0.03f);

    // Before the first update a history draws what the data holds last, and nothing when the
    // feedback holds no value to read.
    ASSERT_EQ(Feedback(R"(feedback-history-size="4")", 8), "");
    const std::vector<float> stored = {0.1f, 0.9f};
    std::memcpy(Param(206).mData.data(), stored.data(), 8);
    columns = GreenColumns();
    ASSERT_TRUE(columns);
    EXPECT_NEAR((columns->first + columns->second) / 2.0f, 0.9f, 0.03f);
    ASSERT_EQ(Feedback(R"(feedback-history-size="4")", 0), "");
    Param(206).mValue = 0.5f;
    EXPECT_FALSE(GreenColumns()) << "a normal parameter before its first update";
    ASSERT_EQ(Feedback(R"(feedback-history-size="4" feedback-data-size="0" feedback-data-offset="2")", 2),
              "");
    EXPECT_FALSE(GreenColumns()) << "no whole value in the data";
}

/// The first and last columns (as fractions of the width) holding any shade of the feedback green.
std::optional<std::pair<float, float>> GreenishColumns(const juce::Image& image)
{
    return ColumnsWhere(image, [](juce::Colour pixel) {
        return pixel.getAlpha() > 0 && pixel.getGreen() > 0 && pixel.getRed() == 0 && pixel.getBlue() == 0;
    });
}

// The history 0.9, 0.2, 0.8, 0.5 publishes the range 0.2 .. 0.8 (the oldest is not scanned) and
// the value 0.6: a range, or a span from the origin, to the value or with the smooth span to the
// high end.
TEST_F(FeedbackFeature, AHistoryDrawsItsRangeOrASpanFromTheOrigin)
{
    struct Case
    {
        const char* attributes;
        float first;
        float last;
    };
    for (const Case& c : {
             Case{"", 0.2f, 0.8f},
             Case{R"(feedback-display-span="1")", 0.0f, 0.6f},
             Case{R"(feedback-display-span="1" feedback-smooth-span="1")", 0.0f, 0.8f},
             Case{R"(feedback-display-span="1" bipolar="1")", 0.5f, 0.6f},
         })
    {
        ASSERT_EQ(Feedback(std::string(R"(feedback-history-size="4" bg-color="00000000" fg-color="00000000" )") +
                               c.attributes,
                           0),
                  "")
            << c.attributes;
        SetValue(200, 0.0f);
        for (const float value : {0.9f, 0.2f, 0.8f, 0.5f})
            SetValue(206, value);
        ASSERT_FLOAT_EQ(Feature().mRecord.mValue, 0.6f) << c.attributes;
        const std::optional<std::pair<float, float>> columns = GreenishColumns(Paint());
        ASSERT_TRUE(columns) << c.attributes;
        EXPECT_NEAR(columns->first, c.first, 0.02f) << c.attributes;
        EXPECT_NEAR(columns->second, c.last, 0.02f) << c.attributes;
    }
}

TEST_F(FeedbackFeature, TheColourSlotKeepsTheColourOnABadText)
{
    ASSERT_EQ(Feedback("", 0), "");
    LogCapture log({"gui"});
    ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), "SetFeedbackColor", std::string("zz12")));
    EXPECT_EQ(Feature().mColour, kGreen);
    EXPECT_TRUE(log.Contains("SetFeedbackColor: not a hexadecimal colour: 'zz12'"));
    ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), "SetFeedbackColor", std::string("ff0000ff")));
    EXPECT_EQ(Feature().mColour, juce::Colour(0xFF0000FFu));
}

TEST_F(FeedbackFeature, LayoutErrors)
{
    const std::string at = "(jucecorvanelib/src/widgets/sliders/features/WithFeedback:";
    struct Case
    {
        const char* attributes;
        std::string error;
    };
    for (const Case& c : {
             Case{R"(feedback-data-type="short")", "s: feedback-data-type unknown: short" + at + "26)"},
             Case{R"(feedback-data-size="6")",
                  "s: feedback-data-size must be a multiple of 4 for float data-type. Got 6 bytes." + at +
                      "55)"},
             Case{R"(feedback-data-offset="8" feedback-data-size="12")",
                  "s: bad data size. Param has size 16, feedback-data-offset is 8, feedback-data-size is "
                  "12(total: 20)." +
                      at + "101)"},
             // The total is the true sum, also past the 64-bit range.
             Case{R"(feedback-data-offset="18446744073709547520" feedback-data-size="8192")",
                  "s: bad data size. Param has size 16, feedback-data-offset is 18446744073709547520, "
                  "feedback-data-size is 8192(total: 18446744073709555712)." +
                      at + "101)"},
         })
    {
        EXPECT_NE(Feedback(c.attributes), "") << c.attributes;
        EXPECT_EQ(mBuilder->GetLastErrorMessage(), c.error) << c.attributes;
    }
    EXPECT_EQ(Feedback(R"(feedback-data-type="byte" feedback-data-size="6")"), "")
        << "bytes need no multiple of 4";
}

} // namespace
