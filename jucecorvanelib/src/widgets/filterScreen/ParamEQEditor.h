#pragma once

// The five-band parametric equaliser editor ("param-eq"): a low shelf, three peaks and a high
// shelf drawn as one response curve over a logarithmic axis, with a draggable point per band
// (drag: frequency and gain; right drag: a peak's Q; double click: 0 dB). The curve is a
// display model computed from the same normalised values the sound engine receives.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQSections.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterControllerGenerator;
using DeclarativeUI::SShared;
using DeclarativeUI::SmartComponent;

/// The attributes of the editor (element, then its predefined style).
struct ParamEQSettings
{
    juce::Colour mColour{0x00000000u};
    int mPointSize = 10;
    int mDbLines = 2;
    int mFreqLines = 1;
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    std::string mPinImage;
    bool mInvertedQ = false;
};

class ParamEQ : public SmartComponent, public DeclarativeUI::IViewControlled, public DraggablePoint::Owner
{
public:
    static constexpr int kBands = 5;
    /// Frequency, gain (and Q) and on of each band; a 19th entry is the band selection.
    static constexpr int kBandEntries = 18;
    static constexpr int kLevelRange = 30;
    static constexpr int kLowestFrequency = 12;
    static constexpr int kHighestFrequency = 20000;
    /// The axis ratio, in integer division as everywhere on the axis.
    static constexpr int kRatio = kHighestFrequency / kLowestFrequency;

    /// Throws CException "Can't find image <name> for param-eq " for a pin image that cannot be found.
    static ParamEQSettings GetParamEQAttribute(const XmlNode* element, SShared& shared);
    static SmartComponent* Create(const XmlNode* element, const std::string& title, SShared& shared);

    /// `ids` in band order; -1 (or an entry past the end) is an absent parameter. Throws
    /// std::runtime_error "mNumGridLines must be greater than 0. ..." when "freq-lines" is below 1.
    ParamEQ(const std::string& name, const ParamEQSettings& settings, IParameterControllerGenerator* generator,
            std::vector<std::int32_t> ids);
    ~ParamEQ() override;

    /// Selects a band's point and writes the selection parameter (nothing without one or for an
    /// index above 4).
    virtual void SelectBand(int index);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;

    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event) override;

    // ---- the display model ----
    double FrequencyToX(double frequency) const noexcept;
    double XToFrequency(double x) const noexcept;
    /// The curve's y of a level in dB, clamped to the plot.
    double LevelToY(double level) const noexcept;
    /// A band's frequency in Hz from its normalised value, through its range when it has one.
    double BandFrequency(int band, double value) const noexcept;
    /// The normalised frequency of a pixel column for a band, 0..1.
    double XToBandValue(int band, double x) const noexcept;
    /// The plotted level (the negated level of the bands that are on) at a frequency.
    double LevelAt(double frequency) const noexcept;
    /// The Q a normalised value stands for ("inverted-q" looks up 1 - value).
    double QOfValue(double value) const noexcept;

    // ---- state ----
    const juce::Path& GetCurvePath() const noexcept { return mCurvePath; }
    const juce::Path& GetFillPath() const noexcept { return mFillPath; }
    DraggablePoint& GetPoint(int band) const { return *mPoints.at(static_cast<std::size_t>(band)); }
    int GetSelectedBand() const noexcept { return mSelectedBand; }
    float GetBandFrequencyValue(int band) const { return mFrequency.at(static_cast<std::size_t>(band)); }
    float GetBandGainValue(int band) const { return mGain.at(static_cast<std::size_t>(band)); }
    float GetBandQValue(int band) const { return mQ.at(static_cast<std::size_t>(band)); }
    bool IsBandOn(int band) const { return mOn.at(static_cast<std::size_t>(band)) > 0; }
    juce::Colour GetGridColour() const noexcept { return mGridColour; }
    int GetPointSize() const noexcept { return mPointSize; }
    /// Current height over the height at load: line widths and dashes follow it.
    float HeightRatio() const noexcept;

private:
    static bool IsPeak(int band) noexcept { return band >= 1 && band <= 3; }
    std::int32_t EntryId(int entry) const noexcept;
    std::int32_t FrequencyId(int band) const noexcept;
    std::int32_t GainId(int band) const noexcept;
    std::int32_t QId(int band) const noexcept;
    std::int32_t OnId(int band) const noexcept;
    /// Reads the band values of the present parameters.
    void ReadBands();
    void PlacePoints();
    void ComputeSections();
    void BuildCurve();
    /// Highlights the band's point; false (nothing done) without a selection parameter or for an
    /// index outside the bands.
    bool ShowSelection(int index);
    /// The selection parameter's value for a band.
    static float SelectionValue(int index) noexcept { return static_cast<float>(index) * 0.25f; }
    void Write(std::int32_t paramId, float value);
    int UsableWidth() const noexcept { return getWidth() - kLeft - kRight; }
    int UsableHeight() const noexcept { return getHeight() - kBottom - kTop; }
    void DrawFrequencyGrid(juce::Graphics& g);
    void DrawLevelGrid(juce::Graphics& g);

    static constexpr int kLeft = 0;
    static constexpr int kBottom = 0;
    static constexpr int kRight = 1;
    static constexpr int kTop = 1;

    std::vector<std::int32_t> mIds;
    std::array<float, kBands> mFrequency{0.0f, 0.5f, 0.5f, 0.5f, 0.7f};
    std::array<float, kBands> mGain{0.6f, 0.5f, 0.5f, 0.5f, 0.6f};
    std::array<float, kBands> mQ{0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::array<int, kBands> mOn{};
    std::array<ParamEQSection, kBands> mSections{};
    std::array<std::unique_ptr<DraggablePoint>, kBands> mPoints;
    std::int32_t mSelectionId = -1;
    int mSelectedBand = 0;
    float mQAtPress = 0.0f;
    juce::Colour mColour;
    juce::Colour mGridColour;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    int mPointSize = 10;
    int mDbLines = 2;
    int mFreqLines = 1;
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    bool mInvertedQ = false;
    std::string mPinImage;
    /// Per band: a frequency range in Hz; min < max means the band has one.
    std::array<std::array<float, 2>, kBands> mRanges{{{20.0f, 20000.0f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
    int mReferenceHeight = 0;
};

} // namespace Corvane::JuceCorvaneLib
