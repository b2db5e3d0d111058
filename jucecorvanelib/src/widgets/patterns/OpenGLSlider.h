#pragma once

// A rotary knob ("opengl_knob"): a Slider, with all of its binding, mouse handling and text
// entry, whose picture is drawn in the OpenGL pass of the root view as ring segments: body,
// the grey sector in the scale's gap, end dots, the value arc and the pointer; bipolar knobs
// draw their arc from the top and a centre dot. The same picture is painted in software for
// displays without an OpenGL context. Message thread, pictures on the OpenGL thread.

#include "jucecorvanelib/src/graphics/GLGeometry.h"
#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct SOpenGLSliderAttribute
{
    juce::Colour mDiscColour{0u}; ///< "disc_color"
    bool mBipolar = false;        ///< "bipolar"
};

/// One ring segment of the knob's picture, as GLDrawRingSegment draws it.
struct KnobRing
{
    int mSegments = 0;
    GLPoint mCentre;
    float mInnerRadius = 0.0f;
    juce::Colour mInnerColour;
    float mOuterRadius = 0.0f;
    juce::Colour mOuterColour;
    float mStart = 0.0f;
    float mEnd = 0.0f;
};

class OpenGLSlider : public Slider, public SOpenGLSliderAttribute
{
public:
    static constexpr float kScaleStart = 2.0943952f; ///< 120 degrees
    static constexpr float kScaleSpan = 5.2359877f;  ///< 300 degrees
    static constexpr float kTop = 4.712389f;         ///< the bipolar centre
    static constexpr float kPointerWidth = 0.12566371f;

    OpenGLSlider(const std::string& name, const SliderAttributes& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId,
                 const SOpenGLSliderAttribute& look);
    ~OpenGLSlider() override;

    static std::unique_ptr<OpenGLSlider> Create(const XmlNode* element, const std::string& name,
                                                IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);

    /// The segments of a knob `width` wide at display value `v`, in drawing order; `learn` is the
    /// MIDI-learn highlight of the parameter (transparent: none).
    static std::vector<KnobRing> PlanPicture(float width, float v, bool bipolar, juce::Colour disc, juce::Colour learn);

    void RenderOpenGL() override;
    /// The MIDI-learn overlay asks for a frame around this knob and highlights it.
    bool ShowsLearnOutline();
    /// The same picture in software, for displays without an OpenGL context.
    void DrawComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
};

} // namespace Corvane::JuceCorvaneLib
