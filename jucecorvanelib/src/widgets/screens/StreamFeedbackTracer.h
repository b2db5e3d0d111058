#pragma once

// A scrolling trace of signals the sound side streams to the editor: a few seconds of history of
// audio streams (filled min/max envelopes with an optional outline) and value streams (thick
// lines with an optional gradient fill), newest at the right edge, drawn in OpenGL. Streams are
// read through the generator's stream seam: a value that names no current stream reads nothing.
// Message thread, except RenderOpenGL.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/graphics/GLGeometry.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class StreamFeedbackTracer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlledWithParamList,
                             public juce::Timer
{
public:
    static constexpr int kIdleMs = 100;
    static constexpr int kShowingMs = 20;

    enum ValueComputing : int
    {
        kMiddle = 0,
        kMin = 1,
        kMax = 2
    };

    static constexpr std::size_t kRebuild = static_cast<std::size_t>(-1);

    struct Stream
    {
        bool mAudio = true;
        std::int32_t mParamId = -1;
        bool mKnown = false;         ///< the parameter designated a stream
        std::vector<float> mRing;    ///< the history, oldest at mStart
        std::size_t mStart = 0;
        std::vector<float> mPending; ///< read ahead of the slowest stream
        bool mVisible = true;
        juce::Colour mColour;
        bool mPlain = false;
        juce::Colour mLineColour{0x00FFFFFFu};
        float mThickness = 2.0f;
        float mRest = 0.0f;
        bool mInvert = false;
        bool mMirror = false;
        bool mGradient = false;
        float mGradientAlpha = 0.7f;
        int mComputing = kMiddle;
        /// One column of the last build: the envelope's top and bottom and the line's value.
        struct Column
        {
            float top = 0.0f;
            float bottom = 0.0f;
            float value = 0.0f;
        };
        std::vector<Column> mColumns;
        /// Samples written since the last build; kRebuild: every column is computed again.
        std::size_t mAdvanced = kRebuild;
        /// Columns the last build computed from the samples (the others scrolled).
        std::size_t mComputedColumns = 0;
        std::vector<GLPoint> mPoints;
        GLPolyline mGeometry;
        GLPolyline mOutline;
        std::vector<float> mFill;

        float Sample(std::size_t i) const { return mRing[(mStart + i) % mRing.size()]; }
    };

    StreamFeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const DeclarativeUI::ParametersAttributes& parameters, float seconds, std::size_t audio,
                         std::size_t values, const std::vector<std::string>& names);
    ~StreamFeedbackTracer() override;

    /// "nb-seconds-shown", "nb-audio-streams", "nb-val-streams" (none at all throws "<name>: You
    /// must specify at least one stream"), the parameters "AudioStream<i>" and "ValStream<i>",
    /// then the display attributes (InitFromXML).
    static StreamFeedbackTracer* Create(const XmlNode* element, const std::string& name,
                                        DeclarativeUI::SShared& shared);
    /// A quad-strip corner's alpha: round(alpha × factor), halves away from zero, at most 255.
    static std::uint8_t StripAlpha(std::uint8_t alpha, float factor);
    /// The display and per-stream attributes.
    virtual void InitFromXML(const XmlNode* element, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void ShowingStateChanged(bool showing) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;
    void RenderOpenGL() override;
    void timerCallback() override;

    /// Pulls the streams' new samples into the histories, all by the same count.
    void Pull();
    /// Builds every stream's points and geometry for the current size. With a whole number of
    /// samples per column the columns scroll by what was pulled since the last build and only the
    /// new ones are computed; the picture is the one a full rebuild gives.
    void BuildGeometry();
    /// Sets the streams' rate: fresh histories of rate x seconds filled with their rest values.
    void SetSampleRate(float rate);
    /// Samples per column of a pull: at least one.
    std::uint64_t SamplesPerColumn() const;

    const std::vector<Stream>& GetStreams() const noexcept { return mStreams; }
    float GetSampleRate() const noexcept { return mRate; }
    bool IsBipolar() const noexcept { return mBipolar; }

protected:
    /// The stream index of a parameter, or -1.
    int StreamOf(std::int32_t paramId) const;
    void BindStream(std::size_t s);
    void DrawStreams();

    std::vector<Stream> mStreams;
    std::size_t mAudioCount;
    float mRate = 0.0f;
    bool mBipolar = false;
    float mSeconds;
    bool mDiscardPending = false;
    float mRelativePadding = 0.05f;
    float mPadding = 0.0f;
    float mUsableHeight = 0.0f;
    std::vector<float> mXGrid;
    std::vector<float> mYGrid;
    float mGridThickness = 1.0f;
    juce::Colour mGridColour{kCurveColourArgb};
    DeclarativeUI::IParameterControllerGenerator* mSource;
    std::vector<float> mScratch;
    /// An envelope's flat vertex array while it is drawn; keeps its capacity between frames.
    std::vector<float> mFlatEnvelope;
    /// A value stream's fill outline while its geometry is built; keeps its capacity too.
    GLPolyline mFillOutline;
};

/// An envelope follower's view: the audio entering it ("audio-in"), the follower's output
/// ("env-follower-out") and its threshold ("threshold", in dB) as a bar.
class EnvFollowerVisualizer : public StreamFeedbackTracer
{
public:
    EnvFollowerVisualizer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const DeclarativeUI::ParametersAttributes& parameters);

    static EnvFollowerVisualizer* Create(const XmlNode* element, const std::string& name,
                                         DeclarativeUI::SShared& shared);
    void InitFromXML(const XmlNode* element, DeclarativeUI::SShared& shared) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void RenderOpenGL() override;

    float GetThreshold() const noexcept { return mThreshold; }
    bool IsShowingThreshold() const noexcept { return mShowThreshold; }
    juce::Colour GetThresholdColour() const noexcept { return mThresholdColour; }
    /// The bar's lower edge, GL coordinates.
    float ThresholdBarY() const;
    int GetRepaintRequests() const noexcept { return mRepaintRequests; }

private:
    float mThreshold = 0.0f;
    bool mShowThreshold = true;
    juce::Colour mThresholdColour{0xFFFFFFFFu};
    int mRepaintRequests = 0;
};

} // namespace Corvane::JuceCorvaneLib
