/*
 * Turns mouse drags into edits of a sampled curve held in a parameter. A press copies the curve
 * into mEdited, and each drag event either changes that copy and writes it, or computes a shape
 * into mPreview over the span between the press point and the mouse. The release merges the
 * preview into the copy, writes the whole curve back and records one history entry. Drawing works
 * from paths that RebuildPaths derives from the stored curve, or from the copy while a press is
 * active. Undo and Redo write older snapshots through the same WriteCurve, with flags keeping
 * those updates out of the history.
 */
#include "jucecorvanelib/src/widgets/curves/CurveEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// The fallback covers an absent attribute only. Text is read by atof, so "0.5px" gives 0.5 and
// text with no leading number gives 0, not the fallback.
float LeadingNumber(std::string_view name, const XmlNode* element, const XmlNode* style, float fallback)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? fallback : static_cast<float>(std::atof(std::string(AttributeText(attribute)).c_str()));
}

// The range is tested before the cast because a juce::uint8 would wrap: 1.2 would become 306 and
// end up as 50, while here it gives 255.
juce::uint8 AlphaOf(float value) noexcept
{
    return value <= 0.0f ? 0 : value >= 1.0f ? 255 : static_cast<juce::uint8>(juce::roundToInt(255.0f * value));
}
} // namespace

CurveEditorAttributes ReadCurveEditorAttributes(const XmlNode* element, const XmlNode* style,
                                                const BasicShared& shared)
{
    CurveEditorAttributes attributes;
    attributes.mColour = GetOptionalColourAttribute("color", element, style, attributes.mColour, shared);
    attributes.mGlowSize = LeadingNumber("glow-size", element, style, attributes.mGlowSize);
    attributes.mAlphaValue = LeadingNumber("alpha-value", element, style, attributes.mAlphaValue);
    return attributes;
}

CurveEditor::CurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const DeclarativeUI::ParametersAttributes& parameters,
                         const CurveEditorAttributes& attributes)
    : CurveSmallView(name, generator, parameters, attributes.mColour), mGlowSize(attributes.mGlowSize),
      mAlphaValue(attributes.mAlphaValue)
{
    RegisterSlot<void(int)>("SetActive", [this](int tool) { SetTool(tool); });
    RegisterSlot<void()>("Undo", [this] { Undo(); });
    RegisterSlot<void()>("Redo", [this] { Redo(); });
}

CurveEditor::~CurveEditor()
{
    // An editor destroyed in the middle of a press gets no mouseUp, so edits still open are ended
    // here.
    GetPressEditScope().EndAll();
}

std::unique_ptr<CurveEditor> CurveEditor::Create(const XmlNode* element, const std::string& title,
                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    return std::make_unique<CurveEditor>(title, shared.mParameterControllerGenerator, parameters,
                                         ReadCurveEditorAttributes(element, shared.GetStyleNode(element), shared));
}

void CurveEditor::UpdateAfterChildrenLoading()
{
    CurveSmallView::UpdateAfterChildrenLoading();
    // Set after the base call, so that a layout pass run during loading does not yet build paths.
    mChildrenLoaded = true;
}

void CurveEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!mChildrenLoaded)
    {
        return;
    }
    UpdateQuantization();
    UpdateRemanence(ReadCurve());
    RebuildPaths();
}

// Maps a normalised x to the nearest point index: -1 gives 0 and 1 gives twice mHalfSpan, rounded.
// The result is not limited to the curve, so callers check it against the point count.
int CurveEditor::Index(float u) const noexcept
{
    return static_cast<int>(std::round((u + 1.0f) * mHalfSpan));
}

// Maps pixels to -1..1 with y pointing up. In a 200 by 100 editor, (50, 25) becomes (-0.5, 0.5).
// The clamp holds drags that leave the component at its edge, and the minimum size of 1 avoids a
// division by zero.
juce::Point<float> CurveEditor::Normalised(const juce::MouseEvent& event) const
{
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    return {std::clamp(2.0f * static_cast<float>(event.x) / w - 1.0f, -1.0f, 1.0f),
            std::clamp(1.0f - 2.0f * static_cast<float>(event.y) / h, -1.0f, 1.0f)};
}

void CurveEditor::LineFill(std::vector<float>& target, juce::Point<float> a, juce::Point<float> b) const
{
    // Equal x would make the slope below divide by zero, so a purely vertical move writes nothing.
    if (a.x == b.x)
    {
        return;
    }
    const juce::Point<float> l = a.x < b.x ? a : b;
    const juce::Point<float> r = a.x < b.x ? b : a;
    const float pl = (l.x + 1.0f) * mHalfSpan;
    const float pr = (r.x + 1.0f) * mHalfSpan;
    const int from = static_cast<int>(std::round(pl));
    const int to = static_cast<int>(std::round(pr));
    const float step = (r.y - l.y) / (pr - pl);
    float value = l.y;
    // The value advances for skipped indices too, so a line starting outside the target still has
    // the right height once inside. With mHalfSpan at 2, a line from (-1, 0) to (1, 1) has a step
    // of 0.25 and writes 0, 0.25, 0.5, 0.75 and 1 to points 0 to 4.
    for (int i = from; i <= to; ++i, value += step)
        if (i >= 0 && i < static_cast<int>(target.size()))
        {
            target[static_cast<std::size_t>(i)] = value;
        }
}

void CurveEditor::WriteCurve(const std::vector<float>& curve, bool notify)
{
    if (mCurveId == -1 || curve.empty())
    {
        return;
    }
    const std::int32_t id = mCurveId;
    // The parameter takes the curve as raw bytes, the floats one after another in memory order.
    std::vector<std::uint8_t> bytes(curve.size() * sizeof(float));
    std::memcpy(bytes.data(), curve.data(), bytes.size());
    // Only the curve parameter takes the curve: the others bound to the view keep their values.
    GetPressEditScope().Edit(id, [&] { GetParameterController(id).SetData(bytes, notify); });
}

void CurveEditor::ApplyTool(juce::Point<float> at)
{
    const int s0 = Index(mStartX);
    const int s1 = Index(mEndX);
    const int n = static_cast<int>(mPointCount);
    // Evaluates a shape for the selected indices, both ends included, cut to the curve's range.
    // The results go to mPreview, so mEdited stays as it was at the press and each drag event
    // starts again from it.
    const auto each = [&](auto&& value) {
        for (int i = std::max(s0, 0); i <= std::min(s1, n - 1); ++i)
            mPreview[static_cast<std::size_t>(i)] = value(i);
    };
    switch (mTool)
    {
    case kFreehand:
        // Collapses the selection, since this tool changes mEdited directly. The release then has
        // no preview span to copy over the stroke.
        mStartX = mEndX = 0.0f;
        mWriting = true; // the stroke's own writes do not enter the history one by one
        LineFill(mEdited, mLastPoint, at);
        WriteCurve(mEdited, false);
        mLastPoint = at;
        break;
    case kLine:
        mPreviewing = true;
        LineFill(mPreview, {mStartX, mStartY}, {mEndX, mEndY});
        break;
    case kExponential:
        mPreviewing = true;
        // A span of one point would divide zero by zero. Otherwise the ramp runs from 0 at s0 to
        // at.y at s1, and with an exponent of 1 it has already reached about 0.62 of at.y halfway.
        if (s1 != s0)
        {
            each([&](int i) {
                return (1.0f - std::exp(mExponent * static_cast<float>(s0 - i) / static_cast<float>(s1 - s0))) /
                       (1.0f - std::exp(-mExponent)) * at.y;
            });
        }
        break;
    case kSine:
    {
        mPreviewing = true;
        // One full period fits the span, with at.y as its amplitude. A span of one point gets a
        // step of 0 and so the value 0.
        const float step = s1 != s0 ? juce::MathConstants<float>::twoPi / static_cast<float>(s1 - s0) : 0.0f;
        each([&](int i) { return std::sin(step * static_cast<float>(i - s0)) * at.y; });
        break;
    }
    case kNoise:
        mPreviewing = true;
        each([&](int i) {
            // The seed read as a signed number reaches about 2.1e9 either way, so the noise stays
            // within roughly 0.21 times at.y around the edited value. The seed carries on between
            // drag events, so the pattern changes as the mouse moves.
            const float v = mEdited[static_cast<std::size_t>(i)] +
                            static_cast<float>(static_cast<std::int32_t>(mNoiseSeed)) * 1e-10f * at.y;
            mNoiseSeed = mNoiseSeed * 196314165u + 907633515u;
            return v;
        });
        break;
    case kSquare:
    {
        mPreviewing = true;
        // The split is a float: on an odd span the middle point still belongs to the first half.
        const float middle = static_cast<float>(s0) + static_cast<float>(s1 - s0) * 0.5f;
        // With s0 at 2 and s1 at 5 the middle is 3.5: points 2 and 3 take -at.y, points 4 and 5
        // take at.y.
        each([&](int i) { return static_cast<float>(i) >= middle ? at.y : -at.y; });
        break;
    }
    case kFlatten:
        mStartX = mEndX = 0.0f;
        LineFill(mEdited, {mLastPoint.x, 0.0f}, {at.x, 0.0f});
        // Written at once, without live write: the drag's update may push each change as a snapshot.
        WriteCurve(mEdited, false);
        mLastPoint = at;
        break;
    default: break;
    }
}

void CurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    GetPressEditScope().BeginPress();
    mLastPoint = mDownPoint = Normalised(event);
    // A ramp still on show goes back to the drawing tool, so the new press can draw another one.
    if (mTool == kExponentialShown)
    {
        mTool = kExponential;
    }
    mEdited = ReadCurve();
    mPreview.assign(mPointCount, 0.0f);
}

void CurveEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    // mEdited is empty outside a press, and its size no longer matches if the point count changed
    // during one. Either way the drag is ignored, since the tools index mEdited and mPreview by
    // mPointCount.
    if (!IsCurveParamDataValid() || mEdited.size() != mPointCount)
    {
        return;
    }
    const juce::Point<float> at = Normalised(event);
    // The press point is the fixed end of the selection. Dragging left swaps the ends, so that
    // mStartX is never right of mEndX and each y stays with its own x.
    const bool forward = at.x >= mDownPoint.x;
    mStartX = forward ? mDownPoint.x : at.x;
    mEndX = forward ? at.x : mDownPoint.x;
    mStartY = forward ? mDownPoint.y : at.y;
    mEndY = forward ? at.y : mDownPoint.y;
    ApplyTool(at);
    // Called directly because the preview tools write nothing to the parameter during a drag, yet
    // the paths must follow the mouse.
    UpdateViewFromModel(-1);
    repaint();
}

void CurveEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (IsCurveParamDataValid() && mEdited.size() == mPointCount)
    {
        // Copies the preview into the edited curve, leaving out the first selected point, which
        // keeps its old value just as RebuildPaths draws it. This has to come before the selection
        // is reset below. For freehand and flatten the span is collapsed and nothing is copied.
        for (int i = Index(mStartX) + 1; i <= Index(mEndX) && i < static_cast<int>(mPointCount); ++i)
            if (i >= 0)
            {
                mEdited[static_cast<std::size_t>(i)] = mPreview[static_cast<std::size_t>(i)];
            }
        mUpPoint = Normalised(event);
        mUpStartX = mStartX;
        mUpEndX = mEndX;
        if (mTool == kExponential)
        {
            mTool = kExponentialShown;
        }
        mStartX = mEndX = mStartY = mEndY = 0.0f;
        mDownPoint = {};
        mPreviewing = false;
        // mWriting is lowered only after the write and the push, so a freehand stroke enters the
        // history once, as a whole.
        WriteCurve(mEdited, false);
        PushHistory();
        mWriting = false;
    }
    // With the copy empty, RebuildPaths shows the parameter's own curve again.
    mEdited.clear();
    GetPressEditScope().EndPress();
}

void CurveEditor::PushHistory()
{
    std::vector<float> curve = ReadCurve();
    // An unchanged curve is not recorded twice. That matters because a preview drag comes through
    // here on each mouse move while the parameter still holds the old curve.
    if (curve.empty() || (!mHistory.empty() && mHistory.back() == curve))
    {
        return;
    }
    mHistory.push_back(curve);
    mRedo.clear();
    mRedo.push_back(std::move(curve));
}

void CurveEditor::Undo()
{
    // The last remaining entry is the current curve itself, so an undo needs a second one to
    // return to.
    if (mHistory.size() < 2)
    {
        return;
    }
    // Raised before the write so that the next UpdateViewFromModel skips PushHistory. That update
    // lowers the flag again.
    mUndoing = true;
    mRedo.push_back(mHistory.back());
    mHistory.pop_back();
    WriteCurve(mHistory.back(), true);
}

void CurveEditor::Redo()
{
    if (mRedo.empty())
    {
        return;
    }
    mUndoing = true;
    std::vector<float> curve = mRedo.back();
    mRedo.pop_back();
    mHistory.push_back(curve);
    WriteCurve(curve, true);
}

// The parameter id is ignored: the curve is read afresh whichever parameter changed. mouseDrag
// relies on this when it passes -1.
void CurveEditor::UpdateViewFromModel(std::int32_t)
{
    UpdateQuantization();
    const std::vector<float> curve = ReadCurve();
    if (mCurveId != -1)
    {
        RebuildPaths();
    }
    UpdateRemanence(curve);
    if (!mWriting && !mUndoing)
    {
        PushHistory();
    }
    mUndoing = false;
    repaint();
}

// Splits the curve in two around the selection: mCurve holds the parts before and after it,
// mEditPath the highlighted part between. mFillPath runs through all three, from the middle line
// on the left to the middle line on the right. With no selection both ends fall on the same index
// and the two parts of mCurve meet there.
void CurveEditor::RebuildPaths()
{
    mCurve.clear();
    mFillPath.clear();
    mEditPath.clear();
    const std::vector<float> curve = ReadCurve();
    if (curve.empty())
    {
        return;
    }
    mPreview.resize(mPointCount, 0.0f);
    const int n = static_cast<int>(mPointCount);
    const float w = static_cast<float>(getWidth());
    // Point k sits at k * w / n, so the last one stops short of the right edge: with 4 points over
    // 200 pixels they lie at 0, 50, 100 and 150, and the fill alone goes on to 200.
    const auto xOf = [&](int k) { return static_cast<float>(k) * w / static_cast<float>(n); };
    // Inside a drag the curve shows the edited copy; the preview stands for the selected span.
    const std::vector<float>& shown = mEdited.size() == mPointCount ? mEdited : curve;
    // A released ramp stays shown over the span it was drawn on; the selection itself is cleared.
    const bool keptRamp = mTool == kExponentialShown && !mPreviewing;
    const int i0 = Index(keptRamp ? mUpStartX : mStartX);
    const int i1 = Index(keptRamp ? mUpEndX : mEndX);
    const float middle = static_cast<float>(getHeight() / 2);
    float y = YOf(HeldValue(shown, 0));
    mCurve.startNewSubPath(0.0f, y);
    mFillPath.startNewSubPath(0.0f, middle);
    for (int k = 0; k <= i0 && k < n; ++k)
    {
        y = YOf(HeldValue(shown, k));
        mCurve.lineTo(xOf(k), y);
        mFillPath.lineTo(xOf(k), y);
    }
    mEditPath.startNewSubPath(xOf(i0), y);
    if (mPreviewing || mTool == kExponentialShown)
    {
        // Starts one past i0 because that point was already drawn with its unselected value. The
        // ramp kept after a release is read from mPreview too, which holds its values until the
        // next press.
        for (int k = i0 + 1; k <= i1 && k >= 0 && k < n; ++k)
        {
            y = YOf(HeldValue(mPreview, k));
            mEditPath.lineTo(xOf(k), y);
            mFillPath.lineTo(xOf(k), y);
        }
    }
    mCurve.startNewSubPath(xOf(i1), y);
    for (int k = i1 + 1; k > 0 && k < n; ++k)
    {
        y = YOf(HeldValue(shown, k));
        mCurve.lineTo(xOf(k), y);
        mFillPath.lineTo(xOf(k), y);
    }
    mFillPath.lineTo(w, middle);
    // The remanence trails are not scaled by width / N here: UpdateRemanence builds them in
    // pixels already, and the layout runs it before this, so a second scale would stretch them.
}

void CurveEditor::DrawComponent(juce::Graphics& g)
{
    // Line and glow widths scale with the height: at half the reference height the 3 pixel line
    // becomes 1.5. Without a reference height they are used unscaled.
    const float r = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    if (!isEnabled())
    {
        const juce::Colour faint = mCurveColour.withAlpha(static_cast<juce::uint8>(13));
        g.setColour(faint);
        if (!mCurve.isEmpty())
        {
            g.strokePath(mCurve, juce::PathStrokeType(6.0f * r));
        }
        if (!mFillPath.isEmpty())
        {
            g.fillPath(mFillPath);
        }
        return;
    }
    ALookAndFeel& look = ALookAndFeel::GetInstance();
    const float glow = mGlowSize * 50.0f * r;
    look.DrawGlowingPath(g, mCurve, 3.0f * r, glow, mCurveColour);
    if (!g.isClipEmpty() && !mFillPath.isEmpty())
    {
        // The factor 0.3 makes the default alpha value a light fill of about 30% opacity. Full
        // opacity needs an attribute of about 3.3 or more.
        g.setColour(mCurveColour.withAlpha(AlphaOf(mAlphaValue * 0.3f)));
        g.fillPath(mFillPath);
    }
    look.DrawGlowingPath(g, mEditPath, 3.0f * r, glow, mHighlightColour);
    if (!mHeads.isEmpty())
    {
        g.setColour(mLightColour);
        g.fillPath(mHeads);
        look.DrawGlowingPath(g, mHeads, 3.0f * r, glow, mLightColour);
    }
    DrawRemanence(g, 6.0f * r);
}

void AddCurveViewWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators(
        {{CurveSmallView::kTag, &CreateWidgetOf<CurveSmallView>}, {CurveEditor::kTag, &CreateWidgetOf<CurveEditor>}});
}

} // namespace Corvane::JuceCorvaneLib
