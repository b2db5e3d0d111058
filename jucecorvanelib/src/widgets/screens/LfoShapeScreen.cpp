/*
 * Draws one LFO cycle as an OpenGL curve and turns mouse drags into edits of two parameters.
 * Resizing fills one table per shape, a change of shape, symmetry or phase marks the curve dirty,
 * and the next RenderOpenGL() lets Compose() blend two neighbouring tables into mBuffer and
 * mPoints before drawing. Feedback positions and the fade are read at draw time, so they ask for a
 * repaint but no new curve. A drag writes the edit parameters, not the fields here; the picture
 * changes once UpdateViewFromModel() is told of a new shape or symmetry value.
 */
#include "jucecorvanelib/src/widgets/screens/LfoShapeScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include "basictools/common/CException.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLfoShapeScreenSource = "jucecorvanelib/src/widgets/LfoShapeScreen";

constexpr const char* kTracerProgram = "common/FunctionTracer";
// Number of zero floats put after the curve's points in mPoints; mSegmentCount leaves them out.
constexpr int kPointPadding = 128;

// The index of a title is its Role, so this order must stay in step with the enum. Smooth,
// KeyTrack and Fade must also stay adjacent, because the setting change reads them as kSmooth + i.
constexpr std::array<const char*, LfoShapeScreen::kRoleCount> kRoleTitles{
    "Shape", "Symmetry", "ShapeEdit", "SymmetryEdit", "Unipolar",      "Phase",
    "Setting", "Smooth", "KeyTrack", "Fade",         "PhaseFeedback", "ValueFeedback"};
// The index of a name is stored as the shape number and later picks the table, so the order must
// match the shape enum.
constexpr std::array<const char*, LfoShapeScreen::kShapeCount> kShapeNames{"Sine", "Triangle", "Square",
                                                                           "SampleAndHold", "Saw", "Ramp"};

bool IsSineOrTriangle(int shape)
{
    return shape == LfoShapeScreen::kSine || shape == LfoShapeScreen::kTriangle;
}

} // namespace

LfoShapeScreen::LfoShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<std::int32_t>& paramIds, const std::vector<std::string>& paramKeys)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
    // Checked after the controllers' base class has been built, so an oversized list fails
    // construction here.
    if (paramIds.size() > kMaxParameters)
        throw CException("[LfoShapeScreen] Too many parameters.", kLfoShapeScreenSource,
                         __LINE__);
    // -1 marks a role without a parameter; code that uses a role's id directly has to test for it
    // first. Ids beyond the end of paramKeys and keys with no matching title are ignored, and if a
    // key occurs twice the later id wins.
    mRoleIds.fill(-1);
    for (std::size_t i = 0; i < paramIds.size() && i < paramKeys.size(); ++i)
        for (std::size_t role = 0; role < kRoleTitles.size(); ++role)
            if (paramKeys[i] == kRoleTitles[role])
                mRoleIds[role] = paramIds[i];
    SetOpenGLRendered(true);
    RegisterSlot<void()>("DisplayFadeCurve", std::function<void()>([this] {
                             mDisplayFade = true;
                             TriggerOpenGLRepaint();
                         }));
    RegisterSlot<void()>("HideFadeCurve", std::function<void()>([this] {
                             mDisplayFade = false;
                             TriggerOpenGLRepaint();
                         }));
}

DeclarativeUI::SmartComponent* CreateLfoShapeScreen(const XmlNode* element, const std::string& title,
                                                    DeclarativeUI::SShared& shared)
{
    // The ids and names are parallel lists: the constructor pairs them by index to find the roles.
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    return new LfoShapeScreen(title, shared.mParameterControllerGenerator, parameters.mParamIds,
                              parameters.mParamNames);
}

void LfoShapeScreen::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    const std::string& name = GetName();
    mUnipolar = GetOptionalBoolAttributeOrConstant("unipolar", element, style, false, constants);
    if (const XmlAttribute* waveforms = FindAttribute("waveforms", element, style))
    {
        const std::string text = shared.SubstituteConstants(AttributeText(waveforms));
        mWaveforms.clear();
        std::size_t start = 0;
        // Splits at commas. For "Sine,Saw" the pieces are 0 to 4 and 5 to 8, then start becomes 9,
        // past the size of 8, and the loop ends. Names are compared exactly, so a space after a
        // comma makes the name unknown and throws.
        while (start <= text.size())
        {
            const std::size_t comma = std::min(text.find(',', start), text.size());
            const std::string piece = text.substr(start, comma - start);
            start = comma + 1;
            if (piece.empty())
                continue;
            const auto found = std::find(kShapeNames.begin(), kShapeNames.end(), piece);
            if (found == kShapeNames.end())
                throw CException(name + ": waveforms: '" + piece + "' not found.",
                                 kLfoShapeScreenSource, __LINE__);
            // Order and repeats are kept, since the list position is what the shape parameter
            // moves through.
            mWaveforms.push_back(static_cast<int>(found - kShapeNames.begin()));
        }
        // A list of empty pieces keeps one shape: an empty list leaves no curve to draw and nothing
        // for the morph position to index.
        if (mWaveforms.empty())
        {
            mWaveforms = {kSine};
        }
    }
    mDrawAlpha = GetOptionalBoolAttributeOrConstant("draw-alpha", element, style, true, constants);
    mDrawGlow = GetOptionalBoolAttributeOrConstant("draw-glow", element, style, true, constants);
    mFadeColour = GetOptionalColourAttribute("fade-color", element, style, juce::Colour(0xFFFFFFFFu), shared);
    mDrawSampleAndHold = GetOptionalBoolAttributeOrConstant("draw-snh", element, style, true, constants);
    mLineThickness = XMLUtils::GetFloatAttributeWithMax("line-thickness", element, style, 1.0f, constants,
                                                        std::numeric_limits<float>::max());
    // The defaults are taken from the widget as it stands when the attributes are read.
    const XmlAttribute* colour = FindAttribute("feedback-color", element, style);
    mFeedbackColour = colour != nullptr ? GetColourFromAttribute(colour, shared) : Foreground().GetColour();
    // The default is half of the current width and does not follow later resizing.
    mFeedbackWidth = XMLUtils::GetFloatAttributeWithMax("feedback-width", element, style,
                                                        static_cast<float>(getWidth()) / 2.0f, constants,
                                                        std::numeric_limits<float>::max());
    mFeedbackPointSize = XMLUtils::GetFloatAttributeWithMax("feedback-point-size", element, style,
                                                            0.08f * static_cast<float>(getHeight()), constants,
                                                            std::numeric_limits<float>::max());
    const std::string type = shared.GetAttribute("feedback-type", element, style, "");
    // Without the attribute the feedback type keeps the value it already had.
    if (!type.empty())
    {
        static const std::pair<const char*, int> kTypes[] = {
            {"smooth-scanner", kSmoothScanner}, {"hard-scanner", kHardScanner}, {"vertical-bar", kVerticalBar},
            {"point", kPoint}};
        const auto found = std::find_if(std::begin(kTypes), std::end(kTypes),
                                        [&](const auto& entry) { return type == entry.first; });
        if (found == std::end(kTypes))
            throw CException("[FunctionEditor] Unknown feedback type " + type,
                             kLfoShapeScreenSource, __LINE__);
        mFeedbackType = found->second;
    }
}

// Needs the attributes read first, since it rescales the line thickness in place; a second call
// would divide it again.
void LfoShapeScreen::UpdateAfterChildrenLoading()
{
    // Stored unscaled: the drawing multiplies it back.
    mLineThickness /= GetScale();
    // The parameters as they stand, not only after the first change: a screen opened mid-note must
    // not show the default shape until the user moves something.
    UpdateViewFromAllParams();
}

// Rebuilds what depends on the size: the shape tables, the buffer and the vertical layout. The
// tables have one entry per pixel column, so Compose() can use one index range for tables and
// buffer.
void LfoShapeScreen::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // A negative width would turn into a huge size in the casts below.
    const int w = std::max(getWidth(), 0);
    for (int shape = 0; shape < kShapeCount; ++shape)
    {
        std::vector<float>& table = mTables[static_cast<std::size_t>(shape)];
        table.resize(static_cast<std::size_t>(w));
        float g = 0.0f;
        for (float& value : table)
        {
            // g goes from 0 to just under 1, so the last entry does not repeat the first and the
            // table can wrap round. The clamp catches the rounding that builds up in the repeated
            // additions. At width 0 the loop body, and with it the division, is not reached.
            value = ShapeValue(shape, std::clamp(g, 0.0f, 1.0f));
            g += 1.0f / static_cast<float>(w);
        }
    }
    mBuffer.resize(static_cast<std::size_t>(w), 0.0f);
    const float h = static_cast<float>(getHeight());
    // A tenth of the height is left free below and above: a height of 200 gives a margin of 20 and
    // a curve height of 160.
    mBottomMargin = 0.1f * h;
    mCurveHeight = h - 2.0f * mBottomMargin;
    MarkDirty();
    TriggerOpenGLRepaint();
}

// One cycle of a shape for g from 0 to 1, with values from -1 to 1. Sine and triangle start at
// their lowest point and peak at g = 0.5, while square starts high and the ramps start at an
// extreme; MorphPhaseShift() makes up for that difference. Sample and hold has no curve of its own
// and borrows the square.
float LfoShapeScreen::ShapeValue(int shape, float g)
{
    switch (shape)
    {
    case kSine:
        return std::sin(2.0f * juce::MathConstants<float>::pi * g - juce::MathConstants<float>::halfPi);
    case kTriangle:
        return g <= 0.5f ? 4.0f * g - 1.0f : 3.0f - 4.0f * g;
    case kSquare:
    case kSampleAndHold:
        return g <= 0.5f ? 1.0f : -1.0f;
    case kSaw:
        return 1.0f - 2.0f * g;
    case kRamp:
        return 2.0f * g - 1.0f;
    default:
        return 0.0f;
    }
}

// Returns how far, in table entries, the blend of i0 and i1 is shifted at morph fraction e. A
// shift is needed when one shape is a sine or triangle and the other is not. It ends at a quarter
// of n when the sine or triangle dominates and at 0 when the other shape does.
float LfoShapeScreen::MorphPhaseShift(int i0, int i1, float e, float n)
{
    if (IsSineOrTriangle(i0) == IsSineOrTriangle(i1))
        return 0.0f;
    if (e >= 0.5f)
        return IsSineOrTriangle(i1) ? n / 4.0f : 0.0f;
    // Here i0 is the sine or triangle, as those come first in the shape order. With n = 400 the
    // shift falls from 100 at e = 0 through about 67 at e = 0.25 to 0 at e = 0.5, where it meets
    // the branch above.
    if (i0 < i1)
        return (1.0f - 2.0f * e) / (1.0f - e) * n / 4.0f;
    // The opposite direction: with n = 400 the shift grows from 0 at e = 0 through 50 at e = 0.25
    // to 100 at e = 0.5.
    if (i0 > i1)
        return 2.0f * e * n / 4.0f;
    return 0.0f;
}

LfoShapeScreen::Role LfoShapeScreen::RoleOf(std::int32_t paramId) const
{
    // Unused roles hold -1 too, so without this test the search would return the first of them.
    if (paramId == -1)
        return kRoleCount;
    const auto found = std::find(mRoleIds.begin(), mRoleIds.end(), paramId);
    return found == mRoleIds.end() ? kRoleCount : static_cast<Role>(found - mRoleIds.begin());
}

// The role must have a parameter: its id goes to the controller lookup unchecked.
float LfoShapeScreen::Normalised(Role role)
{
    return GetParameterController(mRoleIds[role]).GetNormalizedValue();
}

void LfoShapeScreen::MarkDirty()
{
    mDirty = true;
}

// Copies one parameter into its field. Changes that alter the curve mark it dirty, others just
// request a repaint, and an unchanged value does neither. The edit roles and KeyTrack have no case
// of their own.
void LfoShapeScreen::UpdateViewFromModel(std::int32_t paramId)
{
    const Role role = RoleOf(paramId);
    if (role == kRoleCount || !HasControllers())
        return;
    const auto store = [this](float& field, float value) {
        if (field == value)
            return false;
        field = value;
        return true;
    };
    const float value = Normalised(role);
    switch (role)
    {
    case kShape:
        // Scales 0..1 to a position in the waveform list: with four waveforms, 0.5 gives 1.5,
        // halfway between the second and the third.
        if (store(mPosition, value * static_cast<float>(mWaveforms.size() - 1)))
            MarkDirty();
        break;
    case kSymmetry:
        if (store(mSymmetry, value))
            MarkDirty();
        break;
    case kPhase:
        if (store(mPhase, value))
            MarkDirty();
        break;
    case kUnipolar:
        if (mUnipolar != (value > 0.0f))
        {
            mUnipolar = value > 0.0f;
            MarkDirty();
        }
        break;
    case kSetting:
    {
        const int setting = GetParameterController(paramId).GetItemIndex();
        if (setting != mSetting)
        {
            mSetting = setting;
            // Smooth and Fade updates are ignored while their setting is not selected, so the
            // values are read afresh here to catch up. A role without a parameter counts as 0.
            for (int i = 0; i < 3; ++i)
            {
                const std::int32_t id = mRoleIds[static_cast<std::size_t>(kSmooth + i)];
                mSettings[static_cast<std::size_t>(i)] = id == -1 ? 0.0f : GetParameterController(id).GetNormalizedValue();
            }
            MarkDirty();
        }
        break;
    }
    case kSmooth:
        if (mSetting == 0 && store(mSettings[0], value))
            MarkDirty();
        break;
    case kFade:
        // The value is stored before mDisplayFade is tested, so a hidden fade curve is still up to
        // date when it is shown.
        if (mSetting == 2 && store(mSettings[2], value) && mDisplayFade)
            TriggerOpenGLRepaint();
        break;
    case kPhaseFeedback:
        if (store(mPhaseFeedback, value))
            TriggerOpenGLRepaint();
        break;
    case kValueFeedback:
        // The value is drawn just when sample and hold takes part in the blend, so otherwise no
        // repaint is needed.
        if (store(mValueFeedback, value) && mSampleAndHoldWeight > 0.0f)
            TriggerOpenGLRepaint();
        break;
    default:
        break;
    }
    if (mDirty)
        TriggerOpenGLRepaint();
}

// Builds one sample per pixel column from the tables, smooths it and converts it to x, y pairs. It
// relies on UpdateChildrenBounds() having sized tables and buffer alike, and sets the segment
// count and sample-and-hold weight that RenderOpenGL() reads.
void LfoShapeScreen::Compose()
{
    const std::size_t n = mBuffer.size();
    mPoints.clear();
    mSegmentCount = 0;
    // With no width there is nothing to index. A segment count of 0 makes the renderer skip the
    // curve.
    if (n == 0 || mWaveforms.empty())
    {
        mPoints.insert(mPoints.end(), kPointPadding, 0.0f);
        mDirty = false;
        return;
    }
    const float fn = static_cast<float>(n);
    const std::size_t last = mWaveforms.size() - 1;
    const std::size_t k0 = std::min(static_cast<std::size_t>(std::max(std::floor(mPosition), 0.0f)), last);
    const int i0 = mWaveforms[k0];
    // At the last waveform both indices are the same and e is 0, so the blend is that shape alone.
    const int i1 = mWaveforms[std::min(k0 + 1, last)];
    const float e = mPosition - std::floor(mPosition);
    const std::vector<float>& a = mTables[static_cast<std::size_t>(i0)];
    const std::vector<float>& b = mTables[static_cast<std::size_t>(i1)];
    const float t = MorphPhaseShift(i0, i1, e, fn);
    const float u = fn * mSymmetry;
    const float half = fn / 2.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        // The shift t is in table entries, but the symmetry warp comes after it. Over the first
        // part the warp stretches by 1 / (2 x symmetry), so the factor cancels it: at symmetry
        // 0.25, t = 100 adds 50 here and is 100 again in the table.
        const float v = std::fmod(2.0f * mSymmetry * t + fn * mPhase + static_cast<float>(i), fn);
        // Maps the part before u to the first half of the table and the rest to the second. With n
        // = 400 and symmetry 0.25, u is 100: v = 50 reads entry 100 and v = 250 reads entry 300.
        // At symmetry 0 the first branch is not taken and at 1 the second is not, so neither
        // divides by zero.
        const float w = v < u ? v * half / u : (v - u) * half / (fn - u) + half;
        const float k = std::floor(w);
        const float f = w - k;
        const std::size_t j0 = static_cast<std::size_t>(k) % n;
        // The neighbour of the last entry is the first, as the table holds one closed cycle.
        const std::size_t j1 = (j0 + 1) % n;
        mBuffer[i] = (1.0f - e) * ((1.0f - f) * a[j0] + f * a[j1]) + e * ((1.0f - f) * b[j0] + f * b[j1]);
    }
    const std::int32_t smoothId = mRoleIds[kSmooth];
    if (mSettings[0] > 0.0f && smoothId != -1)
    {
        const float s = GetParameterController(smoothId).GetMapping().NormalizedToValue(mSettings[0]) * 0.5f;
        // One-pole smoothing with a time constant of s x n samples. A mapped value of 0.1 gives s
        // = 0.05, so at n = 400 it is 20 samples, c is about 0.951 and a step covers about 4.9 %
        // of the remaining distance. The lower limit on s prevents a division by zero.
        const float c = std::exp(-1.0f / (std::max(s, 1e-6f) * fn));
        // Starts from the midline, so a smoothed curve leaves the left edge from near 0 and not
        // from the shape's first value.
        float state = 0.0f;
        for (float& sample : mBuffer)
        {
            state += (sample - state) * (1.0f - c);
            sample = state;
        }
    }
    mPoints.reserve(2 * n + kPointPadding);
    for (std::size_t i = 0; i < n; ++i)
    {
        mPoints.push_back(static_cast<float>(i));
        // Maps -1..1 into the area between the margins: at a height of 200, -1 lands on 20, 0 on
        // 100 and 1 on 180.
        mPoints.push_back((mBuffer[i] + 1.0f) * 0.5f * mCurveHeight + mBottomMargin);
    }
    mSegmentCount = static_cast<int>(n);
    mPoints.insert(mPoints.end(), kPointPadding, 0.0f);
    // While sample and hold is the first shape the weight stays 1 whatever e is; as the second
    // shape it fades in with e.
    mSampleAndHoldWeight = i0 == kSampleAndHold ? 1.0f : i1 == kSampleAndHold ? e : 0.0f;
    mDirty = false;
}

std::vector<float> LfoShapeScreen::GetCurvePoints() const
{
    // Copies the x, y pairs without the padding, as they were at the last Compose().
    return {mPoints.begin(), mPoints.begin() + 2 * mSegmentCount};
}

float LfoShapeScreen::ZeroLineY() const
{
    // y grows upwards here. In unipolar mode the line sits slightly below the curve's lowest
    // point, otherwise at mid-height.
    return mUnipolar ? mBottomMargin - 3.0f * GetScale() : static_cast<float>(getHeight()) / 2.0f;
}

float LfoShapeScreen::FeedbackWidthUniform() const
{
    // A negative width selects a quarter of the component's width, which is already in pixels and
    // so is not scaled.
    return mFeedbackWidth < 0.0f ? static_cast<float>(getWidth()) / 4.0f : GetScale() * mFeedbackWidth;
}

juce::Colour LfoShapeScreen::CurveColour() const
{
    const bool disabled = !isEnabled() || (getParentComponent() != nullptr && !getParentComponent()->isEnabled());
    // A transparent disabled colour counts as not set, and the normal foreground is kept.
    if (disabled && !GetDisabledColour().isTransparent())
        return GetDisabledColour();
    return const_cast<LfoShapeScreen*>(this)->Foreground().GetColour();
}

void LfoShapeScreen::SetUniforms(juce::OpenGLShaderProgram& program)
{
    const float scale = GetScale();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto setColour = [&program](const char* name, juce::Colour c) {
        program.setUniform(name, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
    };
    // The curve is drawn moved left by the phase, so the marker must move with it: feedback 0.2 at
    // phase 0.5 gives -0.3, which wraps to 0.7. A feedback of exactly 0 places the marker at the
    // left edge.
    float p = mPhaseFeedback == 0.0f ? 0.0f : mPhaseFeedback - mPhase;
    if (p < 0.0f)
        p += 1.0f;
    // The point type is drawn as a circle by RenderOpenGL(), so the shader's own feedback is
    // switched off for it.
    const GLint scanner = mFeedbackType != kPoint ? 1 : 0;
    program.setUniform("time", mClock.Seconds());
    program.setUniform("looped", GLint{1});
    program.setUniform("thickness", 3.0f * scale);
    program.setUniform("glow_size", mDrawGlow ? 6.0f * scale : 0.0f);
    program.setUniform("fill_under_curve", GLint{1});
    program.setUniform("alpha_fill", GLint{1});
    program.setUniform("bipolar", mUnipolar ? GLint{0} : GLint{1});
    setColour("color", CurveColour());
    program.setUniform("curve_feedback", scanner);
    program.setUniform("fill_feedback", scanner);
    program.setUniform("feedback_width", FeedbackWidthUniform());
    program.setUniform("feedback_x0", p * w);
    program.setUniform("feedback_x1", p * w);
    setColour("feedback_color", mFeedbackColour);
    program.setUniform("feedback_type", static_cast<GLint>(mFeedbackType == kPoint ? 0 : mFeedbackType));
    program.setUniform("stereo", GLint{0});
    program.setUniform("margin_bottom", (h - mCurveHeight) / 2.0f);
}

void LfoShapeScreen::RenderOpenGL()
{
    using namespace juce::gl;
    // Must come first, since the points, the segment count and the sample-and-hold weight used
    // below are set there.
    if (mDirty)
        Compose();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float scale = GetScale();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the bottom left.
    glOrtho(0.0, w, 0.0, h, -10.0, 10.0);
    const juce::Colour curve = CurveColour();

    const juce::Colour border = Border().GetColour();
    const float zeroAlpha = std::min(static_cast<float>(border.getAlpha()) * 0.8f, 255.0f);
    const float line = scale * mLineThickness;
    GLFillRectangle({0.0f, ZeroLineY() - line / 2.0f, w, line},
                    border.withAlpha(static_cast<std::uint8_t>(zeroAlpha)));

    // Advanced before the curve is drawn, because SetUniforms() passes the clock's time to the
    // shader.
    mClock.Advance();
    DeclarativeUI::GLRenderState* state = GetRenderState();
    const bool pureSampleAndHold = mSampleAndHoldWeight >= 1.0f;
    // With "draw-snh" off the curve is hidden at a weight of 1; a partial weight still shows it.
    if (state != nullptr && !(pureSampleAndHold && !mDrawSampleAndHold) && mSegmentCount > 0)
    {
        state->UseShaderProgram(kTracerProgram);
        const float glow = mDrawGlow ? 6.0f * scale : 0.0f;
        if (juce::OpenGLShaderProgram* program = state->GetCurrentProgram())
            GLDrawSegmentsWithShader(mPoints.data(), mSegmentCount,
                                     static_cast<int>(std::ceil(std::max(glow, 3.0f * scale))), getWidth(),
                                     getHeight(), [this](juce::OpenGLShaderProgram& p) { SetUniforms(p); }, *program);
        // The circle and the fade shape below are plain drawing, so the default program is put
        // back even if the tracer was not available.
        state->UseShaderProgram(DeclarativeUI::GLRenderState::kDefaultProgram);
    }

    if (mPhaseFeedback != 0.0f && mFeedbackType == kPoint && !mBuffer.empty())
    {
        float p = mPhaseFeedback - mPhase;
        if (p < 0.0f)
            p += 1.0f;
        const float x = p * w;
        const std::size_t n = mBuffer.size();
        const std::size_t k = static_cast<std::size_t>(std::max(std::floor(x), 0.0f)) % n;
        const float f = x - std::floor(x);
        // Interpolates between two columns and wraps at the right edge, so the point sits on the
        // drawn curve, smoothing included.
        const float sample = (1.0f - f) * mBuffer[k] + f * mBuffer[(k + 1) % n];
        float y = (sample + 1.0f) * 0.5f * mCurveHeight + mBottomMargin;
        // The held level is not in the buffer, where sample and hold is a square, so the height
        // comes from the value feedback. At a height of 200 in bipolar mode, 0 gives 20, 0.5 gives
        // 100 and 1 gives 180; in unipolar mode 0.5 gives 20 and 1 gives 180.
        if (mSampleAndHoldWeight != 0.0f)
        {
            y = (2.0f * mValueFeedback - 1.0f) * mCurveHeight;
            y = mUnipolar ? y + mBottomMargin : (y + h) / 2.0f;
        }
        const float diameter = std::max(mFeedbackPointSize, 0.0f);
        BuildCirclePoints({x, y}, diameter / 2.0f, diameter / 2.0f, curve);
    }
    if (mDisplayFade)
    {
        GLSetColour(mFadeColour);
        glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        // Fills the area under a ramp that reaches full height at the fade value: a fade of 0.25
        // on a width of 400 peaks at x = 100.
        glVertex2f(w * mSettings[2], h);
        glVertex2f(w, h);
        glVertex2f(w, 0.0f);
        glEnd();
    }
    CheckGLErrors(kLfoShapeScreenSource);
}

void LfoShapeScreen::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() && !IsReactingWhenDisabled())
        return;
    // Ends edits still open before a new gesture begins, so two do not overlap.
    GetPressEditScope().EndAll();
    GetPressEditScope().BeginPress();
    mDrag.Press(event.getPosition());
    // Lets a drag go on past the screen edge; mouseUp() puts the pointer back where the press
    // happened.
    event.source.enableUnboundedMouseMovement(true);
}

void LfoShapeScreen::mouseDrag(const juce::MouseEvent& event)
{
    // The press was not taken: a drag would otherwise still write from the last position.
    if (!isEnabled() && !IsReactingWhenDisabled())
        return;
    const auto move = mDrag.Drag(event.getPosition());
    if (!move)
        return;
    // Horizontal movement edits the symmetry and vertical movement the shape. If that edit
    // parameter is absent, the movement is dropped.
    const std::int32_t id = mRoleIds[move->mHorizontal ? kSymmetryEdit : kShapeEdit];
    if (id == -1)
        return;
    // The delta is added to the parameter's current value, so a change made elsewhere during the
    // drag is built upon, not overwritten.
    const float value = std::clamp(
        GetParameterController(id).GetNormalizedValue() + static_cast<float>(move->mDelta) * ScreenDrag::kShapePerPixel, 0.0f, 1.0f);
    GetPressEditScope().SetParamValue(id, value, true);
}

void LfoShapeScreen::mouseUp(const juce::MouseEvent& event)
{
    // Disabled during a drag: the host still gets the end of the gesture the press began.
    if (!isEnabled() && !IsReactingWhenDisabled())
    {
        GetPressEditScope().EndPress();
        return;
    }
    mDrag.Release();
    GetPressEditScope().EndPress();
    MoveMouseToPosition(event, localPointToGlobal(event.getMouseDownPosition()).roundToInt());
}

} // namespace Corvane::JuceCorvaneLib
