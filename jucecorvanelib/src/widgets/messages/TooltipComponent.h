#pragma once

// The bubble that shows the name and value of the parameter under the mouse or being edited,
// beside the component it follows. It draws itself (a rounded body with an arrow towards the
// followed component, the text centred in the body) or shows the content component registered
// for the touched widget, with the name and value filled in. The message manager owns it and
// drives it; it is never declared in a GUI file. With the marker file "tooltipmode.txt" the
// text also carries the parameter's detail text and normalised value. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"

#include <juce_events/juce_events.h>

#include <climits>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class TooltipComponent : public OpenGLRenderedSmartComponent, public juce::Timer
{
public:
    /// The anchor of a followed component that gives none.
    static constexpr juce::Point<int> kUnsetAnchor{INT_MAX, INT_MAX};

    explicit TooltipComponent(const std::string& name);
    ~TooltipComponent() override;

    /// Follows `component` (or none): its tooltip offsets times the UI scale, its popup position
    /// as the anchor and its "tooltip-on-left"; the next laid-out text decides the side again.
    void Follow(DeclarativeUI::SmartComponent* component);
    /// The content component for the touched widget, or none (the bubble draws itself). A
    /// content met before is reused with the name and value children found then.
    void SetContentComponent(DeclarativeUI::SmartComponent* content);
    /// Shows the first highlighted row, or the first row; nothing for an empty list.
    void ShowMessages(const std::vector<DeclarativeUI::ParamInfoRow>& rows);
    /// Positions the bubble beside the followed component in the parent; nothing without a parent.
    void Place();

    void DrawComponent(juce::Graphics& g) override;
    void timerCallback() override;

    /// The text colour of rows whose colour is unset, and the body colour of self-drawn bubbles.
    void SetDefaultTextColour(juce::Colour colour) noexcept { mTextColour = colour; }
    void SetBubbleColour(juce::Colour colour) noexcept { mBubbleColour = colour; }
    bool IsTooltipMode() const noexcept { return mTooltipMode; }
    bool IsOnLeft() const noexcept { return mOnLeft; }
    DeclarativeUI::SmartComponent* GetCurrentContent() const noexcept { return mCurrent.content.getComponent(); }
    /// The content components kept (vanished ones are dropped when the next content is chosen).
    std::size_t GetContentCount() const noexcept { return mContents.size(); }

private:
    using ComponentRef = juce::Component::SafePointer<DeclarativeUI::SmartComponent>;
    struct Content
    {
        ComponentRef content;
        ComponentRef nameChild;
        ComponentRef valueChild;
    };

    /// The body of a self-drawn bubble, beside the arrow.
    juce::Rectangle<float> BodyArea() const;

    juce::Colour mTextColour{0xFFFFFFFFu};
    juce::Colour mBubbleColour{0xFF000000u};
    float mBubbleHeight = 0.0f;
    float mArrowTop = 0.0f;
    float mArrowWidth = 0.0f;
    ComponentRef mFollowed;
    juce::Point<int> mAnchor = kUnsetAnchor;
    bool mOnLeft = false;
    bool mFollowChanged = true;
    float mLeftOffset = 0.0f;
    float mRightOffset = 0.0f;
    float mYOffset = 0.0f;
    bool mTooltipMode = false;
    std::unordered_map<std::string, Content> mContents;
    Content mCurrent;
};

} // namespace Corvane::JuceCorvaneLib
