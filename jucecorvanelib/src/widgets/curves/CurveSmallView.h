#pragma once

// The curve view ("curve-small-view"): a curve that the "Curve" data parameter holds as N floats
// from -1 (bottom) to 1 (top), held in steps by the "Quantization" parameter, with the afterglow
// of up to 32 read positions ("Remanence") and the fading sweep of a moving read position
// ("Tracking", shown while "Active" is above 0). The curve editor (CurveEditor.h) draws on it.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SShared;
class UIBuilder;
struct ParametersAttributes;
}

namespace Corvane::JuceCorvaneLib
{

class CurveSmallView : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kTag = "curve-small-view";
    static constexpr int kRemanenceRows = 32;
    static constexpr int kMaxAge = 100;

    /// Binds each parameter by its name; other names are logged and left out.
    CurveSmallView(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const DeclarativeUI::ParametersAttributes& parameters, juce::Colour colour);
    ~CurveSmallView() override;

    static std::unique_ptr<CurveSmallView> Create(const XmlNode* element, const std::string& title,
                                                  DeclarativeUI::SShared& shared);

    /// CException without a curve parameter; fixes N and the remanence length.
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;

    /// The curve data is there and holds N floats (logged otherwise).
    bool IsCurveParamDataValid();
    /// The divisor of the quantization step: 16, 12, 8, 6, 4, 3, 2 for steps 1 to 7, else 0.
    static int QuantizationDivisor(int step) noexcept;
    /// The alpha of an age: 255 at 0, 0 from 100 on.
    static std::uint8_t AgeAlpha(int age) noexcept;

    std::uint32_t GetPointCount() const noexcept { return mPointCount; }
    int GetQuantization() const noexcept { return mQuantization; }
    int GetDirection() const noexcept { return mDirection; }
    int GetReadPosition() const noexcept { return mPreviousPosition; }
    int GetAge(int i) const { return mAges.at(static_cast<std::size_t>(i)); }
    const juce::Path& GetCurvePath() const noexcept { return mCurve; }
    const juce::Path& GetRemanencePath(std::size_t frame) const { return mRemanence.at(frame); }
    const juce::ColourGradient& GetTrackingFill() const noexcept { return mTrackingFill; }
    const juce::Path& GetHeadMarkers() const noexcept { return mHeads; }

protected:
    /// The curve data as floats (empty when invalid).
    std::vector<float> ReadCurve();
    /// Point i drawn with the value of the start of its hold block.
    float HeldValue(const std::vector<float>& curve, int i) const;
    /// The pixel height of a value.
    float YOf(float value) const;
    void UpdateQuantization();
    void UpdateRemanence(const std::vector<float>& curve);
    void UpdateTrackingFill();
    void DrawRemanence(juce::Graphics& g, float thickness);

    std::int32_t mCurveId = -1;
    std::int32_t mRemanenceId = -1;
    std::int32_t mQuantizationId = -1;
    std::int32_t mTrackingId = -1;
    std::int32_t mActiveId = -1;
    juce::Colour mCurveColour;
    juce::Colour mLightColour;
    std::uint32_t mPointCount = 0;
    float mHalfSpan = 0.0f;
    std::uint32_t mFrameCount = 0;
    int mQuantization = 0;
    juce::Path mCurve;
    std::vector<juce::Path> mRemanence;
    juce::Path mHeads;
    int mReferenceHeight = 0;

private:
    void UpdateTracking();

    std::vector<int> mAges;
    int mDirection = 0;
    int mPreviousPosition = 0;
    bool mActive = true;
    juce::ColourGradient mTrackingFill;
};

} // namespace Corvane::JuceCorvaneLib
