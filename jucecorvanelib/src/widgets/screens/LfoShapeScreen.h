#pragma once

// One cycle of a low-frequency oscillator's waveform, drawn in OpenGL through the curve shader:
// a morph between two entries of a list of basic shapes, warped by a symmetry, shifted by a phase,
// optionally smoothed, bipolar or unipolar, with the oscillator's run-time position as a scanner
// or a dot and an optional fade-in overlay. Vertical drags write "ShapeEdit", horizontal ones
// "SymmetryEdit". Message thread, except RenderOpenGL.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/base/ShaderClock.h"
#include "jucecorvanelib/src/widgets/filterScreen/ScreenDrag.h"

#include "basictools/xml/XmlTools.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class LfoShapeScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Role : int
    {
        kShape,
        kSymmetry,
        kShapeEdit,
        kSymmetryEdit,
        kUnipolar,
        kPhase,
        kSetting,
        kSmooth,
        kKeyTrack,
        kFade,
        kPhaseFeedback,
        kValueFeedback,
        kRoleCount
    };
    enum Shape : int
    {
        kSine,
        kTriangle,
        kSquare,
        kSampleAndHold,
        kSaw,
        kRamp,
        kShapeCount
    };
    enum FeedbackType : int
    {
        kSmoothScanner = 0,
        kHardScanner = 1,
        kVerticalBar = 2,
        kPoint = 3
    };
    static constexpr std::size_t kMaxParameters = 12;

    /// More than 12 parameters throw "[LfoShapeScreen] Too many parameters."; each parameter's
    /// role is the one its key (title) names, other keys are ignored.
    LfoShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::int32_t>& paramIds, const std::vector<std::string>& paramKeys);

    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void RenderOpenGL() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// A basic shape's value at g in 0..1.
    static float ShapeValue(int shape, float g);
    /// The phase alignment, in samples of a cycle of n, of a morph from shape i0 to i1 at e.
    static float MorphPhaseShift(int i0, int i1, float e, float n);

    /// Composes the display buffer and the curve's points now.
    void Compose();
    const std::vector<float>& GetDisplayBuffer() const noexcept { return mBuffer; }
    /// The curve's GL points (x, y pairs, y up) without the padding.
    std::vector<float> GetCurvePoints() const;
    /// The zero line's centre, in GL coordinates.
    float ZeroLineY() const;
    float GetSampleAndHoldWeight() const noexcept { return mSampleAndHoldWeight; }
    bool IsUnipolar() const noexcept { return mUnipolar; }
    bool IsDirty() const noexcept { return mDirty; }
    std::int32_t GetRoleParamId(Role role) const noexcept { return mRoleIds[role]; }
    const std::vector<int>& GetWaveforms() const noexcept { return mWaveforms; }
    float GetFeedbackWidth() const noexcept { return mFeedbackWidth; }
    bool IsFadeDisplayed() const noexcept { return mDisplayFade; }
    float GetFeedbackPointSize() const noexcept { return mFeedbackPointSize; }
    juce::Colour GetFeedbackColour() const noexcept { return mFeedbackColour; }
    /// "line-thickness" as kept after loading: divided by the UI scale, which the drawing multiplies back.
    float GetLineThickness() const noexcept { return mLineThickness; }
    /// The scanner's width as the shader gets it: scale x width, a quarter of W while negative.
    float FeedbackWidthUniform() const;
    /// The clock of the shader's "time".
    ShaderClock& GetShaderClock() noexcept { return mClock; }

private:
    Role RoleOf(std::int32_t paramId) const;
    float Normalised(Role role);
    juce::Colour CurveColour() const;
    void SetUniforms(juce::OpenGLShaderProgram& program);
    void MarkDirty();

    std::array<std::int32_t, kRoleCount> mRoleIds;
    float mPosition = 0.0f;
    float mSymmetry = 0.5f;
    bool mUnipolar = false;
    std::vector<int> mWaveforms{kSine, kTriangle, kSquare, kSampleAndHold};
    float mSampleAndHoldWeight = 0.0f;
    float mPhaseFeedback = 0.0f;
    float mValueFeedback = 0.0f;
    float mPhase = 0.0f;
    int mSetting = -1;
    std::array<float, 3> mSettings{};
    bool mDisplayFade = false;
    juce::Colour mFadeColour{0xFFFFFFFFu};
    std::array<std::vector<float>, kShapeCount> mTables;
    std::vector<float> mBuffer;
    bool mDrawAlpha = true;
    bool mDrawGlow = true;
    bool mDrawSampleAndHold = true;
    float mBottomMargin = 0.0f;
    float mCurveHeight = 0.0f;
    float mLineThickness = 1.0f;
    std::vector<float> mPoints;
    int mSegmentCount = 0;
    ShaderClock mClock;
    float mFeedbackWidth = -1.0f;    ///< negative: a quarter of the width at each render
    juce::Colour mFeedbackColour;
    float mFeedbackPointSize = 0.0f; ///< pixels
    int mFeedbackType = kPoint;
    bool mDirty = true;
    ScreenDrag mDrag;
};

/// The creator of "lfoscreen" rows: the parameters under "param", then the screen.
DeclarativeUI::SmartComponent* CreateLfoShapeScreen(const XmlNode* element, const std::string& title,
                                                    DeclarativeUI::SShared& shared);

} // namespace Corvane::JuceCorvaneLib
