/*
 * Turns the fourteen normalised parameter values into a drawn filter response, and mouse gestures
 * on the band handles back into parameter edits. Create parses the attributes and builds the
 * widget; later refreshes go through UpdateViewFromModel, where ReadBand caches the values and
 * designs the sections, BuildResponsePaths samples them into pixel paths and a repaint lets
 * DrawComponent paint those. The mouse handlers pick a band with HitTestBand, write through the
 * press edit scope and refresh by the same route. BandFrequency with FrequencyToX and XToBandValue
 * map in opposite directions, so a change to one needs the matching change in the other.
 */
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedParamEQ.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQSections.h"

#include "basictools/common/CException.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{

/// Normalised frequency to Hz, 11 points over 10 steps.
constexpr std::array<double, 11> kFreqTable{20.0,     130.105,  319.81,   661.677,   1204.197, 2018.0,
                                            3242.058, 5129.896, 8095.801, 12761.026, 20000.0};
constexpr int kFreqEntries = static_cast<int>(kFreqTable.size());
/// Grid lines beyond this many per axis are not drawn (the counts come from the GUI file).
constexpr int kMaxGridLines = 1000;

/// The largest table index whose entry is at most `limit`; -1 when none.
int LastEntryAtMost(double limit) noexcept
{
    int index = -1;
    for (int i = 0; i < kFreqEntries; ++i)
        if (kFreqTable[static_cast<std::size_t>(i)] <= limit)
            index = i;
    return index;
}

// Clamping the index lets callers ask for the entry after the last one, or for `lo + 1` when every
// entry lies below the lower limit, without a check of their own.
double Entry(int index) noexcept
{
    return kFreqTable[static_cast<std::size_t>(std::clamp(index, 0, kFreqEntries - 1))];
}

// The default applies only when the attribute is absent: a value without a leading number gives 0
// through atoi. The text is copied by its length first, because atoi needs a terminated string.
int IntAttribute(const char* name, const XmlNode* element, const XmlNode* style, int defaultValue)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? defaultValue
                                : std::atoi(std::string(attribute->value(), attribute->value_size()).c_str());
}

} // namespace

// ---- attributes and creation ----------------------------------------------------------------

ParamEQAttributes DeprecatedParamEQ::GetParamEQAttribute(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    ParamEQAttributes attributes;
    if (const XmlAttribute* colour = FindAttribute("color", element, style))
        attributes.mColour = GetColourFromAttribute(colour, shared);
    attributes.mPointSize = IntAttribute("point-size", element, style, 10);
    // The two limits must come together or not at all, since a lone one would be paired silently
    // with the default of the other.
    const bool hasMin = FindAttribute("min-freq", element, style) != nullptr;
    const bool hasMax = FindAttribute("max-freq", element, style) != nullptr;
    if (hasMin != hasMax)
        THROW_CEXCEPTION("One of the attributes (freq-min or freq-max) is not defined");
    attributes.mMinFreq = IntAttribute("min-freq", element, style, 12);
    attributes.mMaxFreq = IntAttribute("max-freq", element, style, 20000);
    attributes.mDBLines = IntAttribute("dB-lines", element, style, 2);
    attributes.mFreqLines = IntAttribute("freq-lines", element, style, 11);
    // The attributes are numbered from 1 ("min1", "max1") and the arrays from 0. The default of -1
    // means no limit, because BandFrequency and XToBandValue use only a minimum of 0 or more that
    // lies below the maximum.
    for (int band = 0; band < 4; ++band)
    {
        const std::string suffix = std::to_string(band + 1);
        attributes.mBandMin[static_cast<std::size_t>(band)] = IntAttribute(("min" + suffix).c_str(), element, style, -1);
        attributes.mBandMax[static_cast<std::size_t>(band)] = IntAttribute(("max" + suffix).c_str(), element, style, -1);
    }
    // An absent attribute means the grid is drawn; once it is present, only the value 1 keeps it.
    // The glow below is the reverse and stays off unless it is set to 1.
    attributes.mDrawGrid = FindAttribute("draw-grid", element, style) == nullptr ||
                           IntAttribute("draw-grid", element, style, 0) == 1;
    attributes.mDrawGlow = IntAttribute("draw-glow", element, style, 0) == 1;
    if (const XmlAttribute* pin = FindAttribute("pin-image", element, style))
    {
        attributes.mPinImage = shared.SubstituteConstants(std::string_view(pin->value(), pin->value_size()));
        // Checked while the attributes are read, so a wrong path stops the creation with the path
        // in the message. `found` is only there to receive the result of the search.
        std::string found;
        if (!attributes.mPinImage.empty() &&
            !CorvaneImageManager::GetInstance().FindImageFile(attributes.mPinImage, found, false, false))
            THROW_CEXCEPTION("Can't find image " + attributes.mPinImage + " for param-eq ");
    }
    return attributes;
}

SmartComponent* DeprecatedParamEQ::Create(const XmlNode* element, const std::string& title, SShared& shared)
{
    const ParametersAttributes parameters = GetParametersAttributes(element, title, shared, "param");
    const ParamEQAttributes attributes = GetParamEQAttribute(element, shared);
    // The unique_ptr frees the widget if SetIViewControlledAttributes throws; release() then hands
    // the ownership to the caller as a raw pointer.
    auto eq = std::make_unique<DeprecatedParamEQ>(title, attributes, shared.mParameterControllerGenerator,
                                                  parameters.mParamIds);
    eq->SetIViewControlledAttributes(element, title, shared, parameters, eq.get(), false);
    return eq.release();
}

DeprecatedParamEQ::DeprecatedParamEQ(const std::string& name, const ParamEQAttributes& attributes,
                                     IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, std::vector<std::int32_t>{}, this)
{
    // Checked before anything else, because ReadValue indexes mParamIds with fixed positions up to
    // 13 and does no range check.
    if (ids.size() != static_cast<std::size_t>(kParamCount))
        THROW_CEXCEPTION("Param EQ " + name + " - Wrong number of parameters (" + std::to_string(ids.size()) +
                         " instead of 14)");
    InitParameterControllers(ids);
    mParamIds = ids;
    mColour = attributes.mColour;
    mGridColour = mColour.withAlpha(static_cast<juce::uint8>(128));
    mPointSize = attributes.mPointSize;
    mDBLines = attributes.mDBLines;
    mFreqLines = attributes.mFreqLines;
    mMinFreq = attributes.mMinFreq;
    mMaxFreq = attributes.mMaxFreq;
    mDrawGrid = attributes.mDrawGrid;
    mDrawGlow = attributes.mDrawGlow;
    mBandMin = attributes.mBandMin;
    mBandMax = attributes.mBandMax;
    // The grid needs room for its labels: 35 pixels on the left for the dB values and 14 below for
    // the frequencies. Without a grid the small default margins from the class stay, so the curve
    // fills nearly the whole component.
    if (mDrawGrid)
    {
        mLeftMargin = 35;
        mBottomMargin = 14;
        mRightMargin = mPointSize;
        mTopMargin = mPointSize / 2;
    }
    if (!attributes.mPinImage.empty())
        mHasPinImage = SetImagePath("pin-image", attributes.mPinImage, false);
    // Must come after mParamIds, the frequency limits and the band limits are set, since ReadBand
    // reads through the ids and designs the filters from those limits. While the component has no
    // size, BuildResponsePaths leaves both paths empty.
    for (int band = 1; band <= 4; ++band)
        ReadBand(band);
    BuildResponsePaths();
    repaint();
}

DeprecatedParamEQ::~DeprecatedParamEQ() = default;

// ---- maps and axis --------------------------------------------------------------------------

double DeprecatedParamEQ::GainValueToFactor(double value) noexcept
{
    return MapThroughTable(kParamEQGainTable, value);
}

double DeprecatedParamEQ::QValueToQ(double value) noexcept
{
    return MapThroughTable(kParamEQQTable, value);
}

double DeprecatedParamEQ::ValueToFrequency(double value) const noexcept
{
    const int lo = LastEntryAtMost(mMinFreq);
    const int hi = LastEntryAtMost(mMaxFreq);
    if (value >= 1.0)
        return mMaxFreq;
    // Written as a negated comparison so that NaN also ends here, before floor and the cast to
    // int. The second test covers limits that leave no table step between them.
    if (!(value >= 0.0) || hi - lo - 1 <= 0)
        return Entry(lo + 1);
    const double p = value * (hi - lo - 1);
    const int index = lo + 1 + static_cast<int>(std::floor(p));
    const double t = p - std::floor(p);
    return Entry(index) + t * (Entry(index + 1) - Entry(index));
}

double DeprecatedParamEQ::BandFrequency(int band, double value) const noexcept
{
    const auto b = static_cast<std::size_t>(band - 1);
    const double f = ValueToFrequency(value);
    if (mBandMin[b] >= 0 && mBandMin[b] < mBandMax[b])
    {
        // The frequency is used as a linear position between 20 and 20000 Hz and moved to the
        // band's own range. For a band limited to 100..500, 10010 Hz gives t = 0.5 and so 300 Hz.
        const double t = std::clamp((f - 20.0) / (20000.0 - 20.0), 0.0, 1.0);
        return (1.0 - t) * mBandMin[b] + t * mBandMax[b];
    }
    return f;
}

double DeprecatedParamEQ::FrequencyToX(double frequency) const noexcept
{
    const int ratio = FreqRatio();
    if (ratio <= 1)
        return mLeftMargin;
    // The logarithm of the integer ratio scales the axis, and BuildResponsePaths and XToBandValue
    // use the same ratio, so curve, handles and mouse agree. The result is floored to a whole
    // pixel column.
    return std::floor(mLeftMargin + Span() * std::log(frequency / mMinFreq) / std::log(static_cast<double>(ratio)));
}

// Undoes FrequencyToX, then the band limits, then the table, in that order. Where the axis is
// empty it returns 0 instead of dividing by zero.
double DeprecatedParamEQ::XToBandValue(double x, int band) const noexcept
{
    const int span = Span();
    const int ratio = FreqRatio();
    if (span <= 0 || ratio <= 1)
        return 0.0;
    double f = mMinFreq * std::pow(10.0, std::log10(static_cast<double>(ratio)) * (std::trunc(x) - mLeftMargin) / span);
    const auto b = static_cast<std::size_t>(band - 1);
    if (band >= 1 && band <= 4 && mBandMin[b] >= 0 && mBandMin[b] < mBandMax[b])
    {
        const double t = std::clamp((f - mBandMin[b]) / static_cast<double>(mBandMax[b] - mBandMin[b]), 0.0, 1.0);
        f = (1.0 - t) * 20.0 + t * 20000.0;
    }
    const int lo = LastEntryAtMost(mMinFreq);
    const int hi = LastEntryAtMost(mMaxFreq);
    if (f < Entry(lo + 1))
        return 0.0;
    if (f >= Entry(hi) || hi - lo - 1 <= 0)
        return 1.0;
    // Finds the table step that holds f and adds the steps before it. With the limits 12 and
    // 20000, 2018 Hz is found at h = 5 with fraction 0, so the value is 5 / 10 = 0.5, which
    // ValueToFrequency maps back to 2018.
    for (int h = lo + 1; h < hi; ++h)
        if (f < Entry(h + 1))
            return ((f - Entry(h)) / (Entry(h + 1) - Entry(h)) + (h - lo - 1)) / (hi - lo - 1);
    return 1.0;
}

bool DeprecatedParamEQ::IsMouseOff() const
{
    return !isEnabled() && !IsReactingWhenDisabled();
}

bool DeprecatedParamEQ::IsPlotEmpty() const noexcept
{
    // Each of the three is a divisor, directly or through its logarithm. The ratio is an integer
    // division, so the upper limit must be at least twice the lower: 12000 and 20000 give 1 and
    // count as empty.
    return Span() <= 0 || GetPlotHeight() <= 0 || FreqRatio() <= 1;
}

double DeprecatedParamEQ::ReferenceScale() const noexcept
{
    // Pixel sizes such as the line width and the pin follow the current height relative to the one
    // recorded after loading: 300 pixels against 200 gives 1.5. Before that record exists the
    // scale is 1.
    return mReferenceHeight > 0 ? static_cast<double>(getHeight()) / mReferenceHeight : 1.0;
}

std::string DeprecatedParamEQ::FormatAxisValue(double value)
{
    return FormatParamEQAxisValue(value);
}

// ---- bands and coefficients -----------------------------------------------------------------

float DeprecatedParamEQ::ReadValue(int index)
{
    // `index` is the position in the fourteen-id list, not a parameter id.
    return GetParameterController(mParamIds[static_cast<std::size_t>(index)]).GetNormalizedValue();
}

void DeprecatedParamEQ::ReadBand(int band)
{
    // The list holds frequency, gain, on for band 1; frequency, gain, Q, on for bands 2 and 3; and
    // frequency, gain, on for band 4. GestureIndices and SetBandFromMouse rely on the same layout,
    // so a change of order must be made in all three.
    static constexpr std::array<int, 4> kFreqIndex{0, 3, 7, 11};
    static constexpr std::array<int, 4> kOnIndex{2, 6, 10, 13};
    if (band < 1 || band > 4)
        return;
    const auto b = static_cast<std::size_t>(band - 1);
    mBandFreq[b] = ReadValue(kFreqIndex[b]);
    mBandGain[b] = ReadValue(kFreqIndex[b] + 1);
    if (band == 2 || band == 3)
        mBandQ[b - 1] = ReadValue(kFreqIndex[b] + 2);
    // Rounding up makes any value above 0 count as on, so 0.2 switches the band on just as 1.0
    // does.
    for (std::size_t i = 0; i < 4; ++i)
        mBandOn[i] = std::ceil(ReadValue(kOnIndex[i])) != 0.0f ? 1 : 0;
    // Redesigns all four bands on each call. In a loop over the bands the early calls still work
    // with old values for the later ones; the last call leaves the complete set.
    ComputeCoefficients();
}

void DeprecatedParamEQ::ComputeCoefficients()
{
    const double ratio = FreqRatio();
    // The share of three decades that the axis spans: a ratio of 1000 gives 1, and the default
    // ratio of 1666 about 1.07. It is 0 when there is no valid ratio, which keeps log10 away from
    // zero.
    const double r = ratio > 0 ? std::log10(ratio) / std::log10(1000.0) : 0.0;
    for (std::size_t b = 0; b < 4; ++b)
    {
        const double f = BandFrequency(static_cast<int>(b) + 1, mBandFreq[b]);
        const ParamEQBandKind kind = b == 0 ? ParamEQBandKind::kLowShelf
                                     : b == 3 ? ParamEQBandKind::kHighShelf
                                              : ParamEQBandKind::kPeak;
        // Only the two peaks have a Q, stored at b - 1 because band 2 is the first of them. At r =
        // 1 the power is 1 and the width is simply 1 / Q; a shorter axis raises the divisor and
        // narrows the peak.
        const double width = kind == ParamEQBandKind::kPeak ? 1.0 / (QValueToQ(mBandQ[b - 1]) * std::pow(2.0, 1.0 - r)) : 0.0;
        const ParamEQSection section = DesignParamEQSection(kind, f, GainValueToFactor(mBandGain[b]), width);
        mCoefficients[0][b] = section.b0;
        mCoefficients[1][b] = section.b1;
        mCoefficients[2][b] = section.b2;
        mCoefficients[3][b] = section.a1;
        mCoefficients[4][b] = section.a2;
    }
}

double DeprecatedParamEQ::GainAt(double frequency) const noexcept
{
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / kSampleRate;
    double product = 1.0;
    // Bands that are off are skipped here, although their coefficients are kept up to date. With
    // none on, the product stays 1 and the result is 0 dB.
    for (std::size_t b = 0; b < 4; ++b)
        if (mBandOn[b] != 0)
            product *= ParamEQSection{mCoefficients[0][b], mCoefficients[1][b], mCoefficients[2][b],
                                      mCoefficients[3][b], mCoefficients[4][b]}
                           .Magnitude(w);
    // The sections describe the reciprocal of each band, so the sign is turned round: a product of
    // 0.1 is -20 dB and is shown as +20.
    return -platform::audiomath::AmplitudeToDb(product);
}

double DeprecatedParamEQ::DbToY(double dB) const noexcept
{
    const int plotHeight = GetPlotHeight();
    // The plot covers -mDBRange to +mDBRange from bottom to top. With a range of 40, a top margin
    // of 5 and a plot height of 200, 0 dB falls at 105 and +20 dB at 55, while +60 dB is held at
    // the top edge, 5.
    const double y = (getHeight() - mBottomMargin) - (mDBRange + dB) * plotHeight / (2.0 * mDBRange);
    return std::clamp(y, static_cast<double>(mTopMargin), static_cast<double>(mTopMargin + plotHeight));
}

void DeprecatedParamEQ::BuildResponsePaths()
{
    mCurvePath.clear();
    mFillPath.clear();
    if (IsPlotEmpty())
        return;
    const int plotHeight = GetPlotHeight();
    const double left = mLeftMargin;
    const double span = Span();
    const double decades = std::log10(static_cast<double>(FreqRatio()));
    mCurvePath.startNewSubPath(static_cast<float>(left), static_cast<float>(DbToY(GainAt(mMinFreq))));
    mFillPath.startNewSubPath(0.0f, static_cast<float>(plotHeight / 2));

    // The curve counts as flat when band 1 sits exactly at the middle gain 0.5 and each other band
    // is off or has the same gain. GainAt then runs for the first column only, its height is
    // reused for the rest and the smoothing is skipped.
    bool flat = mBandGain[0] == 0.5f;
    for (std::size_t b = 1; b < 4 && flat; ++b)
        flat = mBandOn[b] == 0 || mBandGain[b] == mBandGain[0];
    std::vector<int> columns;
    std::vector<double> heights;
    // The half pixel stops the loop one column before the upper limit: when that lies at x = 335,
    // the last column is 334.
    const double end = FrequencyToX(mMaxFreq) - 0.5;
    double flatHeight = 0.0;
    for (int i = mLeftMargin + 1; i < end; ++i)
    {
        double y = 0.0;
        if (flat && !columns.empty())
            y = flatHeight;
        else
        {
            const double f = mMinFreq * std::pow(10.0, (i - left) * decades / span);
            y = DbToY(GainAt(f));
            flatHeight = y;
        }
        columns.push_back(i);
        heights.push_back(y);
    }
    if (heights.empty())
        return;
    // Replaces each height by the mean of up to five neighbours. The window shrinks evenly at both
    // ends (1 column, then 3, then 5), so it stays centred and never leaves the array. The copy is
    // needed because the means must be taken from heights not yet smoothed.
    if (!flat)
    {
        const std::vector<double> raw = heights;
        const auto n = static_cast<int>(raw.size());
        for (int i = 0; i < n; ++i)
        {
            const int a = std::min({2, i, n - 1 - i});
            double sum = 0.0;
            for (int j = i - a; j <= i + a; ++j)
                sum += raw[static_cast<std::size_t>(j)];
            heights[static_cast<std::size_t>(i)] = sum / (2 * a + 1);
        }
    }
    // The fill reaches beyond the curve to both edges of the component, holding the first and last
    // heights there, and returns along half the plot height to close the area.
    mFillPath.lineTo(0.0f, static_cast<float>(heights.front()));
    for (std::size_t i = 0; i < heights.size(); ++i)
    {
        const juce::Point<float> p(static_cast<float>(columns[i]), static_cast<float>(heights[i]));
        mFillPath.lineTo(p);
        mCurvePath.lineTo(p);
    }
    mFillPath.lineTo(static_cast<float>(getWidth()), static_cast<float>(heights.back()));
    mFillPath.lineTo(static_cast<float>(getWidth()), static_cast<float>(plotHeight / 2));
    mFillPath.closeSubPath();
}

// ---- view -----------------------------------------------------------------------------------

void DeprecatedParamEQ::UpdateAfterChildrenLoading()
{
    // The height at this moment becomes scale 1 for ReferenceScale. A pin height of 0 makes
    // HitTestBand use the point size instead.
    mReferenceHeight = getHeight();
    int w = 0;
    int h = 0;
    mPinImageHeight = mHasPinImage && GetImageSize("pin-image", w, h) ? h : 0;
}

void DeprecatedParamEQ::UpdateChildrenBounds()
{
    // The paths hold pixel positions, so new bounds make them stale and they must be built again.
    UpdateViewFromModel(-1);
}

// The id is ignored: each change rereads all bands. The values must be read before the paths are
// built, as the paths use the cached coefficients.
void DeprecatedParamEQ::UpdateViewFromModel(std::int32_t)
{
    for (int band = 1; band <= 4; ++band)
        ReadBand(band);
    BuildResponsePaths();
    repaint();
}

juce::Point<float> DeprecatedParamEQ::HandleCentre(int band) const noexcept
{
    const auto b = static_cast<std::size_t>(band - 1);
    // The vertical position comes straight from the normalised gain, not from DbToY, so a handle
    // need not lie on the curve. Gain 1 is at the top margin and 0 at the bottom of the plot;
    // mouseDown and mouseDrag use the inverse of this line.
    return {static_cast<float>(FrequencyToX(BandFrequency(band, mBandFreq[b]))),
            static_cast<float>(mTopMargin + (1.0 - mBandGain[b]) * GetPlotHeight())};
}

void DeprecatedParamEQ::DrawFrequencyGrid(juce::Graphics& g)
{
    // The count is also the divisor for the step below, so zero has to be turned away here.
    if (mFreqLines <= 0 || mFreqLines > kMaxGridLines)
        return;
    g.setFont(juce::Font(8.0f, juce::Font::plain));
    const int h = getHeight();
    const int c = (mLeftMargin - 2) / 2;
    const double decades = std::log10(static_cast<double>(FreqRatio()));
    // The steps are equal on the logarithmic axis. The first and last positions get a label but no
    // line, since the frame is there. The last label shows mMaxFreq itself, because the integer
    // ratio falls a little short: 12 * 1666 is 19992, not 20000.
    for (int i = 0; i <= mFreqLines; ++i)
    {
        const double f = mMinFreq * std::pow(10.0, decades * i / mFreqLines);
        const int x = static_cast<int>(FrequencyToX(f));
        g.setColour(mColour);
        if (i == 0)
            g.drawText(FormatAxisValue(f) + "Hz", x - c, h - 8, mLeftMargin - 2, 8, juce::Justification::centred,
                       false);
        else if (i < mFreqLines)
        {
            g.setColour(mGridColour);
            g.drawLine(static_cast<float>(x), static_cast<float>(mTopMargin), static_cast<float>(x),
                       static_cast<float>(h - mBottomMargin));
            g.setColour(mColour);
            g.drawText(FormatAxisValue(f), x - 3 - c, h - 8, mLeftMargin - 2, 8, juce::Justification::centred, false);
        }
        else
            g.drawText(FormatAxisValue(mMaxFreq), x - c - 12, h - 8, mRightMargin + mLeftMargin - 2, 8,
                       juce::Justification::centred, false);
    }
}

void DeprecatedParamEQ::DrawGainGrid(juce::Graphics& g)
{
    if (mDBLines <= 0 || mDBLines > kMaxGridLines)
        return;
    g.setFont(juce::Font(8.0f, juce::Font::plain));
    const int plotHeight = GetPlotHeight();
    const float right = std::trunc(static_cast<float>(FrequencyToX(mMaxFreq)) - 0.5f);
    // Runs over both signs with 0 dB in the middle: two lines per side give -40, -20, 0, 20 and
    // 40. The outermost values get only a label, and the 0 dB line is drawn in the full colour.
    for (int i = -mDBLines; i <= mDBLines; ++i)
    {
        const float value = static_cast<float>(mDBRange) / static_cast<float>(mDBLines) * static_cast<float>(i);
        const float y = std::floor(static_cast<float>(getHeight() - mBottomMargin) -
                                   (value + static_cast<float>(mDBRange)) * static_cast<float>(plotHeight) /
                                       static_cast<float>(2 * mDBRange));
        if (i > -mDBLines && i < mDBLines)
        {
            g.setColour(i == 0 ? mColour : mGridColour);
            g.drawLine(static_cast<float>(mLeftMargin), y, right, y);
        }
        g.setColour(mColour);
        g.drawText(FormatAxisValue(value) + " db", 0, static_cast<int>(y) - 4, mLeftMargin - 4, 8,
                   juce::Justification::centred, false);
    }
}

void DeprecatedParamEQ::DrawComponent(juce::Graphics& g)
{
    // No room for a plot: the axis maths would divide by zero.
    if (IsPlotEmpty())
        return;
    const int w = getWidth();
    const int h = getHeight();
    const int plotHeight = GetPlotHeight();
    // Painting goes from back to front: grid, curve, fill, then the handles, which must stay
    // visible on top.
    if (mDrawGrid)
    {
        DrawFrequencyGrid(g);
        DrawGainGrid(g);
        g.setColour(mColour);
        g.drawRoundedRectangle(static_cast<float>(mLeftMargin), static_cast<float>(mTopMargin),
                               static_cast<float>(FrequencyToX(mMaxFreq) - mLeftMargin - 1.5),
                               static_cast<float>(plotHeight - 1), 4.0f, 2.0f);
    }
    const auto scale = static_cast<float>(ReferenceScale());
    if (mDrawGlow)
        ALookAndFeel::GetInstance().DrawGlowingPath(g, mCurvePath, 3.0f * scale, 30.0f * scale, mColour);
    else
    {
        g.setColour(mColour);
        g.strokePath(mCurvePath, juce::PathStrokeType(3.0f * scale));
    }

    const juce::Colour fg = Foreground().GetColour();
    const juce::Colour half = fg.withAlpha(static_cast<juce::uint8>(fg.getAlpha() / 2));
    // Vertical gradient: half the foreground's alpha at a quarter and at three quarters of the
    // height, fully transparent in the middle, so the fill grows stronger as the curve moves away
    // from the centre.
    juce::ColourGradient gradient(half, 0.0f, 0.25f * static_cast<float>(h), half, 0.0f, 0.75f * static_cast<float>(h),
                                  false);
    gradient.addColour(0.5, fg.withAlpha(static_cast<juce::uint8>(0)));
    g.setGradientFill(gradient);
    g.fillPath(mFillPath);

    const juce::Image pin = mHasPinImage ? GetImage("pin-image") : juce::Image();
    for (int band = 1; band <= 4; ++band)
    {
        if (mBandOn[static_cast<std::size_t>(band - 1)] == 0)
            continue;
        const juce::Point<float> centre = HandleCentre(band);
        // A valid pin replaces both the dot and the band number. It is drawn as a square with the
        // scaled image height as its side, the same size HitTestBand derives its radius from.
        if (pin.isValid())
        {
            const auto size = static_cast<float>(mPinImageHeight * ReferenceScale());
            g.drawImage(pin, juce::Rectangle<float>(size, size).withCentre(centre));
            continue;
        }
        const auto d = static_cast<float>(mPointSize);
        g.setColour(mColour);
        g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(centre));
        g.setFont(juce::Font(8.0f, juce::Font::plain));
        g.drawText(std::to_string(band), juce::Rectangle<float>(centre.x - d / 2.0f, centre.y + d / 2.0f + 2.0f, d, 10.0f),
                   juce::Justification::centred, false);
    }
    juce::ignoreUnused(w);
}

// ---- mouse ----------------------------------------------------------------------------------

std::vector<int> DeprecatedParamEQ::GestureIndices(int band)
{
    // Lists the frequency, the gain and, for the middle bands, the Q. The on switches (2, 6, 10,
    // 13) are left out because no mouse gesture changes them.
    switch (band)
    {
        case 1: return {0, 1};
        case 2: return {3, 4, 5};
        case 3: return {7, 8, 9};
        case 4: return {11, 12};
        default: return {};
    }
}

void DeprecatedParamEQ::HitTestBand(float x, float y)
{
    // Finds the nearest handle by squared distance, which saves the square root. Bands that are
    // off cannot be picked, and of two handles at the same distance the lower band wins.
    int winner = -1;
    double best = 100000.0;
    for (int band = 1; band <= 4; ++band)
    {
        if (mBandOn[static_cast<std::size_t>(band - 1)] == 0)
            continue;
        const juce::Point<float> centre = HandleCentre(band);
        const double dx = x - centre.x;
        const double dy = y - centre.y;
        const double d = dx * dx + dy * dy;
        if (d < best)
        {
            best = d;
            winner = band;
        }
    }
    // Compared with a squared distance, so a point size of 10 gives a limit of 30 and a reach of
    // about 5.5 pixels. With a pin the limit is the squared radius: 20 pixels high at scale 1
    // gives 100, a reach of 10 pixels.
    double limit = 3.0 * mPointSize;
    if (mPinImageHeight > 0 && mHasPinImage)
    {
        const double radius = mPinImageHeight * 0.5 * ReferenceScale();
        limit = std::trunc(radius * radius);
    }
    mSelectedBand = -1;
    if (winner < 0 || best > limit)
        return;
    mSelectedBand = winner;
    // The pressed handle touches every parameter of its band, written or not.
    GetPressEditScope().BeginPress();
    for (const int index : GestureIndices(winner))
        GetPressEditScope().Edit(mParamIds[static_cast<std::size_t>(index)], [] {});
    // Kept for the whole press, since a right-button drag sets the Q relative to this value and
    // not to the one last written.
    if (winner == 2 || winner == 3)
        mQAtPress = mBandQ[static_cast<std::size_t>(winner - 2)];
}

void DeprecatedParamEQ::EndGestures()
{
    GetPressEditScope().EndPress();
    // With no band selected, further mouseDrag calls go straight to the base class.
    mSelectedBand = -1;
}

// `yValue` has two meanings: the absolute gain position (0..1) for the left button, and the offset
// since the press (-1..1) for the right one. The right button writes nothing for bands 1 and 4,
// which have no Q.
void DeprecatedParamEQ::SetBandFromMouse(int band, double xValue, double yValue, bool rightButton)
{
    static constexpr std::array<int, 4> kFreqIndex{0, 3, 7, 11};
    if (band < 1 || band > 4)
        return;
    const int first = kFreqIndex[static_cast<std::size_t>(band - 1)];
    PressEditScope& edits = GetPressEditScope();
    if (!rightButton)
    {
        edits.SetParamValue(mParamIds[static_cast<std::size_t>(first)], static_cast<float>(xValue), true);
        edits.SetParamValue(mParamIds[static_cast<std::size_t>(first + 1)], static_cast<float>(yValue), true);
        return;
    }
    // The offset is subtracted because y grows downwards, so dragging up raises the value. From
    // 0.4, moving up 50 pixels on a 200 pixel plot gives -0.25 and so 0.65.
    if (band == 2 || band == 3)
        edits.SetParamValue(mParamIds[static_cast<std::size_t>(first + 2)],
                            static_cast<float>(std::clamp(mQAtPress - yValue, 0.0, 1.0)), true);
}

void DeprecatedParamEQ::mouseDown(const juce::MouseEvent& event)
{
    if (IsMouseOff())
        return;
    if (!IsPlotEmpty())
    {
        // Has to run first, because XToBandValue needs the selected band to undo that band's
        // limits.
        HitTestBand(event.position.x, event.position.y);
        if (mSelectedBand > 0)
        {
            const bool right = event.mods.isRightButtonDown();
            const double xValue = std::clamp(XToBandValue(event.position.x, mSelectedBand), 0.0, 1.0);
            // A right press has not moved yet, so its offset is 0 and the Q is written back
            // unchanged. A left press moves the handle to the pointer at once.
            const double yValue =
                right ? 0.0 : std::clamp(1.0 - (event.position.y - mTopMargin) / GetPlotHeight(), 0.0, 1.0);
            SetBandFromMouse(mSelectedBand, xValue, yValue, right);
            // Rereads the values just written, so the handle and the curve follow within the same
            // event.
            UpdateViewFromModel(-1);
        }
    }
    SmartComponent::mouseDown(event);
}

void DeprecatedParamEQ::mouseDrag(const juce::MouseEvent& event)
{
    if (IsMouseOff())
        return;
    if (mSelectedBand > 0 && !IsPlotEmpty())
    {
        const bool right = event.mods.isRightButtonDown();
        // The clamps matter during a drag, as the pointer may leave the plot or the component
        // while the button is held.
        const double xValue = std::clamp(XToBandValue(event.position.x, mSelectedBand), 0.0, 1.0);
        const double yValue =
            right ? std::clamp(std::round(static_cast<double>(event.position.y - event.mouseDownPosition.y)) / GetPlotHeight(), -1.0, 1.0)
                  : std::clamp(1.0 - (event.position.y - mTopMargin) / GetPlotHeight(), 0.0, 1.0);
        SetBandFromMouse(mSelectedBand, xValue, yValue, right);
        UpdateViewFromModel(-1);
    }
    SmartComponent::mouseDrag(event);
}

void DeprecatedParamEQ::mouseUp(const juce::MouseEvent& event)
{
    if (IsMouseOff())
        return;
    EndGestures();
    SmartComponent::mouseUp(event);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
