/*
 * Keeps the points on screen, the stored shape block and the sampled curve in step, and lights up
 * notes as their parameters change. Edits travel outwards: the send and drag callbacks end in
 * SendPointsFrom, which builds a block from the live points, keeps it in mModel and writes it to
 * the parameters. Incoming shapes travel the other way, through UpdateViewFromModel and
 * ConsumeGuiData, which replace mModel and rebuild the points. SetAttributes has to run first,
 * since the parameter controllers are set up there. The glow has separate state, a counter and a
 * height per note, and the timer runs the counters down.
 */
#include "jucecorvanelib/src/widgets/curves/NoteCurveEditor.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "src/widgets/NoteCurveEditor";
constexpr std::size_t kGuiDataIndex = 128;
constexpr std::size_t kCurveIndex = 129;
} // namespace

// Copies into a zeroed block first, so the fixed offsets below stay in range whatever the input
// length. An empty input gives a count of 0, which callers treat as corrupt.
NoteCurveData NoteCurveData::Read(std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, kSize> block{};
    std::memcpy(block.data(), bytes.data(), std::min(bytes.size(), kSize));
    NoteCurveData d;
    std::memcpy(&d.mCount, block.data(), 4);
    // With 32 points the x values start at byte 4, the levels at 132 and the curvatures at 260;
    // the 31 curvatures end at 384.
    std::memcpy(d.mX.data(), block.data() + 4, 4 * kMaxPoints);
    std::memcpy(d.mLevel.data(), block.data() + 4 + 4 * kMaxPoints, 4 * kMaxPoints);
    std::memcpy(d.mCurvature.data(), block.data() + 4 + 8 * kMaxPoints, 4 * (kMaxPoints - 1));
    return d;
}

std::vector<std::uint8_t> NoteCurveData::Bytes() const
{
    std::vector<std::uint8_t> block(kSize, 0);
    std::memcpy(block.data(), &mCount, 4);
    std::memcpy(block.data() + 4, mX.data(), 4 * kMaxPoints);
    std::memcpy(block.data() + 4 + 4 * kMaxPoints, mLevel.data(), 4 * kMaxPoints);
    std::memcpy(block.data() + 4 + 8 * kMaxPoints, mCurvature.data(), 4 * (kMaxPoints - 1));
    return block;
}

// Hands the base an empty id list and only keeps the ids in mIds: how many are needed depends on
// an attribute that SetAttributes reads later.
NoteCurveEditor::NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::int32_t>& ids)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, std::vector<std::int32_t>{}, this), mIds(ids)
{
    mBipolar = true;
    mConstrainedLastPoint = true;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

// Stops the timer while the members its callback uses still exist, and closes gestures left open
// if the editor goes away during a press.
NoteCurveEditor::~NoteCurveEditor()
{
    stopTimer();
    GetPressEditScope().EndAll();
}

std::unique_ptr<NoteCurveEditor> NoteCurveEditor::Create(const XmlNode* element, const std::string& title,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    auto editor = std::make_unique<NoteCurveEditor>(title, shared.mParameterControllerGenerator, parameters.mParamIds);
    editor->SetAttributes(element, shared);
    return editor;
}

void NoteCurveEditor::SetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    IMultiPointEnvelopeEditor::SetAttributes(element, shared);
    // The model holds 32 points at most, whatever "max-points" asks.
    mMaxPoints = std::min(mMaxPoints, static_cast<int>(NoteCurveData::kMaxPoints));
    // An absent attribute keeps the default of true. The result is cut to an integer before the
    // test, so 0.5 means off.
    if (const XmlAttribute* send = FindAttribute("send-to-processor", element, shared.GetStyleNode(element)))
        mSendToProcessor =
            static_cast<int>(ArithmeticExpression::Evaluate(AttributeText(send), shared.mDoubleConstants)) > 0;
    const std::size_t needed = mSendToProcessor ? kCurveIndex + 1 : kGuiDataIndex + 1;
    if (mIds.size() < needed)
    {
        throw CException("Note curve editor - Wrong number of parameters", kLocation, __LINE__);
    }
    InitParameterControllers(mIds);
    mModel = NoteCurveData::Read(GetParameterController(Id(kGuiDataIndex)).GetDataView());
    if (mModel.mCount < 2)
    {
        CLog::GetInstance().Log("preset", CLog::kError, "Note curve editor : corrupted preset data");
        mModel.mCount = 2;
    }
}

// The cap matters because SetAttributes keeps a stored count as read, which may exceed the 32
// entries of the arrays.
int NoteCurveEditor::GetPointCount()
{
    return static_cast<int>(std::min<std::uint32_t>(mModel.mCount, NoteCurveData::kMaxPoints));
}

float NoteCurveEditor::GetPointX(int index)
{
    return mModel.mX[static_cast<std::size_t>(std::clamp(index, 0, 31))];
}

float NoteCurveEditor::GetPointY(int index)
{
    return mModel.mLevel[static_cast<std::size_t>(std::clamp(index, 0, 31))];
}

// Maps a curvature of -mMaxTension..mMaxTension to 0..1, with a straight segment at 0.5; with a
// maximum of 4, a curvature of 2 gives 0.75. SendPointsFrom applies the inverse. A zero maximum
// would divide by zero.
float NoteCurveEditor::GetSegmentTension(int index)
{
    if (mMaxTension == 0.0f)
        return 0.0f;
    const float c = mModel.mCurvature[static_cast<std::size_t>(std::clamp(index, 0, 30))];
    return (c + mMaxTension) / (2.0f * mMaxTension);
}

float NoteCurveEditor::PixelToX(float x, int)
{
    return getWidth() > 0 ? kUnitArea.PlotToX(x, PlotBounds()) : 0.0f;
}

// Levels 0 and 1 lie half a point size inside the top and bottom edges. With height 232 and point
// size 32, y 116 gives (116 - 16) / 200 = 0.5. YToPixel goes the other way.
float NoteCurveEditor::PixelToY(float y)
{
    const int p = PointSize();
    const int span = getHeight() - p;
    return span == 0 ? 0.0f : (y - static_cast<float>(p / 2)) / static_cast<float>(span);
}

int NoteCurveEditor::XToPixel(int index)
{
    const juce::Rectangle<int> plot = PlotBounds();
    return index >= 0 && index < mMaxPoints ? static_cast<int>(kUnitArea.XToPlot(GetXValue(index), plot)) : plot.getX();
}

int NoteCurveEditor::YToPixel(int index)
{
    const int p = PointSize();
    if (index < 0 || index >= mMaxPoints)
        return p / 2;
    return static_cast<int>(static_cast<float>(p / 2) + static_cast<float>(getHeight() - p) * GetLevel(index));
}

void NoteCurveEditor::SendPointToParams(int)
{
    SendPointsFrom(0);
}

// SendPointsFrom reads mTensions, so the segment's tension has to be stored there, as 0..1, before
// the send. An index out of range changes no tension but still sends the shape.
void NoteCurveEditor::SendTensionToParams(int index)
{
    if (index >= 0 && index < static_cast<int>(mSegments.size()) && index < static_cast<int>(mTensions.size()))
    {
        const float tension = mSegments[static_cast<std::size_t>(index)]->GetTension();
        mTensions[static_cast<std::size_t>(index)] =
            mMaxTension == 0.0f ? 0.0f : (tension + mMaxTension) / (2.0f * mMaxTension);
    }
    SendPointsFrom(0);
}

void NoteCurveEditor::NotifyPointMoved(int index)
{
    if (index < 0 || index >= GetLivePointCount())
        return;
    // Starts one segment earlier, because the segment ending at the moved point changes too; point
    // 0 has none before it.
    PlaceSegmentsFrom(std::max(index - 1, 0));
    IMultiPointEnvelopeEditor::NotifyPointMoved(index);
}

// Ignores the index: the shape is one block, so each change writes it whole, inside the gestures
// of the current press.
void NoteCurveEditor::SendPointsFrom(int)
{
    NoteCurveData block;
    block.mCount = static_cast<std::uint32_t>(GetLivePointCount());
    const int count = std::min(GetLivePointCount(), static_cast<int>(NoteCurveData::kMaxPoints));
    for (int i = 0; i < count; ++i)
    {
        block.mX[static_cast<std::size_t>(i)] = GetXValue(i);
        block.mLevel[static_cast<std::size_t>(i)] = GetLevel(i);
        // Segment i needs point i + 1, so the last point has no curvature. A tension of 0.75 with
        // a maximum of 4 is stored as 4 * (1.5 - 1) = 2.
        if (i + 1 < count && i < static_cast<int>(mTensions.size()))
            block.mCurvature[static_cast<std::size_t>(i)] = mMaxTension * (2.0f * GetTensionValue(i) - 1.0f);
    }
    // Has to come before the writes: if one comes back through UpdateViewFromModel, the blocks
    // match and the points are not rebuilt in the middle of a drag. SampleCurve also takes its
    // curvatures from mModel.
    mModel = block;
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    const std::vector<std::uint8_t> bytes = block.Bytes();
    const std::int32_t gui = Id(kGuiDataIndex);
    scope.Edit(gui, [&] { GetParameterController(gui).SetData(bytes, false); });
    // Without sending, the list may hold no id at kCurveIndex, so this return also keeps the
    // lookup below in range.
    if (count < 2 || !mSendToProcessor)
        return;
    const std::array<float, kNoteCount> curve = SampleCurve();
    std::vector<std::uint8_t> values(sizeof curve);
    std::memcpy(values.data(), curve.data(), values.size());
    const std::int32_t target = Id(kCurveIndex);
    scope.Edit(target, [&] { GetParameterController(target).SetData(values, false); });
}

// Works in pixels on the points as placed, so the result depends on the current layout. Without
// points all values stay 0.
std::array<float, NoteCurveEditor::kNoteCount> NoteCurveEditor::SampleCurve()
{
    std::array<float, kNoteCount> curve{};
    const int count = GetLivePointCount();
    std::vector<juce::Point<float>> centres;
    for (int i = 0; i < count; ++i)
        if (DraggablePoint* point = GetPoint(i))
            centres.push_back(point->getPosition().toFloat() + juce::Point<float>(16.0f, 16.0f));
    const float h = static_cast<float>(std::max(1, getHeight()));
    bool pastEnd = false;
    for (int note = 0; note < kNoteCount && !centres.empty(); ++note)
    {
        const float d = static_cast<float>(static_cast<int>(kUnitArea.XToPlot(static_cast<float>(note) / 127.0f, PlotBounds())));
        if (d < centres.front().x)
        {
            curve[static_cast<std::size_t>(note)] = 1.0f;
            continue;
        }
        if (d > centres.back().x)
        {
            // Past the last point only the first such note gets 1; the rest stay 0.
            if (!pastEnd)
                curve[static_cast<std::size_t>(note)] = 1.0f;
            pastEnd = true;
            continue;
        }
        std::size_t j = 0;
        // Stops at the last point at or left of d, so where points share an x the later one
        // counts. A following point then lies strictly to the right.
        while (j + 1 < centres.size() && centres[j + 1].x <= d)
            ++j;
        float y = centres[j].y;
        if (j + 1 < centres.size() && centres[j + 1].x != centres[j].x)
        {
            const juce::Point<float> a = centres[j];
            const juce::Point<float> b = centres[j + 1];
            const float c = mModel.mCurvature[std::min<std::size_t>(j, NoteCurveData::kMaxPoints - 2)];
            const float t = (d - a.x) / (b.x - a.x);
            // An exponential ease that meets both ends exactly. With c = 2, halfway along gives
            // expm1(1) / expm1(2), about 0.27, so the segment starts slowly; c = 0 would be 0 / 0
            // and takes the straight line.
            y = c == 0.0f ? a.y + (b.y - a.y) * t : a.y + (b.y - a.y) * std::expm1(c * t) / std::expm1(c);
        }
        curve[static_cast<std::size_t>(note)] = 1.0f - y / h;
    }
    return curve;
}

bool NoteCurveEditor::ConsumeGuiData(std::span<const std::uint8_t> data)
{
    NoteCurveData block = NoteCurveData::Read(data);
    bool valid = true;
    if (block.mCount < 2)
    {
        CLog::GetInstance().Log("preset", CLog::kError, "Note curve editor : corrupted preset data");
        block.mCount = 2;
        valid = false;
    }
    // The model holds 32 points at most.
    block.mCount = std::min<std::uint32_t>(block.mCount, NoteCurveData::kMaxPoints);
    mModel = block;
    RebuildPoints(false);
    return valid;
}

void NoteCurveEditor::PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                                   const juce::MouseEvent& event)
{
    IMultiPointEnvelopeEditor::PointDragged(point, index, centre, event);
    SendPointsFrom(0);
}

void NoteCurveEditor::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1 || mIds.size() <= kGuiDataIndex)
        return;
    if (paramId == Id(kGuiDataIndex))
    {
        const std::span<const std::uint8_t> data = GetParameterController(paramId).GetDataView();
        // Skips the rebuild when the editor's own write comes back. Comparing bytes, not floats,
        // also makes a NaN equal to itself.
        if (!(NoteCurveData::Read(data).Bytes() == mModel.Bytes()))
            ConsumeGuiData(data);
        return;
    }
    // The size check above guarantees that these 128 ids exist. The id of the sampled curve lies
    // past them and is ignored.
    const auto note = std::find(mIds.begin(), mIds.begin() + kNoteCount, paramId);
    if (note == mIds.begin() + kNoteCount)
        return;
    const float v = GetParameterController(paramId).GetNormalizedValue();
    if (v == 0.0f)
        return;
    const auto k = static_cast<std::size_t>(note - mIds.begin());
    mGlowHeights[k] = static_cast<int>(v) * getHeight();
    mCounters[k] = kGlowLife;
    // Starting a running timer again would reset its countdown, so a dense stream of notes would
    // hold back the fade. At 60 ms a step, 20 steps last about 1.2 seconds.
    if (!isTimerRunning())
        startTimer(60);
    repaint();
}

void NoteCurveEditor::timerCallback()
{
    bool any = false;
    for (int& c : mCounters)
    {
        if (c >= 1 && c <= kGlowLife)
            --c;
        any = any || c != 0;
    }
    if (!any)
        stopTimer();
    repaint();
}

// Squares the product of nearness and remaining life: the centre column at full life gives (5 *
// 20)^2 * 0.0001 = 1, so 255; the outermost gives 20^2 * 0.0001 = 0.04, so 10.
std::uint8_t NoteCurveEditor::GlowAlpha(int j, int c) noexcept
{
    const float base = static_cast<float>((5 - std::abs(j)) * c);
    const float a = base * base * 0.0001f;
    return a <= 0.0f ? 0 : a >= 1.0f ? 255 : static_cast<std::uint8_t>(std::lround(a * 255.0f));
}

void NoteCurveEditor::DrawComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Colour grid = GetSegmentColour().withAlpha(
        static_cast<juce::uint8>(std::min(255, juce::roundToInt(GetSegmentColour().getAlpha() * 0.5f))));
    // One label per octave: n = 60 gives 60 / 12 - 2, so C3.
    for (int n = 0; n <= 120; n += 12)
    {
        const float x = std::floor(w * static_cast<float>(n) / 127.0f);
        g.setColour(grid);
        if (n != 0)
        {
            const float dashes[] = {2.0f, 2.0f};
            g.drawDashedLine(juce::Line<float>(x, 0.0f, x, h), dashes, 2, 1.0f);
        }
        g.setColour(Text().GetTextColour());
        g.setFont(Text().GetFont().withHeight(0.05f * h));
        const int side = static_cast<int>(0.083f * h);
        g.drawText("C" + std::to_string(n / 12 - 2), static_cast<int>(x + 0.01f * w), static_cast<int>(0.87f * h), side,
                   side, juce::Justification::bottomLeft, false);
    }
    for (int k = 0; k < kNoteCount; ++k)
    {
        const int c = mCounters[static_cast<std::size_t>(k)];
        if (c == 0)
            continue;
        const int x0 = static_cast<int>(w * static_cast<float>(k) / 127.0f);
        const float t = h - static_cast<float>(mGlowHeights[static_cast<std::size_t>(k)]) + 0.5f;
        for (int j = -4; j <= 4; ++j)
        {
            const juce::Colour colour = GetSegmentColour().withAlpha(GlowAlpha(j, c));
            const auto x = static_cast<float>(x0 + j);
            if (t < h)
            {
                g.setColour(colour);
                g.fillRect(juce::Rectangle<float>(x, t, 1.0f, h - t));
            }
            if (t > 0.0f)
            {
                g.setGradientFill(juce::ColourGradient(colour, 0.0f, t, colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f,
                                                       0.0f, false));
                g.fillRect(juce::Rectangle<float>(x, 0.0f, 1.0f, t));
            }
        }
    }
    // Drawn last, so the curve lies over the grid and the glow.
    IMultiPointEnvelopeEditor::DrawComponent(g);
}

void AddNoteCurveEditorWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{NoteCurveEditor::kTag, &CreateWidgetOf<NoteCurveEditor>}});
}

} // namespace Corvane::JuceCorvaneLib
