#include "jucecorvanelib/src/widgets/sampleviews/SampleViewers.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include "basictools/log/CLog.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

using namespace SampleViews;

namespace
{
float RenderScaleOf(const DeclarativeUI::SmartComponent& component)
{
    const DeclarativeUI::GLRenderState* state = component.GetRenderState();
    return state != nullptr && state->mPixelScale > 0.0f ? state->mPixelScale : 1.0f;
}

void SetProjection(double right, double bottom, double top)
{
    using namespace juce::gl;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, right, bottom, top, -1.0, 1.0);
}
} // namespace

// ---- SampleWaveformViewer -------------------------------------------------------------------

SampleWaveformViewer::SampleWaveformViewer(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("LengthChanged", &mLengthChanged);
    RegisterSignal("SampleLength", &mSampleLength);
    RegisterSignal("SampleLengthAndSR", &mSampleLengthAndRate);
    RegisterSignal("EmptySample", &mEmptySample);
    RegisterSignal("ClickOnEmptyWaveform", &mClickOnEmpty);
    RegisterSlot<void(double, double)>("NewZoom", std::function<void(double, double)>(
                                                      [this](double length, double start) { SetView(length, start); }));
    SetOpenGLRendered(true);
}

SampleWaveformViewer::~SampleWaveformViewer()
{
    stopTimer(0);
    stopTimer(1);
}

std::unique_ptr<SampleWaveformViewer> SampleWaveformViewer::Create(const XmlNode* element, const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    auto viewer = std::make_unique<SampleWaveformViewer>(name, shared.mParameterControllerGenerator, parameters.mParamId);
    const XmlNode* style = shared.GetStyleNode(element);
    viewer->mCurveColour = GetOptionalColourAttribute("curve-color", element, style, juce::Colour(0x00000000u), shared);
    viewer->mGlowColour = GetOptionalColourAttribute("glow-color", element, style, juce::Colour(0x00000000u), shared);
    return viewer;
}

void SampleWaveformViewer::UpdateViewFromModel(std::int32_t paramId)
{
    if (GetParamIdxFromId(paramId) < 0)
        return;
    mRequestedPath = GetParameterController(paramId).GetDataText();
    mEmptySample(mRequestedPath.empty() ? 1 : 0);
    if (!isTimerRunning(0))
        startTimer(0, 0);
}

void SampleWaveformViewer::timerCallback(int timerId)
{
    if (timerId == 1)
    {
        mAnimationTime += 0.1f;
        mAmplitude = PopInAmplitude(mAnimationTime);
        if (mAnimationTime >= 1.0f)
            stopTimer(1);
        TriggerOpenGLRepaint();
        return;
    }
    stopTimer(0);
    if (std::filesystem::path(mRequestedPath) == std::filesystem::path(mLoadedPath))
        return;
    mDirty = true;
    mLoadedPath = mRequestedPath;
    if (!LoadSampleFile(mRequestedPath))
        return;
    mZoomPending = true;
    mAnimationTime = -0.1f;
    if (!isTimerRunning(1))
        startTimer(1, 33);
    TriggerOpenGLRepaint();
}

bool SampleWaveformViewer::OpenSampleFile(const std::string& path, SndfileWrapper& file)
{
    return file.Open(path);
}

double SampleWaveformViewer::ReadSampleData(const std::string&, SndfileWrapper& file, std::vector<float>& buffer)
{
    return file.ReadChannels(buffer, buffer, 0) ? static_cast<double>(buffer.size()) : 0.0;
}

bool SampleWaveformViewer::LoadSampleFile(const std::string& path)
{
    if (path.empty())
    {
        mSamples.clear();
        mRequestedPath.clear();
        return false;
    }
    try
    {
        if (OpenSampleFile(path, mFile) && mFile.info.channels <= 2)
        {
            if (mFile.info.frames < 0)
            {
                mSamples.clear();
                mRequestedPath.clear();
                return false;
            }
            // A short read keeps its buffer with a sample count of 0: the file counts as loaded
            // and its curve is the flat centre line.
            mSampleCount = ReadSampleData(path, mFile, mSamples);
            mFile.Close();
            mViewStart = 0.0;
            mViewEnd = 1.0;
            mZoomPending = true;
            mDirty = true;
            mZoomChanged(1.0, 0.0);
            EmitLengths();
            return true;
        }
        const std::string error = mFile.LastError();
        if (!error.empty())
            CLOG("internal", CLog::kError, "Failed to read file ", path, " with error: ", error);
    }
    catch (const std::exception& e)
    {
        // Without libsndfile the view stays flat; the GUI goes on.
        CLOG("internal", CLog::kError, "Failed to read file ", path, " with error: ", e.what());
    }
    mSamples.clear();
    return false;
}

void SampleWaveformViewer::EmitLengths()
{
    const double rate = mFile.info.samplerate;
    mLengthChanged(rate != 0.0 ? mSampleCount / rate : 0.0);
    mSampleLength(static_cast<int>(std::min(mSampleCount, static_cast<double>(INT_MAX))));
    mSampleLengthAndRate(mSampleCount, rate);
}

void SampleWaveformViewer::SetView(double length, double start)
{
    mViewStart = start;
    mViewEnd = start + length;
    mDirty = true;
    TriggerOpenGLRepaint();
}

bool SampleWaveformViewer::HasCurrentData() const
{
    return mReduction.polyline ? !mReduction.points.empty() : !mReduction.tops.empty() && !mReduction.bottoms.empty();
}

void SampleWaveformViewer::ComputeWaveform()
{
    mDirty = false;
    const auto count = static_cast<std::size_t>(std::clamp(mSampleCount, 0.0, static_cast<double>(mSamples.size())));
    if (count == 0 && !mSamples.empty())
        // No visible sample out of a filled buffer: the reduction's flat line across.
        ReduceWaveform(mSamples.data(), mSamples.size(), 0.0, 0.0, getWidth(), mReduction);
    else
        ReduceWaveform(mSamples.data(), count, mViewStart, mViewEnd, getWidth(), mReduction);
}

void SampleWaveformViewer::mouseDown(const juce::MouseEvent&)
{
    if (mRequestedPath.empty())
        mClickOnEmpty();
}

void SampleWaveformViewer::InitAfterAllGUILoaded()
{
    EmitLengths();
}

void SampleWaveformViewer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    mDirty = true;
    ComputeWaveform();
}

WaveformStrokes SampleWaveformViewer::GetStrokes() const
{
    const float r = RenderScaleOf(*this);
    const float h = static_cast<float>(getHeight());
    WaveformStrokes strokes;
    strokes.axisWidth = r;
    strokes.curveWidth = 2.0f * r;
    strokes.axis = mCurveColour.withAlpha(
        static_cast<std::uint8_t>(std::min(255L, std::lround(mCurveColour.getAlpha() * 0.5))));
    strokes.curve = mCurveColour;
    // 25.5 rounds to the even 26 in min/max mode.
    strokes.glowInner = mGlowColour.withAlpha(static_cast<std::uint8_t>(mReduction.polyline ? 51 : 26));
    strokes.glowOuter = mGlowColour.withAlpha(static_cast<std::uint8_t>(0));
    strokes.verticalScale = h * mAmplitude * 0.4f;
    strokes.glowSize = h * mAmplitude * 0.05f;
    strokes.centre = h / 2.0f;
    return strokes;
}

void SampleWaveformViewer::RenderOpenGL()
{
    using namespace juce::gl;
    if (!HasCurrentData())
        mDirty = true;
    if (mDirty)
        ComputeWaveform();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    SetProjection(w - 1.0, h, 0.0);
    glEnable(GL_LINE_SMOOTH);
    const WaveformStrokes look = GetStrokes();
    const float a = look.verticalScale;
    const float glow = look.glowSize;
    const float c = look.centre;
    glLineWidth(look.axisWidth);
    GLSetColour(look.axis);
    glBegin(GL_LINES);
    glVertex2f(0.0f, c);
    glVertex2f(w, c);
    glEnd();
    glLineWidth(look.curveWidth);
    GLSetColour(look.curve);
    const auto& red = mReduction;
    const bool strokes = !red.polyline && red.tops.size() == red.bottoms.size();
    if (red.polyline && red.points.size() >= 2)
    {
        glBegin(GL_LINE_STRIP);
        for (const Point& p : red.points)
            glVertex2f(p.x, p.y * a + c);
        glEnd();
    }
    else if (strokes)
    {
        glBegin(GL_LINE_STRIP);
        for (std::size_t i = 0; i < red.tops.size(); ++i)
        {
            glVertex2f(static_cast<float>(i), red.tops[i] * a + c - 1.0f);
            glVertex2f(static_cast<float>(i), red.bottoms[i] * a + c + 1.0f);
        }
        glEnd();
    }
    glDisable(GL_LINE_SMOOTH);
    const juce::Colour inner = look.glowInner;
    const juce::Colour outer = look.glowOuter;
    if (red.polyline && red.points.size() >= 2)
    {
        glBegin(GL_QUADS);
        for (std::size_t i = 0; i + 1 < red.points.size(); ++i)
        {
            const Point p0{red.points[i].x, red.points[i].y * a + c};
            const Point p1{red.points[i + 1].x, red.points[i + 1].y * a + c};
            for (const float shift : {glow, -glow})
            {
                GLSetColour(inner);
                glVertex2f(p0.x, p0.y);
                glVertex2f(p1.x, p1.y);
                GLSetColour(outer);
                glVertex2f(p1.x, p1.y + shift);
                glVertex2f(p0.x, p0.y + shift);
            }
        }
        glEnd();
    }
    else if (strokes)
    {
        glBegin(GL_LINES);
        for (std::size_t i = 0; i < red.tops.size(); ++i)
        {
            const float x = static_cast<float>(i);
            const float top = red.tops[i] * a + c - 1.0f;
            const float bottom = red.bottoms[i] * a + c + 1.0f;
            GLSetColour(inner);
            glVertex2f(x, top);
            GLSetColour(outer);
            glVertex2f(x, top - glow);
            GLSetColour(outer);
            glVertex2f(x, bottom + glow);
            GLSetColour(inner);
            glVertex2f(x, bottom);
        }
        glEnd();
    }
    if (mZoomPending)
    {
        mZoomPending = false;
        if (mViewEnd != mViewStart)
            mZoomChanged(mViewEnd - mViewStart, mViewStart);
    }
}

void SampleWaveformViewer::DrawComponent(juce::Graphics& g)
{
    if (!HasCurrentData() || mDirty)
        ComputeWaveform();
    const float w = static_cast<float>(getWidth());
    const WaveformStrokes strokes = GetStrokes();
    const float a = strokes.verticalScale;
    const float c = strokes.centre;
    g.setColour(strokes.axis);
    g.drawLine(0.0f, c, w, c, 1.0f);
    g.setColour(strokes.curve);
    if (mReduction.polyline && mReduction.points.size() >= 2)
    {
        juce::Path path;
        path.startNewSubPath(mReduction.points.front().x, mReduction.points.front().y * a + c);
        for (const Point& p : mReduction.points)
            path.lineTo(p.x, p.y * a + c);
        g.strokePath(path, juce::PathStrokeType(2.0f));
    }
    else if (mReduction.tops.size() == mReduction.bottoms.size())
        for (std::size_t i = 0; i < mReduction.tops.size(); ++i)
            g.fillRect(juce::Rectangle<float>::leftTopRightBottom(static_cast<float>(i), mReduction.tops[i] * a + c - 1.0f,
                                                                  static_cast<float>(i) + 1.0f,
                                                                  mReduction.bottoms[i] * a + c + 1.0f));
}

// ---- ISampleViewer --------------------------------------------------------------------------

ISampleViewer::ISampleViewer(const std::string& name, MultiSampleMemory* memory, std::uint64_t slot)
    : SmartComponent(name)
{
    mListenedSlot = slot;
    mMemory = memory;
    mShownSlot = slot == MultiSampleMemory::kAllSlots ? 0 : slot;
    mCurveColours.mNormal = juce::Colour(0xFFFFFFFFu);
    if (mMemory != nullptr)
        mMemory->AddListener(this, slot);
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("LengthChanged", &mLengthChanged);
    RegisterSignal("SampleLength", &mSampleLength);
    RegisterSignal("SampleLengthAndSR", &mSampleLengthAndRate);
    RegisterSlot<void(double, double)>("NewZoom", std::function<void(double, double)>(
                                                      [this](double length, double start) { SetView(length, start); }));
    RegisterSlot<void(int)>("ListenSlot", std::function<void(int)>([this](int s) { ListenSlot(s); }));
    RegisterSlot<void(const std::string&)>(
        "SetCurveColor", std::function<void(const std::string&)>([this](const std::string& t) { SetCurveColour(t); }));
    SetOpenGLRendered(true);
}

MultiSampleMemory* ISampleViewer::FindMemory(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    shared.GetRequiredAttribute("memory-index", element, style, "");
    const int index = XMLUtils::GetAttributeInt("memory-index", element, style, 0, shared.mDoubleConstants, INT_MAX);
    for (const DeclarativeUI::SampleMemoryLink& link : shared.mSampleMemories)
        if (auto* memory = dynamic_cast<MultiSampleMemory*>(link.mSignals); memory && memory->GetMemoryIndex() == index)
            return memory;
    return nullptr;
}

const SampleRecord* ISampleViewer::ShownSample() const
{
    const SampleRecord* record = mMemory != nullptr ? mMemory->GetSample(mShownSlot) : nullptr;
    return record != nullptr && record->mChannels >= 1 ? record : nullptr;
}

void ISampleViewer::SampleChanged(std::uint64_t slot)
{
    // Following every slot, the one that changed is shown.
    mShownSlot = mListenedSlot == MultiSampleMemory::kAllSlots ? slot : mListenedSlot;
    mViewStart = 0.0;
    mViewEnd = 1.0;
    mDirty = true;
    mZoomChanged(1.0, 0.0);
    if (const SampleRecord* record = ShownSample())
    {
        const auto frames = static_cast<float>(record->mLength);
        mLengthChanged(record->mSampleRate != 0.0f ? frames / record->mSampleRate : 0.0f);
        mSampleLength(static_cast<int>(std::min<std::uint64_t>(record->mLength, INT_MAX)));
        mSampleLengthAndRate(static_cast<double>(record->mLength), record->mSampleRate);
    }
    else
    {
        mSampleLength(0);
        mSampleLengthAndRate(0.0, 1.0);
    }
    repaint();
}

void ISampleViewer::MemoryDeleted()
{
    // The memory clears our link itself once it has told us; the last drawing stays until the next change.
}

void ISampleViewer::ListenSlot(int slot)
{
    if (mMemory == nullptr)
        return;
    mMemory->RemoveListener(this, mListenedSlot);
    mListenedSlot = slot < 0 ? MultiSampleMemory::kAllSlots : static_cast<std::uint64_t>(slot);
    mMemory->AddListener(this, mListenedSlot);
    SampleChanged(mListenedSlot == MultiSampleMemory::kAllSlots ? mShownSlot : mListenedSlot);
}

void ISampleViewer::SetView(double length, double start)
{
    mViewStart = start;
    mViewEnd = start + length;
    mDirty = true;
    TriggerOpenGLRepaint();
}

void ISampleViewer::SetCurveColour(const std::string& text)
{
    const juce::Colour colour = ColourFromHexString(text);
    const bool changed = colour != mCurveColours.mNormal;
    mCurveColours.mNormal = colour;
    if (changed && mCurveColours.mOwner != nullptr)
        mCurveColours.mOwner->repaint();
    TriggerOpenGLRepaint();
}

juce::Colour ISampleViewer::CurrentCurveColour() const
{
    if (mCurveColours.mOwner == nullptr)
        return const_cast<ISampleViewer*>(this)->Foreground().GetColour();
    if (!mCurveColours.mOwner->isEnabled() && mCurveColours.mDisabledSet)
        return mCurveColours.mDisabled;
    if (IsHovered() && mCurveColours.mHoverSet)
        return mCurveColours.mHover;
    return mCurveColours.mNormal;
}

void ISampleViewer::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    mCurveColours.mNormal = juce::Colour(0xFFFFFFFFu);
    ReadStateColours(mCurveColours, "curve-color", element, style, shared, this);
}

void ISampleViewer::GetMargins(float, float, float& horizontal, float& vertical)
{
    horizontal = 0.0f;
    vertical = 0.0f;
}

void ISampleViewer::ComputeColumns()
{
    mColumns[0].clear();
    mColumns[1].clear();
    const SampleRecord* record = ShownSample();
    const int n = static_cast<int>(mDrawingWidth);
    if (record == nullptr || n <= 0)
    {
        // The shapes follow the (now empty) columns, so a removed sample is not drawn again.
        BuildShapes(0);
        return;
    }
    const std::size_t frames = static_cast<std::size_t>(record->mLength);
    SampleViews::ComputeColumns(record->mLeft.data(), std::min(frames, record->mLeft.size()), mViewStart, mViewEnd, n,
                                mColumns[0]);
    if (record->mChannels == 2)
    {
        SampleViews::ComputeColumns(record->mRight.data(), std::min(frames, record->mRight.size()), mViewStart,
                                    mViewEnd, n, mColumns[1]);
    }
    BuildShapes(frames);
}

void ISampleViewer::UpdateAfterChildrenLoading()
{
    mDirty = true;
}

void ISampleViewer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    GetMargins(w, h, mHorizontalMargin, mVerticalMargin);
    mDirty = true;
    mDrawingHeight = h - 2.0f * mVerticalMargin;
    mDrawingWidth = w - 2.0f * mHorizontalMargin;
}

void ISampleViewer::RenderOpenGL()
{
    if (mDirty)
    {
        ComputeColumns();
        mDirty = false;
    }
    SetProjection(getWidth(), 0.0, getHeight());
    DrawBeforeShapes();
    DrawShapes();
    DrawAfterShapes();
}

void ISampleViewer::DrawComponent(juce::Graphics& g)
{
    if (mDirty)
    {
        ComputeColumns();
        mDirty = false;
    }
    // The shapes are built y up, as OpenGL draws them.
    const juce::Graphics::ScopedSaveState saved(g);
    g.addTransform(juce::AffineTransform::verticalFlip(static_cast<float>(getHeight())));
    g.setColour(CurrentCurveColour());
    PaintShapes(g);
}

void ISampleViewer::FillCoverRectangle()
{
    GLFillRectangle({0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight())},
                    CurrentCurveColour());
}

// ---- SampleViewer ---------------------------------------------------------------------------

namespace
{
std::uint64_t ListenSlotOf(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    return MultiSampleMemory::GetListenSlot(element, shared);
}

juce::Path FanPath(const std::vector<Point>& points)
{
    juce::Path path;
    if (points.empty())
        return path;
    path.startNewSubPath(points.front().x, points.front().y);
    for (const Point& p : points)
        path.lineTo(p.x, p.y);
    path.closeSubPath();
    return path;
}
} // namespace

std::unique_ptr<SampleViewer> SampleViewer::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    MultiSampleMemory* memory = FindMemory(element, shared);
    return std::make_unique<SampleViewer>(name, memory, ListenSlotOf(element, shared));
}

void SampleViewer::GetMargins(float, float height, float& horizontal, float& vertical)
{
    horizontal = 0.0f;
    vertical = 0.05f * height;
}

void SampleViewer::BuildShapes(std::size_t)
{
    for (std::size_t channel = 0; channel < 2; ++channel)
        if (!mColumns[channel].empty())
            BuildOutline(mColumns[channel], mHorizontalMargin, mDrawingHeight, static_cast<float>(getHeight()),
                         GetScale(), mOutlines[channel]);
        else
            mOutlines[channel].clear();
}

void SampleViewer::DrawShapes()
{
    if (mOutlines[0].empty())
        return;
    for (const std::vector<Point>& outline : mOutlines)
        if (!outline.empty())
            GLFillPolygonWithStencil(&outline.front().x, static_cast<int>(outline.size()),
                                     [this] { FillCoverRectangle(); });
}

void SampleViewer::PaintShapes(juce::Graphics& g)
{
    for (const std::vector<Point>& outline : mOutlines)
        if (!outline.empty())
            g.fillPath(FanPath(outline));
}

// ---- DiscreteSampleViewer -------------------------------------------------------------------

std::unique_ptr<DiscreteSampleViewer> DiscreteSampleViewer::Create(const XmlNode* element, const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    MultiSampleMemory* memory = FindMemory(element, shared);
    return std::make_unique<DiscreteSampleViewer>(name, memory, ListenSlotOf(element, shared));
}

void DiscreteSampleViewer::ReadOwnAttributes(const XmlNode* element, const XmlNode* style,
                                             DeclarativeUI::SShared& shared)
{
    ISampleViewer::ReadOwnAttributes(element, style, shared);
    constexpr double kLargest = std::numeric_limits<double>::max();
    mBarWidth = static_cast<float>(GetDoubleAttribute("bar-width", element, style, 6.0, shared.mDoubleConstants, kLargest));
    mBarPadding =
        static_cast<float>(GetDoubleAttribute("bar-padding", element, style, 4.0, shared.mDoubleConstants, kLargest));
}

void DiscreteSampleViewer::UpdateChildrenBounds()
{
    ISampleViewer::UpdateChildrenBounds();
    const float b = GetScale() * mBarWidth;
    const float k = b / 2.0f;
    // The drawable's corner size is scaled already.
    mCornerRadius = std::min(k - 1.1920929e-7f, GetRoundedCornersSize());
    mCorner = RoundedBarTemplate(b, mCornerRadius);
}

void DiscreteSampleViewer::BuildShapes(std::size_t)
{
    if (mCorner.empty())
        mCorner = RoundedBarTemplate(GetScale() * mBarWidth, mCornerRadius);
    BuildBars(mColumns[0], mColumns[1], mCorner, GetScale() * mBarWidth, GetScale() * mBarPadding, mDrawingHeight,
              static_cast<float>(getHeight()), mHorizontalMargin, mVertices);
}

void DiscreteSampleViewer::DrawShapes()
{
    if (mVertices.empty())
        return;
    GLFillPolygonWithStencil(&mVertices.front().x, static_cast<int>(mVertices.size()), [this] { FillCoverRectangle(); },
                             juce::gl::GL_TRIANGLES);
}

void DiscreteSampleViewer::PaintShapes(juce::Graphics& g)
{
    juce::Path path;
    for (std::size_t i = 0; i + 2 < mVertices.size(); i += 3)
        path.addTriangle(mVertices[i].x, mVertices[i].y, mVertices[i + 1].x, mVertices[i + 1].y, mVertices[i + 2].x,
                         mVertices[i + 2].y);
    path.setUsingNonZeroWinding(true);
    g.fillPath(path);
}

} // namespace Corvane::JuceCorvaneLib
