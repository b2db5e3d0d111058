#pragma once

// The analysis behind the spectrum displays, free of components: per stream a frame of samples
// pulled from an IAudioStream, a Hann-windowed real FFT per completed frame, the bins folded onto
// one peak per display column on a logarithmic or linear frequency axis, and a smoothed level in
// dB per column. Also the axis: column centres and edges, the grid lines and the labels.
// Message thread only.

#include "jucecorvanelib/src/widgets/streams/SpectrumFFT.h"

#include "platform/ipp/AlignedMemory.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IAudioStream;

/// What the analysis is configured with (read from the GUI document).
struct SpectrumSettings
{
    bool mLogAxis = true;                 ///< "frequency-axis": log (true) or lin
    std::uint64_t mWindowSize = 16384;    ///< "window-size-samples", a power of two
    bool mWindowFollowsSampleRate = false;
    float mOverlapFactor = -1.0f;         ///< hop = N / factor when >= 1; -1: not given
    float mHopSizeMs = -1.0f;             ///< hop in ms when >= 0 and no overlap factor; -1: not given
    float mMinFrequency = 1.0f;           ///< at least 1 Hz
    float mMaxFrequency = 22050.0f;       ///< at most 22050 Hz
    float mTimeAverageMs = 70.0f;
    float mTiltAmount = 0.0f;             ///< dB per octave
    float mTiltCentre = 1000.0f;          ///< Hz of 0 dB tilt
};

/// Level of a column that holds nothing.
inline constexpr float kSpectrumSilenceDb = -300.0f;

/// log10 by a cubic fit of the mantissa in [1, 2) plus the binary exponent (|error| < 0.002 for
/// positive normal numbers); what the axes use.
float FastLog10(float x) noexcept;

/// out[0] = a and n - 1 further values towards b: kind 0 linear, any other kind geometric.
/// With n < 2 only out[0] is written; nothing for n = 0.
void FillRange(float a, float b, int kind, float* out, std::size_t n) noexcept;

class SpectrumAnalysis
{
public:
    /// One analysed stream.
    struct Stream
    {
        std::vector<float> mFrame;    ///< 2 N samples; the first N are the analysis frame
        std::size_t mFill = 0;        ///< valid samples in the frame
        std::vector<float> mOverlap;  ///< N - hop samples carried to the next frame
        std::vector<float> mSmoothed; ///< per column, linear amplitude
        std::vector<float> mDb;       ///< per column; kSpectrumSilenceDb for nothing
        bool mHasSignal = false;
        bool mDisplayed = true;       ///< hidden streams are consumed, not analysed
    };

    explicit SpectrumAnalysis(std::size_t streamCount);

    SpectrumSettings& Settings() noexcept { return mSettings; }
    const SpectrumSettings& Settings() const noexcept { return mSettings; }

    /// The display columns: every per-column vector gets P entries (levels cleared).
    void SetColumns(std::size_t columns);
    std::size_t GetColumns() const noexcept { return mColumns; }

    /// FFT size, window, hop and axis for a sample rate; nothing for sr <= 0. Smoothed levels
    /// of unchanged length are kept.
    void Configure(float sampleRate);
    /// The axis again for the current settings and rate (after a change of columns).
    void Reconfigure() { Configure(mSampleRate); }

    /// Reads the stream until it returns short, analysing every frame completed; true when at
    /// least one frame completed. Needs a configuration.
    bool PullStream(std::size_t index, IAudioStream& stream);

    /// x in columns of a frequency (0 at the bottom frequency, P - 1 at the top).
    float FrequencyToX(float frequency) const noexcept;

    /// Zeroes the smoothed levels of a stream (its dB values follow at the next frame).
    void ClearLevels(std::size_t index);

    std::size_t GetStreamCount() const noexcept { return mStreams.size(); }
    Stream& GetStream(std::size_t index) { return mStreams.at(index); }
    const Stream& GetStream(std::size_t index) const { return mStreams.at(index); }

    float GetSampleRate() const noexcept { return mSampleRate; }
    std::size_t GetFftSize() const noexcept { return mFftSize; }
    std::size_t GetHop() const noexcept { return mHop; }
    float GetBinWidth() const noexcept { return mBinWidth; }
    /// Highest usable frequency d = sr / 2 - ceil(bin width).
    float GetHighestFrequency() const noexcept { return mHighestFrequency; }
    /// Top of the axis: min(max frequency, d).
    float GetTopFrequency() const noexcept { return mTopFrequency; }
    float GetSmoothing() const noexcept { return mSmoothing; }
    float GetWindowGain() const noexcept { return mWindowGain; }
    const std::vector<float>& GetColumnCentres() const noexcept { return mCentres; }
    /// P + 1 frequencies (Hz) bounding the columns.
    const std::vector<float>& GetColumnEdges() const noexcept { return mEdges; }
    /// The edge c, 0 beyond the last one.
    float GetColumnEdge(std::size_t c) const noexcept { return c < mEdges.size() ? mEdges[c] : 0.0f; }

    /// Grid lines and labels of the axis, x in columns.
    const std::vector<float>& GetLineXs() const noexcept { return mLineXs; }
    /// 1 for a shortened line (the 8 and 9 of a decade), else 0.
    const std::vector<float>& GetLineShortened() const noexcept { return mLineShortened; }
    const std::vector<float>& GetLabelXs() const noexcept { return mLabelXs; }
    const std::vector<std::string>& GetLabelTexts() const noexcept { return mLabelTexts; }

private:
    void SetUpFrequencyAxis(float hopMs);
    void BuildAxisTables();
    void CompleteFrame(Stream& stream);
    void AnalyseFrame(Stream& stream);

    SpectrumSettings mSettings;
    std::vector<Stream> mStreams;
    std::size_t mColumns = 0;

    float mSampleRate = 0.0f;
    std::size_t mFftSize = 0;
    std::size_t mHop = 0;
    float mBinWidth = 0.0f;
    float mHighestFrequency = 0.0f;
    float mTopFrequency = 0.0f;
    float mSmoothing = 1.0f;
    float mWindowGain = 1.0f;

    SpectrumFFT mFft;
    platform::ipp::AlignedBuffer<float> mFftInput;  // N
    platform::ipp::AlignedBuffer<float> mFftOutput; // N + 4
    std::vector<float> mWindow;                     // N, symmetric Hann
    std::vector<float> mMagnitudes;                 // N / 2 + 1
    std::vector<float> mCentres;                    // P
    std::vector<float> mEdges;                      // P + 1
    std::vector<float> mTiltGains;                  // P; empty without tilt

    std::vector<float> mLineXs;
    std::vector<float> mLineShortened;
    std::vector<float> mLabelXs;
    std::vector<std::string> mLabelTexts;
};

} // namespace Corvane::JuceCorvaneLib
