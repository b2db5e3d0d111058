#include "jucecorvanelib/src/widgets/screens/StreamFeedbackTracer.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/widgets/screens/TraceGrid.h"
#include "jucecorvanelib/src/widgets/streams/IAudioStream.h"

#include "basictools/common/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "platform/audiomath/Decibels.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kSource = "jucecorvanelib/src/widgets/StreamFeedbackTracer";
/// Where the parameter list reports a stream left without its parameter.
constexpr const char* kParamListSource = "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList";
constexpr float kNoMax = std::numeric_limits<float>::max();
constexpr std::uint64_t kNoCount = std::numeric_limits<std::uint64_t>::max();
/// Samples one pull reads at most from a stream (a second of 192 kHz audio).
constexpr std::size_t kMaxPull = 192000;

std::vector<std::string> StreamNames(std::size_t audio, std::size_t values)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < audio; ++i)
        names.push_back("AudioStream" + std::to_string(i));
    for (std::size_t i = 0; i < values; ++i)
        names.push_back("ValStream" + std::to_string(i));
    return names;
}

std::vector<float> ReadList(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared,
                            const char* name)
{
    std::vector<float> values;
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        return values;
    const std::string text = shared.SubstituteConstants(AttributeText(attribute));
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        start = comma + 1;
        if (!item.empty())
            values.push_back(static_cast<float>(ArithmeticExpression::Evaluate(item, shared.mDoubleConstants)));
    }
    return values;
}

} // namespace

StreamFeedbackTracer::StreamFeedbackTracer(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const DeclarativeUI::ParametersAttributes& parameters, float seconds,
                                           std::size_t audio, std::size_t values,
                                           const std::vector<std::string>& names)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, static_cast<int>(names.size()), names, parameters.mParamIds,
                                   parameters.mParamNames),
      mAudioCount(audio), mSeconds(seconds), mSource(generator)
{
    SetOpenGLRendered(true);
    mStreams.resize(audio + values);
    for (std::size_t s = 0; s < mStreams.size(); ++s)
    {
        Stream& stream = mStreams[s];
        stream.mAudio = s < audio;
        stream.mColour = juce::Colour(stream.mAudio ? kCurveColourArgb : 0xFFFF0000u);
        // A stream named nowhere in the element is the parameter list's error, not a read past it.
        RequireParam(static_cast<int>(s));
        stream.mParamId = GetRoleParamIds()[s];
        if (HasControllers() && !GetParameterController(stream.mParamId).IsData())
            throw CException("StreamFeedbackTracer : " + GetParameterController(stream.mParamId).GetName() +
                                 " param must be a stream data.",
                             kSource, __LINE__);
    }
    RegisterSlot<void()>("ClearDisplayBuffers", std::function<void()>([this] {
                             for (Stream& stream : mStreams)
                             {
                                 std::fill(stream.mRing.begin(), stream.mRing.end(), stream.mRest);
                                 stream.mAdvanced = kRebuild;
                             }
                         }));
    RegisterSlot<void(int, int)>("ShowStream", std::function<void(int, int)>([this](int s, int shown) {
                                     if (s < 0 || static_cast<std::size_t>(s) >= mStreams.size())
                                         return;
                                     mStreams[static_cast<std::size_t>(s)].mVisible = (shown & 0xFF) != 0;
                                 }));
}

StreamFeedbackTracer::~StreamFeedbackTracer()
{
    stopTimer();
}

StreamFeedbackTracer* StreamFeedbackTracer::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const XmlNode* style = shared.GetStyleNode(element);
    const float seconds =
        XMLUtils::GetFloatAttributeWithMax("nb-seconds-shown", element, style, 3.0f, shared.mDoubleConstants, kNoMax);
    const std::uint64_t audio = XMLUtils::GetAttributeUInt64("nb-audio-streams", element, style, 0,
                                                             shared.mDoubleConstants, kNoCount);
    const std::uint64_t values = XMLUtils::GetAttributeUInt64("nb-val-streams", element, style, 0,
                                                              shared.mDoubleConstants, kNoCount);
    if (audio == 0 && values == 0)
    {
        throw CException(name + ": You must specify at least one stream", kSource, __LINE__);
    }
    // Every stream needs one of the element's parameters: more streams than parameters is the
    // parameter list's missing-parameter error, given before any stream name is made.
    const std::uint64_t declared = parameters.mParamIds.size();
    if (audio > declared || values > declared - audio)
    {
        throw CException(name + ": Missing required parameter .", kParamListSource, __LINE__);
    }
    auto tracer = std::make_unique<StreamFeedbackTracer>(name, shared.mParameterControllerGenerator, parameters,
                                                         seconds, audio, values, StreamNames(audio, values));
    tracer->InitFromXML(element, shared);
    return tracer.release();
}

void StreamFeedbackTracer::InitFromXML(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    mBipolar = GetOptionalBoolAttributeOrConstant("bipolar", element, style, false, constants);
    mRelativePadding = static_cast<float>(GetDoubleAttribute("y-relative-padding", element, style, 0.05, constants,
                                                             std::numeric_limits<double>::max()));
    if (!(mRelativePadding >= 0.0f && mRelativePadding < 0.5f))
    {
        char value[64];
        std::snprintf(value, sizeof value, "%f", static_cast<double>(mRelativePadding));
        throw CException(std::string("StreamFeedbackTracer: y-relative-padding attribute's value must be "
                                     "0 <= x < 0.5, but is ") +
                             value,
                         kSource, __LINE__);
    }
    // All audio streams first, then the value streams; each reads its attributes in a fixed
    // order, which decides the error a document with several bad values reports.
    std::size_t audioIndex = 0;
    std::size_t valueIndex = 0;
    for (const bool audio : {true, false})
        for (Stream& stream : mStreams)
        {
            if (stream.mAudio != audio)
                continue;
            const std::string prefix =
                audio ? "AudioStream" + std::to_string(audioIndex++) : "ValStream" + std::to_string(valueIndex++);
            const auto name = [&prefix](const char* suffix) { return prefix + suffix; };
            const auto flag = [&](const char* suffix) {
                return GetOptionalBoolAttributeOrConstant(name(suffix), element, style, false, constants);
            };
            const auto thickness = [&] {
                stream.mThickness = XMLUtils::GetFloatAttributeWithMax(name("-line-thickness"), element, style, 2.0f,
                                                                       constants, kNoMax);
            };
            const auto rest = [&] {
                stream.mRest = static_cast<float>(GetDoubleAttribute(name("-default"), element, style, 0.0, constants,
                                                                     std::numeric_limits<double>::max()));
            };
            stream.mColour = GetOptionalColourAttribute(name("-color"), element, style, stream.mColour, shared);
            if (audio)
            {
                stream.mPlain = flag("-plain");
                stream.mLineColour = GetOptionalColourAttribute(name("-line-color"), element, style,
                                                                stream.mLineColour, shared);
                thickness();
                rest();
                stream.mInvert = flag("-invert");
                stream.mMirror = flag("-mirror");
                continue;
            }
            rest();
            stream.mInvert = flag("-invert");
            thickness();
            stream.mGradient = flag("-gradient");
            stream.mGradientAlpha = XMLUtils::GetFloatAttributeWithMax(name("-gradient-alpha"), element, style, 0.7f,
                                                                       constants, kNoMax);
            stream.mMirror = flag("-mirror");
            const std::string computing = shared.GetAttribute(name("-value-computing-type"), element, style, "middle");
            if (computing == "middle")
            {
                stream.mComputing = kMiddle;
            }
            else if (computing == "min")
            {
                stream.mComputing = kMin;
            }
            else if (computing == "max")
            {
                stream.mComputing = kMax;
            }
            else
            {
                throw CException("StreamFeedbackTracer: Attribute " + name("-value-computing-type") +
                                     " - value '" + computing + "' not expected.",
                                 kSource, __LINE__);
            }
        }
    mGridColour = GetOptionalColourAttribute("grid-lines-color", element, style, mGridColour, shared);
    mGridThickness =
        XMLUtils::GetFloatAttributeWithMax("grid-lines-thickness", element, style, 1.0f, constants, kNoMax);
    mXGrid = ReadList(element, style, shared, "x-grid-lines");
    mYGrid = ReadList(element, style, shared, "y-grid-lines");
}

int StreamFeedbackTracer::StreamOf(std::int32_t paramId) const
{
    for (std::size_t s = 0; s < mStreams.size(); ++s)
        if (paramId != -1 && mStreams[s].mParamId == paramId)
            return static_cast<int>(s);
    return -1;
}

void StreamFeedbackTracer::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    mRate = rate;
    const auto capacity = static_cast<std::size_t>(static_cast<double>(rate) * mSeconds);
    for (Stream& stream : mStreams)
    {
        stream.mRing.assign(capacity, stream.mRest);
        stream.mStart = 0;
        stream.mPending.clear();
        stream.mAdvanced = kRebuild;
    }
}

void StreamFeedbackTracer::BindStream(std::size_t s)
{
    float rate = 0.0f;
    Stream& stream = mStreams[s];
    stream.mKnown =
        mSource != nullptr && mSource->VisitAudioStream(stream.mParamId, [&rate](IAudioStream& source)
                                                        { rate = source.GetSampleRate(); });
    if (stream.mKnown && rate != mRate)
        SetSampleRate(rate);
}

void StreamFeedbackTracer::UpdateViewFromModel(std::int32_t paramId)
{
    const int s = StreamOf(paramId);
    if (s >= 0)
        BindStream(static_cast<std::size_t>(s));
}

void StreamFeedbackTracer::UpdateAfterChildrenLoading()
{
    for (std::size_t s = 0; s < mStreams.size(); ++s)
        BindStream(s);
    startTimer(kIdleMs);
}

void StreamFeedbackTracer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const float h = static_cast<float>(getHeight());
    mPadding = h * mRelativePadding;
    mUsableHeight = h - 2.0f * mPadding;
    const std::size_t w = static_cast<std::size_t>(std::max(getWidth(), 0));
    for (Stream& stream : mStreams)
        stream.mPoints.assign(stream.mAudio ? 2 * w : w, GLPoint());
}

void StreamFeedbackTracer::ShowingStateChanged(bool showing)
{
    if (!isShowing() && showing)
    {
        SetSampleRate(mRate);
        mDiscardPending = true;
    }
    SmartComponent::ShowingStateChanged(showing);
}

void StreamFeedbackTracer::timerCallback()
{
    stopTimer();
    if (std::any_of(mStreams.begin(), mStreams.end(), [](const Stream& s) { return !s.mKnown; }))
    {
        for (std::size_t s = 0; s < mStreams.size(); ++s)
            if (!mStreams[s].mKnown)
                BindStream(s);
        startTimer(kIdleMs);
        return;
    }
    if (isVisible() && isShowing())
    {
        Pull();
        TriggerOpenGLRepaint();
        startTimer(kShowingMs);
        return;
    }
    startTimer(kIdleMs);
}

std::uint64_t StreamFeedbackTracer::SamplesPerColumn() const
{
    const auto total = static_cast<std::uint64_t>(static_cast<double>(mSeconds) * mRate);
    const float w = static_cast<float>(std::max(getWidth(), 1));
    // A history shorter than the width has less than one sample per column: count one.
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(static_cast<float>(total) / w));
}

void StreamFeedbackTracer::Pull()
{
    // Each stream's new samples wait in its pending list until every stream has as many.
    for (Stream& stream : mStreams)
    {
        mScratch.resize(kMaxPull);
        std::size_t read = 0;
        stream.mKnown = mSource != nullptr &&
                        mSource->VisitAudioStream(stream.mParamId, [&](IAudioStream& source)
                                                  { read = source.Read(mScratch.data(), kMaxPull); });
        if (stream.mInvert)
        {
            for (std::size_t i = 0; i < read; ++i)
            {
                mScratch[i] = 1.0f - mScratch[i];
            }
        }
        stream.mPending.insert(stream.mPending.end(), mScratch.begin(),
                               mScratch.begin() + static_cast<std::ptrdiff_t>(read));
        // A silent stream holds the others back: they keep no more than one history, the newest.
        if (const std::size_t history = stream.mRing.size(); stream.mPending.size() > history)
            stream.mPending.erase(stream.mPending.begin(),
                                  stream.mPending.end() - static_cast<std::ptrdiff_t>(history));
    }
    if (mDiscardPending)
    {
        for (Stream& stream : mStreams)
            stream.mPending.clear();
        mDiscardPending = false;
        return;
    }
    std::size_t available = std::numeric_limits<std::size_t>::max();
    for (const Stream& stream : mStreams)
        available = std::min(available, stream.mPending.size());
    const std::uint64_t perColumn = SamplesPerColumn();
    available -= available % perColumn;
    if (available == 0)
        return;
    for (Stream& stream : mStreams)
    {
        const std::size_t n = stream.mRing.size();
        if (n != 0)
        {
            // The newest samples replace the oldest; more than the history keeps its newest.
            const std::size_t skip = available > n ? available - n : 0;
            for (std::size_t i = skip; i < available; ++i)
            {
                stream.mRing[stream.mStart] = stream.mPending[i];
                stream.mStart = (stream.mStart + 1) % n;
            }
            stream.mAdvanced = skip > 0 || stream.mAdvanced == kRebuild || stream.mAdvanced + available >= n
                                   ? kRebuild
                                   : stream.mAdvanced + available;
        }
        stream.mPending.erase(stream.mPending.begin(), stream.mPending.begin() + static_cast<std::ptrdiff_t>(available));
    }
}

void StreamFeedbackTracer::BuildGeometry()
{
    const int w = getWidth();
    const float h = static_cast<float>(getHeight());
    const float c = mUsableHeight;
    const float scale = GetScale();
    const auto y = [&](float v) {
        return mBipolar ? h / 2.0f + std::clamp(v, -1.0f, 1.0f) * c / 2.0f : std::clamp(v, 0.0f, 1.0f) * c;
    };
    for (Stream& stream : mStreams)
    {
        stream.mGeometry.clear();
        stream.mOutline.clear();
        stream.mFill.clear();
        const std::size_t f = stream.mRing.size();
        if (f == 0 || w <= 0 || stream.mPoints.size() < static_cast<std::size_t>(stream.mAudio ? 2 * w : w))
            continue;
        const float g = static_cast<float>(f) / static_cast<float>(w);
        const auto sample = [&](long i) {
            return i < 0 || static_cast<std::size_t>(i) >= f ? 0.0f : stream.Sample(static_cast<std::size_t>(i));
        };
        const auto columns = static_cast<std::size_t>(w);
        // What was pulled since the last build (whole columns of samples) moves every column by
        // the same number of places; only the columns that scrolled in are computed. Below one
        // sample per column the columns are interpolated between samples and all are computed.
        std::size_t kept = 0;
        if (g >= 1.0f && stream.mColumns.size() == columns && stream.mAdvanced != kRebuild)
        {
            const auto perColumn = static_cast<std::size_t>(SamplesPerColumn());
            if (stream.mAdvanced % perColumn == 0 && stream.mAdvanced / perColumn < columns)
            {
                const std::size_t shift = stream.mAdvanced / perColumn;
                std::move(stream.mColumns.begin() + static_cast<std::ptrdiff_t>(shift), stream.mColumns.end(),
                          stream.mColumns.begin());
                kept = columns - shift;
            }
        }
        stream.mColumns.resize(columns);
        stream.mAdvanced = 0;
        stream.mComputedColumns = columns - kept;
        float position = static_cast<float>(kept) * g;
        for (std::size_t i = kept; i < columns; ++i)
        {
            Stream::Column& column = stream.mColumns[i];
            if (g >= 1.0f)
            {
                const std::size_t from = std::min(static_cast<std::size_t>(position), f);
                const std::size_t to = std::max(from + 1, std::min(static_cast<std::size_t>(position + g), f));
                float lo = std::numeric_limits<float>::max();
                float hi = std::numeric_limits<float>::lowest();
                for (std::size_t k = from; k < to && k < f; ++k)
                {
                    lo = std::min(lo, stream.Sample(k));
                    hi = std::max(hi, stream.Sample(k));
                }
                if (lo > hi)
                    lo = hi = 0.0f;
                column.value = stream.mComputing == kMin ? lo : stream.mComputing == kMax ? hi : (lo + hi) / 2.0f;
                column.top = std::max(hi, 0.0f);
                column.bottom = std::min(lo, 0.0f);
                position += g;
            }
            else
            {
                const float p = static_cast<float>(i) * g;
                const long k = static_cast<long>(std::floor(p));
                column.value = OsculatingInterpolation(sample(k - 1), sample(k), sample(k + 1), sample(k + 2),
                                                       p - static_cast<float>(k));
                column.top = std::max(column.value, 0.0f);
                column.bottom = std::min(column.value, 0.0f);
            }
        }
        for (int i = 0; i < w; ++i)
        {
            const Stream::Column& column = stream.mColumns[static_cast<std::size_t>(i)];
            const float x = static_cast<float>(i);
            if (stream.mAudio)
            {
                const float yTop = y(column.top);
                stream.mPoints[static_cast<std::size_t>(i)] = {x, yTop};
                stream.mPoints[static_cast<std::size_t>(2 * w - 1 - i)] = {
                    x, std::min(y(column.bottom), yTop - scale * stream.mThickness)};
            }
            else
                stream.mPoints[static_cast<std::size_t>(i)] = {x, y(column.value)};
        }
        if (stream.mAudio)
        {
            stream.mGeometry.assign(stream.mPoints.begin(), stream.mPoints.end());
            stream.mGeometry.push_back(stream.mPoints.front());
            if (stream.mLineColour.getAlpha() != 0)
            {
                const GLPolyline edge = mBipolar ? GLPolyline(stream.mPoints.begin(), stream.mPoints.end())
                                                 : GLPolyline(stream.mPoints.begin(), stream.mPoints.begin() + w);
                BuildThickLineStrip(edge, stream.mOutline, scale * stream.mThickness);
            }
        }
        else
        {
            BuildThickLineStrip(stream.mPoints, stream.mGeometry, scale * stream.mThickness);
            if (stream.mGradient)
            {
                const float base = mBipolar ? h / 2.0f : 0.0f;
                mFillOutline.assign(stream.mPoints.begin(), stream.mPoints.end());
                mFillOutline.push_back({static_cast<float>(w), base});
                mFillOutline.push_back({stream.mPoints.front().x, base});
                ToFlatPointArray(mFillOutline, stream.mFill);
            }
        }
    }
}

void StreamFeedbackTracer::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float bar = std::round(mGridThickness * GetScale());
    g.setColour(mGridColour);
    for (const float t : mXGrid)
        g.fillRect(juce::Rectangle<float>(std::floor(w * t / mSeconds), 0.0f, bar, h));
    const float o = mBipolar ? -1.0f : 0.0f;
    const float k = mBipolar ? 0.5f : 1.0f;
    for (const float v : mYGrid)
        g.fillRect(
            juce::Rectangle<float>(0.0f, std::floor(mUsableHeight + mPadding - (v - o) * mUsableHeight * k), w, bar));
}

std::uint8_t StreamFeedbackTracer::StripAlpha(std::uint8_t alpha, float factor)
{
    // Halves round away from zero.
    return static_cast<std::uint8_t>(std::min(255L, std::lround(static_cast<float>(alpha) * factor)));
}

void StreamFeedbackTracer::DrawStreams()
{
    using namespace juce::gl;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto strip = [](const std::vector<std::array<float, 3>>& vertices, juce::Colour colour) {
        glBegin(GL_QUAD_STRIP);
        for (const auto& [x, y, factor] : vertices)
        {
            GLSetColour(colour.withAlpha(StripAlpha(colour.getAlpha(), factor)));
            glVertex2f(x, y);
        }
        glEnd();
    };
    const auto draw = [&](const Stream& stream) {
        if (stream.mAudio)
        {
            if (!stream.mGeometry.empty())
            {
                ToFlatPointArray(stream.mGeometry, mFlatEnvelope);
                GLFillPolygonWithStencil(mFlatEnvelope, [&] {
                    if (stream.mPlain)
                        GLFillRectangle({0.0f, 0.0f, w, h}, stream.mColour);
                    else if (mBipolar)
                        strip({{0, 0, 0.4f}, {w, 0, 0.8f}, {0, h / 2, 0.5f}, {w, h / 2, 1.0f}, {0, h, 0.4f}, {w, h, 0.8f}},
                              stream.mColour);
                    else
                        strip({{0, 0, 0.5f}, {w, 0, 1.0f}, {0, h, 0.4f}, {w, h, 0.8f}}, stream.mColour);
                });
            }
            if (!stream.mOutline.empty())
            {
                GLSetColour(stream.mLineColour);
                GLDrawPoints(stream.mOutline, GL_TRIANGLE_STRIP);
            }
            return;
        }
        if (stream.mGradient && !stream.mFill.empty())
        {
            const float a = stream.mGradientAlpha;
            GLFillPolygonWithStencil(stream.mFill, [&] {
                if (mBipolar)
                    strip({{0, 0, a}, {w, 0, a}, {0, h / 2, 0}, {w, h / 2, 0}, {0, h, a}, {w, h, a}}, stream.mColour);
                else
                    strip({{0, 0, a}, {w, 0, a}, {0, h, 0}, {w, h, 0}}, stream.mColour);
            });
        }
        if (!stream.mGeometry.empty())
        {
            GLSetColour(stream.mColour);
            GLDrawPoints(stream.mGeometry, GL_TRIANGLE_STRIP);
        }
    };
    for (const bool audio : {true, false})
        for (const Stream& stream : mStreams)
        {
            if (stream.mAudio != audio || !stream.mVisible)
                continue;
            draw(stream);
            if (stream.mMirror)
            {
                glPushMatrix();
                glLoadIdentity();
                glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
                draw(stream);
                glPopMatrix();
            }
        }
}

void StreamFeedbackTracer::RenderOpenGL()
{
    using namespace juce::gl;
    if (GetRenderState() == nullptr || !isVisible() || !isShowing())
        return;
    BuildGeometry();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float scale = GetScale();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    GLSetColour(Border().GetColour());
    if (mBipolar)
        glRectf(0.0f, h / 2.0f - scale, w, h / 2.0f + scale);
    else
        glRectf(0.0f, 2.0f * scale, w, 0.0f);
    DrawStreams();
    CheckGLErrors(kSource);
}

// ---- the envelope follower's view --------------------------------------------------------------

EnvFollowerVisualizer::EnvFollowerVisualizer(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const DeclarativeUI::ParametersAttributes& parameters)
    : StreamFeedbackTracer(name, generator, parameters, 4.0f, 1, 1, {"audio-in", "env-follower-out", "threshold"})
{
    RegisterSlot<void(int)>("DisplayEnvFollowerThreshold", std::function<void(int)>([this](int v) {
                                mShowThreshold = v > 0;
                                TriggerOpenGLRepaint();
                            }));
}

EnvFollowerVisualizer* EnvFollowerVisualizer::Create(const XmlNode* element, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    auto visualizer = std::make_unique<EnvFollowerVisualizer>(name, shared.mParameterControllerGenerator, parameters);
    visualizer->InitFromXML(element, shared);
    return visualizer.release();
}

void EnvFollowerVisualizer::InitFromXML(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    StreamFeedbackTracer::InitFromXML(element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    mThresholdColour = GetOptionalColourAttribute("threshold-color", element, style, mThresholdColour, shared);
    mShowThreshold = GetOptionalBoolAttributeOrConstant("DisplayEnvFollowerThreshold", element, style, mShowThreshold,
                                                        shared.mDoubleConstants);
}

void EnvFollowerVisualizer::UpdateViewFromModel(std::int32_t paramId)
{
    const std::int32_t threshold = GetRoleParamIds().size() > 2 ? GetRoleParamIds()[2] : -1;
    if (paramId != -1 && paramId == threshold)
    {
        DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
        const float db = controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue());
        const float linear = platform::audiomath::DbToGain(db);
        if (linear != mThreshold && mShowThreshold)
        {
            ++mRepaintRequests;
            TriggerOpenGLRepaint();
        }
        mThreshold = linear;
        return;
    }
    StreamFeedbackTracer::UpdateViewFromModel(paramId);
}

float EnvFollowerVisualizer::ThresholdBarY() const
{
    return (static_cast<float>(getHeight()) - 2.0f * GetScale()) * mThreshold;
}

void EnvFollowerVisualizer::RenderOpenGL()
{
    using namespace juce::gl;
    StreamFeedbackTracer::RenderOpenGL();
    if (!mShowThreshold || GetRenderState() == nullptr)
        return;
    const float s = GetScale();
    const float y = ThresholdBarY();
    GLSetColour(mThresholdColour);
    glRectf(0.0f, y, static_cast<float>(getWidth()), y + 2.0f * s);
}

} // namespace Corvane::JuceCorvaneLib
