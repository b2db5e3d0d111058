/*
 * Draws one period of a live audio stream, held steady by a trigger, as a stroked JUCE path or as
 * layered OpenGL bands. A stream update starts the render timer; each tick drops the samples
 * consumed by the previous frame, pulls new ones by elapsed clock time, finds the trigger and
 * resamples one period into a value per pixel column. The period comes from a list of frequencies
 * in a second parameter. While no stream is known, a slower init timer retries the lookup. The
 * OpenGL class inherits this whole path and replaces only the drawing.
 */
#include "jucecorvanelib/src/widgets/screens/Oscilloscope.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/widgets/base/ShaderClock.h"
#include "jucecorvanelib/src/widgets/screens/TraceGrid.h"
#include "jucecorvanelib/src/widgets/streams/IAudioStream.h"

#include "basictools/common/CException.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kSource = "src/widgets/Oscilloscope";
constexpr juce::uint32 kTraceColour = 0xFF21DD98u;
constexpr juce::uint32 kGlowColour = 0xFF46FFC6u;

} // namespace

// Parameter 0 names the stream and parameter 1 holds the frequencies as raw float bytes. The data
// size seen here fixes the length of mFrequencies, and later updates copy at most that many
// floats. Without controllers the list stays as it was and updates return early.
Oscilloscope::Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mStreams(generator),
      mClock(&ShaderClock::SteadyNanoseconds)
{
    if (ids.size() < 2)
        throw CException(name + ": needs a stream parameter and a frequencies parameter", kSource, __LINE__);
    if (HasControllers())
    {
        const DeclarativeUI::IParameterController& frequencies = GetParameterControllerAt(1);
        if (!frequencies.IsData())
            throw CException("[Oscilloscope] Paremeter used for frequencies data is not a data.", kSource,
                             __LINE__);
        mFrequencies.assign(static_cast<std::size_t>(frequencies.GetDataSize()) / sizeof(float), 0.0f);
    }
    if (Text().GetTextColour() != juce::Colour(0xFFAAAAAAu))
        Text().SetTextColour(juce::Colour(0xFFAAAAAAu));
}

Oscilloscope::~Oscilloscope()
{
    // Both timers stop before any member is destroyed, since their callbacks use those members.
    stopTimer();
    mInitTimer.stopTimer();
}

std::vector<std::int32_t> Oscilloscope::ReadParamIds(const XmlNode* element, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    return DeclarativeUI::GetParametersAttributes(element, name, shared, "param").mParamIds;
}

// A missing attribute means 1. Text that doesn't start with a number gives 0 from strtof, not the
// default.
float Oscilloscope::ReadZoom(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* zoom = FindAttribute("zoom", element, shared.GetStyleNode(element));
    if (zoom == nullptr)
        return 1.0f;
    const std::string text(AttributeText(zoom));
    return std::strtof(text.c_str(), nullptr);
}

// Retries the stream parameter until a lookup succeeds, then stops itself on the following tick.
// Pull starts this timer again when the stream disappears.
void Oscilloscope::InitTimer::timerCallback()
{
    if (mOwner.mStreamKnown)
    {
        stopTimer();
        return;
    }
    mOwner.UpdateViewFromModel(mOwner.GetParamIdFromIdx(0));
}

void Oscilloscope::UpdateAfterChildrenLoading()
{
    mInitTimer.startTimer(kInitMs);
    // 20 ms serves until a positive frequency arrives. The frequencies are only read and flagged
    // by the next call; Pull derives the period from them once the component is showing.
    SetPeriod(0.02f);
    UpdateViewFromModel(GetParamIdFromIdx(1));
}

void Oscilloscope::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // One value per pixel column, and Resample takes its column count from this size. The values
    // restart as a flat line until the next drawn frame.
    mPixels.assign(static_cast<std::size_t>(std::max(getWidth(), 0)), 0.0f);
}

void Oscilloscope::ShowingStateChanged(bool showing)
{
    // Without this, a component shown again during silence would skip its repaint, because
    // timerCallback ignores repeated all-zero frames.
    mForceRedraw = true;
    SmartComponent::ShowingStateChanged(showing);
}

void Oscilloscope::SetPeriod(float seconds)
{
    mPeriodSeconds = seconds;
    mPeriodSamples = static_cast<int>(std::floor(seconds * mSampleRate));
}

// Reduces several frequencies to one display period in seconds, or nothing if none is positive.
// Zero and negative entries count as unused slots. The longest period stays in front throughout,
// as merging only ever adds to it.
std::optional<float> Oscilloscope::PeriodOf(std::span<const float> frequencies)
{
    std::vector<float> periods;
    for (const float f : frequencies)
        if (f > 0.0f)
            periods.push_back(1.0f / f);
    if (periods.empty())
        return std::nullopt;
    std::sort(periods.begin(), periods.end(), std::greater<>());
    // Drops periods that fit a whole number of times into an earlier one, which also removes
    // duplicates. With 100 and 200 Hz, 5 ms divides 10 ms, so 10 ms remains.
    const auto removeDivisors = [&periods] {
        for (std::size_t i = 0; i < periods.size(); ++i)
            for (std::size_t j = i + 1; j < periods.size();)
                if (std::fmod(periods[i], periods[j]) == 0.0f)
                    periods.erase(periods.begin() + static_cast<std::ptrdiff_t>(j));
                else
                    ++j;
    };
    removeDivisors();
    while (periods.size() >= 2)
    {
        removeDivisors();
        if (periods.size() < 2)
            break;
        const float first = periods.front();
        // How far the first period lies from the nearest multiple of x. For 10 ms and x = 4 ms the
        // nearest multiples are 8 and 12, so the distance is 2 ms.
        const auto distance = [first](float x) {
            const float r = std::fmod(first, x);
            return r >= x / 2.0f ? x - r : r;
        };
        // The worst-fitting period comes second, so it is merged next; of equal distances the
        // longer period wins.
        std::sort(periods.begin() + 1, periods.end(), [&](float a, float b) {
            const float da = distance(a);
            const float db = distance(b);
            return da != db ? da > db : a > b;
        });
        const float a = periods[0];
        const float b = periods[1];
        // A misfit of up to 5% of the longest period is tolerated: 10 and 4.9 ms differ by 0.2 ms,
        // below 0.5, so m is 0 and 10 ms stays. Each pass replaces two periods by one, so the loop
        // ends.
        const float m = std::max(std::ceil((distance(b) - 0.05f * a) * 20.0f / b), 0.0f);
        periods.erase(periods.begin(), periods.begin() + 2);
        periods.insert(periods.begin(), a + m * b);
    }
    return periods.front();
}

void Oscilloscope::RecomputePeriod()
{
    // With no positive frequency the former period is kept.
    if (const std::optional<float> period = PeriodOf(mFrequencies))
        SetPeriod(std::min(*period, kMaxPeriodSeconds));
    // Two periods leave room for a trigger within the first and a full period to draw after it.
    mRequiredSamples = 2 * mPeriodSamples + 4;
}

// A signal lying on one side of zero triggers at its midpoint, since it might never cross zero: 0
// to 0.8 gives 0.4, and -0.8 to -0.2 gives -0.5. A signal spanning zero, or silence, gives 0.
float Oscilloscope::TriggerLevel(float lo, float hi)
{
    const bool positive = lo >= -0.001f && hi >= 0.001f;
    const bool negative = lo < -0.001f && hi < 0.001f;
    return positive || negative ? (hi - lo) / 2.0f + lo : 0.0f;
}

// Returns the trigger as a fractional sample index, so the trace doesn't jitter by whole samples.
// Levels of zero or more look for a rising crossing, negative ones for a falling crossing. If
// s[10] is -0.1 and s[11] is 0.3 at level 0, the result is 10.25.
float Oscilloscope::FindTrigger(std::span<const float> s, std::uint64_t searchStart)
{
    if (s.size() < 2)
        return 0.0f;
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    const float level = TriggerLevel(*lo, *hi);
    const auto crosses = [&](std::size_t i) {
        return level >= 0.0f ? s[i] < level && s[i + 1] >= level : s[i] > level && s[i + 1] <= level;
    };
    // Measured along the step's length, so that a falling crossing too lies after sample i.
    const auto fraction = [&](std::size_t i) { return std::abs(level - s[i]) / std::abs(s[i + 1] - s[i]); };
    for (std::size_t i = searchStart; i + 1 < s.size(); ++i)
        if (crosses(i))
            return static_cast<float>(i) + fraction(i);
    // When nothing crosses from searchStart on, only the first step is tried again; failing that,
    // the frame starts at sample 0.
    return crosses(0) ? fraction(0) : 0.0f;
}

void Oscilloscope::UpdateViewFromModel(std::int32_t paramId)
{
    if (!HasControllers() || paramId == -1)
        return;
    if (paramId == GetParamIdFromIdx(0))
    {
        stopTimer();
        float rate = 0.0f;
        // A value that names no current stream (a stale set-up, a preset's bytes) is no stream.
        mStreamKnown = mStreams != nullptr &&
                       mStreams->VisitAudioStream(paramId, [&rate](IAudioStream& stream) {
                           rate = stream.GetSampleRate();
                       });
        if (!mStreamKnown)
            return;
        if (rate > 0.0f)
        {
            // Old samples belong to another stream or rate, so they go. The rate must be set
            // before RecomputePeriod, which multiplies by it to get the period in samples.
            mSamples.clear();
            mSampleRate = rate;
            RecomputePeriod();
            mSearchStart = 0;
        }
        // Restarting the clock here keeps the first Pull from asking for the time that passed
        // before the stream was known.
        mLastPull = mClock();
        startTimer(kRenderMs);
    }
    else if (paramId == GetParamIdFromIdx(1))
    {
        const std::span<const std::uint8_t> data = GetParameterController(paramId).GetDataView();
        // Copies no more than both sides hold. If the data is shorter, the remaining entries keep
        // their earlier values.
        const std::size_t n = std::min(mFrequencies.size(), data.size() / sizeof(float));
        std::memcpy(mFrequencies.data(), data.data(), n * sizeof(float));
        // Only flagged here; Pull recomputes the period once, however many updates arrived between
        // ticks, and waits until the component is showing.
        mFrequenciesChanged = true;
    }
}

// Appends the samples due since the last pull: 20 ms at 48000 Hz asks for 960. mStreams is
// dereferenced without a test because mStreamKnown only becomes true when it isn't null.
void Oscilloscope::Pull()
{
    if (mFrequenciesChanged && isShowing())
    {
        RecomputePeriod();
        mSearchStart = 0;
        mFrequenciesChanged = false;
    }
    if (!mStreamKnown)
        return;
    const std::int64_t now = mClock();
    const std::int64_t elapsed = now - mLastPull;
    if (elapsed <= 0)
        return;
    mLastPull = now;
    const double wanted = static_cast<double>(elapsed) * 1e-9 * static_cast<double>(mSampleRate);
    // Written as a negation so that a NaN, from an invalid rate, is caught too.
    if (!(wanted >= 0.0))
        return;
    // A long pause (a suspended editor) asks for no more than a second of samples.
    const std::size_t n = static_cast<std::size_t>(std::min(wanted, static_cast<double>(mSampleRate)));
    mScratch.resize(n);
    std::size_t read = 0;
    mStreamKnown = mStreams->VisitAudioStream(GetParamIdFromIdx(0), [&](IAudioStream& stream) {
        read = stream.Read(mScratch.data(), n);
    });
    if (!mStreamKnown)
    {
        // The stream went away with its set-up: wait for the next one.
        stopTimer();
        mInitTimer.startTimer(kInitMs);
        return;
    }
    mSamples.insert(mSamples.end(), mScratch.begin(), mScratch.begin() + static_cast<std::ptrdiff_t>(read));
    // An empty read counts as the amount requested, so consumption and the search start still
    // advance with time.
    mLastReadCount = static_cast<int>(read == 0 ? n : read);
}

// Spreads one period over the pixel columns: 960 samples across 480 columns steps 2 samples at a
// time. Four neighbouring samples shape each value, and indices outside the buffer or past the
// period's end read as 0.
void Oscilloscope::Resample(float start)
{
    const std::size_t w = mPixels.size();
    if (w == 0)
        return;
    const float step = static_cast<float>(mPeriodSamples) / static_cast<float>(w);
    const float end = static_cast<float>(mPeriodSamples) + mTriggerOffset;
    const auto sample = [&](float index) {
        return index < 0.0f || index >= end || index >= static_cast<float>(mSamples.size())
                   ? 0.0f
                   : mSamples[static_cast<std::size_t>(index)];
    };
    for (std::size_t k = 0; k < w; ++k)
    {
        const float x = start + static_cast<float>(k) * step;
        const float i = std::floor(x);
        mPixels[k] = OsculatingInterpolation(sample(i - 1.0f), sample(i), sample(i + 1.0f), sample(i + 2.0f), x - i);
    }
    ++mFramesDrawn;
}

// Drops what was shown or what was last read, whichever is more, so the buffer doesn't pile up
// when reads exceed a period. With trigger 10.25, period 100 and last read 50, 110 samples go;
// with last read 441, 441 go.
std::size_t Oscilloscope::ConsumedSamples(float triggerOffset, int periodSamples, int lastReadCount,
                                          std::size_t count) noexcept
{
    const int shown = std::max(static_cast<int>(triggerOffset) + periodSamples, lastReadCount);
    return std::min(static_cast<std::size_t>(std::max(shown, 0)), count);
}

std::uint64_t Oscilloscope::SearchStartAfter(int lastReadCount, int periodSamples,
                                             float triggerOffset) noexcept
{
    if (lastReadCount <= periodSamples || periodSamples <= 0)
        return 0;
    // Where the trigger found this frame lies in the samples the next pull appends after the
    // whole periods the last one brought.
    const double periods = std::ceil(static_cast<double>(lastReadCount) / periodSamples) * periodSamples;
    // Example: 250 samples read, period 100, trigger at 30.5. Rounding up to 300 gives 300 - 250 +
    // 30.5 = 80.5, so the next search starts at 80, the same phase of the wave. The modulo keeps
    // the start within one period.
    return static_cast<std::uint64_t>(std::floor(periods - lastReadCount + triggerOffset)) %
           static_cast<std::uint64_t>(periodSamples);
}

void Oscilloscope::timerCallback()
{
    // Consumption waits until here, before the pull, because it needs the trigger and read count
    // of the finished frame, and Pull overwrites the latter.
    if (mConsumePending)
    {
        const std::size_t k =
            ConsumedSamples(mTriggerOffset, mPeriodSamples, mLastReadCount, mSamples.size());
        mSamples.erase(mSamples.begin(), mSamples.begin() + static_cast<std::ptrdiff_t>(k));
        mConsumePending = false;
    }
    Pull();
    // Returning early leaves mConsumePending false, so samples gather until there are enough.
    if (static_cast<int>(mSamples.size()) <= mRequiredSamples)
        return;
    const bool allZero = std::all_of(mSamples.begin(), mSamples.end(), [](float v) { return v == 0.0f; });
    if (isShowing())
    {
        mTriggerOffset = FindTrigger(mSamples, mSearchStart);
        if (static_cast<float>(mSamples.size()) < mTriggerOffset + static_cast<float>(mPeriodSamples))
            return;
        mSearchStart = SearchStartAfter(mLastReadCount, mPeriodSamples, mTriggerOffset);
        // The first silent frame is still drawn, to flatten the trace; further ones are skipped
        // unless a redraw is forced.
        if (!(allZero && mPreviousAllZero && !mForceRedraw))
        {
            Resample(mTriggerOffset);
            repaint();
            TriggerOpenGLRepaint();
            mForceRedraw = false;
        }
    }
    mPreviousAllZero = allZero;
    // Also set while hidden, so the buffer keeps draining although nothing is drawn.
    mConsumePending = true;
}

std::array<juce::String, 2> Oscilloscope::GetInfoLines() const
{
    return {"Sample rate : " + juce::String(mSampleRate, 6) + " Hz", "Period : " + juce::String(mPeriodSeconds, 6) + " s"};
}

void Oscilloscope::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    g.setColour(Text().GetTextColour());
    g.setFont(Text().GetFont());
    const std::array<juce::String, 2> lines = GetInfoLines();
    g.drawText(lines[0], juce::Rectangle<int>(10, 10, 300, 30), juce::Justification::topLeft, true);
    g.drawText(lines[1], juce::Rectangle<int>(10, 40, 300, 30), juce::Justification::topLeft, true);
    const int w = getWidth();
    if (w < 1)
        return;
    const int h = getHeight() / 2;
    juce::Path path;
    path.startNewSubPath(0.0f, static_cast<float>(h));
    // JUCE's y axis points down, so positive values are subtracted from the middle: h = 100, value
    // 0.5 and zoom 1 give y = 50.
    for (int i = 0; i + 1 < w && i < static_cast<int>(mPixels.size()); ++i)
        path.lineTo(static_cast<float>(i),
                    static_cast<float>(h - static_cast<int>(static_cast<float>(h) * mPixels[static_cast<std::size_t>(i)] *
                                                            mZoom)));
    g.setColour(juce::Colour(kTraceColour));
    g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

OpenGLOscilloscope::OpenGLOscilloscope(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<std::int32_t>& ids)
    : Oscilloscope(name, generator, ids)
{
    SetOpenGLRendered(true);
}

// Calls SmartComponent directly, bypassing the parent's text lines and path; the trace comes from
// RenderOpenGL.
void OpenGLOscilloscope::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
}

// Builds the outlines with y pointing up, w being half the line's thickness. Lists drawn together
// must gain points together, as DrawBand rejects pairs of unequal length.
OpenGLOscilloscope::Bands OpenGLOscilloscope::BuildBands(float w) const
{
    Bands b;
    const int width = getWidth();
    const int segment = width / 15;
    // Widths from 3 to 14 give a segment of 0, which would divide by zero in the loop's modulo.
    // Widths 1 and 2 never enter the loop.
    if (width <= 0 || (width >= 3 && segment == 0))
        return b;
    const std::vector<float>& pixels = GetPixelValues();
    const float c = static_cast<float>(getHeight() / 2);
    const float zoom = GetZoom();
    const float haloHigh = 0.3f * c;
    const float haloLow = 0.1f * c;
    const auto value = [&](int x) {
        return x >= 0 && static_cast<std::size_t>(x) < pixels.size() ? pixels[static_cast<std::size_t>(x)] : 0.0f;
    };
    b.mEnvelopeTop.push_back({0.0f, c + haloHigh});
    b.mEnvelopeBottom.push_back({0.0f, c - haloHigh});
    b.mEnvelopeCentre.push_back({0.0f, c});
    b.mLineTop.push_back({0.0f, c + w});
    b.mLineBottom.push_back({0.0f, c - w});
    b.mHaloTop.push_back({0.0f, c + haloLow});
    b.mHaloBottom.push_back({0.0f, c - haloLow});
    b.mTrace.push_back({0.0f, c});
    float lowest = c;
    float highest = c;
    bool started = false;
    for (int x = 1; x <= width - 2; ++x)
    {
        const float fx = static_cast<float>(x);
        const float y = c + c * value(x) * zoom;
        const float slope = c * zoom * (value(x + 1) - value(x));
        b.mHaloTop.push_back({fx, y + haloLow});
        b.mHaloBottom.push_back({fx, y - haloLow});
        b.mTrace.push_back({fx, y});
        // Offsetting along the curve's normal keeps the line equally thick on steep parts: a slope
        // of 1 with w = 2 moves the edge by about (-1.41, 1.41). The halo is shifted only
        // vertically.
        const float norm = std::sqrt(slope * slope + 1.0f);
        const juce::Point<float> n{w * -slope / norm, w / norm};
        b.mLineTop.push_back(juce::Point<float>(fx, y) + n);
        b.mLineBottom.push_back(juce::Point<float>(fx, y) - n);
        if (!started)
        {
            // Replaces the initial centre values, so the first segment's range covers the signal
            // alone.
            lowest = highest = y;
            started = true;
        }
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // Closes a segment with its highest and lowest y, placed near its middle. At width 300
        // segments are 20 wide: x = 19 closes the first, with its point at 9. The next range
        // starts from the current y.
        if (x % segment == segment - 1)
        {
            const int xs = x - segment / 2;
            b.mEnvelopeTop.push_back({static_cast<float>(xs), highest + haloHigh});
            b.mEnvelopeBottom.push_back({static_cast<float>(xs), lowest - haloHigh});
            b.mEnvelopeCentre.push_back({static_cast<float>(xs), c + c * value(xs) * zoom});
            lowest = highest = y;
        }
    }
    const float last = static_cast<float>(width - 1);
    b.mEnvelopeTop.push_back({last, highest + haloHigh});
    b.mEnvelopeBottom.push_back({last, lowest - haloHigh});
    b.mEnvelopeCentre.push_back({last, (highest + lowest) / 2.0f});
    return b;
}

namespace
{

// Fills the strip between two outlines, with the alpha blending from one edge to the other. Needs
// a current OpenGL context; fewer than two points draw nothing.
void DrawBand(const std::vector<juce::Point<float>>& outer, const std::vector<juce::Point<float>>& inner,
              std::uint8_t outerAlpha, std::uint8_t innerAlpha)
{
    using namespace juce::gl;
    if (outer.size() != inner.size() || outer.size() < 2)
        return;
    const juce::Colour colour(kGlowColour);
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i + 1 < outer.size(); ++i)
    {
        GLSetColour(colour.withAlpha(outerAlpha));
        glVertex2f(outer[i + 1].x, outer[i + 1].y);
        glVertex2f(outer[i].x, outer[i].y);
        GLSetColour(colour.withAlpha(innerAlpha));
        glVertex2f(inner[i].x, inner[i].y);
        glVertex2f(inner[i + 1].x, inner[i + 1].y);
    }
    glEnd();
}

} // namespace

void OpenGLOscilloscope::RenderOpenGL()
{
    using namespace juce::gl;
    glMatrixMode(GL_PROJECTION);
    glOrtho(0.0, getWidth(), 0.0, getHeight(), -10.0, 10.0);
    // The half thickness follows the scale but never drops below 1.5: scale 1 gives 3.4, scale
    // 0.25 would give 0.85 and is raised.
    const Bands b = BuildBands(std::max(3.4f * GetScale(), 1.5f));
    // Widest and faintest first, so the bright line lands on top of its halo and envelope.
    DrawBand(b.mEnvelopeTop, b.mEnvelopeCentre, 0, 20);
    DrawBand(b.mEnvelopeBottom, b.mEnvelopeCentre, 0, 20);
    DrawBand(b.mHaloTop, b.mTrace, 0, 51);
    DrawBand(b.mHaloBottom, b.mTrace, 0, 51);
    DrawBand(b.mLineTop, b.mTrace, 13, 255);
    DrawBand(b.mLineBottom, b.mTrace, 13, 255);
    CheckGLErrors(kSource);
}

} // namespace Corvane::JuceCorvaneLib
