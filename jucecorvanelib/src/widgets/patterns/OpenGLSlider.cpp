/*
 * Draws a knob from a list of ring segments computed from its size, value and colours. PlanPicture
 * does the geometry without touching the component, and both RenderOpenGL and DrawComponent walk
 * its list in order, so a change to the picture belongs there and reaches both. Each drawer
 * quantizes the parameter's value first, then adds the MIDI-learn outline on top. Without
 * controllers neither draws anything.
 */
#include "jucecorvanelib/src/widgets/patterns/OpenGLSlider.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

OpenGLSlider::OpenGLSlider(const std::string& name, const SliderAttributes& attributes,
                           DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId,
                           const SOpenGLSliderAttribute& look)
    : Slider(name, attributes, generator, paramId), SOpenGLSliderAttribute(look)
{
    SetOpenGLRendered(true);
}

OpenGLSlider::~OpenGLSlider() = default;

std::unique_ptr<OpenGLSlider> OpenGLSlider::Create(const XmlNode* element, const std::string& name,
                                                   IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const SliderAttributes attributes = ReadCreationAttributes(element, shared);
    SOpenGLSliderAttribute look;
    look.mDiscColour = GetOptionalColourAttribute("disc_color", element, style, juce::Colour(0u), shared);
    look.mBipolar = ReadBoolExpressionAttribute("bipolar", element, style, false, shared, true);
    auto slider = std::make_unique<OpenGLSlider>(name, attributes, shared.mParameterControllerGenerator,
                                                 parameters.mParamId, look);
    slider->Bind(element, name, midi, shared, parameters, false);
    return slider;
}

// Lengths are fractions of the width, in y as well; the height plays no part. At w = 256 the
// centre is (128, 137), the body reaches from radius 50 to 94 and the end dots sit at (63, 235)
// and (193, 235). Later rings paint over earlier ones.
std::vector<KnobRing> OpenGLSlider::PlanPicture(float w, float v, bool bipolar, juce::Colour disc, juce::Colour learn)
{
    juce::Colour c1(0xFF252525u);
    juce::Colour c2(0xFF373737u);
    juce::Colour c3 = disc;
    // The tint is half of the opaque learn colour, so its strength does not depend on that
    // colour's alpha, which serves here just as an on/off flag.
    if (learn.getAlpha() != 0)
    {
        const juce::Colour opaque = learn.withAlpha(static_cast<juce::uint8>(255));
        c1 = c1.interpolatedWith(opaque, 0.5f);
        c2 = c2.interpolatedWith(opaque, 0.5f);
        c3 = c3.interpolatedWith(opaque, 0.5f);
    }
    const juce::Colour m = c3.interpolatedWith(c1, 0.7f);
    // v = 0 gives 120 degrees, 0.5 gives 270 (kTop) and 1 gives 420, which is 60 degrees one turn
    // on.
    const float a = kScaleStart + v * kScaleSpan;
    const GLPoint centre(0.5f * w, 0.53515625f * w);
    constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
    const auto dot = [&](float x, float y) {
        return KnobRing{15, GLPoint(x * w, y * w), 0.03125f * w, c3, 0.0f, c3, 0.0f, kTwoPi};
    };
    std::vector<KnobRing> rings;
    rings.push_back({40, centre, 0.1953125f * w, c1, 0.3671875f * w, c1, 0.0f, kTwoPi});
    // From 60 to 120 degrees, the part the 300-degree scale leaves free; the first angle must
    // follow if kScaleStart or kScaleSpan changes.
    rings.push_back({40, centre, 0.1953125f * w, c2, 0.3671875f * w, c2, 1.0471976f, kScaleStart});
    rings.push_back(dot(0.24609375f, 0.91796875f));
    rings.push_back(dot(0.75390625f, 0.91796875f));
    float from = kScaleStart;
    float to = a;
    bool arc = true;
    if (bipolar)
    {
        // Keeps from below to on either side of the top: v = 0.25 runs from 195 to 270 degrees, v
        // = 0.75 from 270 to 345. At exactly 0.5 there is no arc.
        if (v < 0.5f)
            from = a, to = kTop;
        else if (v > 0.5f)
            from = kTop, to = a;
        else
            arc = false;
    }
    if (arc)
    {
        rings.push_back({40, centre, 0.29296875f * w, c1, 0.3203125f * w, m, from, to});
        rings.push_back({40, centre, 0.3203125f * w, c3, 0.3671875f * w, c3, from, to});
    }
    if (bipolar)
        rings.push_back(dot(0.5f, 0.0390625f));
    // The pointer keeps its full width but slides across the angle as v grows, so it never leaves
    // the scale: it spans 120 to 127.2 degrees at v = 0, is centred at 0.5, and spans 412.8 to 420
    // at 1.
    rings.push_back({2, centre, 0.25390625f * w, c3, 0.3671875f * w, c3, a - kPointerWidth * v,
                     a + kPointerWidth * (1.0f - v)});
    return rings;
}

void OpenGLSlider::RenderOpenGL()
{
    using namespace juce::gl;
    if (!HasControllers())
        return;
    const float v = QuantizeValue(GetParameterController(-1).GetNormalizedValue());
    // The frame goes onto the projection the caller left current (the OpenGL pass hands over
    // an identity one over this component's viewport).
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix, hence the need for an identity to start from.
    // Afterwards one unit is one component pixel, as the ring radii and the outline expect.
    glOrtho(0.0, getWidth(), 0.0, getHeight(), -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    // In an assignment mode the knob is tinted by its parameter's assignment state.
    const juce::Colour learn = GetMidiAssignable(GetParameterController(-1).GetParamId()).GetColour();
    for (const KnobRing& ring : PlanPicture(static_cast<float>(getWidth()), v, mBipolar, mDiscColour, learn))
        GLDrawRingSegment(ring.mSegments, ring.mCentre, ring.mInnerRadius, ring.mInnerColour, ring.mOuterRadius,
                          ring.mOuterColour, ring.mStart, ring.mEnd);
    if (ShowsLearnOutline())
    {
        const auto w = static_cast<GLfloat>(getWidth());
        const auto h = static_cast<GLfloat>(getHeight());
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glLineWidth(4.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.0f, h);
        glVertex2f(w, h);
        glVertex2f(w, 0.0f);
        glEnd();
        // Line width is context state and outlives this call, so it goes back to the GL default
        // for whatever draws next.
        glLineWidth(1.0f);
    }
}

void OpenGLSlider::DrawComponent(juce::Graphics& g)
{
    if (!HasControllers())
        return;
    const float v = QuantizeValue(GetParameterController(-1).GetNormalizedValue());
    const juce::Colour learn = GetMidiAssignable(GetParameterController(-1).GetParamId()).GetColour();
    for (const KnobRing& ring : PlanPicture(static_cast<float>(getWidth()), v, mBipolar, mDiscColour, learn))
    {
        juce::Path path;
        for (const auto& q : BuildRingSegmentQuads(ring.mSegments, ring.mCentre, ring.mInnerRadius, ring.mOuterRadius,
                                                   ring.mStart, ring.mEnd))
        {
            path.startNewSubPath(q[0]);
            path.lineTo(q[1]);
            path.lineTo(q[2]);
            path.lineTo(q[3]);
            path.closeSubPath();
        }
        if (path.isEmpty())
            continue;
        // The radius test also guards the division below, for example when the component has no
        // width yet.
        if (ring.mInnerColour == ring.mOuterColour || ring.mOuterRadius <= 0.0f)
            g.setColour(ring.mInnerColour);
        else
        {
            // From the inner colour at the inner radius to the outer colour at the outer one.
            const juce::Point<float> centre = ring.mCentre;
            juce::ColourGradient fill(ring.mInnerColour, centre, ring.mOuterColour,
                                      centre + juce::Point<float>(ring.mOuterRadius, 0.0f), true);
            // The extra stop holds the inner colour from the centre out to the inner radius. For
            // the arc's soft edge at w = 256 it lies at 75 / 82, about 0.915.
            fill.addColour(std::clamp(ring.mInnerRadius / ring.mOuterRadius, 0.0f, 1.0f), ring.mInnerColour);
            g.setGradientFill(fill);
        }
        g.fillPath(path);
    }
    if (ShowsLearnOutline())
    {
        // The OpenGL frame is 4 px wide on the edges, so half of it shows inside.
        g.setColour(juce::Colours::white);
        g.drawRect(getLocalBounds(), 2);
    }
}

bool OpenGLSlider::ShowsLearnOutline()
{
    if (!HasControllers())
        return false;
    const MidiAssignable& learn = GetMidiAssignable(GetParameterController(-1).GetParamId());
    const MidiAssignable::Marks& marks = learn.GetMarks();
    // A mark alone is not enough: with a fully transparent learn colour there is no outline.
    return (marks.mSelectedForMidiCC || marks.mAssignTarget) && learn.GetColour().getAlpha() > 0;
}

void OpenGLSlider::UpdateViewFromModel(std::int32_t paramId)
{
    Slider::UpdateViewFromModel(paramId);
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
