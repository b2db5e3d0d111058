#pragma once

// The "sliding_tabbed_group" action: a parameter-bound tabbed group that slides the new page in
// and the old one out, horizontally or vertically, eased, with a motion blur on blurable pages,
// one step per 50 ms tick. A change during a slide redirects it. Every page holds at most one
// component. Message thread only.

#include "jucecorvanelib/src/widgets/actions/TabbedGroupControlled.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class SlidingTabbedGroupControlled : public TabbedGroupControlled, public juce::Timer
{
public:
    static constexpr int kTickMs = 50;

    SlidingTabbedGroupControlled(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                                 std::int32_t paramId);
    ~SlidingTabbedGroupControlled() override;

    /// The group of a "sliding_tabbed_group" element: its "default" child's parameter and the
    /// group's attributes (the pages come from the builder's tabbed-group set-up).
    static SlidingTabbedGroupControlled* Create(const XmlNode* element, const std::string& title,
                                                DeclarativeUI::SShared& shared);

    /// Adds "circular-order", "horizontal-sliding", "time-ms" and "easing" (element, then style).
    void ReadAttributes(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared) override;
    /// Both arguments are ignored: places the pages the first time, slides to the parameter's
    /// page afterwards.
    void SetActive(int index, bool byClick) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// As the controlled group, then refuses pages of more than one component.
    void onAllGUILoaded() override;
    /// One step of the slide.
    void timerCallback() override;

    int GetStepCount() const noexcept { return mStepCount; }
    int GetFromPage() const noexcept { return mFromPage; }
    int GetToPage() const noexcept { return mToPage; }
    int GetTick() const noexcept { return mTick; }
    bool IsBackward() const noexcept { return mBackward; }
    bool IsSliding() const noexcept { return isTimerRunning(); }

private:
    /// The page's one component; null for none or an index outside the pages.
    DeclarativeUI::SmartComponent* ComponentOf(int page) const;
    /// A slide shorter than one tick: the new page at once, with the finished slide's signals.
    void SwitchAtOnce();
    /// The slide is over: the new page at (0, 0), "ChangeFinished".
    void FinishSlide();

    int mDurationMs = 0;
    int mStepCount = 1;
    std::uint32_t mEasing = 0;
    int mFromPage = 0;
    int mToPage = 0;
    int mTick = 0;
    float mLastEased = 0.0f;
    bool mBackward = true;
    bool mPlaced = false;
    bool mCircular = false;
    bool mHorizontal = false;
};

} // namespace Corvane::JuceCorvaneLib
