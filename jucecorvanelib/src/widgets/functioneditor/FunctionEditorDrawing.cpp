// The function editor's drawing and its OpenGL curve tracer.
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{


float FunctionEditor::GridLineAlpha(int line, int columns)
{
    if (columns < 12)
        return 1.0f;
    if (columns == 12)
        return line % 3 == 0 ? 1.0f : 0.35f;
    if (columns == 16)
        return line % 4 == 0 ? 1.0f : 0.35f;
    if (columns == 32)
        return line % 8 == 0 ? 1.0f : (line % 4 == 0 ? 0.675f : 0.35f);
    return line % 8 == 0 ? 1.0f : 0.35f;
}

void FunctionEditor::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const float m = mMargin;
    const float e = static_cast<float>(getWidth()) - 2.0f * m;
    const float d = static_cast<float>(getHeight()) - 2.0f * m;
    const int columns = std::max<int>(1, mGridColumnsShown);
    const int rows = std::max<int>(1, mGridRowsShown);
    auto alphaOf = [this](float f) {
        return static_cast<juce::uint8>(std::min(255, juce::roundToInt(static_cast<float>(mGridColour.getAlpha()) * f)));
    };
    for (int i = 0; i <= columns; ++i)
    {
        g.setColour(mGridColour.withAlpha(alphaOf(GridLineAlpha(i, columns))));
        g.drawRect(m + static_cast<float>(i) * e / static_cast<float>(columns), m, 2.0f, d, 1.0f);
    }
    g.drawRect(m, m, e, 2.0f, 1.0f);
    g.drawRect(m, m + d, e, 2.0f, 1.0f);
    if (mBipolar)
        g.drawRect(m, m + d / 2.0f, e, 2.0f, 1.0f);
    g.setColour(mGridColour.withAlpha(alphaOf(0.35f)));
    for (int j = 1; j < rows; ++j)
        g.drawRect(m, m + static_cast<float>(j) * d / static_cast<float>(rows), e, 2.0f, 1.0f);
}

void FunctionEditor::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    const float m = mMargin;
    if (mFunctionMode == 1)
    {
        g.setColour(mPinColour);
        const float x = static_cast<float>(mPins[1]->getX()) + m - std::max(mPinLineSize * 0.5f, 1.0f);
        g.drawLine(x, m, x, static_cast<float>(getHeight()) - m, mPinLineSize);
    }
    else if (mFunctionMode == 2)
    {
        const float height = std::trunc(static_cast<float>(getHeight()) - 2.0f * m);
        const float offset = std::trunc((2.0f * m - static_cast<float>(mPins[1]->getHeight())) * 0.5f);
        DrawLoop(g, *mPins[0], *mPins[1], height, offset);
    }
}

// ---- the tracer --------------------------------------------------------------------------------

namespace
{
constexpr const char* kTracerProgram = "common/FunctionTracer";
constexpr int kPolylinePadding = 128; // a whole batch of 64 points can always be read
} // namespace

void FunctionEditor::UpdatePolyline()
{
    if (!mDirty)
        return;
    mPoints.BuildPolyline(static_cast<float>(getWidth()), static_cast<float>(getHeight()), mMargin, mMaxTension,
                          mPolyline);
    mVertexCount = static_cast<int>(mPolyline.size() / 2);
    mPolyline.insert(mPolyline.end(), kPolylinePadding, 0.0f);
    mDirty = false;
}

std::optional<juce::Rectangle<float>> FunctionEditor::GetFeedbackMarker(bool main) const
{
    const float phase = main ? mFeedbackPhase : mFeedbackPhaseAdditional;
    const int k = main ? mNextSegment : mNextSegmentAdditional;
    const auto n = static_cast<int>(mPoints.size());
    if (k <= 0 || k > n)
        return std::nullopt;
    const FunctionPoint& start = mPoints[static_cast<std::size_t>(k - 1)];
    const float x0 = start.mPixelX;
    const float y0 = start.mPixelY;
    const float period = static_cast<float>(getWidth()) - 2.0f * mMargin;
    const float x1 = k == n ? period + mPoints.front().mPixelX : mPoints[static_cast<std::size_t>(k)].mPixelX;
    const float y1 = k == n ? mPoints.front().mPixelY : mPoints[static_cast<std::size_t>(k)].mPixelY;
    float x = (x1 - x0) * phase + x0;
    float y = y1;
    if (x0 != x1 && x != x1)
        y = x == x0 ? y0 : mPoints.CurveValue(x0, y0, x1, y1, x, mPoints.ClampedTension(start));
    if (x < mMargin)
        x += period;
    if (x > std::ceil(static_cast<float>(getWidth()) - mMargin))
        x -= period;
    const float s = GetScale() * static_cast<float>(mPointSize) * 0.5f;
    return juce::Rectangle<float>(x - s / 2.0f, y - s / 2.0f, s, s);
}

void FunctionEditor::SetShaderUniforms(juce::OpenGLShaderProgram& program)
{
    const float scale = GetScale();
    auto setColour = [&program](const char* name, juce::Colour c) {
        program.setUniform(name, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
    };
    const float width = mFeedbackWidth >= 0.0f ? scale * mFeedbackWidth : static_cast<float>(getWidth()) * 0.1f;
    auto markerX = [this](bool main) {
        const auto marker = GetFeedbackMarker(main);
        return marker ? std::floor(marker->getCentreX()) : 0.0f;
    };
    const GLint feedback = mNextSegment > 0 ? 1 : 0;
    program.setUniform("time", mElapsedSeconds);
    program.setUniform("looped", static_cast<GLint>(mEdgeContinuity ? 1 : 0));
    program.setUniform("thickness", std::max(scale * 3.0f * 0.8f, 1.0f));
    program.setUniform("glow_size", scale * 10.0f * 0.6f);
    program.setUniform("fill_under_curve", static_cast<GLint>(1));
    program.setUniform("alpha_fill", static_cast<GLint>(1));
    program.setUniform("bipolar", static_cast<GLint>(mBipolar ? 1 : 0));
    setColour("color", mCurveColour);
    program.setUniform("curve_feedback", feedback);
    program.setUniform("fill_feedback", feedback);
    program.setUniform("feedback_width", std::max(width, 1.0f));
    program.setUniform("feedback_x0", markerX(true));
    program.setUniform("feedback_x1", mStereoFeedback ? markerX(false) : 0.0f);
    setColour("feedback_color", mFeedbackColour);
    program.setUniform("feedback_type", static_cast<GLint>(mFeedbackType == 3 ? 0 : mFeedbackType));
    program.setUniform("stereo", static_cast<GLint>(mStereoFeedback ? 1 : 0));
    program.setUniform("margin_bottom", scale * static_cast<float>(mPointSize) * 0.43f);
}

void FunctionEditor::AdvanceClock()
{
    // Wall time between frames, in whole microseconds.
    const std::int64_t now = mClock ? mClock()
                                    : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count();
    mElapsedSeconds += static_cast<float>((now - mLastFrame) / 1000) * 0.000001f;
    mLastFrame = now;
}

void FunctionEditor::RenderOpenGL()
{
    using namespace juce::gl;
    UpdatePolyline();
    if (mVertexCount < 1)
        return;
    DeclarativeUI::GLRenderState* state = GetRenderState();
    if (state == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    state->UseShaderProgram(kTracerProgram);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);

    AdvanceClock();

    if (juce::OpenGLShaderProgram* program = state->GetCurrentProgram())
        GLDrawSegmentsWithShader(mPolyline.data(), mVertexCount,
                                 static_cast<int>(std::ceil(GetScale() * 10.0f * 0.6f)), w, h,
                                 [this](juce::OpenGLShaderProgram& p) { SetShaderUniforms(p); }, *program);
    state->UseShaderProgram(DeclarativeUI::GLRenderState::kDefaultProgram);

    const auto fh = static_cast<float>(h);
    if (mRubberBand.getWidth() > 0 && mRubberBand.getHeight() > 0)
        GLFillRectangle({static_cast<float>(mRubberBand.getX()), fh - static_cast<float>(mRubberBand.getBottom()),
                         static_cast<float>(mRubberBand.getWidth()), static_cast<float>(mRubberBand.getHeight())},
                        juce::Colours::white.withAlpha(0.5f));
    if (mFeedbackType == 3)
    {
        const float r = GetScale() * static_cast<float>(mFeedbackPointSize) * 0.5f;
        for (bool main : {true, false})
        {
            if (!main && !mStereoFeedback)
                break;
            if (const auto marker = GetFeedbackMarker(main))
                BuildCirclePoints({marker->getCentreX(), fh - marker->getCentreY()}, r, r, mCurveColour);
        }
    }
}

} // namespace Corvane::JuceCorvaneLib
