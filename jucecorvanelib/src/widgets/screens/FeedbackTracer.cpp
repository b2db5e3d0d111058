/*
 * Turns the blocks of a data parameter into a compressed sample history and draws it as a
 * scrolling line over a painted grid. UpdateViewFromModel decodes a block into floats, AddSamples
 * shortens the old end and appends the new samples, and RenderOpenGL rebuilds the vertices from
 * that history for each drawing. A point's run is the number of samples between it and the point
 * before it, so the runs add up to the received count and both have to change together.
 * DrawComponent paints the background and repeats the value-to-height rule of BuildVertices, so a
 * change to one must be made in the other.
 */
#include "jucecorvanelib/src/widgets/screens/FeedbackTracer.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/widgets/screens/TraceGrid.h"

#include "basictools/common/CException.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kSource = "jucecorvanelib/src/widgets/FeedbackTracer";
constexpr const char* kProgram = "common/FeedbackTracer";
// Counted in floats: 128 zeros are 64 spare x, y pairs behind the real vertices.
constexpr int kVertexPadding = 128;

} // namespace

// The phase offset is a random multiple of 0.01 from 0 to 0.99. It is added to the shader time, so
// tracers created together need not animate in step.
FeedbackTracer::FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this),
      mPhaseOffset(static_cast<float>(juce::Random::getSystemRandom().nextInt(100)) * 0.01f)
{
    SetOpenGLRendered(true);
    // The colour reaches the shader through a uniform and no background drawing uses it, so an
    // OpenGL repaint is enough here. The polarity slots below also move the painted bars and ask
    // for a full repaint.
    RegisterSlot<void(const std::string&)>("SetFeedbackColor", [this](const std::string& text) {
        mFeedbackColour = ColourFromHexString(text);
        TriggerOpenGLRepaint();
    });
    RegisterSlot<void(int)>("SetBipolar", std::function<void(int)>([this](int on) {
                                mBipolar = on != 0;
                                repaint();
                            }));
    // The same state as SetBipolar with the opposite sense: 0 here means bipolar, so the last of
    // the two slots to be called decides.
    RegisterSlot<void(int)>("SetUnipolar", std::function<void(int)>([this](int on) {
                                mBipolar = on == 0;
                                repaint();
                            }));
    RegisterSlot<void(int)>("ShowFeedback", std::function<void(int)>([this](int on) {
                                if ((on != 0) == mShowFeedback)
                                    return;
                                // The flag changes before the history is cleared. While it is off
                                // UpdateViewFromModel drops incoming blocks, so showing the trace
                                // again starts from an empty history at the right edge.
                                mShowFeedback = on != 0;
                                if (!mShowFeedback)
                                    ClearHistory();
                                repaint();
                            }));
}

FeedbackTracer* FeedbackTracer::Create(const XmlNode* element, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    // Held by a unique_ptr until the end because the attribute checks below can throw; release()
    // then hands ownership to the caller.
    auto tracer = std::make_unique<FeedbackTracer>(name, shared.mParameterControllerGenerator, parameters.mParamId);
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    constexpr float kNoMax = std::numeric_limits<float>::max();
    FeedbackTracer& t = *tracer;
    t.mFeedbackColour = GetOptionalColourAttribute("feedback-color", element, style, t.mFeedbackColour, shared);
    t.mCentreColour = GetOptionalColourAttribute("center-color", element, style, t.mCentreColour, shared);
    t.mGraduationColour = GetOptionalColourAttribute("graduation-color", element, style, t.mGraduationColour, shared);
    // Falls back to the graduation colour read on the line above, so these two reads must keep
    // their order.
    t.mGridColour = GetOptionalColourAttribute("grid-color", element, style, t.mGraduationColour, shared);
    t.mGlowSize = XMLUtils::GetFloatAttributeWithMax("glow-size", element, style, 0.0f, constants, kNoMax);
    t.mLineThickness =
        XMLUtils::GetFloatAttributeWithMax("line-thickness", element, style, 1.0f, constants, kNoMax);
    const auto flag = [&](const char* attribute, bool defaultValue) {
        return GetOptionalBoolAttributeOrConstant(attribute, element, style, defaultValue, constants);
    };
    t.mThicknessRelative = flag("line-thickness-relative-to-width", true);
    t.mPretty = flag("pretty", true);
    t.mPrettyDoubleGradient = flag("pretty-double-gradient", false);
    t.mBipolar = flag("bipolar", false);
    t.mWithAlpha = flag("with-alpha", false);
    t.mWithAlphaDoubleGradient = flag("with-alpha-double-gradient", false);
    t.mGraduationGradient = flag("graduation-gradient", false);
    t.mPulse = flag("pulse", false);
    // Read as 64-bit counts so that a negative or huge value is refused rather than wrapped.
    t.mHorizontalGrid = static_cast<std::uint32_t>(
        XMLUtils::GetAttributeUInt64("horizontal-grid", element, style, 1, constants, kMaxGrid));
    t.mVerticalGrid = static_cast<std::uint32_t>(
        XMLUtils::GetAttributeUInt64("vertical-grid", element, style, 1, constants, kMaxGrid));
    // DrawComponent divides the width by this count, so 0 is refused. A vertical-grid of 0 is
    // accepted, since its loop starts at 1 and simply draws no inner line.
    if (t.mHorizontalGrid == 0)
        throw CException(name + ": horizontal-grid must be at least 1", kSource, __LINE__);
    const std::string type = shared.GetAttribute("feedback-data-type", element, style, "float");
    if (type == "float")
        t.mDataType = kFloat;
    else if (type == "byte")
        t.mDataType = kByte;
    else
        throw CException(name + ": feedback-data-type unknown: " + type, kSource, __LINE__);
    // No allocation follows from the size: the history is stored compressed.
    t.mHistorySize = XMLUtils::GetAttributeUInt64("feedback-history-size", element, style, 0, constants,
                                                  std::numeric_limits<std::uint64_t>::max());
    // The byte length is taken as a number of samples. With float data a block of 256 bytes gives
    // a history of 256 samples, which four updates of 64 floats fill. If the size is still 0 after
    // this, the first update sets it.
    if (t.mHistorySize == 0 && t.HasControllers() && !t.GetEntries().empty())
    {
        const DeclarativeUI::IParameterController& controller = t.GetParameterControllerAt(0);
        if (controller.IsData())
            t.mHistorySize = controller.GetDataView().size();
    }
    return tracer.release();
}

// Turns the thickness into a fraction of the width at load time: 2 at a width of 200 is stored as
// 0.01 and gives 4 pixels once the component is 400 wide. It must run once, as a second call would
// divide again.
void FeedbackTracer::UpdateAfterChildrenLoading()
{
    if (mThicknessRelative && getWidth() > 0)
        mLineThickness /= static_cast<float>(getWidth());
}

float FeedbackTracer::Thickness() const
{
    // The relative form already follows the component's size through its width, so the scale
    // factor applies to the absolute form alone.
    return mLineThickness * (mThicknessRelative ? static_cast<float>(getWidth()) : GetScale());
}

void FeedbackTracer::RequestRepaint()
{
    ++mRepaintRequests;
    TriggerOpenGLRepaint();
}

void FeedbackTracer::ClearHistory()
{
    // BuildVertices derives the trace's left end from the received count, so a count left standing
    // without its points would misplace the next trace.
    mReceived = 0;
    mHistory.clear();
}

void FeedbackTracer::OnParamIdSet(int index, std::int32_t)
{
    // The trace follows the controller at index 0, so a change of another index leaves the history
    // alone.
    if (index != 0)
        return;
    const bool had = mReceived != 0;
    ClearHistory();
    if (had)
        repaint();
}

void FeedbackTracer::UpdateViewFromModel(std::int32_t)
{
    // Controller 0 is read below, so its presence is checked first. A hidden trace does not
    // collect samples.
    if (!mShowFeedback || !HasControllers() || GetEntries().empty())
        return;
    const std::span<const std::uint8_t> bytes = GetParameterControllerAt(0).GetDataView();
    // A size never given follows the first value that comes.
    if (mHistorySize == 0)
        mHistorySize = bytes.size();
    // A member reused for each update, so its storage is kept between blocks.
    mSamples.clear();
    if (mDataType == kByte)
        for (const std::uint8_t b : bytes)
            mSamples.push_back(static_cast<float>(b) * 0.003921569f);
    else
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        {
            // Copied byte by byte because the block has no promised float alignment. The loop
            // condition drops an incomplete tail: 10 bytes give two floats and the last two bytes
            // are ignored.
            float v;
            std::memcpy(&v, bytes.data() + i, sizeof v);
            mSamples.push_back(v);
        }
    AddSamples(mSamples);
}

// Removes the oldest samples once the count exceeds the history size. The points are cut by run
// length from the front, and one point stays even when every old sample goes, so the new samples
// have a value to start from.
void FeedbackTracer::Trim()
{
    if (mReceived <= mHistorySize)
        return;
    float excess = static_cast<float>(mReceived - mHistorySize);
    mReceived = mHistorySize;
    while (!mHistory.empty() && excess > 0.0f)
    {
        Point& first = mHistory.front();
        // The excess ends within the stretch before the first point, so shortening that stretch is
        // enough and no value changes.
        if (excess <= first.mRun)
        {
            first.mRun -= excess;
            return;
        }
        if (mHistory.size() == 1)
        {
            first.mRun = 0.0f;
            return;
        }
        excess -= first.mRun;
        Point& second = mHistory[1];
        // With a first value of 0, a second value of 1 at run 4 and an excess of 1, the start
        // moves to 1 - 1 * 3 / 4 = 0.25 and the second run becomes 3.
        if (excess < second.mRun)
        {
            // The cut falls inside the first segment: its start moves along it.
            first.mValue = second.mValue - (second.mValue - first.mValue) * (second.mRun - excess) / second.mRun;
            first.mRun = 0.0f;
            second.mRun -= excess;
            return;
        }
        // The second point becomes the front with its run intact. The excess still includes that
        // run, which the next turn subtracts, so it must not be subtracted here as well.
        mHistory.pop_front();
    }
}

// Fits straight segments to the samples. A sample extends the newest point while the slope from
// the segment's anchor stays close to the segment's first slope; otherwise it starts a new point.
// A full history that is flat at an unchanged value asks for no repaint and returns false.
bool FeedbackTracer::AddSamples(std::span<const float> samples)
{
    if (mHistorySize == 0)
        return false;
    // A batch longer than the history keeps its newest samples only.
    if (samples.size() > mHistorySize)
    {
        samples = samples.subspan(samples.size() - mHistorySize);
        ClearHistory();
    }
    // The new samples are counted before they are stored, so Trim makes room for them by cutting
    // old points.
    mReceived += samples.size();
    Trim();

    // The slope of the newest segment is recovered from its two ends, so a segment can go on
    // across batches. The largest float stands for no usable slope and fails the tolerance test,
    // which forces a new point.
    float slope = 0.0f;
    if (mHistory.size() >= 2)
    {
        const Point& last = mHistory.back();
        const Point& previous = mHistory[mHistory.size() - 2];
        slope = last.mRun != 0.0f ? (last.mValue - previous.mValue) / last.mRun : std::numeric_limits<float>::max();
    }
    else if (mHistory.size() == 1)
        slope = std::numeric_limits<float>::max();
    else if (!samples.empty())
        mHistory.push_back({0.0f, samples.front()});

    if (!mHistory.empty())
    {
        float anchor = mHistory.back().mValue;
        float span = 1.0f;
        for (const float v : samples)
        {
            const float candidate = (v - anchor) / span;
            Point& last = mHistory.back();
            // The tolerance is 8% of the slope plus 0.001: at a slope of 0.1 a candidate may
            // differ by 0.009. The fixed part lets a level signal, with slope 0, absorb small
            // noise. A run ends at 8 samples, so no segment grows without bound.
            if (mHistory.size() == 1 || last.mRun >= 8.0f ||
                std::abs(slope - candidate) > std::abs(slope) * 0.08f + 0.001f)
            {
                mHistory.push_back({1.0f, v});
                slope = candidate;
                anchor = v;
                span = 1.0f;
            }
            else
            {
                last.mRun += 1.0f;
                last.mValue = v;
                span += 1.0f;
            }
        }
    }

    // Level samples pack eight to a point, so a full history of 256 needs 32 points, a start point
    // and perhaps one more for cut runs, within the limit of 34. More points than that mean a
    // moving signal, and the value scan is skipped.
    bool flat = mReceived == mHistorySize && !mHistory.empty() && mHistory.size() <= mHistorySize / 8 + 2;
    if (flat)
        for (const Point& point : mHistory)
            if (std::abs(point.mValue - mHistory.front().mValue) >= 0.001f)
            {
                flat = false;
                break;
            }
    if (!flat)
    {
        // -1 means that no flat value has been drawn, so the next flat trace is compared with
        // nothing and gets its repaint.
        mFlatValue = -1.0f;
        RequestRepaint();
        return true;
    }
    const float value = mHistory.back().mValue;
    // A trace that is flat at exactly -1 cannot be told from that marker and is repainted at each
    // update.
    if (value != -1.0f && value == mFlatValue)
        return false;
    mFlatValue = value;
    RequestRepaint();
    return true;
}

int FeedbackTracer::BuildVertices(float w, float h)
{
    mVertices.clear();
    int count = 0;
    if (!mHistory.empty() && mHistorySize != 0)
    {
        const float size = static_cast<float>(mHistorySize);
        const float t = Thickness();
        const float a = h - 2.0f * t;
        // With h = 100 and t = 2 the usable height is 96. Bipolar puts 0.5 at y = 50; unipolar
        // puts 0.5 at y = 2, 0.75 at 50 and 1 at 98, so it shows the upper half of the values.
        const auto y = [&](float v) { return mBipolar ? t + v * a : t + 2.0f * (v - 0.5f) * a; };
        const float step = w / size;
        // A history not yet full starts further right so that its new end meets the right edge: 64
        // of 256 samples in a width of 200 start at x = 150.
        float x = std::floor(static_cast<float>(mHistorySize - mReceived) * w / size);
        mVertices.push_back(x);
        mVertices.push_back(y(mHistory.front().mValue));
        count = 1;
        // The newest point, which later samples extend, is left out.
        for (std::size_t k = 0; k + 1 < mHistory.size() && static_cast<std::size_t>(count) < kMaxVertices; ++k)
        {
            // The front point comes again here at its own run, on top of the start vertex when
            // that run is 0. The count includes the start vertex, so it stops at kMaxVertices.
            x += step * mHistory[k].mRun;
            mVertices.push_back(x);
            mVertices.push_back(y(mHistory[k].mValue));
            ++count;
        }
    }
    mVertices.insert(mVertices.end(), kVertexPadding, 0.0f);
    return count;
}

void FeedbackTracer::SetUniforms(juce::OpenGLShaderProgram& program, float time, float thickness, float glow)
{
    // glUniform calls act on the program in use, so this has to run while the tracer's shader is
    // bound, as it does from the drawing callback.
    program.setUniform("time", time);
    program.setUniform("thickness", thickness);
    program.setUniform("glow_size", glow);
    program.setUniform("white_right", static_cast<GLint>(mPretty));
    program.setUniform("curve_gradient_opacity", static_cast<GLint>(mPrettyDoubleGradient));
    program.setUniform("fill_with_alpha", static_cast<GLint>(mWithAlpha));
    program.setUniform("fill_gradient_opacity", static_cast<GLint>(mWithAlphaDoubleGradient));
    program.setUniform("pulse", static_cast<GLint>(mPulse));
    program.setUniform("bipolar", static_cast<GLint>(mBipolar));
    program.setUniform("color", mFeedbackColour.getFloatRed(), mFeedbackColour.getFloatGreen(),
                       mFeedbackColour.getFloatBlue(), mFeedbackColour.getFloatAlpha());
}

void FeedbackTracer::RenderOpenGL()
{
    using namespace juce::gl;
    if (mHistory.empty() || mHistorySize == 0)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The origin is at the bottom left, matching the upward y of BuildVertices.
    glOrtho(0.0, w, 0.0, h, -w, w);
    const float time = mClock.Advance() + mPhaseOffset;
    const int count = BuildVertices(w, h);
    const float t = Thickness();
    // The shader gets 0.8 of the nominal thickness but at least one pixel: 5 becomes 4, and 1
    // stays 1.
    const float thickness = std::max(0.8f * t, 1.0f);
    const float glow = GetScale() * mGlowSize * 0.6f;
    DeclarativeUI::GLRenderState* state = GetRenderState();
    if (state == nullptr)
        return;
    state->UseShaderProgram(kProgram);
    if (juce::OpenGLShaderProgram* program = state->GetCurrentProgram())
        GLDrawSegmentsWithShader(
            mVertices.data(), count, static_cast<int>(std::max(t, glow)), getWidth(), getHeight(),
            [&](juce::OpenGLShaderProgram& p) { SetUniforms(p, time, thickness, glow); }, *program);
    // The default program is put back even when the tracer's program was not available and nothing
    // was drawn.
    state->UseShaderProgram(DeclarativeUI::GLRenderState::kDefaultProgram);
    CheckGLErrors(kSource);
}

void FeedbackTracer::FillBar(juce::Graphics& g, juce::Colour colour, float y, float t)
{
    const float w = static_cast<float>(getWidth());
    if (mGraduationGradient)
    {
        // The typed zero selects the 8-bit overload of withAlpha; a plain 0 would be ambiguous
        // with the float one. The bar fades in from t to the middle and out again towards w - t.
        juce::ColourGradient gradient(colour.withAlpha(std::uint8_t{0}), t, 0.0f, colour.withAlpha(std::uint8_t{0}),
                                      w - t, 0.0f, false);
        gradient.addColour(0.5, colour);
        g.setGradientFill(gradient);
    }
    else
        g.setColour(colour);
    g.fillRect(juce::Rectangle<float>(t, y, w - 2.0f * t, std::ceil(t / 2.0f)));
}

void FeedbackTracer::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float gw = w - 2.0f;
    const float gh = h - 2.0f;
    const int nh = static_cast<int>(mHorizontalGrid);
    // Despite its name horizontal-grid divides the width: a count of 4 with gw = 200 gives five
    // upright lines at x = 1, 51, 101, 151 and 201.
    for (int i = 0; i <= nh; ++i)
    {
        g.setColour(GridLineColour(mGridColour, nh, i));
        g.drawRect(juce::Rectangle<float>(static_cast<float>(i) * gw / static_cast<float>(nh) + 1.0f, 1.0f, 2.0f, gh),
                   1.0f);
    }
    // The top and bottom lines take the colour that the last turn of the loop left set.
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, gw, 2.0f), 1.0f);
    g.drawRect(juce::Rectangle<float>(1.0f, gh + 1.0f, gw, 2.0f), 1.0f);
    g.setColour(WithAlphaTimes(mGridColour, 0.35f));
    for (std::uint32_t j = 1; j < mVerticalGrid; ++j)
        g.drawRect(juce::Rectangle<float>(1.0f, static_cast<float>(j) * gh / static_cast<float>(mVerticalGrid) + 1.0f,
                                          gw, 2.0f),
                   1.0f);

    const float t = Thickness();
    const float span = h - 2.0f * t;
    if (mGraduationColour.getAlpha() != 0)
    {
        const juce::Colour c = WithAlphaTimes(mGraduationColour, mShowFeedback ? 1.0f : 0.1f);
        // The value 0.5 is absent from both lists because the centre bar drawn at the end marks
        // it, half-way up in bipolar mode and at the bottom in unipolar mode.
        static constexpr float kBipolar[] = {0.0f, 0.25f, 0.75f, 1.0f};
        static constexpr float kUnipolar[] = {0.625f, 0.75f, 0.875f, 1.0f};
        for (const float p : mBipolar ? kBipolar : kUnipolar)
        {
            // The BuildVertices rule measured from the top: unipolar 0.75 lies half the span down.
            // The t / 4 taken off below centres a bar about t / 2 high on that level.
            const float f = mBipolar ? (1.0f - p) * span : (p > 0.5f ? (2.0f - 2.0f * p) * span : span);
            FillBar(g, c, std::round(t + f - t / 4.0f), t);
        }
    }
    // An unset centre colour follows the graduation colour. If that is unset too, its alpha is 0
    // and the bar does not show.
    const juce::Colour centre = mCentreColour.getARGB() == kUnsetColour ? mGraduationColour : mCentreColour;
    const float f = mBipolar ? span / 2.0f : span;
    FillBar(g, WithAlphaTimes(centre, mShowFeedback ? 1.0f : 0.5f), std::round(t + f - t / 4.0f), t);
}

} // namespace Corvane::JuceCorvaneLib
