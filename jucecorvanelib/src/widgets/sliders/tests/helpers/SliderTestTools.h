#pragma once

// A bare slider over recording parameter controllers, for the slider base's tests, with the
// drag state and the hooks that views and features would otherwise answer made reachable.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

using DeclarativeUI::MouseOn;
using DeclarativeUI::RecordingController;
using DeclarativeUI::RecordingGenerator;

/// ISlider with its protected state reachable and two hooks a test may answer.
class TestSlider : public ISlider
{
public:
    using ISlider::ISlider;
    using ISlider::GetReleaseTarget;
    using ISlider::mDragParamId;
    using ISlider::mDragStartValue;
    using ISlider::mIncremental;
    using ISlider::mPrecisionResidue;
    using ISlider::mHoverTimer;
    using ISlider::mResetTimer;
    using ISlider::mWheelDragPosition;

    float GetDragSensitivity(const juce::MouseEvent& event, std::int32_t paramId) override
    {
        return mSensitivityAnswer ? *mSensitivityAnswer : ISlider::GetDragSensitivity(event, paramId);
    }
    bool HandleMouseEvent(int type, const juce::MouseEvent& event, std::int32_t& paramId) override
    {
        mEvents.push_back(type);
        return mClaim ? mClaim(type, paramId) : ISlider::HandleMouseEvent(type, event, paramId);
    }
    bool HandleMouseWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel,
                          std::int32_t& paramId) override
    {
        return mClaimWheel || ISlider::HandleMouseWheel(event, wheel, paramId);
    }
    void DrawMarker(juce::Graphics&, float value, juce::Colour, juce::Colour, std::int32_t paramId) override
    {
        mMarkers.emplace_back(value, paramId);
    }
    AdjustedValue AdjustValue(float value, float delta, std::int32_t paramId) override
    {
        return mAdjust ? mAdjust(value, delta, paramId) : ISlider::AdjustValue(value, delta, paramId);
    }

    std::optional<float> mSensitivityAnswer;
    std::function<bool(int type, std::int32_t& paramId)> mClaim;
    std::vector<int> mEvents;
    bool mClaimWheel = false;
    std::vector<std::pair<float, std::int32_t>> mMarkers; // value, parameter id
    std::function<AdjustedValue(float value, float delta, std::int32_t paramId)> mAdjust; ///< a feature's snap
};

/// The message thread's set-up, a generator and one slider at a time.
class SliderFixture : public ::testing::Test
{
protected:
    /// A slider of `width` x `height` over the parameters `ids`; the first starts at `value`.
    TestSlider& Make(ISliderAttribute settings, const std::vector<std::int32_t>& ids = {7}, float value = 0.0f,
                     int width = 200, int height = 200)
    {
        settings.mUnboundedDrag = false; // no cursor to warp without a display
        mSlider.reset();
        mValue = value;
        mSlider = std::make_unique<TestSlider>("slider", settings, &mGenerator, ids);
        Controller().mValue = value;
        mSlider->setBounds(0, 0, width, height);
        mGenerator.mJournal.clear();
        return *mSlider;
    }
    RecordingController& Controller(int index = 0)
    {
        return static_cast<RecordingController&>(mSlider->GetParameterControllerAt(index));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> journal;
        journal.swap(mGenerator.mJournal);
        return journal;
    }
    juce::MouseEvent At(float x, float y, float downX, float downY,
                        juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return MouseOn(*mSlider, {x, y}, {downX, downY}, mods);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    RecordingGenerator mGenerator;
    std::unique_ptr<TestSlider> mSlider;
    float mValue = 0.0f;
};

} // namespace Corvane::JuceCorvaneLib::test
