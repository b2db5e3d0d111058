/*
 * Draws one or more audio streams as live spectra over a grid of frequency and level lines, once
 * through OpenGL and once in software. The element's attributes settle the analysis settings and
 * the looks, layout gives the analysis its column count, and a timer then pulls the streams and
 * asks for a redraw when a frame is complete. Both renderers take the same grid rectangles and
 * rebuild each drawn stream's geometry from the analysis levels just before using it. Grid and
 * curves are held in pixels with y growing upwards, which the software side converts. With
 * automatic scaling the level range is shared state that drawing itself widens and a mouse press
 * empties.
 */
#include "jucecorvanelib/src/widgets/analysers/FrequencyAnalyser.h"

#include "basictools/common/CException.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLGeometry.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/streams/IAudioStream.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr std::int32_t kLargestInt = 2147483647;
// The automatic scale never grows past these two limits. A fixed min-db or max-db beyond them is
// cut for the grid and the labels only; the curve is still scaled with the values as they were
// read.
constexpr float kTopDbLimit = 36.0f;
constexpr float kBottomDbLimit = -280.0f;
constexpr float kStandInSampleRate = 44100.0f;

// The caller passes its own __LINE__, so the exception names the check that failed and not this
// helper.
[[noreturn]] void Fail(const std::string& text, int line)
{
    throw CException(text, "jucecorvanelib/src/widgets/Spectrum", line);
}

/// The dB values of the horizontal lines and labels: from the top value rounded down to the
/// interval, stepping down while above the bottom.
std::vector<int> DbSteps(float top, float bottom, int interval)
{
    std::vector<int> steps;
    // An interval of 0 would divide by zero in the remainder below, and a negative one would make
    // the levels climb away from the bottom.
    if (interval < 1)
        return steps;
    const int t = static_cast<int>(top);
    const int b = static_cast<int>(bottom);
    // With top 5, bottom -40 and interval 12 the first level is 5 - 5 = 0, then -12, -24 and -36;
    // a level equal to the bottom is left out. The 4096 limit bounds the list for huge ranges; the
    // range of GetVisibleDbRange spans at most 316 dB and stays far below it.
    for (int level = t - (t % interval); level > b && steps.size() < 4096; level -= interval)
        steps.push_back(level);
    return steps;
}
} // namespace

juce::Colour Spectrum::ReadColour(const std::string& name, const XmlNode* element, const XmlNode* style, SShared& shared,
                                  juce::Colour fallback)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute != nullptr ? GetColourFromAttribute(attribute, shared) : fallback;
}

// Turns a curve in pixels into the flat x, y list that DrawStrip takes. The thickness is in pixels
// as well, so the points must already be scaled to the widget.
void Spectrum::BuildStrip(const std::vector<juce::Point<float>>& points, float thickness, std::vector<float>& out)
{
    GLPolyline strip;
    BuildThickLineStrip(points, strip, thickness);
    ToFlatPointArray(strip, out);
}

void Spectrum::DrawStrip(const std::vector<float>& strip)
{
    using namespace juce::gl;
    // Fewer than four floats is less than two vertices, so there is nothing to draw, and an empty
    // vector may have no data pointer to hand to OpenGL.
    if (strip.size() < 4)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, strip.data());
    // x and y alternate, so the vertex count is half the number of floats: 8 floats are 4
    // vertices, which make two triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Hands the grid to `fill` one rectangle at a time, in pixels with y up, so that both renderers
// show the same lines. Horizontal lines come first, then the plain vertical ones, then the bold
// ones over them.
void Spectrum::ForEachGridRectangle(const std::function<void(juce::Colour, float, float, float, float)>& fill) const
{
    const auto height = static_cast<float>(getHeight());
    const float s = GetScale();
    const float fontSize = GetLabelFontSize();
    const auto columns = static_cast<float>(mAnalysis.GetColumns());
    // Slightly wider than the 3 font sizes that PaintLabels gives the amplitude labels, so the
    // horizontal lines start clear of the text.
    const float labelWidth = mDisplayAmplitudeLabels ? 3.2f * fontSize : 0.0f;
    for (const float y : GetDbLineYs())
    {
        // The flip is done here, not by the renderers. The mirrored rectangle runs from a larger
        // to a smaller y, so a callback that needs ordered corners has to sort them.
        if (mFlipCurve)
            fill(mGridColour, labelWidth, height - y, columns, height - y - s);
        else
            fill(mGridColour, labelWidth, y, columns, y + s);
    }
    // Leaves before the bold lines too; without vertical lines only the horizontal ones remain.
    if (!mDisplayVerticalLines)
        return;
    const float lh = mDisplayFrequencyLabels ? fontSize : 0.0f;
    const std::vector<float>& xs = mAnalysis.GetLineXs();
    const std::vector<float>& shortened = mAnalysis.GetLineShortened();
    for (std::size_t k = 0; k < xs.size(); ++k)
    {
        // A line gives up `shortened` times the label height at the end where the labels sit: with
        // 0 it runs the full height, with 1 it stops a whole font size short. y is up, so labels
        // on top take the space just below `height`.
        if (mFrequencyLabelsOnTop)
            fill(mGridColour, xs[k], 0.0f, xs[k] + s, height - shortened[k] * lh);
        else
            fill(mGridColour, xs[k], shortened[k] * lh, xs[k] + s, height);
    }
    for (const float x : mAnalysis.GetLabelXs())
    {
        if (mFrequencyLabelsOnTop)
            fill(mBoldLinesColour, x, 0.0f, x + 2.0f * s, height - lh);
        else
            fill(mBoldLinesColour, x, lh, x + 2.0f * s, height);
    }
}

// The bases are initialised before the members, so IViewControlled reads streamIds before it is
// moved from. The analysis and the looks take their size from mStreamIds for the same reason,
// which needs mStreamIds to be declared ahead of them.
Spectrum::Spectrum(const std::string& name, IParameterControllerGenerator* generator,
                   std::vector<std::int32_t> streamIds, float alphaMappingOrder)
    : SmartComponent(name), IViewControlled(generator, streamIds, this), mStreamSource(generator),
      mStreamIds(std::move(streamIds)), mAnalysis(mStreamIds.size()), mLooks(mStreamIds.size()),
      mAlphaMappingOrder(alphaMappingOrder)
{
    SetOpenGLRendered(true);
    for (const std::int32_t id : mStreamIds)
    {
        // Each id must name a data parameter; a single ordinary one makes the construction fail.
        DeclarativeUI::IParameterController& controller = GetParameterController(id);
        if (!controller.IsData())
            Fail("Spectrum : " + controller.GetName() + " param must be a stream data.", __LINE__);
    }
    RegisterSlot<void(const std::string&)>("SetSpectrumColor",
                                           [this](const std::string& colour) { SetSpectrumColour(colour); });
    RegisterSlot<void(const std::string&, int)>(
        "SetSpectrumColorForIndex", [this](const std::string& colour, int index) { SetSpectrumColourForIndex(colour, index); });
    RegisterSlot<void(const std::string&, int)>("SetSpectrumOutlineColorForIndex",
                                                [this](const std::string& colour, int index) {
                                                    SetSpectrumOutlineColourForIndex(colour, index);
                                                });
    RegisterSlot<void(int, int)>("DisplaySpectrum", [this](int index, int show) { DisplaySpectrum(index, show); });
    RegisterSlot<void(int, int)>("SetdBScale", [this](int low, int high) { SetDbScale(low, high); });
}

Spectrum::~Spectrum()
{
    // Stops the callbacks while the object is still whole, so that none can reach members already
    // destroyed.
    stopTimer();
}

SmartComponent* Spectrum::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    if (parameters.mParamId == -1)
        Fail(name + ": Stream parameter ID is mandatory.", __LINE__);
    const XmlNode* style = shared.GetStyleNode(element);
    const float order =
        XMLUtils::GetFloatAttributeWithMax("alpha-mapping-order", element, style, 4.0f, shared.mDoubleConstants, kLargestFloat);
    // Checked before anything is built, because the order goes straight into the constructor and
    // later into the exponential mapping.
    if (order == 0.0f)
        Fail(name + ": Exponential mapping can't have 0 order (not defined)", __LINE__);
    // A single "param" may arrive without a list; the list is then made from that one id, so the
    // rest handles one and several streams alike.
    std::vector<std::int32_t> ids = parameters.mParamIds;
    if (ids.empty())
        ids.push_back(parameters.mParamId);
    // The unique_ptr frees the widget if reading the attributes throws. On success release()
    // passes the ownership to the caller as a raw pointer.
    auto spectrum = std::make_unique<Spectrum>(name, shared.mParameterControllerGenerator, ids, order);
    spectrum->ReadSpectrumAttributes(element, name, shared, ids.size());
    return spectrum.release();
}

void Spectrum::ReadSpectrumAttributes(const XmlNode* element, const std::string& name, SShared& shared,
                                      std::size_t streamCount)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const auto readFloat = [&](const char* attribute, float fallback) {
        return XMLUtils::GetFloatAttributeWithMax(attribute, element, style, fallback, constants, kLargestFloat);
    };
    const auto readBool = [&](const char* attribute, bool fallback) {
        return GetOptionalBoolAttributeOrConstant(attribute, element, style, fallback, constants);
    };

    // One attribute sets the starting state of all streams; DisplaySpectrum changes them one by
    // one later.
    const bool displayed = readBool("display-spectrum", true);
    for (std::size_t i = 0; i < mAnalysis.GetStreamCount(); ++i)
        mAnalysis.GetStream(i).mDisplayed = displayed;
    // The number of streams decides which names are read. One stream uses "spectrum-color"; with
    // several, only the numbered names count, and the plain one is not a fallback for them.
    if (streamCount < 2)
    {
        for (StreamLook& look : mLooks)
        {
            look.mColour = ReadColour("spectrum-color", element, style, shared, juce::Colour(kCurveColourArgb));
            look.mOutline = ReadColour("spectrum-outline-color", element, style, shared, juce::Colour(kCurveColourArgb));
        }
    }
    else
    {
        for (std::size_t i = 0; i < mLooks.size(); ++i)
        {
            // The numbers in the names start at 1 as the slots' indices do: the first stream reads
            // "spectrum-color-1" and "spectrum-outline-color-1".
            const std::string suffix = "-" + std::to_string(i + 1);
            mLooks[i].mColour = ReadColour(("spectrum-color" + suffix).c_str(), element, style, shared, juce::Colour(kCurveColourArgb));
            mLooks[i].mOutline =
                ReadColour(("spectrum-outline-color" + suffix).c_str(), element, style, shared, juce::Colour(kCurveColourArgb));
        }
    }
    mGridColour = ReadColour("grid-color", element, style, shared, juce::Colour(0xFF4F4F4Fu));
    mGridHighlightColour = ReadColour("grid-highlight-color", element, style, shared, juce::Colour(0xFF717171u));
    // This and the amplitude label colour fall back to the grid highlight colour, which must
    // therefore be read first.
    mBoldLinesColour = ReadColour("bold-lines-highlight-color", element, style, shared, mGridHighlightColour);
    mAmplitudeLabelsColour = ReadColour("amplitude-labels-color", element, style, shared, mGridHighlightColour);

    SpectrumSettings& settings = mAnalysis.Settings();
    // Capped at 32 bits: a larger window is no allocation a screen can make.
    const std::uint64_t windowSize = XMLUtils::GetAttributeUInt64("window-size-samples", element, style, 16384, constants,
                                                                  std::numeric_limits<std::uint32_t>::max());
    // A power of two has exactly one bit set: 16384 passes, 10000 does not.
    if (windowSize == 0 || !std::has_single_bit(windowSize))
        Fail(name + ": Parameter window-size-samples must be a power of two.", __LINE__);
    settings.mWindowSize = windowSize;

    mAutoScale = readBool("db-auto-scale", false);
    // An automatic scale starts from the empty range and takes its ends from the levels drawn, so
    // "min-db" and "max-db" are not read at all.
    if (mAutoScale)
    {
        mMinDb = kEmptyMin;
        mMaxDb = kEmptyMax;
    }
    else
    {
        mMinDb = readFloat("min-db", -160.0f);
        mMaxDb = readFloat("max-db", 0.0f);
    }
    mExponentialAlpha = readBool("want-exp-alpha-mapping", false);

    const std::string axis = shared.ExpandConstants(GetStringAttributeOrDefault("frequency-axis", element, style, "log"));
    if (axis != "log" && axis != "lin")
        Fail(name + ": Parameter frequency-axis has unknown value: " + axis + ". Can only be log or lin", __LINE__);
    settings.mLogAxis = axis == "log";

    // A negative value, the default of both, means not given. Setting both above zero is refused,
    // because each of them would determine the hop on its own.
    settings.mOverlapFactor = readFloat("overlap-factor", -1.0f);
    settings.mHopSizeMs = readFloat("hop-size-ms", -1.0f);
    if (settings.mOverlapFactor > 0.0f && settings.mHopSizeMs > 0.0f)
        Fail(name + ": hop-size and overlap-factor are exclusive.", __LINE__);
    // A factor below 1 would make the hop longer than the frame (or infinite for 0).
    if (settings.mOverlapFactor >= 0.0f && settings.mOverlapFactor < 1.0f)
        Fail(name + ": Parameter overlap-factor must be at least 1 (read " + std::to_string(settings.mOverlapFactor) + ").",
             __LINE__);
    // Above one half the columns, (1 - 2 x ratio) x width, would be fewer than none.
    mPaddingRatio = std::min(readFloat("padding-ratio", 0.0f), 0.5f);

    const std::string mode = shared.ExpandConstants(GetStringAttributeOrDefault("display-mode", element, style, "curve"));
    static const std::pair<const char*, int> kModes[] = {{"curve", kCurve},
                                                         {"gradient", kGradient},
                                                         {"plain-curve", kPlainCurve},
                                                         {"curve-gradient", kCurveGradient},
                                                         {"plain-curve-outlined", kPlainCurveOutlined}};
    const auto found = std::find_if(std::begin(kModes), std::end(kModes), [&](const auto& row) { return mode == row.first; });
    if (found == std::end(kModes))
        Fail(name + ": Parameter display-mode has unknown value: " + mode + ". Can only be curve, curve-gradient or gradient",
             __LINE__);
    mDisplayMode = found->second;

    mFillPrettyAlpha = readBool("fill-pretty-alpha", false);
    mDisplayFrequencyLabels = readBool("display-frequency-labels", true);
    mDisplayVerticalLines = readBool("display-vertical-lines", true);
    mDisplayAmplitudeLabels = readBool("display-amplitude-labels", true);
    mFrequencyLabelsOnTop = readBool("frequency-labels-on-top", true);
    mFlipCurve = readBool("flip-curve", false);
    // At least 1 Hz, since a logarithmic axis has no place for 0.
    settings.mMinFrequency = std::max(1.0f, readFloat("min-frequency", 1.0f));
    mDbLinesInterval = XMLUtils::GetAttributeInt("db-lines-interval", element, style, 12, constants, kLargestInt);
    // DbSteps would give no lines at all for such an interval; it is refused here, where the
    // message can name the attribute.
    if (mDbLinesInterval < 1)
        Fail(name + ": Parameter db-lines-interval must be at least 1 (read " + std::to_string(mDbLinesInterval) + ").",
             __LINE__);
    mClipCurveInBounds = readBool("clip-curve-in-bounds", true);
    settings.mMaxFrequency = std::min(22050.0f, readFloat("max-frequency", 22050.0f));
    settings.mTimeAverageMs = readFloat("time-avg-ms", 70.0f);
    // A period of 0 or less becomes 1 ms, so the timer gets a usable period whatever the attribute
    // says.
    mPullPeriodMs = std::max(1, XMLUtils::GetAttributeInt("pull-period-ms", element, style, 10, constants, kLargestInt));
    mCurveThickness = readFloat("spectrum-curve-thickness", 4.0f);
    settings.mWindowFollowsSampleRate = readBool("window-size-follows-sample-rate", false);
    settings.mTiltAmount = readFloat("tilt-amount", 0.0f);
    settings.mTiltCentre = readFloat("tilt-center-frequency", 1000.0f);
}

void Spectrum::UpdateViewFromModel(std::int32_t paramId)
{
    if (std::find(mStreamIds.begin(), mStreamIds.end(), paramId) == mStreamIds.end())
        return;
    stopTimer();
    float rate = 0.0f;
    if (mStreamSource != nullptr)
        mStreamSource->VisitAudioStream(paramId, [&rate](IAudioStream& stream) { rate = stream.GetSampleRate(); });
    // The rate stays 0 if no stream was visited, and the present configuration is then kept. An
    // unchanged rate does not configure again either; the timer is restarted in both cases.
    if (rate > 0.0f && rate != mAnalysis.GetSampleRate())
        mAnalysis.Configure(rate);
    RestartTimer();
}

void Spectrum::UpdateAfterChildrenLoading()
{
    // The loop runs over a copy of the ids. UpdateViewFromModel can be overridden, and the copy
    // keeps the loop valid whatever an override does to the member.
    for (const std::int32_t id : std::vector<std::int32_t>(mStreamIds))
        UpdateViewFromModel(id);
}

void Spectrum::InitAfterAllGUILoaded()
{
    RestartTimer();
}

void Spectrum::RestartTimer()
{
    stopTimer();
    startTimer(mPullPeriodMs);
}

void Spectrum::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The padding is taken off at both sides: a width of 800 with a ratio of 0.25 leaves (1 - 0.5)
    // x 800 = 400 columns. The lower bound of 0 matters because a negative float must not be
    // converted to an unsigned size.
    const auto columns = static_cast<std::size_t>(std::max(0.0f, (1.0f - 2.0f * mPaddingRatio) * static_cast<float>(getWidth())));
    // Every layout starts the display columns again, even at an unchanged width.
    mAnalysis.SetColumns(columns);
    // Until a stream tells its rate, the grid, the handles and the computed curves use a
    // stand-in rate; the first stream's own rate replaces it.
    mAnalysis.Configure(mAnalysis.GetSampleRate() > 0.0f ? mAnalysis.GetSampleRate() : kStandInSampleRate);
}

void Spectrum::timerCallback()
{
    // Nothing is pulled while the widget is hidden, but the timer keeps running, so pulling
    // resumes by itself once the widget shows again.
    if (!isVisible() || !isShowing())
        return;
    if (PullNow())
        RefreshAfterNewFrame();
}

bool Spectrum::PullNow()
{
    // Works in two passes: the first checks every stream and brings the analysis to its rate, the
    // second pulls. If one stream is missing, the method ends before any was pulled, so none runs
    // ahead of the others.
    if (mStreamSource == nullptr || mStreamIds.empty())
        return false;
    // Every stream must resolve now; a stream's rate may change between two bindings.
    for (const std::int32_t id : mStreamIds)
    {
        float rate = 0.0f;
        if (!mStreamSource->VisitAudioStream(id, [&rate](IAudioStream& stream) { rate = stream.GetSampleRate(); }))
            return false;
        if (rate > 0.0f && rate != mAnalysis.GetSampleRate())
            mAnalysis.Configure(rate);
    }
    // The analysis has no transform size yet, so there is nothing to pull into.
    if (mAnalysis.GetFftSize() == 0)
        return false;
    bool completed = false;
    // PullStream stands to the left of the ||, so it runs for every stream. The other way round, a
    // frame completed by the first stream would short-circuit the call for the second.
    for (std::size_t i = 0; i < mStreamIds.size(); ++i)
        mStreamSource->VisitAudioStream(mStreamIds[i],
                                        [&](IAudioStream& stream) { completed = mAnalysis.PullStream(i, stream) || completed; });
    return completed;
}

void Spectrum::RefreshAfterNewFrame()
{
    if (mDisplayMode != kGradient && mDisplayAmplitudeLabels)
        repaint(0, 0, static_cast<int>(3.0f * GetLabelFontSize()), getHeight());
    else
        TriggerOpenGLRepaint();
    // The software picture follows the levels too (it shows where panels cover the OpenGL layer).
    repaint();
}

float Spectrum::GetLabelFontSize() const
{
    return Text().GetFontSize();
}

// ---- slots ---------------------------------------------------------------------------------

void Spectrum::SetSpectrumColour(const std::string& colour)
{
    // The colour goes to all streams, replacing those set for single indices. The outline colours
    // stay as they are.
    for (StreamLook& look : mLooks)
        look.mColour = ColourFromHexString(colour);
    TriggerOpenGLRepaint();
    repaint();
}

void Spectrum::SetSpectrumColourForIndex(const std::string& colour, int index)
{
    // The index counts from 1, so 2 changes the second entry, mLooks[1]. Zero and negative values
    // are dropped before the cast, which would turn them into huge unsigned numbers.
    if (index < 1 || static_cast<std::size_t>(index) > mLooks.size())
        return;
    mLooks[static_cast<std::size_t>(index - 1)].mColour = ColourFromHexString(colour);
    TriggerOpenGLRepaint();
    repaint();
}

void Spectrum::SetSpectrumOutlineColourForIndex(const std::string& colour, int index)
{
    if (index < 1 || static_cast<std::size_t>(index) > mLooks.size())
        return;
    mLooks[static_cast<std::size_t>(index - 1)].mOutline = ColourFromHexString(colour);
    TriggerOpenGLRepaint();
    repaint();
}

void Spectrum::DisplaySpectrum(int index, int show)
{
    if (index < 1 || static_cast<std::size_t>(index) > mAnalysis.GetStreamCount())
        return;
    const auto i = static_cast<std::size_t>(index - 1);
    SpectrumAnalysis::Stream& stream = mAnalysis.GetStream(i);
    // Only a stream that goes from hidden to shown loses its old levels, so it does not come back
    // with the picture from before it was hidden. Showing a stream that is already shown leaves
    // its levels alone.
    if (show > 0 && !stream.mDisplayed)
        mAnalysis.ClearLevels(i);
    stream.mDisplayed = show > 0;
    TriggerOpenGLRepaint();
    repaint();
}

void Spectrum::SetDbScale(int minDb, int maxDb)
{
    // With automatic scaling these values are only a new starting point, as BuildStreamGeometry
    // goes on widening them.
    mMinDb = static_cast<float>(minDb);
    mMaxDb = static_cast<float>(maxDb);
    repaint();
}

// ---- geometry ------------------------------------------------------------------------------

Spectrum::DbRange Spectrum::GetVisibleDbRange() const noexcept
{
    // The top comes first in the result: -160 and 0 give {0, -160}, and a maximum of 50 is cut to
    // 36.
    if (mMaxDb != kEmptyMax && mMinDb != kEmptyMin)
        return {std::min(mMaxDb, kTopDbLimit), std::max(mMinDb, kBottomDbLimit)};
    // Used while an end of the automatic scale is still empty. The grid then has something to
    // show: with an interval of 12 the labels can be -192, -204 and -216, as -180 is the top
    // itself.
    return {-180.0f, -220.0f};
}

bool Spectrum::IsStreamDrawn(std::size_t index) const
{
    const SpectrumAnalysis::Stream& stream = mAnalysis.GetStream(index);
    if (!stream.mHasSignal || !stream.mDisplayed)
        return false;
    // The outlined mode has a second colour, so a fully transparent fill must not hide the stream
    // there. In the other modes a transparent colour leaves nothing to see.
    return mDisplayMode == kPlainCurveOutlined || mLooks[index].mColour.getAlpha() != 0;
}

// Rebuilds the points, strip, polygon and column alphas of one stream from its current levels,
// filling only what the display mode draws. Both renderers call it right before drawing, and with
// automatic scaling it also changes mMinDb and mMaxDb.
void Spectrum::BuildStreamGeometry(std::size_t index)
{
    StreamLook& look = mLooks.at(index);
    const SpectrumAnalysis::Stream& stream = mAnalysis.GetStream(index);
    const std::size_t columns = stream.mDb.size();
    look.mPoints.resize(columns);
    look.mAlphas.resize(columns);
    for (std::size_t j = 0; j < columns; ++j)
    {
        const float v = stream.mDb[j];
        // The range is widened by all columns before the scale is worked out below, so a new peak
        // already fits into the frame that brought it.
        if (mAutoScale)
        {
            mMinDb = std::max(std::min(mMinDb, v), kBottomDbLimit);
            mMaxDb = std::min(std::max(mMaxDb, v), kTopDbLimit);
        }
        look.mPoints[j] = {static_cast<float>(j), v};
        look.mAlphas[j] = v;
    }
    const float span = mMaxDb - mMinDb;
    // An empty or reversed range gives a scale of 0 in place of a division by zero; the curve then
    // lies flat at the bottom.
    const float scale = span > 0.0f ? 1.0f / span : 0.0f;
    const auto height = static_cast<float>(getHeight());
    // In gradient mode the points keep their raw dB values. That is harmless to the picture, since
    // this mode draws from the alphas alone.
    if (mDisplayMode != kGradient)
        for (juce::Point<float>& point : look.mPoints)
        {
            // std::clamp is undefined when its upper bound is below the lower one, so a reversed
            // range is collapsed onto mMinDb.
            const float u = mClipCurveInBounds ? std::clamp(point.y, mMinDb, std::max(mMinDb, mMaxDb)) : point.y;
            // From -160 to 0 dB at a height of 200, a level of -40 lands at 120 / 160 x 200 = 150
            // pixels above the bottom.
            point.y = (u - mMinDb) * scale * height;
        }
    // The strip and the polygon are built from the pixel points, so they have to come after the
    // conversion above.
    look.mStrip.clear();
    if (mDisplayMode == kCurve || mDisplayMode == kPlainCurveOutlined)
        BuildStrip(look.mPoints, GetScale() * mCurveThickness, look.mStrip);
    look.mPolygon.clear();
    if (mDisplayMode == kPlainCurve || mDisplayMode == kCurveGradient || mDisplayMode == kPlainCurveOutlined)
    {
        look.mPolygon.reserve(2 * columns + 4);
        for (const juce::Point<float>& point : look.mPoints)
        {
            look.mPolygon.push_back(point.x);
            look.mPolygon.push_back(point.y);
        }
        // Two corners on the zero line, right then left, close the area under the curve. They are
        // the 4 extra floats in the reserve.
        look.mPolygon.insert(look.mPolygon.end(), {static_cast<float>(columns), 0.0f, 0.0f, 0.0f});
    }
    if (mDisplayMode == kGradient || mDisplayMode == kCurveGradient)
    {
        const MappingTools::ExponentialPotardMapping mapping(mAlphaMappingOrder);
        for (float& alpha : look.mAlphas)
        {
            // The level as a fraction of the range, from 0 to 1. It is clamped even if the curve
            // itself may leave the bounds, because it becomes an opacity.
            alpha = (std::clamp(alpha, mMinDb, std::max(mMinDb, mMaxDb)) - mMinDb) * scale;
            if (mExponentialAlpha)
                alpha = mapping.Map(alpha);
        }
    }
}

std::vector<float> Spectrum::GetDbLineYs() const
{
    std::vector<float> ys;
    if (mDisplayMode == kGradient)
        return ys;
    const DbRange range = GetVisibleDbRange();
    const auto height = static_cast<float>(getHeight());
    const float fontSize = GetLabelFontSize();
    // Leaves before the division below, which needs a range larger than zero.
    if (range.mTop <= range.mBottom)
        return ys;
    for (const int level : DbSteps(range.mTop, range.mBottom, mDbLinesInterval))
    {
        const float y = (static_cast<float>(level) - range.mBottom) / (range.mTop - range.mBottom) * height;
        // Lines closer than 1.1 font sizes to the top are left out. With 0 to -160 dB, a height of
        // 320 and a font of 10, level 0 has no gap and goes, while -12 sits at 296 and stays with
        // a gap of 24.
        if (height - y > 1.1f * fontSize)
            ys.push_back(y);
    }
    return ys;
}

std::vector<std::pair<int, int>> Spectrum::GetDbLabels() const
{
    std::vector<std::pair<int, int>> labels;
    if (mDisplayMode == kGradient || !mDisplayAmplitudeLabels)
        return labels;
    const DbRange range = GetVisibleDbRange();
    if (range.mTop <= range.mBottom)
        return labels;
    const auto height = static_cast<float>(getHeight());
    const float fontSize = GetLabelFontSize();
    for (const int level : DbSteps(range.mTop, range.mBottom, mDbLinesInterval))
    {
        // A label is centred on its line, so at either end of the range half of it would fall
        // outside the widget.
        if (level == static_cast<int>(range.mTop) || level == static_cast<int>(range.mBottom))
            continue;
        const float yt = (range.mTop - static_cast<float>(level)) / (range.mTop - range.mBottom) * height;
        if (yt <= 1.1f * fontSize)
            continue;
        // yt is measured from the top, and half a font size centres the text on its line. For -12
        // dB in a range of 0 to -160, a height of 320 and a font of 10, yt is 24 and the text
        // starts at 19, or at 291 when flipped.
        const float y = mFlipCurve ? height - yt - 0.5f * fontSize : yt - 0.5f * fontSize;
        labels.emplace_back(level, static_cast<int>(y));
    }
    return labels;
}

float Spectrum::CurveYToJuce(float y) const noexcept
{
    // Curve points have y up, JUCE has y down, and the flip mirrors once more, so the two cancel
    // out. At a height of 200 a point at 150 is drawn at 50, or at 150 when flipped.
    return mFlipCurve ? y : static_cast<float>(getHeight()) - y;
}

// ---- OpenGL ---------------------------------------------------------------------------------

void Spectrum::RenderOpenGL()
{
    using namespace juce::gl;
    // Leaves before the matrices are pushed, so each BeginPixelProjection keeps its matching
    // EndPixelProjection.
    if (FindOwnerComponent(*this) == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    BeginPixelProjection();

    // Drawn before the projection is turned over below: ForEachGridRectangle has already mirrored
    // the lines, and a second mirroring would undo that.
    ForEachGridRectangle([](juce::Colour colour, float x0, float y0, float x1, float y1) {
        GLSetColour(colour);
        glRectf(x0, y0, x1, y1);
    });

    if (mFlipCurve)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom and top are swapped, so y = 0 lies at the upper edge and the stream geometry can
        // be used unchanged.
        glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
    }
    for (std::size_t i = 0; i < mLooks.size(); ++i)
    {
        if (!IsStreamDrawn(i))
            continue;
        BuildStreamGeometry(i);
        const StreamLook& look = mLooks[i];
        const auto gradientColumns = [this, &look, height] {
            for (std::size_t j = 0; j < look.mAlphas.size(); ++j)
            {
                // The column's value scales the opacity of the colour: an alpha of 200 at a level
                // of 0.5 gives 100. The limit of 255 keeps the conversion to 8 bits in range.
                const auto alpha = static_cast<std::uint8_t>(
                    std::min(255.0f, std::round(static_cast<float>(look.mColour.getAlpha()) * look.mAlphas[j])));
                GLSetColour(look.mColour.withAlpha(alpha));
                glRectf(static_cast<float>(j), 0.0f, static_cast<float>(j + 1), height);
            }
        };
        // Paints the whole widget, either plain or fading from the full colour at the curve's top
        // to nothing at its zero line. The stencil made from the polygon cuts it down to the area
        // under the curve.
        const auto plainFill = [this, &look, width, height] {
            if (mFillPrettyAlpha)
            {
                glBegin(GL_QUADS);
                GLSetColour(look.mColour);
                glVertex2f(0.0f, height);
                glVertex2f(width, height);
                // The cast picks the 8-bit overload of withAlpha; a bare 0 would be ambiguous
                // between that one and the float one.
                GLSetColour(look.mColour.withAlpha(static_cast<std::uint8_t>(0)));
                glVertex2f(width, 0.0f);
                glVertex2f(0.0f, 0.0f);
                glEnd();
            }
            else
            {
                GLSetColour(look.mColour);
                glRectf(0.0f, 0.0f, width, height);
            }
        };
        switch (mDisplayMode)
        {
        case kCurve:
            GLSetColour(look.mColour);
            DrawStrip(look.mStrip);
            break;
        case kGradient:
            gradientColumns();
            break;
        case kCurveGradient:
            GLFillPolygonWithStencil(look.mPolygon, gradientColumns);
            break;
        case kPlainCurve:
            GLFillPolygonWithStencil(look.mPolygon, plainFill);
            break;
        case kPlainCurveOutlined:
            GLFillPolygonWithStencil(look.mPolygon, plainFill);
            GLSetColour(look.mOutline);
            DrawStrip(look.mStrip);
            break;
        default:
            break;
        }
    }
    if (mFlipCurve)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
    }

    EndPixelProjection();
}

// Sets up one unit per pixel with the origin at the bottom left. Both matrices are saved first,
// and EndPixelProjection has to restore them.
void Spectrum::BeginPixelProjection() const
{
    using namespace juce::gl;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, getWidth(), 0.0, getHeight(), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Spectrum::EndPixelProjection()
{
    using namespace juce::gl;
    // The pops mirror the pushes, and the projection matrix is left as the current one.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    CheckGLErrors("jucecorvanelib/src/widgets/Spectrum");
}

// ---- software ----------------------------------------------------------------------------

void Spectrum::DrawComponent(juce::Graphics& g)
{
    // The order is the stacking: the background lies under the picture, the labels go over the
    // curves, and the border covers whatever reaches the edge.
    ADrawable& drawable = GetCurrentDrawable();
    drawable.DrawBackground(g);
    PaintPicture(g);
    PaintLabels(g);
    drawable.DrawBorder(g);
}

void Spectrum::PaintPicture(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    if (width <= 0.0f || height <= 0.0f)
        return;
    // Grid rectangles come in OpenGL pixels (y up), as the OpenGL pass draws them.
    ForEachGridRectangle([&](juce::Colour colour, float x0, float y0, float x1, float y1) {
        g.setColour(colour);
        // The corners are sorted because the flipped grid lines come with y0 above y1. At a height
        // of 200, a line from 150 to 151 becomes a rectangle from 49 to 50 below the top.
        g.fillRect(juce::Rectangle<float>::leftTopRightBottom(std::min(x0, x1), height - std::max(y0, y1), std::max(x0, x1),
                                                              height - std::min(y0, y1)));
    });

    for (std::size_t i = 0; i < mLooks.size(); ++i)
    {
        if (!IsStreamDrawn(i))
            continue;
        BuildStreamGeometry(i);
        const StreamLook& look = mLooks[i];
        juce::Path curve;
        for (std::size_t j = 0; j < look.mPoints.size(); ++j)
        {
            const juce::Point<float> at{look.mPoints[j].x, CurveYToJuce(look.mPoints[j].y)};
            if (j == 0)
                curve.startNewSubPath(at);
            else
                curve.lineTo(at);
        }
        juce::Path area = curve;
        // The area is the curve closed along its zero line, which CurveYToJuce puts at the bottom,
        // or at the top when flipped. Without points there is no path to close.
        if (!look.mPoints.empty())
        {
            area.lineTo(static_cast<float>(look.mPoints.size()), CurveYToJuce(0.0f));
            area.lineTo(0.0f, CurveYToJuce(0.0f));
            area.closeSubPath();
        }
        const auto gradientColumns = [&] {
            for (std::size_t j = 0; j < look.mAlphas.size(); ++j)
            {
                const auto alpha = static_cast<std::uint8_t>(
                    std::min(255.0f, std::round(static_cast<float>(look.mColour.getAlpha()) * look.mAlphas[j])));
                g.setColour(look.mColour.withAlpha(alpha));
                g.fillRect(juce::Rectangle<float>(static_cast<float>(j), 0.0f, 1.0f, height));
            }
        };
        const auto plainFill = [&] {
            // Both ends go through CurveYToJuce, so the fade turns over together with the curve.
            if (mFillPrettyAlpha)
                g.setGradientFill(juce::ColourGradient(look.mColour, 0.0f, CurveYToJuce(height),
                                                       look.mColour.withAlpha(static_cast<std::uint8_t>(0)), 0.0f,
                                                       CurveYToJuce(0.0f), false));
            else
                g.setColour(look.mColour);
            g.fillPath(area);
        };
        // The same width as the strip of the OpenGL pass, so the line looks equally thick in both.
        const juce::PathStrokeType stroke(GetScale() * mCurveThickness, juce::PathStrokeType::mitered,
                                          juce::PathStrokeType::butt);
        switch (mDisplayMode)
        {
        case kCurve:
            g.setColour(look.mColour);
            g.strokePath(curve, stroke);
            break;
        case kGradient:
            gradientColumns();
            break;
        case kCurveGradient:
        {
            // The saved state ends with this block and takes the clip with it; otherwise the
            // streams drawn afterwards would be cut to this one's area.
            const juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(area);
            gradientColumns();
            break;
        }
        case kPlainCurve:
            plainFill();
            break;
        case kPlainCurveOutlined:
            plainFill();
            g.setColour(look.mOutline);
            g.strokePath(curve, stroke);
            break;
        default:
            break;
        }
    }
}

void Spectrum::PaintLabels(juce::Graphics& g)
{
    const float fontSize = GetLabelFontSize();
    const juce::Font font = Text().GetFontObject().withHeight(fontSize);
    g.setFont(font);
    const int height = getHeight();
    if (mDisplayFrequencyLabels)
    {
        g.setColour(mGridHighlightColour);
        const std::vector<float>& xs = mAnalysis.GetLabelXs();
        const std::vector<std::string>& texts = mAnalysis.GetLabelTexts();
        for (std::size_t k = 0; k < xs.size(); ++k)
        {
            // The box is 100 pixels wide and the text centred in it, so starting 50 to the left
            // puts a label at 300 into 250 to 350, centred on its line.
            const int x = static_cast<int>(xs[k] - 50.0f);
            if (mFrequencyLabelsOnTop)
                g.drawText(texts[k], x, 0, 100, static_cast<int>(fontSize), juce::Justification::centred, false);
            else
                g.drawText(texts[k], x, static_cast<int>(static_cast<float>(height) - 0.8f * fontSize), 100,
                           static_cast<int>(fontSize), juce::Justification::centredBottom, false);
        }
    }
    g.setColour(mAmplitudeLabelsColour);
    // The positions are already top edges in JUCE coordinates with the flip applied, and the list
    // is empty when the amplitude labels are off or the mode is gradient.
    for (const auto& [level, y] : GetDbLabels())
        g.drawText(std::to_string(level) + "dB", 0, y, static_cast<int>(3.0f * fontSize), static_cast<int>(fontSize),
                   juce::Justification::centredRight, false);
}

void Spectrum::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // A press restarts an automatic scale; a fixed one is not touched by it.
    if (!mAutoScale)
        return;
    mMinDb = kEmptyMin;
    mMaxDb = kEmptyMax;
    if (mDisplayMode == kGradient || !mDisplayAmplitudeLabels)
        TriggerOpenGLRepaint();
    else
        repaint(0, 0, static_cast<int>(3.0f * GetLabelFontSize()), getHeight());
}

} // namespace Corvane::JuceCorvaneLib
