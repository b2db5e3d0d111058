#pragma once

// The spectrum analyser with an equaliser's or a filter's response drawn over it ("eq_spectrum"):
// the response is computed here from the effect's parameters (force-eq, force-filter), drawn
// from the two cut-offs (simple-hp-lp) or sent by the sound side (feedback), and the computed
// kinds have handles that edit the bands by dragging.

#include "jucecorvanelib/src/widgets/analysers/FrequencyAnalyser.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

/// A colour moving towards a target over a number of steps, one step per drawing.
struct ColourFade
{
    juce::Colour mStart{0x00000000u};
    juce::Colour mCurrent{0x00000000u};
    juce::Colour mTarget{0x00000000u};
    int mSteps = 1;
    int mStep = -1; ///< -1: idle
    std::uint32_t mEasing = 1;

    /// Idle at `colour`.
    void Reset(juce::Colour colour) noexcept
    {
        mStart = mCurrent = mTarget = colour;
        mStep = -1;
    }
    /// Fades from where it is towards `colour`; nothing new starts for the colour it targets.
    void FadeTo(juce::Colour colour) noexcept;
    /// Advances one step and gives the colour to draw.
    juce::Colour Step() noexcept;
    bool IsIdle() const noexcept { return mStep == -1; }
};

/// One section of the force-eq response: a peak (4), high shelf (5) or low shelf (6).
struct FilterSection
{
    int mType = 4;
    float mFrequency = 1.0f;
    float mQ = 1.0f;
    float mGain = 0.0f;
};

/// The values the force-eq response is computed from: frequencies in Hz and gains in dB as
/// plain values, the shelves' curves and the bell's Q as normalised values.
struct ForceEqValues
{
    float mLowFrequency = 100.0f;
    float mLowGain = 0.0f;
    float mLowCurve = 0.0f;
    float mBellFrequency = 1000.0f;
    float mBellGain = 0.0f;
    float mBellQ = 0.5f;
    float mHighFrequency = 10000.0f;
    float mHighGain = 0.0f;
    float mHighCurve = 0.0f;
};

/// The values of the force-filter response: cut-offs in Hz, resonances normalised, and whether
/// each filter counts (the low-pass below its maximum, the high-pass above its minimum).
struct ForceFilterValues
{
    float mLowPassFrequency = 20000.0f;
    float mLowPassResonance = 0.0f;
    bool mLowPassActive = false;
    float mHighPassFrequency = 20.0f;
    float mHighPassResonance = 0.0f;
    bool mHighPassActive = false;
};

class EQSpectrum : public Spectrum
{
public:
    enum Kind : int
    {
        kFeedback = 0,
        kForceEq = 1,
        kForceFilter = 2,
        kSimpleHpLp = 3,
    };

    /// The role names of each computed kind, in the order of their ids.
    static const std::vector<std::string>& RoleNames(int kind);

    /// "feedback": one curve per feedback data parameter, and the resolution parameter.
    EQSpectrum(const std::string& name, IParameterControllerGenerator* generator, std::vector<std::int32_t> streamIds,
               std::vector<std::int32_t> feedbackIds, std::int32_t resolutionId);
    /// The computed kinds: their named ids in role order.
    EQSpectrum(const std::string& name, IParameterControllerGenerator* generator, std::vector<std::int32_t> streamIds,
               int kind, std::vector<std::int32_t> namedIds);

    /// The widget of an "eq_spectrum" element; null for an unknown "filter-curve-type".
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);
    void ReadSpectrumAttributes(const XmlNode* element, const std::string& name, SShared& shared,
                                std::size_t streamCount) override;

    /// The five sections of the force-eq response.
    static std::vector<FilterSection> ForceEqSections(const ForceEqValues& values);
    /// Σ 10 log10(M / D) of the analogue prototypes of the sections at each frequency.
    static void ComputeForceEqCurve(const ForceEqValues& values, const std::vector<float>& frequencies,
                                    std::vector<float>& out);
    static void ComputeForceFilterCurve(const ForceFilterValues& values, const std::vector<float>& frequencies,
                                        std::vector<float>& out);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateChildrenBounds() override;
    void timerCallback() override;
    /// Rebuilds the computed curve when a parameter or the size changed (what the timer does).
    void RecomputeCurveIfDirty();
    /// Advances every running colour fade by one step; true when one ran.
    bool StepFades();
    void RenderOpenGL() override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    void FillParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows) override;
    void FillMainParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows) override;

    // ---- slots (indices 1-based; outside 1..count nothing changes) ----
    void DisplayFilter(int index, int show);
    void SetFilterMinDb(int value);
    void SetFilterMaxDb(int value);
    /// "a,b" (1-based curve numbers): on adds the pair (once, either order), off removes it.
    void FillBetweenFilters(const std::string& pair, int on);
    void SetFillBetweenFiltersColour(const std::string& colour);
    void SetFilterColour(const std::string& colour, int index);
    void SetControlPointsColour(const std::string& colour);
    void SetSelectedPointBorderColour(const std::string& colour);

    // ---- state ----
    int GetKind() const noexcept { return mKind; }
    std::size_t GetCurveCount() const noexcept { return mCurves.size(); }
    const std::vector<float>& GetCurve(std::size_t index) const { return mCurves.at(index).mValues; }
    bool IsCurveValid(std::size_t index) const { return mCurves.at(index).mValid; }
    bool IsCurveDisplayed(std::size_t index) const { return mCurves.at(index).mDisplayed; }
    /// Drawn at the next render: full width, valid, and displayed or fading.
    bool IsCurveDrawn(std::size_t index) const;
    /// The fill between curves `a` and `b` is drawn at the next render: both valid, and both displayed or the fill fading.
    bool IsFillDrawn(std::size_t a, std::size_t b) const;
    juce::Colour GetCurveColour(std::size_t index) const { return mCurves.at(index).mColour; }
    ColourFade& GetCurveFade(std::size_t index) { return mCurves.at(index).mFade; }
    ColourFade& GetFillFade() noexcept { return mFillFade; }
    const std::vector<std::pair<std::size_t, std::size_t>>& GetFillPairs() const noexcept { return mFillPairs; }
    juce::Colour GetControlPointsColour() const noexcept { return mControlPointsColour; }
    juce::Colour GetSelectedPointBorderColour() const noexcept { return mSelectedBorderColour; }
    float GetFilterMinDb() const noexcept { return mFilterMinDb; }
    float GetFilterMaxDb() const noexcept { return mFilterMaxDb; }
    int GetSelectedHandle() const noexcept { return mSelectedHandle; }
    int GetDraggedHandle() const noexcept { return mDraggedHandle; }
    const std::vector<std::int32_t>& GetNamedIds() const noexcept { return mNamedIds; }
    std::int32_t GetEditedBandId() const noexcept { return mEditedBandId; }
    bool IsCurveDirty() const noexcept { return mCurveDirty; }
    /// The handle count of the kind: 3 for force-eq, none for feedback, else 2.
    int GetHandleCount() const noexcept;
    /// Handle b in OpenGL coordinates (y from the bottom).
    juce::Point<float> GetHandlePosition(int index);
    /// The handle under a point (JUCE coordinates), in the kind's test order; -1 for none.
    int FindHandleAt(int x, int y);
    /// The values the force-eq response is computed from, read from the parameters now.
    ForceEqValues ReadForceEqValues();
    /// The band between the two cut-offs (simple-hp-lp), as it is drawn (OpenGL coordinates).
    std::vector<juce::Point<float>> BuildBandPolyline();

protected:
    void PaintPicture(juce::Graphics& g) override;
    void PaintLabels(juce::Graphics& g) override;

private:
    struct Curve
    {
        std::vector<float> mValues;             ///< dB per pixel column
        std::vector<juce::Point<float>> mPoints; ///< (column, y) in OpenGL pixels
        std::vector<float> mStrip;
        juce::Colour mColour{kCurveColourArgb};
        float mThickness = 4.0f;
        bool mDisplayed = true;
        bool mValid = true;
        ColourFade mFade;
    };

    void RegisterEqSlots();
    /// The parameter the tooltip rows show; none outside simple-hp-lp or without a selection.
    std::optional<std::int32_t> TooltipParamId() const;
    /// The one tooltip row: the value with its unit (first list) or the second text (second list).
    void FillTooltipRow(std::vector<DeclarativeUI::ParamInfoRow>& rows, bool valueWithUnit);
    void SetEditedBand(std::int32_t id);
    /// The normalised value and the plain value of a named role.
    float Normalised(int role);
    float Plain(int role);
    /// The normalised value of a plain value for a named role (through its mapping).
    float ToNormalised(int role, float plain);
    bool IsHit(juce::Point<float> handle, int x, int y);
    void BuildCurvePoints(Curve& curve);
    void ResetFades();
    /// Edits through the press's gestures.
    void Write(std::int32_t paramId, float value);
    void ResetToDefault(std::int32_t paramId);
    bool IsRightClickEdit(const juce::MouseEvent& event) const;

    int mKind = kForceEq;
    std::vector<std::int32_t> mFeedbackIds;
    std::int32_t mResolutionId = -1;
    std::int32_t mEditedBandId = -1;
    std::vector<std::int32_t> mNamedIds;
    std::vector<Curve> mCurves;

    juce::Colour mControlPointsColour{0xFFFFFFFFu};
    juce::Colour mSelectedFillColour{0xFF555555u};
    juce::Colour mSelectedBorderColour{0xFF555555u};
    float mFilterMinDb = -30.0f;
    float mFilterMaxDb = 20.0f;
    juce::Colour mLegendColour{kCurveColourArgb};
    std::vector<std::pair<std::size_t, std::size_t>> mFillPairs;
    juce::Colour mFillColour{kCurveColourArgb};
    ColourFade mFillFade;

    bool mCurveDirty = true;
    bool mRightClickControl = false;
    bool mResetFrequency = true;
    int mHandleStyle = 0;
    int mDragOffsetX = 0;
    int mDragOffsetY = 0;
    int mLastMouseX = -100;
    int mLastMouseY = -100;
    int mDraggedHandle = -1;
    int mSelectedHandle = -1;
};

/// Adds "spectrum", "eq_spectrum" and "custom-shaped-component" to a builder's tag table.
void AddAnalysersWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
