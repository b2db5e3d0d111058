#pragma once

// The recent history of a value the sound side feeds back through a data parameter: a line that
// scrolls to the left, newest value at the right edge, over a software-painted background of grid
// lines, graduation bars and a centre line. The trace is drawn in OpenGL with the
// "common/FeedbackTracer" shader. The history is compressed: runs of samples on one straight
// line (within a tolerance) are one point.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/base/ShaderClock.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class FeedbackTracer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr juce::uint32 kUnsetColour = 0x00FFFFFFu;
    static constexpr std::size_t kMaxVertices = 1024;
    static constexpr std::uint32_t kMaxGrid = 255;

    struct Point
    {
        float mRun;
        float mValue;
    };
    enum DataType : int
    {
        kFloat = 0,
        kByte = 1
    };

    FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::int32_t paramId);

    /// "feedbacktracer": colours, line and grid settings, "feedback-data-type" ("float" or
    /// "byte"; another word throws "<name>: feedback-data-type unknown: <word>"),
    /// "feedback-history-size" (0: the data parameter's byte length). A "horizontal-grid" of 0
    /// throws "<name>: horizontal-grid must be at least 1"; grids above 255 are too big.
    static FeedbackTracer* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// A full refresh starts a new history.
    void OnParamIdSet(int index, std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;
    void RenderOpenGL() override;

    /// Adds samples to the history (the update's decoded value); answers whether a repaint was asked.
    bool AddSamples(std::span<const float> samples);
    /// The trace's vertices for a w x h component (x, y pairs, y up); the count excludes the padding.
    int BuildVertices(float w, float h);
    const std::vector<float>& GetVertices() const noexcept { return mVertices; }

    const std::deque<Point>& GetHistory() const noexcept { return mHistory; }
    std::uint64_t GetReceivedCount() const noexcept { return mReceived; }
    std::uint64_t GetHistorySize() const noexcept { return mHistorySize; }
    float GetFlatValue() const noexcept { return mFlatValue; }
    bool IsShowingFeedback() const noexcept { return mShowFeedback; }
    /// OpenGL repaints asked since construction.
    int GetRepaintRequests() const noexcept { return mRepaintRequests; }
    ShaderClock& GetShaderClock() noexcept { return mClock; }
    /// The drawn trace thickness in pixels.
    float Thickness() const;

private:
    void RequestRepaint();
    void Trim();
    void ClearHistory();
    void SetUniforms(juce::OpenGLShaderProgram& program, float time, float thickness, float glow);
    void FillBar(juce::Graphics& g, juce::Colour colour, float y, float t);

    juce::Colour mFeedbackColour{0xFFFF0000u};
    juce::Colour mCentreColour{kUnsetColour};
    juce::Colour mGridColour{kUnsetColour};
    juce::Colour mGraduationColour{kUnsetColour};
    float mLineThickness = 1.0f;
    bool mThicknessRelative = true;
    ShaderClock mClock;
    float mPhaseOffset = 0.0f;
    int mDataType = kFloat;
    std::uint64_t mReceived = 0;
    std::deque<Point> mHistory;
    std::vector<float> mVertices;
    std::vector<float> mSamples;
    std::uint64_t mHistorySize = 0;
    float mFlatValue = -1.0f;
    bool mPretty = true;
    bool mPrettyDoubleGradient = false;
    bool mBipolar = false;
    bool mShowFeedback = true;
    bool mWithAlpha = false;
    bool mWithAlphaDoubleGradient = false;
    bool mGraduationGradient = false;
    float mGlowSize = 0.0f;
    bool mPulse = false;
    std::uint32_t mHorizontalGrid = 1;
    std::uint32_t mVerticalGrid = 1;
    int mRepaintRequests = 0;
};

} // namespace Corvane::JuceCorvaneLib
