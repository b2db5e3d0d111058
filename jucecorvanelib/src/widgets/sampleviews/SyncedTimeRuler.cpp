/*
 * Builds rulers whose scale counts ticks of a note value, and paints their grid on top of the zoom
 * and scroll that TimeRuler provides. Create reads the node's attributes, picks one of three ruler
 * classes from the parameters it finds, then applies the optional settings. Bounds changes and new
 * note-value items recompute two tables of visibility flags, one for lines and one for labels,
 * indexed by tick level. DrawGrid reads those tables together with mMaxTime and mResolution, so
 * SetResolutionFromItem sets these values first, then refreshes the tables and only then repaints.
 */
#include "jucecorvanelib/src/widgets/sampleviews/SyncedTimeRuler.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kSyncedRulerSource = "jucecorvanelib/src/widgets/SyncedTimeRuler";

// Dereferences the evaluated value without a test, so the attribute must exist; Create looks each
// one up with FindAttribute before calling this.
int Evaluated(const char* name, const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    return TruncateToInt32OrIndefinite(*XMLUtils::EvaluateAttribute(name, element, style, shared.mDoubleConstants));
}

// Grid indexes stay in int: a maximum beyond it is drawn as if it ended there.
int TickCount(float maxTime)
{
    // INT_MAX as a float rounds up to 2147483648, so the comparison catches the first float that
    // no longer fits in an int. A fractional maximum is cut: 16.9 gives 16 ticks.
    return maxTime >= static_cast<float>(INT_MAX) ? INT_MAX : std::max(0, static_cast<int>(maxTime));
}

int TickIndexAt(double x, double pixelsPerTick)
{
    // The range is tested while the value is still a double, because casting an out-of-range
    // double to int is undefined. A position left of the origin gives index 0.
    const double i = std::floor(x / pixelsPerTick);
    return i <= 0.0 ? 0 : i >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(i);
}
} // namespace

SyncedTimeRuler::SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution,
                                 int length)
    : TimeRuler(name, static_cast<float>(length), rulerHeight, defaultZoom), mResolution(resolution), mLength(length)
{
    // A starting limit: SetResolutionFromItem replaces it with 32, and a "max-synced-zoom"
    // attribute read in Create replaces either.
    mMaxZoom = length;
}

void SyncedTimeRuler::CheckResolution() const
{
    if (!SampleViews::IsSupportedResolution(mResolution))
        throw CException("Synced Time Ruler - unsupported resolution " + std::to_string(mResolution),
                         kSyncedRulerSource, __LINE__);
}

std::unique_ptr<TimeRuler> SyncedTimeRuler::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    if (FindAttribute("ruler_height", element, style) == nullptr)
        throw CException("Time Ruler - undefined ruler height", kSyncedRulerSource, __LINE__);
    const int rulerHeight = Evaluated("ruler_height", element, style, shared);
    if (FindAttribute("length", element, style) == nullptr)
        throw CException("Synced Time Ruler - undefined length", kSyncedRulerSource, __LINE__);
    const int length = Evaluated("length", element, style, shared);
    // "param" is looked up on the element alone, with no style passed, so a shared style cannot
    // bind a ruler to a parameter.
    const bool bound = FindAttribute("param", element, nullptr) != nullptr ||
                       XMLUtils::FindFirstChild(element, "multiple_params").mCurrent != nullptr;
    const float zoom = static_cast<float>(
        XMLUtils::EvaluateAttribute("default_zoom", element, style, shared.mDoubleConstants).value_or(1.0));
    const bool hasResolution = FindAttribute("resolution", element, style) != nullptr;
    // Without parameters nothing else could supply the grid, so the attribute is required here. A
    // bound ruler may omit it: one driven by a single note-value parameter takes its grid from the
    // item, while one with several ids gets 0 here and is then rejected by CheckResolution.
    if (!hasResolution && !bound)
        throw CException("Synced Time Ruler - undefined resolution", kSyncedRulerSource, __LINE__);
    const int resolution = hasResolution ? Evaluated("resolution", element, style, shared) : 0;
    std::unique_ptr<SyncedTimeRuler> ruler;
    if (!bound)
    {
        ruler = std::make_unique<SyncedTimeRuler>(name, rulerHeight, zoom, resolution, length);
        ruler->CheckResolution();
    }
    else
    {
        // A list of ids selects the ruler that switches between free time and grid; an empty list
        // means a single id, whose item supplies the resolution.
        const DeclarativeUI::ParametersAttributes parameters =
            DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
        if (parameters.mParamIds.empty())
            ruler = std::make_unique<SyncedTimeRulerControlled>(name, rulerHeight, zoom, length,
                                                                shared.mParameterControllerGenerator,
                                                                parameters.mParamId);
        else
        {
            ruler = std::make_unique<SyncableTimeRuler>(name, rulerHeight, zoom, resolution, length,
                                                        shared.mParameterControllerGenerator, parameters.mParamIds);
            ruler->CheckResolution();
        }
    }
    ruler->ReadZoomResetOptions(element, style);
    // Read after construction because the constructors set mMaxZoom themselves. The text is parsed
    // as a plain decimal integer and is not evaluated against the constants table.
    if (const XmlAttribute* maxZoom = FindAttribute("max-synced-zoom", element, style))
        ruler->mMaxZoom = static_cast<int>(std::strtol(std::string(AttributeText(maxZoom)).c_str(), nullptr, 10));
    ruler->ReadTrackpadOptions(element, style);
    return ruler;
}

void SyncedTimeRuler::SetResolutionFromItem(int item)
{
    mResolution = SampleViews::ResolutionOfItem(item);
    mMaxZoom = 32;
    // Integer arithmetic that multiplies before it divides, so little is lost: resolution 12 and
    // length 40 give 480 / 32 = 15 ticks, whereas 12 / 32 first would give 0.
    mMaxTime = static_cast<float>(mResolution * mLength / 32);
    // Both tables are computed from mResolution and mMaxTime, so they are refreshed after those
    // are set.
    UpdateLabelVisibility();
    UpdateTickVisibility();
    repaint();
}

void SyncedTimeRuler::UpdateTickVisibility()
{
    mTickVisible = SampleViews::GridTickVisibility(TickCount(mMaxTime), mResolution, static_cast<float>(getWidth()));
}

void SyncedTimeRuler::ShortAndLongLabelWidths(float& shortWidth, float& longWidth) const
{
    const juce::Font font = Text().GetFont();
    // The two strings stand for the short and long label shapes; rounding up keeps a fraction of a
    // pixel from cutting the text.
    shortWidth = std::ceil(font.getStringWidthFloat("XX.X"));
    longWidth = std::ceil(font.getStringWidthFloat("X.X.X"));
}

void SyncedTimeRuler::UpdateLabelVisibility()
{
    float shortWidth = 0.0f;
    float longWidth = 0.0f;
    ShortAndLongLabelWidths(shortWidth, longWidth);
    mLabelVisible = SampleViews::GridLabelVisibility(TickCount(mMaxTime), mResolution, static_cast<float>(getWidth()),
                                                     shortWidth, longWidth, mMaxTime);
}

void SyncedTimeRuler::UpdateChildrenBounds()
{
    // The base class may reapply the zoom and so change the width again. The tables depend on
    // getWidth(), so they are computed after it returns.
    TimeRuler::UpdateChildrenBounds();
    UpdateLabelVisibility();
    UpdateTickVisibility();
}

void SyncedTimeRuler::DrawGrid(juce::Graphics& g)
{
    const int band = DrawBand(g);
    // The band is already painted, so a ruler without a usable grid still shows its background.
    // The negated comparison also rejects NaN, and this exit protects the division by mMaxTime and
    // the divisions by the resolution below.
    if (!(mMaxTime > 0.0f) || !SampleViews::IsSupportedResolution(mResolution))
        return;
    // Positions are single-precision products like the ruler's other values; the walk below only
    // uses the double quotient to find where to start and stop.
    const float pixelsPerTickF = static_cast<float>(getWidth()) / mMaxTime;
    const double pixelsPerTick = pixelsPerTickF;
    const int height = getHeight();
    float shortWidth = 0.0f;
    float longWidth = 0.0f;
    ShortAndLongLabelWidths(shortWidth, longWidth);
    const int labelWidth = static_cast<int>(std::max(shortWidth, longWidth));
    const int ticks = TickCount(mMaxTime);
    const juce::Rectangle<int> clip = g.getClipBounds();
    // Only the ticks inside the clip, at most one per pixel column, so that a huge maximum paints
    // at once. Past a column's first drawn tick the walk jumps to the next column; past one it
    // does not draw, to the next column or the next tick that is always drawn (a multiple of
    // `always`), whichever comes first.
    const auto walk = [&](double offset, double margin, int always, const auto& visit) {
        // `offset` shifts the drawing to the right of its tick, and `margin` is how far left of
        // the clip a drawing may start and still reach into it. With the clip at x 100, margin 1
        // and 10 pixels per tick, the walk starts at floor(99 / 10) = 9.
        int i = TickIndexAt(clip.getX() - offset - margin, pixelsPerTick);
        // The end is exclusive: one of the two extra ticks covers that, the other leaves room for
        // rounding differences between the float positions and the double quotient.
        const int end = std::min(ticks, TickIndexAt(clip.getRight() - offset, pixelsPerTick) + 2);
        long long lastColumn = LLONG_MIN;
        while (i < end)
        {
            const long long column = SaturateToInt32(std::trunc(static_cast<double>(
                static_cast<float>(offset) + static_cast<float>(i) * pixelsPerTickF)));
            // A column that already holds a drawn tick does not call `visit` again. The result of
            // `visit` tells whether it painted, and only then is the column taken.
            const bool drawn = column != lastColumn && visit(i, static_cast<int>(column));
            if (drawn)
                lastColumn = column;
            long long next = i + 1LL;
            if (pixelsPerTick < 1.0)
            {
                const long long nextColumn = TickIndexAt(static_cast<double>(column + 1) - offset, pixelsPerTick);
                const long long nextAlways = (i / always + 1LL) * always;
                // At 1/64 pixel per tick with `always` 16, an undrawn tick 3 is followed by tick
                // 16, since the next column begins only at 64; had it been drawn, the walk would
                // go straight to 64. The outer maximum guarantees progress if rounding returns the
                // same tick.
                next = std::max(next, drawn || column == lastColumn ? nextColumn : std::min(nextColumn, nextAlways));
            }
            // The step is computed in 64 bits, so neither i + 1 nor the next multiple can overflow
            // before the clamp.
            i = static_cast<int>(std::min<long long>(next, INT_MAX));
            if (i == INT_MAX)
                break;
        }
    };
    walk(0.0, 1.0, mResolution, [&](int i, int x) {
        const int level = SampleViews::TickLevel(i, mResolution);
        // Returning false leaves the column free, so a later tick of a visible level can still be
        // drawn there.
        if (!mTickVisible[static_cast<std::size_t>(level)])
            return false;
        g.setColour(mMarkerLineColour);
        g.fillRect(x, 0, 1, height);
        if (band < height)
        {
            g.setColour(mMarkerLineColour.withAlpha(SampleViews::GridLevelAlpha(level)));
            g.fillRect(x, band, 1, height - band);
        }
        return true;
    });
    g.setColour(mMarkerTextColour);
    // Labels start 10 scaled pixels right of their line. The margin is a full label width, so text
    // beginning left of the clip still gets its visible part repainted.
    walk(10.0 * GetScale(), labelWidth, mLabelVisible[0] ? mResolution : 4 * mResolution,
         [&](int i, int x) {
        const int level = SampleViews::TickLevel(i, mResolution);
        // When labels at every bar do not fit, each fourth bar keeps one: at resolution 16 these
        // are ticks 0, 64, 128 and so on.
        const bool everyFourthBar = !mLabelVisible[0] && i % (4 * mResolution) == 0;
        if (!mLabelVisible[static_cast<std::size_t>(level)] && !everyFourthBar)
            return false;
        g.drawText(SampleViews::SyncedTickLabel(i, mResolution), x, 0, labelWidth, band / 2,
                   juce::Justification::centredLeft, true);
        return true;
    });
}

void SyncedTimeRuler::DrawComponent(juce::Graphics& g)
{
    DrawGrid(g);
}

SyncedTimeRulerControlled::SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom,
                                                     int length, DeclarativeUI::IParameterControllerGenerator* generator,
                                                     std::int32_t paramId)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom, SampleViews::ResolutionOfItem(0), length),
      IViewControlled(generator, paramId, this)
{
    // Runs after both bases are built, so the controller can be asked for its item. Without
    // controllers the grid stays at item 0, the entry already given to the base.
    SetResolutionFromItem(HasControllers() ? GetParameterController(paramId).GetItemIndex() : 0);
}

void SyncedTimeRulerControlled::UpdateViewFromModel(std::int32_t paramId)
{
    // A negative index means the id is not one of this view's parameters, so the grid is left
    // alone.
    if (GetParamIdxFromId(paramId) < 0)
        return;
    SetResolutionFromItem(GetParameterController(paramId).GetItemIndex());
}

SyncableTimeRuler::SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution,
                                     int length, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::int32_t>& ids)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom, resolution, length), IViewControlled(generator, ids, this),
      mSyncParamIds(ids)
{
}

void SyncableTimeRuler::UpdateViewFromModel(std::int32_t paramId)
{
    // Only the first id switches the mode. The empty test comes first because front() on an empty
    // vector is undefined.
    if (mSyncParamIds.empty() || paramId != mSyncParamIds.front())
        return;
    // Item 0 is free time and any other item is the grid. The visibility tables need no refresh
    // here, since they follow the bounds in both modes.
    mIsSynced = GetParameterController(paramId).GetItemIndex() != 0;
    repaint();
}

void SyncableTimeRuler::DrawComponent(juce::Graphics& g)
{
    if (mIsSynced)
        DrawGrid(g);
    else
        DrawTimeScale(g);
}

} // namespace Corvane::JuceCorvaneLib
