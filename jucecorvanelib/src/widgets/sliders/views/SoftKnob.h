#pragma once

// The rotary knob drawn entirely by code ("softknob"): a ring (track, outline, border, value
// span, highlight) and an optional centre disc with its outlines, shadow, text and value
// indicator. It offers the ring drawing through which features paint spans, ranges, markers
// and feedback. The drawing itself is SoftKnobPainter's; this class binds it to the slider.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnobPainter.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SoftKnob : public ISlider
{
public:
    SoftKnob(const std::string& name, const ISliderAttribute& settings,
             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~SoftKnob() override;

    // ---- component and slider overrides ----
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void DrawComponent(juce::Graphics& g) override;
    const AttributesDescription& GetAttributesDescription() const override;
    bool CreateSlot(const std::string& name) override;

    bool IsBipolar() const override { return mSettings.mBipolar; }
    juce::Rectangle<float> GetSpanBounds(float value, float size) const override;
    void DrawSpan(juce::Graphics& g, float start, float span, juce::Colour base, juce::Colour overlay,
                  bool mirrored) override;
    void DrawRange(juce::Graphics& g, float from, float to, juce::Colour base, juce::Colour overlay,
                   std::pair<bool, bool> flags) override;
    void DrawMarker(juce::Graphics& g, float value, juce::Colour base, juce::Colour overlay,
                    std::int32_t paramId) override;
    void RepaintRange(float a, float b) override;
    void RepaintFeedback(const FeedbackRecord& previous, const FeedbackRecord& current) override;
    void DrawFeedback(juce::Graphics& g, const FeedbackRecord& record, juce::Colour colour, juce::Colour overlay,
                      std::int32_t paramId) override;
    /// Reads the knob's attributes (element, then its style) and looks its fonts up.
    void SetViewAttributes(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    /// With centre colours, a move over the centre addresses the main parameter. Claims nothing.
    bool HandleMouseEvent(int type, const juce::MouseEvent& event, std::int32_t& paramId) override;
    /// Features take the mouse unless the pointer is over a coloured centre.
    bool CanFeaturesTakeMouse() const override;
    /// The pointer is over the ring of a feature's parameter (and the mouse counts).
    bool IsViewHovered() const override;

    // ---- the passes of a paint, in slot order ----
    virtual void DrawBackgroundImage(juce::Graphics& g);
    virtual void DrawCenter(juce::Graphics& g, bool centreHovered, bool enabled);
    virtual void DrawCenterText(juce::Graphics& g);
    virtual void DrawOutlines(juce::Graphics& g, bool hovered, juce::Colour centreColour);
    virtual void DrawCenterShadow(juce::Graphics& g, bool hovered, juce::Colour centreColour);
    virtual void AddRingSegment(juce::Path& path, float x, float y, float width, float height, float fromAngle,
                                float toAngle, float innerProportion);
    virtual void DrawRingBackground(juce::Graphics& g);

    /// The ring arc primitive, for the knob views built on this one.
    void DrawArc(juce::Graphics& g, const SoftKnobArc& arc);
    void DrawCenterValue(juce::Graphics& g, juce::Colour learnColour);

    // ---- sizes in effect (hover blended in) ----
    float GetRadius() const { return Geometry().mRadius; }
    float GetCenterSize() const { return Geometry().mCenterSize; }
    float GetRingThickness() const { return Geometry().mRingThickness; }
    int GetHoverZone() const noexcept { return mHoverZone; }

    const SoftKnobSettings& GetSettings() const noexcept { return mSettings; }
    SoftKnobSettings& GetSettings() noexcept { return mSettings; }

protected:
    /// The knob shows hover: the pointer is over it or it is being dragged.
    bool ShowsHover() const;
    SoftKnobGeometry Geometry() const;
    /// What a paint reads of the slider and the component now.
    SoftKnobPaintState PaintState();
    /// Runs `draw` with a painter of this paint (the ring bands through AddRingSegment).
    template <class Action>
    void WithPainter(juce::Graphics& g, Action&& draw);

    SoftKnobSettings mSettings;
    /// 0: a feature's parameter under the pointer but over the centre; 1: over the ring; 2: none.
    int mHoverZone = 2;
    /// Set while JUCE hit-tests the knob (see ShowsHover).
    bool mHitTesting = false;
    juce::Font mCenterTextFont;
    juce::Font mIconFont;
};

} // namespace Corvane::JuceCorvaneLib
