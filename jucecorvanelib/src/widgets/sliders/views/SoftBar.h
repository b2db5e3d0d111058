#pragma once

// The linear bar drawn entirely by code ("softbar"), horizontal or vertical: a track, a value
// bar from one end (or from the centre when bipolar), a centre line, a border and the bar's two
// shadows, plus the drawing through which features paint spans, ranges, markers and feedback
// on the bar.

#include "jucecorvanelib/src/graphics/ShadowEffect.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SoftBar : public ISlider
{
public:
    /// Which fills of the bar a shadow is drawn for.
    enum ShadowPosition : int32_t
    {
        kShadowAll = 0,
        kShadowForeground = 1,
        kShadowBackground = 2
    };

    SoftBar(const std::string& name, const ISliderAttribute& settings,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~SoftBar() override;

    // ---- component and slider overrides ----
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /// The slider's own step, then pixel inner sizes become fractions of the size now.
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    const AttributesDescription& GetAttributesDescription() const override;
    bool CreateSlot(const std::string& name) override;

    bool IsBipolar() const override { return mBipolar; }
    juce::Rectangle<float> GetSpanBounds(float value, float thickness) const override;
    void DrawSpan(juce::Graphics& g, float start, float span, juce::Colour base, juce::Colour overlay,
                  bool mirrored) override;
    /// Outlines the values from..to; the flags play no part.
    void DrawRange(juce::Graphics& g, float from, float to, juce::Colour base, juce::Colour overlay,
                   std::pair<bool, bool> flags) override;
    void DrawMarker(juce::Graphics& g, float value, juce::Colour base, juce::Colour overlay,
                    std::int32_t paramId) override;
    void RepaintRange(float a, float b) override;
    void DrawFeedback(juce::Graphics& g, const FeedbackRecord& record, juce::Colour colour, juce::Colour overlay,
                      std::int32_t paramId) override;
    /// Reads the bar's attributes (element, then its style); keeps the build context for the
    /// gradient slot.
    void SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    /// Over the bar, the gesture goes to the main parameter. Claims nothing.
    bool HandleMouseEvent(int type, const juce::MouseEvent& event, std::int32_t& paramId) override;
    /// A feature's handle is under the pointer.
    bool IsViewHovered() const override { return mHoverState == 2; }

    /// Replaces the colour stops of the foreground's own gradient by those of `text`; a bad
    /// text is logged and changes nothing.
    void SetForegroundGradientColor(const std::string& text);

    /// The bar inside the component: the inner sizes as fractions, centred.
    juce::Rectangle<float> GetInnerBar() const;
    /// The marker at a value clamped to [0, 1].
    juce::Rectangle<float> GetMarkerBounds(float value) const;
    /// 0 nothing, 1 the bar or the main handle, 2 a feature's parameter under the pointer.
    int GetHoverState() const noexcept { return mHoverState; }

    // ---- attributes (the members a description entry reaches) ----
    float mInnerWidth = 1.0f;
    float mInnerHeight = 1.0f;
    float mSpanThickness = 1.0f;
    float mSpanGap = 0.0f;
    float mMarkerSize = 1.0f;
    float mMainParamHandleSize = 0.0f;
    bool mBipolar = false;
    bool mBipolarEqualThickness = false;
    bool mShowSpanOutline = false;
    bool mFullPosition = true;
    juce::Colour mBarHoverColour{0x00FFFFFFu};
    juce::Colour mCenterColour{0x00FFFFFFu};
    bool mInnerCenter = false;
    float mCenterThickness = 1.0f;
    juce::Colour mBorderHoverColour{0x00FFFFFFu};
    int mHoverBehavior = 0;
    bool mReverseBarDrawing = false;
    ShadowEffect mInnerShadow;
    ShadowEffect mDropShadow;
    int32_t mInnerShadowPosition = kShadowAll;
    int32_t mDropShadowPosition = kShadowAll;

private:
    /// Fills a rectangle with the current fill, then the shadows that go with that fill.
    void FillBar(juce::Graphics& g, juce::Rectangle<float> rect, float corner, bool foreground);
    void DrawBarShadow(juce::Graphics& g, const ShadowEffect& shadow, juce::Rectangle<float> rect, float corner);
    void DrawSpanSegment(juce::Graphics& g, float start, float span, float thickness);
    void DrawSpanOutline(juce::Graphics& g, float start, float span);
    void UpdateCursor();
    /// The painted value, reversed with the slider.
    float PaintedValue();
    /// Hover flag of the track's first pass and the value bar, by the hover behaviour.
    bool IsHoverShown() const;

    int mHoverState = 0;
    DeclarativeUI::SShared* mShared = nullptr;
};

/// "all" 0, "foreground" 1, "background" 2; any other text fails, naming the element.
int32_t ParseShadowPosition(std::string_view text, const std::string& elementName);

} // namespace Corvane::JuceCorvaneLib
