#pragma once

// The multi-band equaliser display ("multibandeq"): the combined response of low shelves, high
// shelves and peaks over a logarithmic axis from 10 Hz to 30 kHz and +-15 dB, with a frequency
// grid, a gradient fill and a stroked curve. Each band is bound to its own parameters and has a
// draggable point (drag: frequency and gain; right drag or wheel: Q; double click: 0 dB; press:
// the edited band). Drawn in software. Message thread only.

#include "basictools/math/mapping/PotardMapper.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/analysers/LogFrequencyRange.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterControllerGenerator;
using DeclarativeUI::SShared;
using DeclarativeUI::SmartComponent;

/// One band of the display, bound to its own parameters by name.
class Band : public DeclarativeUI::IViewControlled
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnBandChanged(Band& band, int index) = 0;
    };
    enum Type : int
    {
        kLowShelf = 0,
        kHighShelf = 1,
        kPeak = 2,
    };
    enum Role : int
    {
        kFreq = 0,
        kGain,
        kQ,
        kActive,
        kFreqControl,
        kRoleCount,
    };

    /// Throws CException "[MultiBandEQ] Too many parameters for a band." past five parameters
    /// and "[MultiBandEQ] Unable to find mandatory parameter(s) : Freq." (or Gain) without one.
    Band(Owner& owner, IParameterControllerGenerator* generator, int type, int index,
         const DeclarativeUI::ParametersAttributes& parameters, bool defaultFreqMapping, bool defaultGainMapping,
         bool defaultQMapping);

    /// Takes the current values of its parameters, without telling the owner.
    void ReadValues();
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// Clamped to the band's limits, written to FreqControl and Gain, then the response.
    void SetFreqAndGain(float frequency, float gain);
    /// Moves the normalised Q (nothing without a Q parameter).
    void ChangeQ(float delta);
    void ComputeResponse(bool notify);
    void SetFrequencies(const std::vector<float>& frequencies) { mFrequencies = frequencies; }

    int GetType() const noexcept { return mType; }
    int GetIndex() const noexcept { return mIndex; }
    float GetFreq() const noexcept { return mFreq; }
    float GetGain() const noexcept { return mGain; }
    float GetQ() const noexcept { return mQ; }
    bool IsActive() const noexcept { return mActive; }
    float GetFreqMin() const noexcept { return mFreqRange.GetMin(); }
    float GetFreqMax() const noexcept { return mFreqRange.GetMax(); }
    float GetGainMin() const noexcept { return mGainRange.GetMin(); }
    float GetGainMax() const noexcept { return mGainRange.GetMax(); }
    std::int32_t RoleId(int role) const noexcept { return mRoleIds[static_cast<std::size_t>(role)]; }
    const std::vector<float>& GetMagnitudes() const noexcept { return mMagnitudes; }

private:
    float Read(int role);

    Owner& mOwner;
    int mType;
    int mIndex;
    MappingTools::PotardMapper mFreqRange;
    float mFreq = 1.0f;
    MappingTools::PotardMapper mGainRange;
    float mGain = 0.0f;
    MappingTools::PotardMapper mQRange;
    float mQ = 0.7f;
    bool mActive = true;
    std::array<std::int32_t, kRoleCount> mRoleIds{-1, -1, -1, -1, -1};
    std::vector<float> mFrequencies;
    std::vector<float> mMagnitudes;
};

class MultiBandEQ : public SmartComponent,
                    public DeclarativeUI::IViewControlledWithParamList,
                    public DraggablePoint::Owner,
                    public Band::Owner
{
public:
    enum Role : int
    {
        kEditedBand = 0,
        kScale = 1,
    };
    static constexpr float kGainLimit = 15.0f;
    static constexpr float kPointSide = 64.0f;
    static constexpr float kQPerPixel = 1.0f / 600.0f;

    MultiBandEQ(const std::string& name, IParameterControllerGenerator* generator, DeclarativeUI::ParamListInfo&& info);
    ~MultiBandEQ() override;

    /// "multibandeq" with its "band" children; the errors are CExceptions with the texts of Band
    /// and "[MultiBandEQ] Unknown band type : <type>." and the band-count check.
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;

    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint* point, int index, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    void PointWheelMoved(DraggablePoint* point, int index, const juce::MouseEvent& event,
                         const juce::MouseWheelDetails& wheel) override;
    void OnBandChanged(Band& band, int index) override;

    /// The curve's y (pixels, downwards) of a combined magnitude.
    float MagnitudeToY(float magnitude) const noexcept;
    const std::vector<float>& GetTotals() const noexcept { return mTotals; }
    const std::vector<float>& GetFrequencies() const noexcept { return mFrequencies; }
    const std::vector<std::int64_t>& GetMinorGridColumns() const noexcept { return mMinorGridColumns; }
    const std::vector<std::int64_t>& GetMajorGridColumns() const noexcept { return mMajorGridColumns; }
    std::size_t GetBandCount() const noexcept { return mBands.size(); }
    Band& GetBand(std::size_t index) const { return *mBands.at(index); }
    DraggablePoint& GetPoint(std::size_t index) const { return *mPoints.at(index); }
    juce::Colour GetAlphaColour() const noexcept { return mAlphaColour; }
    /// The selected point, -1 for none.
    int GetSelectedPoint() const noexcept { return mSelected; }

private:
    /// The slot's colour text read as hexadecimal ARGB; none (logged) when it holds no number.
    std::optional<juce::Colour> SlotColour(const char* slot, const std::string& text) const;
    void AddBand(std::unique_ptr<Band> band);
    void ComputeTotals();
    void PlacePoint(std::size_t index);
    void RefreshSelection();

    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<Band>> mBands;
    std::vector<float> mTotals;
    std::vector<float> mFrequencies;
    std::vector<std::int64_t> mMinorGridColumns;
    std::vector<std::int64_t> mMajorGridColumns;
    LogFrequencyRange mAxis{10.0f, 30000.0f};
    MappingTools::PotardMapper mGainAxis;
    juce::Colour mGridColour{0xFF000000u};
    juce::Colour mAlphaColour{0x00FFFFFFu};
    float mLineThickness = 2.0f;
    float mPrettyAlphaAmount = 0.4f;
    float mLastRightY = 0.0f;
    int mSelected = -1;
};

} // namespace Corvane::JuceCorvaneLib
