#pragma once

// The display of the sample-rate reducer: the spectra of its input and output, the curves of its
// two anti-aliasing filters over them, a fill under the second one and a marker at the reduced
// rate's Nyquist frequency. Dragging moves the rate sideways and the jitter up and down.

#include "jucecorvanelib/src/graphics/IComponentFX.h"
#include "jucecorvanelib/src/widgets/analysers/FrequencyAnalyser.h"
#include "jucecorvanelib/src/widgets/filterScreen/ScreenDrag.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class LoFiFilterScreen : public Spectrum, public DeclarativeUI::ISmartComponentListener
{
public:
    enum Mode : int
    {
        kIdle = 0,
        kPreFilter = 1,
        kPostFilter = 2,
    };
    /// The roles of the filter parameters, in the order of `GetFilterIds`.
    enum Role : std::size_t
    {
        kFreq = 0,
        kFreqCont,
        kJitter,
        kPreOn,
        kPreFreq,
        kPostOn,
        kPostFreq,
        kRoleCount
    };
    /// "idle" takes effect this long after it was sent, in 100-ns ticks.
    static constexpr std::int64_t kIdleDelayTicks = 300 * 10000;

    LoFiFilterScreen(const std::string& name, IParameterControllerGenerator* generator,
                     std::vector<std::int32_t> streamIds, std::vector<std::int32_t> filterIds);

    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);
    void ReadSpectrumAttributes(const XmlNode* element, const std::string& name, SShared& shared,
                                std::size_t streamCount) override;

    void UpdateViewFromModel(std::int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void timerCallback() override;
    void RenderOpenGL() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /// Slot "SetDisplayMode": "idle", "pre-filter" or "post-filter"; other texts do nothing.
    void SetDisplayMode(const std::string& mode);
    /// The clock of the idle delay, in 100-ns ticks (the system clock unless replaced).
    void SetClock(std::function<std::int64_t()> clock) { mClock = std::move(clock); }

    /// The filter curve's points for a cutoff `octaves` from the Nyquist frequency: one per
    /// column edge, y in OpenGL pixels from the bottom.
    std::vector<juce::Point<float>> BuildFilterCurve(float octaves) const;

    const std::vector<std::int32_t>& GetFilterIds() const noexcept { return mFilterIds; }
    int GetFilterDisplayMode() const noexcept { return mMode; }
    bool IsNyquistShown() const noexcept { return mShowNyquist; }
    float GetNyquist() const noexcept { return mNyquist; }
    bool IsPreOn() const noexcept { return mPreOn; }
    bool IsPostOn() const noexcept { return mPostOn; }
    float GetPreOctaves() const noexcept { return mPreOctaves; }
    float GetPostOctaves() const noexcept { return mPostOctaves; }
    float GetNyquistThickness() const noexcept { return mNyquistThickness; }
    float GetFilterCurveThickness() const noexcept { return mFilterCurveThickness; }
    const StateColours& GetNyquistColours() const noexcept { return mNyquistColours; }
    const StateColours& GetCurveColours() const noexcept { return mCurveColours; }
    /// The curve colour each filter is drawn in now (alpha scaled by the display mode).
    juce::Colour GetPreCurveColour() const;
    juce::Colour GetPostCurveColour() const;
    /// The Nyquist marker's rectangle in OpenGL pixels.
    juce::Rectangle<float> GetNyquistMarker() const;
    /// Rebuilds the curves marked for it (what each frame does first).
    void RebuildCurvesIfNeeded();
    const std::vector<float>& GetPreStrip() const noexcept { return mPreStrip; }
    const std::vector<float>& GetPostFill() const noexcept { return mPostFill; }

private:
    float Plain(Role role) const;
    float Normalised(Role role) const;
    juce::Colour Current(const StateColours& colours) const;

    std::vector<std::int32_t> mFilterIds;
    bool mShowNyquist = false;
    int mMode = kIdle;
    float mNyquist = 22050.0f;
    bool mPreOn = false;
    float mPreOctaves = 0.0f;
    bool mPostOn = false;
    float mPostOctaves = 0.0f;
    StateColours mNyquistColours;
    float mNyquistThickness = 1.5f;
    std::vector<float> mPreStrip;
    std::vector<float> mPostStrip;
    std::vector<float> mPostFill;
    StateColours mCurveColours;
    float mFilterCurveThickness = 2.0f;
    bool mRebuildPre = false;
    bool mRebuildPost = false;
    std::int64_t mIdleStamp = 0;
    bool mIdlePending = false;
    ScreenDrag mDrag;
    std::function<std::int64_t()> mClock;
};

} // namespace Corvane::JuceCorvaneLib
