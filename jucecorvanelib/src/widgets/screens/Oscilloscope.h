#pragma once

// One period of a streamed signal, triggered so that it stands still and stretched over the
// width: the stream parameter's samples (through the generator's stream seam) and the frequencies
// sounding (a data parameter of floats), from which the period is derived. Drawn in software;
// OpenGLOscilloscope draws it as a glowing trace instead. Message thread, except RenderOpenGL.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Oscilloscope : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kRenderMs = 20;
    static constexpr int kInitMs = 100;
    static constexpr float kMaxPeriodSeconds = 0.08f;

    /// ids[0] the stream parameter, ids[1] the frequencies (a data parameter, else CException
    /// "[Oscilloscope] Paremeter used for frequencies data is not a data."); fewer than two ids
    /// throw "<name>: needs a stream parameter and a frequencies parameter".
    Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::int32_t>& ids);
    ~Oscilloscope() override;

    /// The parameters, then "zoom" (default 1).
    template <class Scope>
    static Scope* CreateScope(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    static Oscilloscope* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
    {
        return CreateScope<Oscilloscope>(element, name, shared);
    }

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void ShowingStateChanged(bool showing) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;
    void timerCallback() override;

    /// The displayed period (seconds) of a set of frequencies, before the cap; none when no
    /// frequency is above 0.
    static std::optional<float> PeriodOf(std::span<const float> frequencies);
    /// The trigger's fractional sample index from `searchStart`.
    static float FindTrigger(std::span<const float> samples, std::uint64_t searchStart);
    /// The trigger level of a signal from its lowest and highest samples.
    static float TriggerLevel(float lo, float hi);
    /// How many of `count` samples a frame shown from `triggerOffset` leaves behind it.
    static std::size_t ConsumedSamples(float triggerOffset, int periodSamples, int lastReadCount,
                                       std::size_t count) noexcept;
    /// Where the next trigger search starts after a pull of `lastReadCount` samples.
    static std::uint64_t SearchStartAfter(int lastReadCount, int periodSamples, float triggerOffset) noexcept;

    /// The clock of the pulls (nanoseconds); the steady clock by default.
    void SetClock(std::function<std::int64_t()> clock) { mClock = std::move(clock); }
    float GetPeriodSeconds() const noexcept { return mPeriodSeconds; }
    int GetPeriodSamples() const noexcept { return mPeriodSamples; }
    float GetSampleRate() const noexcept { return mSampleRate; }
    /// The two lines the software picture writes at its top left: sample rate, then period.
    std::array<juce::String, 2> GetInfoLines() const;
    bool HasStream() const noexcept { return mStreamKnown; }
    const std::vector<float>& GetPixelValues() const noexcept { return mPixels; }
    /// The samples read from the stream and not yet consumed by a frame.
    const std::vector<float>& GetSamples() const noexcept { return mSamples; }
    /// Where the next trigger search starts in the samples.
    std::uint64_t GetSearchStart() const noexcept { return mSearchStart; }
    /// Frames resampled for display since construction.
    int GetFramesDrawn() const noexcept { return mFramesDrawn; }

protected:
    float GetZoom() const noexcept { return mZoom; }

private:
    class InitTimer : public juce::Timer
    {
    public:
        explicit InitTimer(Oscilloscope& owner) : mOwner(owner) {}
        void timerCallback() override;

    private:
        Oscilloscope& mOwner;
    };

    static std::vector<std::int32_t> ReadParamIds(const XmlNode* element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    static float ReadZoom(const XmlNode* element, DeclarativeUI::SShared& shared);
    void RecomputePeriod();
    void SetPeriod(float seconds);
    void Pull();
    void Resample(float start);

    DeclarativeUI::IParameterControllerGenerator* mStreams;
    std::vector<float> mPixels;
    float mZoom = 1.0f;
    bool mPreviousAllZero = false;
    bool mForceRedraw = false;
    float mSampleRate = 44100.0f;
    float mPeriodSeconds = 0.0f;
    int mPeriodSamples = 0;
    std::vector<float> mFrequencies;
    bool mFrequenciesChanged = false;
    float mTriggerOffset = 0.0f;
    std::uint64_t mSearchStart = 0;
    bool mConsumePending = false;
    std::int64_t mLastPull = 0;
    int mLastReadCount = 0;
    int mRequiredSamples = 0;
    bool mStreamKnown = false;
    std::vector<float> mSamples;
    std::vector<float> mScratch;
    InitTimer mInitTimer{*this};
    std::function<std::int64_t()> mClock;
    int mFramesDrawn = 0;
};

/// The oscilloscope drawn in OpenGL: a glowing trace over its envelope.
class OpenGLOscilloscope : public Oscilloscope
{
public:
    OpenGLOscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::int32_t>& ids);

    static OpenGLOscilloscope* Create(const XmlNode* element, const std::string& name,
                                      DeclarativeUI::SShared& shared)
    {
        return CreateScope<OpenGLOscilloscope>(element, name, shared);
    }

    void DrawComponent(juce::Graphics& g) override;
    void RenderOpenGL() override;

    /// The six bands' point lists for the current pixel values and size: envelope top, bottom,
    /// centre, line top, bottom, halo top, bottom, trace. Empty lists when the width is 3 to 14
    /// pixels (no whole segment fits).
    struct Bands
    {
        std::vector<juce::Point<float>> mEnvelopeTop, mEnvelopeBottom, mEnvelopeCentre, mLineTop, mLineBottom,
            mHaloTop, mHaloBottom, mTrace;
    };
    Bands BuildBands(float lineHalfWidth) const;
};

template <class Scope>
Scope* Oscilloscope::CreateScope(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const std::vector<std::int32_t> ids = ReadParamIds(element, name, shared);
    auto* scope = new Scope(name, shared.mParameterControllerGenerator, ids);
    scope->mZoom = ReadZoom(element, shared);
    return scope;
}

} // namespace Corvane::JuceCorvaneLib
