#pragma once

// A container that places its declared children along one axis with the flex-box model
// ("flex-horizontal", "flex-vertical"), optionally wrapping them into lines, and optionally
// resizing itself to the length of its content, at once or with an eased animation.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SShared;
class UIBuilder;
class ViewComp;

class Flex : public SmartComponent, public IFlexContainer, public ISmartComponentListener, public juce::Timer
{
public:
    /// The justify-content value JUCE's flex box lacks; laid out by the container itself.
    static constexpr int kSpaceEvenly = 5;
    /// Milliseconds of a monotonic clock.
    using Clock = std::function<std::int32_t()>;

    explicit Flex(const std::string& name);
    ~Flex() override;

    /// The container of a "flex-horizontal" (horizontal) or "flex-vertical" element. Throws
    /// CException on an unknown alignment or wrap word.
    static Flex* Create(const XmlNode* element, const std::string& name, SShared& shared, bool horizontal);
    void ReadFlexAttributes(const XmlNode* element, SShared& shared, const XmlNode* style, bool horizontal);

    /// Lays the children out now (nothing before the GUI is loaded, while hidden or animating).
    void PerformLayout();

    /// The builder whose root view and resolution changes gate the animated resize (not owned).
    void SetBuilder(const UIBuilder* builder) noexcept { mBuilder = builder; }
    /// The root view that an animated resize requires; found from the builder when the GUI is loaded.
    void SetRootView(ViewComp* view);
    /// Replaces the monotonic clock of the animation (tests).
    void SetClock(Clock clock) { mClock = std::move(clock); }

    // Settings that derived containers and tests set from code.
    void SetDirection(juce::FlexBox::Direction direction);
    void SetWrap(juce::FlexBox::Wrap wrap);
    void SetJustifyContent(int justify) noexcept { mJustifyContent = justify; }
    void SetAlignItems(juce::FlexBox::AlignItems align) noexcept { mFlexBox.alignItems = align; }
    void SetAlignContent(juce::FlexBox::AlignContent align) noexcept { mFlexBox.alignContent = align; }
    void SetIgnoreVisibleState(bool on) noexcept { mIgnoreVisibleState = on; }
    void SetIgnoreOwnVisibleState(bool on) noexcept { mIgnoreOwnVisibleState = on; }
    void SetForceScaleResize(bool on) noexcept { mForceScaleResize = on; }
    void SetAdaptToChildrenLength(bool on) noexcept { mAdaptToChildrenLength = on; }
    void SetAnimateResize(bool on) noexcept { mAnimateResize = on; }
    void SetAnimationDuration(int ms) noexcept { mAnimationDuration = ms; }
    void SetEasingType(int type) noexcept { mEasingType = type; }
    void SetFramesPerSecond(int fps) noexcept { mFramesPerSecond = fps; }
    void SetItemsFollowContainerWidth(bool on) noexcept { mItemsFollowWidth = on; }
    void SetItemsFollowContainerHeight(bool on) noexcept { mItemsFollowHeight = on; }

    const juce::FlexBox& GetFlexBox() const noexcept { return mFlexBox; }
    int GetJustifyContent() const noexcept { return mJustifyContent; }
    int GetAnimationDuration() const noexcept { return mAnimationDuration; }
    int GetEasingType() const noexcept { return mEasingType; }
    int GetFramesPerSecond() const noexcept { return mFramesPerSecond; }
    bool IsIgnoringVisibleState() const noexcept { return mIgnoreVisibleState; }
    bool IsIgnoringOwnVisibleState() const noexcept { return mIgnoreOwnVisibleState; }
    bool IsAdaptingToChildrenLength() const noexcept { return mAdaptToChildrenLength; }
    bool IsAnimatingResize() const noexcept { return mAnimateResize; }
    bool IsAnimating() const noexcept { return mAnimating; }
    bool IsMeasuringVertically() const noexcept { return mMeasureVertically; }

    int GetPreferredWidth(const SmartComponent& child) const;
    int GetPreferredHeight(const SmartComponent& child) const;
    juce::FlexItem MakeFlexItem(SmartComponent& child) const;
    /// The length of the content along the measuring axis after the last layout.
    int GetContentLength() const;
    /// Sets the container's length along the measuring axis and records it in its parent.
    void ResizeToContent(int length);

    // ---- component base ----
    void setVisible(bool shouldBeVisible) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void InitAsynchronouslyAtTheEnd() override;
    void UpdateChildrenBounds() override;
    void RefreshLayout() override;
    void ShowingStateChanged(bool showing) override;
    void AddChild(SmartComponent* child) override;
    void RemoveChild(SmartComponent* child) override;
    SmartComponent* ReleaseChild(const std::string& name) override;
    void DeleteChild(SmartComponent* child) override;
    void DeleteAllChildren() override;
    const AttributesDescription& GetAttributesDescription() const override;

    // ---- children's events ----
    void onSmartComponentResized(SmartComponent* child) override;
    void onSmartComponentShown(SmartComponent* child, bool showing) override;
    void onSmartComponentDeleted(SmartComponent* child) override;

    /// One animation step; the timer calls it.
    void timerCallback() override;

protected:
    /// Stops a running resize animation where it is.
    void CancelAnimation();

private:
    void UpdateMeasuringRule();
    /// The preferred width (or height) of a child.
    int PreferredLength(const SmartComponent& child, bool width) const;
    bool TakesPart(const SmartComponent& child) const;
    /// Justify-content space-evenly over a flex-start layout: item k of a line of n moves by
    /// (k + 1) x free / (n + 1) along the main axis.
    void SpreadEvenly();
    /// The scale k of a child's sizes and margins.
    float ItemScale(const SmartComponent& child) const;

    bool mIgnoreVisibleState = false;
    bool mIgnoreOwnVisibleState = false;
    bool mForceScaleResize = true;
    bool mLayoutEnabled = false;
    bool mAdaptToChildrenLength = false;
    int mMeasuringLength = 100000;
    bool mAnimateResize = false;
    bool mMeasureFromLastItem = true;
    bool mMeasureVertically = false;
    juce::FlexBox mFlexBox;
    int mJustifyContent = 0;
    bool mAnimating = false;
    double mProgress = 0;
    double mProgressPerMs = 0;
    int mTargetLength = 0;
    int mStartLength = 0;
    int mDelta = 0;
    int mAnimationDuration = 500;
    std::int32_t mLastTick = 0;
    bool mGrowing = false;
    int mFramesPerSecond = 1000;
    int mEasingType = 2;
    bool mItemsFollowWidth = false;
    bool mItemsFollowHeight = false;
    bool mInLayout = false;
    bool mShowing = false; ///< the showing state last reported
    juce::Component::SafePointer<ViewComp> mRootView;
    const UIBuilder* mBuilder = nullptr;
    Clock mClock;
};

/// The "flex-horizontal" and "flex-vertical" rows of the tag table.
void AddFlexWidgetCreators(UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
