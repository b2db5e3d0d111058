#pragma once

// A self-contained two-parameter pin ("xyparameterpin"): the pin itself is dragged inside its
// parent and writes X and Y; it follows its parameters, gliding over "time-ms" when they change
// from elsewhere, and goes back to the defaults on a double-click (on the parent too with
// "reset-from-parent"). Y = 1 is the top. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class XYParameterPin;

/// The 20 ms steps of a pin's glide.
class XYParameterPinTimer : public juce::Timer
{
public:
    explicit XYParameterPinTimer(XYParameterPin& pin) : mPin(pin) {}
    void timerCallback() override;

private:
    XYParameterPin& mPin;
};

class XYParameterPin : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kGlideStepMs = 20;
    /// Nanoseconds of a steady clock.
    using Clock = std::function<std::int64_t()>;

    XYParameterPin(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::int32_t>& ids);
    ~XYParameterPin() override;

    /// "xyparameterpin": X and Y, "time-ms", "reset-from-parent".
    static XYParameterPin* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void parentSizeChanged() override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    juce::Point<int> GetPopupPosition() const override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void FillParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows) override;
    std::int32_t GetMainParamId() override { return mIds.front(); }
    void onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent& event) override;

    /// Places the pin from the values, gliding when asked and allowed.
    void Place(bool glide);
    /// One glide step (the timer's).
    void GlideStep();
    /// Optional pixel limits of the pin's top-left corner while dragging; -1 = none.
    void SetDragLimits(int minX, int maxX, int minY, int maxY) noexcept;
    void SetClock(Clock clock) { mClock = std::move(clock); }

    bool IsGliding() const noexcept { return mTimer != nullptr && mTimer->isTimerRunning(); }
    int GetTimeMs() const noexcept { return mTimeMs; }
    XYParameterPinTimer* GetTimer() const noexcept { return mTimer.get(); }

private:
    SmartComponent* FindParent();
    juce::Point<int> TargetPosition();
    void ResetToDefaults();
    int Limited(int value, int low, int high) const;

    std::vector<std::int32_t> mIds;
    std::unique_ptr<XYParameterPinTimer> mTimer;
    SmartComponent* mParent = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    int mTimeMs = 0;
    juce::Point<int> mStart;
    juce::Point<int> mTarget;
    int mPlaced = 0;
    std::int64_t mStartTime = 0;
    juce::Point<int> mPress;
    int mMinX = -1;
    int mMaxX = -1;
    int mMinY = -1;
    int mMaxY = -1;
    bool mResetFromParent = false;
    bool mListening = false;
    Clock mClock;
};

} // namespace Corvane::JuceCorvaneLib
