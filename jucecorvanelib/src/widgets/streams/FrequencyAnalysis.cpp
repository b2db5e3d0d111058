#include "jucecorvanelib/src/widgets/streams/FrequencyAnalysis.h"

#include "jucecorvanelib/src/widgets/streams/IAudioStream.h"

#include "platform/audiomath/Decibels.h"
#include "platform/ipp/VectorOps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// Grid lines at most on an axis (the log axis of 1 Hz to 22050 Hz has 38).
constexpr long kMaxAxisLines = 256;

float LevelToDb(float level) noexcept
{
    return level > 0.0f ? platform::audiomath::AmplitudeToDb(level) : kSpectrumSilenceDb;
}

std::string FrequencyLabel(int hertz)
{
    return hertz < 1000 ? std::to_string(hertz) + "Hz" : std::to_string(hertz / 1000) + "kHz";
}
} // namespace

float FastLog10(float x) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    return ((0.049381733f * m - 0.18264623f) * m + 0.4342945f) * m + 0.30103f * static_cast<float>(exponent);
}

void FillRange(float a, float b, int kind, float* out, std::size_t n) noexcept
{
    if (n == 0)
        return;
    out[0] = a;
    if (n < 2)
        return;
    const auto steps = static_cast<float>(n - 1);
    if (kind == 0)
    {
        const float step = (b - a) / steps;
        for (std::size_t i = 1; i < n; ++i)
            out[i] = out[i - 1] + step;
        return;
    }
    const float base = kind == 1 ? 2.0f : 10.0f;
    const float logBase = std::log(base);
    const float ratio = std::pow(base, (std::log(b) / logBase - std::log(a) / logBase) / steps);
    for (std::size_t i = 1; i < n; ++i)
        out[i] = out[i - 1] * ratio;
}

SpectrumAnalysis::SpectrumAnalysis(std::size_t streamCount) : mStreams(streamCount) {}

void SpectrumAnalysis::SetColumns(std::size_t columns)
{
    mColumns = columns;
    for (Stream& stream : mStreams)
    {
        stream.mDb.assign(columns, kSpectrumSilenceDb);
        stream.mSmoothed.assign(columns, 0.0f);
    }
}

void SpectrumAnalysis::ClearLevels(std::size_t index)
{
    Stream& stream = mStreams.at(index);
    std::fill(stream.mSmoothed.begin(), stream.mSmoothed.end(), 0.0f);
}

void SpectrumAnalysis::Configure(float sampleRate)
{
    if (!(sampleRate > 0.0f))
        return;
    mSampleRate = sampleRate;
    std::size_t n = static_cast<std::size_t>(mSettings.mWindowSize);
    if (mSettings.mWindowFollowsSampleRate)
    {
        const auto r = static_cast<std::size_t>(std::exp2(std::round(std::log2(sampleRate / 44100.0f))));
        if (r > 1)
            n *= r;
    }
    mFftSize = n;
    mFft.SetSize(n);
    mFftInput.AllocateZeroed(n);
    mFftOutput.AllocateZeroed(n + 4);
    mMagnitudes.assign(n / 2 + 1, 0.0f);
    for (Stream& stream : mStreams)
    {
        stream.mFrame.resize(2 * n, 0.0f);
        stream.mFill = std::min(stream.mFill, n - 1);
    }

    mWindow.resize(n);
    double sum = 0.0;
    const double denominator = n > 1 ? static_cast<double>(n - 1) : 1.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        mWindow[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / denominator));
        sum += mWindow[i];
    }
    mWindowGain = sum > 0.0 ? static_cast<float>(static_cast<double>(n) / sum) : 1.0f;

    // The hop never exceeds the frame (creation refuses overlap factors below 1). A hop that
    // truncates to 0 keeps the whole frame as overlap, which the next frame overwrites: frames
    // then follow each other without overlapping.
    float hopMs = -1.0f;
    std::size_t hop = n / 2;
    if (mSettings.mOverlapFactor >= 1.0f)
        hop = static_cast<std::size_t>(static_cast<float>(n) / mSettings.mOverlapFactor);
    else if (mSettings.mHopSizeMs >= 0.0f)
    {
        hop = static_cast<std::size_t>(std::min(static_cast<float>(n), mSettings.mHopSizeMs * 0.001f * sampleRate));
        hopMs = mSettings.mHopSizeMs;
    }
    mHop = std::min(hop, n);
    for (Stream& stream : mStreams)
        stream.mOverlap.resize(n - mHop);
    SetUpFrequencyAxis(hopMs);
}

void SpectrumAnalysis::SetUpFrequencyAxis(float hopMs)
{
    const float hopDuration = hopMs >= 0.0f ? hopMs : static_cast<float>(mHop) / mSampleRate * 1000.0f;
    mSmoothing = mSettings.mTimeAverageMs > 0.0f ? 1.0f - std::exp(-2.2f * hopDuration / mSettings.mTimeAverageMs) : 1.0f;

    const std::size_t bins = mFftSize / 2;
    mBinWidth = mSampleRate / 2.0f / static_cast<float>(bins);
    mHighestFrequency = mSampleRate / 2.0f - std::ceil(mBinWidth);
    const float g = mSettings.mMinFrequency;
    const float b = std::min(mSettings.mMaxFrequency, mHighestFrequency);
    mTopFrequency = b;
    const std::size_t p = mColumns;
    const bool log = mSettings.mLogAxis;
    const int kind = log ? 2 : 0;

    mCentres.assign(p, 0.0f);
    FillRange(g, b, kind, mCentres.data(), p);

    mEdges.assign(p + 1, 0.0f);
    if (p > 0)
    {
        float t = 0.0f;
        float first = 0.0f;
        float last = 0.0f;
        if (log)
        {
            t = std::log10(b / g) / static_cast<float>(p) / 2.0f;
            first = g / std::pow(10.0f, t);
            last = b * std::pow(10.0f, t);
        }
        else
        {
            t = p > 1 ? (b - g) / static_cast<float>(p - 1) / 2.0f : 0.0f;
            first = g - t;
            last = b + t;
        }
        std::size_t begin = 0;
        std::size_t end = p + 1;
        if (first < 0.0f)
        {
            mEdges[0] = 0.0f;
            begin = 1;
            first = g + t;
        }
        if (last > mHighestFrequency)
        {
            mEdges[p] = mHighestFrequency;
            end = p;
            last = log ? b / std::pow(10.0f, t) : b - t;
        }
        if (end > begin)
            FillRange(first, last, kind, mEdges.data() + begin, end - begin);
    }

    mTiltGains.clear();
    if (mSettings.mTiltAmount != 0.0f)
    {
        mTiltGains.resize(p);
        for (std::size_t i = 0; i < p; ++i)
            mTiltGains[i] =
                platform::audiomath::DbToGain(mSettings.mTiltAmount * std::log2(mCentres[i] / mSettings.mTiltCentre));
    }
    BuildAxisTables();
}

void SpectrumAnalysis::BuildAxisTables()
{
    mLineXs.clear();
    mLineShortened.clear();
    mLabelXs.clear();
    mLabelTexts.clear();
    const float g = mSettings.mMinFrequency;
    const float b = mTopFrequency;
    const auto p = static_cast<float>(mColumns);
    if (mColumns == 0 || !(b > g))
        return;
    if (mSettings.mLogAxis)
    {
        const float scale = (p - 1.0f) / FastLog10(b / g);
        const float logG = FastLog10(g);
        const auto x = [&](float f) { return (FastLog10(f) - logG) * scale; };
        const long count = std::clamp(27L + static_cast<long>(std::floor((b - 10000.0f) / 10000.0f)) -
                                          static_cast<long>(std::ceil((g - 10.0f) / 10.0f)),
                                      0L, kMaxAxisLines);
        double e = 10.0 * std::ceil(g * 0.1 + 0.000001);
        double step = 10.0;
        double decade = 100.0;
        for (long k = 0; k < count; ++k, e += step)
        {
            if (e >= decade)
            {
                e = 2.0 * decade;
                decade *= 10.0;
                step *= 10.0;
            }
            const auto digit = static_cast<long long>(e) / static_cast<long long>(step);
            mLineXs.push_back(x(static_cast<float>(e)));
            mLineShortened.push_back(digit == 8 || digit == 9 ? 1.0f : 0.0f);
        }
        for (const int label : {100, 1000, 10000})
        {
            mLabelXs.push_back(x(static_cast<float>(label)));
            mLabelTexts.push_back(FrequencyLabel(label));
        }
        return;
    }
    const float scale = p / (b - g);
    const auto x = [&](float f) { return (f - g) * scale; };
    const long k = static_cast<long>(std::floor(b / 1000.0f)) - static_cast<long>(std::floor(g / 1000.0f));
    const long labels = std::clamp(k / 5, 0L, kMaxAxisLines);
    const long lines = std::clamp(k - labels, 0L, kMaxAxisLines);
    float f = 1000.0f;
    for (long i = 0; i < lines; ++i)
    {
        mLineXs.push_back(x(f));
        mLineShortened.push_back(0.0f);
        f += std::fmod((f + 1000.0f) * 0.001f, 5.0f) >= 0.5f ? 1000.0f : 2000.0f;
    }
    for (long i = 1; i <= labels; ++i)
    {
        const auto hertz = static_cast<int>(5000 * i);
        mLabelXs.push_back(x(static_cast<float>(hertz)));
        mLabelTexts.push_back(FrequencyLabel(hertz));
    }
}

float SpectrumAnalysis::FrequencyToX(float frequency) const noexcept
{
    const float g = mSettings.mMinFrequency;
    // Before the first rate the axis runs to the maximum frequency.
    const float top = mSampleRate > 0.0f ? std::min(mSampleRate / 2.0f - std::ceil(mBinWidth), mSettings.mMaxFrequency)
                                         : mSettings.mMaxFrequency;
    const float m = static_cast<float>(mColumns) - 1.0f;
    if (mSettings.mLogAxis)
    {
        const float range = FastLog10(top / g);
        return range != 0.0f ? FastLog10(frequency / g) / range * m : 0.0f;
    }
    return top != g ? (frequency - g) / (top - g) * m : 0.0f;
}

bool SpectrumAnalysis::PullStream(std::size_t index, IAudioStream& source)
{
    Stream& stream = mStreams.at(index);
    const std::size_t n = mFftSize;
    if (n == 0 || stream.mFrame.size() < n)
        return false;
    bool completed = false;
    for (;;)
    {
        const std::size_t wanted = n - stream.mFill;
        const std::size_t got = source.Read(stream.mFrame.data() + stream.mFill, wanted);
        stream.mFill += std::min(got, wanted);
        if (stream.mFill >= n)
        {
            CompleteFrame(stream);
            completed = true;
        }
        if (got < wanted)
            break;
    }
    return completed;
}

void SpectrumAnalysis::CompleteFrame(Stream& stream)
{
    const std::size_t n = mFftSize;
    float* frame = stream.mFrame.data();
    platform::ipp::Copy(frame + mHop, stream.mOverlap.data(), n - mHop);
    platform::ipp::Multiply(frame, mWindow.data(), frame, n);
    float sum = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
        sum += frame[i];
    if (stream.mDisplayed)
    {
        if (sum != 0.0f && !std::isnan(sum))
        {
            platform::ipp::Copy(frame, mFftInput.Data(), n);
            AnalyseFrame(stream);
            stream.mHasSignal = true;
        }
        else
        {
            bool any = false;
            for (std::size_t c = 0; c < stream.mSmoothed.size(); ++c)
            {
                stream.mSmoothed[c] *= 1.0f - mSmoothing;
                stream.mDb[c] = LevelToDb(stream.mSmoothed[c]);
                any = any || stream.mDb[c] > kSpectrumSilenceDb;
            }
            stream.mHasSignal = any;
        }
    }
    platform::ipp::Copy(stream.mOverlap.data(), frame, n - mHop);
    stream.mFill -= mHop;
    platform::ipp::Zero(frame + n, stream.mFrame.size() - n);
    stream.mFill %= n;
}

void SpectrumAnalysis::AnalyseFrame(Stream& stream)
{
    mFft.Forward(mFftInput.Data(), mFftOutput.Data());
    const std::size_t bins = mFftSize / 2;
    const float* spectrum = mFftOutput.Data();
    for (std::size_t k = 0; k <= bins; ++k)
    {
        const float re = spectrum[2 * k];
        const float im = spectrum[2 * k + 1];
        mMagnitudes[k] = std::sqrt(re * re + im * im);
    }
    const float top = static_cast<float>(bins);
    const auto interpolate = [&](float x) {
        x = std::clamp(x, 0.0f, top);
        const auto i = static_cast<std::size_t>(x);
        const float m0 = mMagnitudes[i];
        const float m1 = mMagnitudes[std::min(i + 1, bins)];
        return m0 + (m1 - m0) * (x - static_cast<float>(i));
    };
    const float normalisation = mWindowGain / (static_cast<float>(mFftSize) / 2.0f);
    const std::size_t columns = std::min(stream.mSmoothed.size(), mEdges.size() > 0 ? mEdges.size() - 1 : 0);
    for (std::size_t c = 0; c < columns; ++c)
    {
        const float lo = mEdges[c] / mBinWidth;
        const float hi = mEdges[c + 1] / mBinWidth;
        float peak = std::max(interpolate(lo), interpolate(hi));
        const std::size_t last = std::min(static_cast<std::size_t>(std::clamp(hi, 0.0f, top)), bins);
        for (std::size_t k = static_cast<std::size_t>(std::clamp(lo, 0.0f, top)) + 1; k <= last; ++k)
            peak = std::max(peak, mMagnitudes[k]);
        if (!mTiltGains.empty())
            peak *= mTiltGains[c];
        float& level = stream.mSmoothed[c];
        level += (normalisation * peak - level) * mSmoothing;
        stream.mDb[c] = LevelToDb(level);
    }
}

} // namespace Corvane::JuceCorvaneLib
