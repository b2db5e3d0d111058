#pragma once

// The legacy four-band EQ display: the response of a low shelf, two peaks and a high shelf on a
// logarithmic frequency axis, with a draggable handle per band (sideways: frequency, up and
// down: gain, right button up and down: the width of the two middle bands). The widget designs
// its own copy of each band filter, at 44100 Hz, only to draw the curve. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// The attributes of the EQ display, read from the element and its style.
struct ParamEQAttributes
{
    juce::Colour mColour{0x00000000u};
    std::int32_t mPointSize = 10;
    std::int32_t mMinFreq = 12;
    std::int32_t mMaxFreq = 20000;
    std::int32_t mDBLines = 2;
    std::int32_t mFreqLines = 11;
    std::array<std::int32_t, 4> mBandMin{-1, -1, -1, -1};
    std::array<std::int32_t, 4> mBandMax{-1, -1, -1, -1};
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    std::string mPinImage;
};

class DeprecatedParamEQ : public SmartComponent, public IViewControlled
{
public:
    /// The number of bound parameters: frequency, gain (and Q) and on of each band.
    static constexpr int kParamCount = 14;
    static constexpr double kSampleRate = 44100.0;

    /// Throws CException "One of the attributes (freq-min or freq-max) is not defined" when only
    /// one of them is given, "Can't find image <path> for param-eq " for a pin image that does
    /// not exist, and for a malformed colour.
    static ParamEQAttributes GetParamEQAttribute(const XmlNode* element, SShared& shared);
    /// The registry's row: the "param" list (fourteen ids), the attributes, the tooltip settings.
    static SmartComponent* Create(const XmlNode* element, const std::string& title, SShared& shared);

    /// Throws CException unless `ids` holds fourteen ids.
    DeprecatedParamEQ(const std::string& name, const ParamEQAttributes& attributes,
                      IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);
    ~DeprecatedParamEQ() override;

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// Reads band 1..4 (frequency, gain, Q), all on switches, then the coefficients.
    void ReadBand(int band);
    void BuildResponsePaths();
    void ComputeCoefficients();

    // ---- the maps and the axis ----
    /// The gain map: linear factor of a normalised value (0.1 .. 10).
    static double GainValueToFactor(double value) noexcept;
    /// The Q map (1 .. 20).
    static double QValueToQ(double value) noexcept;
    double ValueToFrequency(double value) const noexcept;
    /// The frequency of a band's value, within the band's limits when it has them (band 1..4).
    double BandFrequency(int band, double value) const noexcept;
    double FrequencyToX(double frequency) const noexcept;
    /// The band value of a pixel column (band 1..4), 0..1.
    double XToBandValue(double x, int band) const noexcept;
    /// The displayed gain in dB at a frequency.
    double GainAt(double frequency) const noexcept;
    /// 1 decimal (floored) or none; thousands as "K".
    static std::string FormatAxisValue(double value);
    /// The band selected by the press (1..4), -1 for none.
    int GetSelectedBand() const noexcept { return mSelectedBand; }
    /// The handle centre of a band (1..4).
    juce::Point<float> HandleCentre(int band) const noexcept;
    /// No room for a plot: nothing is drawn and the mouse is ignored.
    bool IsPlotEmpty() const noexcept;
    int GetLeftMargin() const noexcept { return mLeftMargin; }
    int GetTopMargin() const noexcept { return mTopMargin; }
    int GetPlotHeight() const noexcept { return getHeight() - mBottomMargin - mTopMargin; }
    const juce::Path& GetCurvePath() const noexcept { return mCurvePath; }

private:
    int Span() const noexcept { return getWidth() - mRightMargin - mLeftMargin; }
    /// Integer ratio of the two frequency limits, as everywhere on the axis.
    int FreqRatio() const noexcept { return mMinFreq > 0 ? mMaxFreq / mMinFreq : 0; }
    double DbToY(double dB) const noexcept;
    float ReadValue(int index);
    void HitTestBand(float x, float y);
    void SetBandFromMouse(int band, double xValue, double yValue, bool rightButton);
    /// The parameter indices a band's gesture covers.
    static std::vector<int> GestureIndices(int band);
    void EndGestures();
    void DrawFrequencyGrid(juce::Graphics& g);
    void DrawGainGrid(juce::Graphics& g);
    double ReferenceScale() const noexcept;
    /// Disabled (itself or a parent) and not reacting when disabled.
    bool IsMouseOff() const;

    std::vector<std::int32_t> mParamIds;
    std::array<float, 4> mBandFreq{};
    std::array<float, 4> mBandGain{};
    std::array<float, 2> mBandQ{};
    std::array<std::int32_t, 4> mBandOn{};
    /// b0, b1, b2, a1, a2 of the reciprocal of each band.
    std::array<std::array<double, 4>, 5> mCoefficients{};
    float mQAtPress = 0.0f;
    juce::Colour mColour;
    juce::Colour mGridColour;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    std::int32_t mSelectedBand = -1;
    std::int32_t mPointSize = 10;
    std::int32_t mDBLines = 2;
    std::int32_t mFreqLines = 11;
    std::int32_t mDBRange = 40;
    std::int32_t mLeftMargin = 0;
    std::int32_t mBottomMargin = 0;
    std::int32_t mRightMargin = 1;
    std::int32_t mTopMargin = 1;
    std::int32_t mMaxFreq = 20000;
    std::int32_t mMinFreq = 12;
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    std::array<std::int32_t, 4> mBandMin{};
    std::array<std::int32_t, 4> mBandMax{};
    std::int32_t mReferenceHeight = 0;
    std::int32_t mPinImageHeight = 0;
    bool mHasPinImage = false;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
