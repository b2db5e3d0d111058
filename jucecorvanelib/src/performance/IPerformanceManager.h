#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib::Performance
{

/// The record of one processed audio block (seven 32-bit words), filled by the slot mixer.
struct AudioPoint
{
    float mTotalMilliseconds = 0.0f;                     ///< whole block ("AudioProcessing:total time")
    std::array<float, 4> mSlotMicrosecondsPerSample{};   ///< main slot, slot A, slot B, fourth; 0 when inactive
    uint16_t mNumSamples = 0;                            ///< the block's sample count
    uint16_t mBlockInfo = 0;                             ///< a further block description (not read here)
    float mSampleRate = 0.0f;                            ///< Hz
};
static_assert(sizeof(AudioPoint) == 7 * 4, "an audio point is seven 32-bit words");

/// The record of one rendered frame: seven timings in milliseconds. JUCE 7.0.5's OpenGL context
/// reports no per-frame statistics, so the editor's renderer fills this record itself.
struct RenderFrameStatistics
{
    float mInterval = 0.0f;           ///< since the previous frame (in the statistics, not reported)
    float mFrame = 0.0f;              ///< "RenderFrame"
    float mMessageManagerLock = 0.0f; ///< "RenderFrame::MessageManagerLock"
    float mRepaint = 0.0f;            ///< "RenderFrame::Repaint"
    float mRenderOpenGL = 0.0f;       ///< "RenderFrame::RenderOpenGL"
    float mSwapBuffers = 0.0f;        ///< "RenderFrame::SwapBuffers"
    float mGpu = 0.0f;                ///< "GPU"; 0 while no GPU timer result is available
};
static_assert(sizeof(RenderFrameStatistics) == 7 * 4, "a render frame is seven floats");

/// Minimum of each of seven words, then the maximum of each, then the mean of each.
struct MinMaxMean
{
    std::array<float, 7> mMin{};
    std::array<float, 7> mMax{};
    std::array<float, 7> mMean{};
};

/// The value kept under one name.
struct NamedDataPoint
{
    char mUnit[2] = {0, 0}; ///< first two characters of the unit; not terminated when both are used
    uint16_t mCount = 0;    ///< times set, saturating at 65535
    float mValue = 0.0f;    ///< the last value set
};

/// What WriteReport writes.
struct ReportOptions
{
    bool mAudio = true;            ///< the audio data points
    bool mRender = true;           ///< the render data points
    bool mNamed = true;            ///< the named data points and "Peak memory"
    bool mIgnoreRecording = false; ///< the histories even when a recording holds data
    bool mClearAfter = true;       ///< afterwards, discard the recordings and the stopped name
};

/// The process's working set, current then peak, in bytes.
struct MemoryUsage
{
    uint64_t mCurrent = 0;
    uint64_t mPeak = 0;
};

/// The performance recorder every plug-in controller owns. The audio thread pushes audio
/// points, the rendering thread frame records (both lock- and allocation-free); any thread sets
/// named values, starts and stops recordings and writes the JSON report.
class IPerformanceManager
{
public:
    virtual ~IPerformanceManager() = default;

    /// Enables the min/max/mean statistics the drain thread computes.
    virtual void SetStatisticsEnabled(bool enabled) = 0;
    /// True while the drain thread runs; the audio side pushes only then.
    virtual bool IsCapturing() const noexcept = 0;
    /// Lock-free; false (record dropped) when the audio queue is full.
    virtual bool PushAudioPoint(const AudioPoint& point) noexcept = 0;
    virtual MinMaxMean GetAudioStatistics() = 0;
    virtual size_t GetAudioHistoryCapacity() = 0;
    /// Copies the newest min(maxCount, history size) records, oldest first; returns the history size.
    virtual size_t CopyAudioHistory(AudioPoint* out, size_t maxCount) = 0;
    virtual bool IsDrainThreadRunning() const noexcept = 0;
    /// Records "First onscreen paint" at the first frame with a GPU time, then pushes the frame
    /// lock-free; false when the render queue is full.
    virtual bool PushRenderFrame(const RenderFrameStatistics& frame) noexcept = 0;
    virtual MinMaxMean GetRenderStatistics() = 0;
    /// Copies the whole render history (at most 100 frames), oldest first; returns its size.
    virtual size_t CopyRenderHistory(RenderFrameStatistics* out) = 0;
    /// Stores a named value with the first two characters of `unit` and counts it.
    virtual void SetNamedValue(const std::string& name, const std::string& unit, float value) = 0;
    /// True, with the entry's unit characters and value, when `name` was set; else false and
    /// the outputs untouched.
    virtual bool GetNamedValue(const std::string& name, const char*& unit, float& value) = 0;
    virtual void ClearNamedValues() = 0;
    /// The process's memory counters; false with zero counts when they cannot be read.
    virtual bool GetMemoryUsage(MemoryUsage& usage) = 0;
    virtual void StartRecording(const std::string& name) = 0;
    virtual void StopRecording() = 0;
    /// Writes the JSON report to `path`, or to the log when the path is empty.
    virtual void WriteReport(const std::string& path, const ReportOptions& options) = 0;
    /// Moves the queued records into the histories and recordings (the drain thread only);
    /// returns how many moved.
    virtual size_t Drain() = 0;
    /// Recomputes the statistics when enabled (the drain thread only).
    virtual void UpdateStatistics() = 0;
};

} // namespace Corvane::JuceCorvaneLib::Performance
