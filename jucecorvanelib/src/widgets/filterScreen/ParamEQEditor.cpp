/*
 * Shows a five-band equaliser as a curve with one draggable point per band, worked out from
 * normalised parameter values. ReadBands copies the parameters into arrays; PlacePoints,
 * ComputeSections and BuildCurve derive the points, filter sections and paths from those copies,
 * and DrawComponent paints the finished paths. A drag runs the other way: it writes parameters
 * inside a press scope, then calls UpdateViewFromModel to read them back. ComputeSections has to
 * run before BuildCurve, because the curve samples the sections.
 */
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQEditor.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Parameter list entries of each band; -1 where the band has no such value.
constexpr std::array<int, ParamEQ::kBands> kFrequencyEntry{0, 3, 7, 11, 15};
// The outer bands take three entries (frequency, gain, on) and the inner ones four, with Q before
// on: 3 + 3 * 4 + 3 = 18, so the bands fill entries 0 to 17 and the selection follows at 18. The
// tables must stay in step with one another when a band's layout changes.
constexpr std::array<int, ParamEQ::kBands> kGainEntry{1, 4, 8, 12, 16};
constexpr std::array<int, ParamEQ::kBands> kQEntry{-1, 5, 9, 13, -1};
constexpr std::array<int, ParamEQ::kBands> kOnEntry{2, 6, 10, 14, 17};
constexpr int kSelectionEntry = 18;
/// The gain value of 0 dB.
constexpr float kFlatGain = 0.5f;

int IntAttribute(std::string_view name, const XmlNode* element, const XmlNode* style, int fallback,
                 const ConstantsTable& constants)
{
    return XMLUtils::GetAttributeInt(name, element, style, fallback, constants, std::numeric_limits<int>::max());
}
} // namespace

ParamEQSettings ParamEQ::GetParamEQAttribute(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    ParamEQSettings settings;
    settings.mColour = GetOptionalColourAttribute("color", element, style, settings.mColour, shared);
    settings.mPointSize = IntAttribute("point-size", element, style, settings.mPointSize, constants);
    settings.mDbLines = IntAttribute("dB-lines", element, style, settings.mDbLines, constants);
    settings.mFreqLines = IntAttribute("freq-lines", element, style, settings.mFreqLines, constants);
    settings.mDrawGrid = GetOptionalBoolAttributeOrConstant("draw-grid", element, style, true, constants);
    settings.mDrawGlow = GetOptionalBoolAttributeOrConstant("draw-glow", element, style, false, constants);
    settings.mInvertedQ = GetOptionalBoolAttributeOrConstant("inverted-q", element, style, false, constants);
    // Constants are substituted before the test, so a name that resolves to nothing means no pin
    // image, while a name whose file cannot be found stops the creation with an exception.
    if (const XmlAttribute* pin = FindAttribute("pin-image", element, style))
    {
        settings.mPinImage = shared.SubstituteConstants(std::string_view(pin->value(), pin->value_size()));
        std::string found;
        if (!settings.mPinImage.empty() &&
            !CorvaneImageManager::GetInstance().FindImageFile(settings.mPinImage, found, false, false))
            throw CException("Can't find image " + settings.mPinImage + " for param-eq ",
                             "Corvane::JuceCorvaneLib::ParamEQ::GetParamEQAttribute", __LINE__);
    }
    return settings;
}

SmartComponent* ParamEQ::Create(const XmlNode* element, const std::string& title, SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const ParamEQSettings settings = GetParamEQAttribute(element, shared);
    auto eq = std::make_unique<ParamEQ>(title, settings, shared.mParameterControllerGenerator, parameters.mParamIds);
    eq->SetIViewControlledAttributes(element, title, shared, parameters, eq.get(), false);
    // Until this point the unique_ptr frees the editor if reading the attributes throws; from here
    // the caller owns it.
    return eq.release();
}

ParamEQ::ParamEQ(const std::string& name, const ParamEQSettings& settings, IParameterControllerGenerator* generator,
                 std::vector<std::int32_t> ids)
    : SmartComponent(name), IViewControlled(generator, std::vector<std::int32_t>{}, this), mIds(std::move(ids)),
      mColour(settings.mColour), mPointSize(settings.mPointSize), mDbLines(settings.mDbLines),
      mFreqLines(settings.mFreqLines), mDrawGrid(settings.mDrawGrid), mDrawGlow(settings.mDrawGlow),
      mInvertedQ(settings.mInvertedQ), mPinImage(settings.mPinImage)
{
    // DrawFrequencyGrid divides by mFreqLines, so zero must not get past the constructor. mDbLines
    // needs no such check because DrawLevelGrid returns early below 1.
    if (mFreqLines < 1)
        throw std::runtime_error("mNumGridLines must be greater than 0. jucecorvanelib/src/widgets/ParamEQEditor");
    // A short list counts its missing entries as absent.
    if (mIds.size() < static_cast<std::size_t>(kBandEntries))
        mIds.resize(static_cast<std::size_t>(kBandEntries), -1);
    // The same id may stand in several entries, and -1 marks an absent one. Controllers are set up
    // once per distinct real id, and this has to precede the GetParameterController calls below.
    std::vector<std::int32_t> present;
    for (const std::int32_t id : mIds)
        if (id != -1 && std::find(present.begin(), present.end(), id) == present.end())
            present.push_back(id);
    if (!present.empty())
        InitParameterControllers(present);
    for (int band = 0; band < kBands; ++band)
    {
        const std::int32_t id = FrequencyId(band);
        if (id == -1)
            continue;
        const MappingTools::PotardMapper& mapping = GetParameterController(id).GetMapping();
        // A mapping other than 0..1 gives the band its own frequency limits, which BandFrequency
        // and XToBandValue then use to narrow the common table.
        if (mapping.GetMin() != 0.0f || mapping.GetMax() != 1.0f)
            mRanges[static_cast<std::size_t>(band)] = {mapping.GetMin(), mapping.GetMax()};
    }
    ReadBands();
    for (int band = 0; band < kBands; ++band)
    {
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(band), this, band, juce::Point<int>());
        point->setSize(mPointSize, mPointSize);
        PointStyle style = point->GetStyle();
        style.mMainColour = mColour;
        point->ApplyStyle(style);
        point->SetPosition(100.0f, 100.0f);
        addAndMakeVisible(*point);
        mPoints[static_cast<std::size_t>(band)] = std::move(point);
    }
    mSelectionId = EntryId(kSelectionEntry);
    if (!mPinImage.empty())
        SetImagePath("pin-image", mPinImage, false);
    // An alpha of 51 out of 255 draws the grid at one fifth opacity, whatever alpha the main
    // colour has.
    mGridColour = mColour.withAlpha(static_cast<std::uint8_t>(51));
    // The order counts: the bands were read above, the points exist now, and BuildCurve needs the
    // sections computed just before it.
    PlacePoints();
    ComputeSections();
    BuildCurve();
    repaint();
}

ParamEQ::~ParamEQ()
{
    // The points belong to mPoints, and adding them as children did not pass on ownership. They
    // are detached while they still exist, before the members are destroyed.
    for (auto& point : mPoints)
        if (point != nullptr)
            removeChildComponent(point.get());
}

// ---- the parameter list ---------------------------------------------------------------------

std::int32_t ParamEQ::EntryId(int entry) const noexcept
{
    // An entry of -1, as for the Q of the outer bands, yields id -1, which ReadBands and Write
    // both skip. Callers therefore need no separate test for absent parameters.
    return entry >= 0 && static_cast<std::size_t>(entry) < mIds.size() ? mIds[static_cast<std::size_t>(entry)] : -1;
}
std::int32_t ParamEQ::FrequencyId(int band) const noexcept { return EntryId(kFrequencyEntry[static_cast<std::size_t>(band)]); }
std::int32_t ParamEQ::GainId(int band) const noexcept { return EntryId(kGainEntry[static_cast<std::size_t>(band)]); }
std::int32_t ParamEQ::QId(int band) const noexcept { return EntryId(kQEntry[static_cast<std::size_t>(band)]); }
std::int32_t ParamEQ::OnId(int band) const noexcept { return EntryId(kOnEntry[static_cast<std::size_t>(band)]); }

void ParamEQ::ReadBands()
{
    const auto read = [this](std::int32_t id, float& value) {
        // An absent parameter leaves the stored value of the band as it was.
        if (id != -1)
            value = GetParameterController(id).GetNormalizedValue();
    };
    for (int band = 0; band < kBands; ++band)
    {
        const auto b = static_cast<std::size_t>(band);
        read(FrequencyId(band), mFrequency[b]);
        read(GainId(band), mGain[b]);
        read(QId(band), mQ[b]);
        // Starting from 0 makes a band without an on parameter count as off. The ceil turns any
        // value above 0 up to 1 into 1, so 0.2 is on and only 0 is off.
        float on = 0.0f;
        read(OnId(band), on);
        mOn[b] = static_cast<int>(std::ceil(on));
    }
}

void ParamEQ::Write(std::int32_t paramId, float value)
{
    if (paramId != -1)
        GetPressEditScope().SetParamValue(paramId, value, true);
}

// ---- the display model ----------------------------------------------------------------------

double ParamEQ::FrequencyToX(double frequency) const noexcept
{
    // Equal frequency ratios take equal widths: the lowest frequency lands on kLeft, and one that
    // is the square root of kRatio times higher lands halfway along. The floor keeps the result on
    // whole pixels, so XToFrequency reverses it only to within a pixel.
    return std::floor(kLeft + UsableWidth() * std::log(frequency / kLowestFrequency) / std::log(static_cast<double>(kRatio)));
}

double ParamEQ::XToFrequency(double x) const noexcept
{
    const int width = UsableWidth();
    // Before layout, or in a very narrow component, there is no width to divide by.
    if (width <= 0)
        return kLowestFrequency;
    return kLowestFrequency * std::pow(10.0, std::log10(static_cast<double>(kRatio)) * (x - kLeft) / width);
}

double ParamEQ::LevelToY(double level) const noexcept
{
    // A level of -kLevelRange sits at the bottom of the plot, and each step up by kLevelRange
    // climbs half the usable height.
    const double y = (getHeight() - kBottom) - (kLevelRange + level) * UsableHeight() / (2.0 * kLevelRange);
    // Nested max and min still give kTop when the usable height is negative; std::clamp would be
    // undefined with its limits the wrong way round.
    return std::max(static_cast<double>(kTop), std::min(y, static_cast<double>(kTop + UsableHeight())));
}

double ParamEQ::BandFrequency(int band, double value) const noexcept
{
    const double f = MapThroughTable(kParamEQFrequencyTable, value);
    const auto& range = mRanges[static_cast<std::size_t>(band)];
    // The table frequency is rescaled linearly in Hz from 20..20000 to the band's limits. With
    // limits of 100 and 1000, a table value of 10010 is halfway and gives 550. A range that is
    // negative or empty leaves the table value as it is.
    if (range[0] >= 0.0f && range[0] < range[1])
        return range[0] + (range[1] - range[0]) * std::clamp((f - 20.0) / 19980.0, 0.0, 1.0);
    return f;
}

// Reverses BandFrequency for a pixel position: the band's limits are undone first, then the table
// is searched for the normalised value. Both methods must change together, or a dragged point
// would jump away from the mouse.
double ParamEQ::XToBandValue(int band, double x) const noexcept
{
    double f = XToFrequency(x);
    const auto& range = mRanges[static_cast<std::size_t>(band)];
    if (range[0] >= 0.0f && range[0] < range[1])
        f = 20.0 + 19980.0 * std::clamp((f - range[0]) / (range[1] - range[0]), 0.0, 1.0);
    const auto& table = kParamEQFrequencyTable;
    // The negated comparison also sends NaN to 0, which a plain less-than would let through.
    if (!(f >= table.front()))
        return 0.0;
    if (f >= table.back())
        return 1.0;
    for (std::size_t i = 0; i + 1 < table.size(); ++i)
        if (f < table[i + 1])
            return (static_cast<double>(i) + (f - table[i]) / (table[i + 1] - table[i])) / 10.0;
    return 1.0;
}

double ParamEQ::QOfValue(double value) const noexcept
{
    // With inverted Q the table is read from its other end, so a value of 0.2 looks up 0.8. The
    // stored parameter value itself is not flipped.
    return MapThroughTable(kParamEQQTable, mInvertedQ ? 1.0 - value : value);
}

void ParamEQ::ComputeSections()
{
    // The display's peak width: Q scaled by the axis span against three decades.
    const double spread = std::pow(2.0, 1.0 - std::log10(static_cast<double>(kRatio)) / 3.0);
    for (int band = 0; band < kBands; ++band)
    {
        const auto b = static_cast<std::size_t>(band);
        const ParamEQBandKind kind = band == 0              ? ParamEQBandKind::kLowShelf
                                     : band == kBands - 1 ? ParamEQBandKind::kHighShelf
                                                          : ParamEQBandKind::kPeak;
        // A kRatio of 1000 makes spread 1, so a Q of 2 gives a width of 0.5; a kRatio of 100
        // raises spread to about 1.26 and narrows the peak to about 0.4. Shelves have no Q and
        // pass 0.
        const double width = IsPeak(band) ? 1.0 / (QOfValue(mQ[b]) * spread) : 0.0;
        mSections[b] = DesignParamEQSection(kind, BandFrequency(band, mFrequency[b]),
                                            MapThroughTable(kParamEQGainTable, mGain[b]), width);
    }
}

double ParamEQ::LevelAt(double frequency) const noexcept
{
    const double w = frequency * kParamEQOmegaScale;
    // Amplitudes multiply where decibels would add, so one logarithm at the end is enough. With no
    // band switched on the product stays 1, which is 0 dB.
    double total = 1.0;
    for (std::size_t b = 0; b < static_cast<std::size_t>(kBands); ++b)
        if (mOn[b] > 0)
            total *= mSections[b].Magnitude(w);
    return -platform::audiomath::AmplitudeToDb(total);
}

void ParamEQ::BuildCurve()
{
    mCurvePath.clear();
    mFillPath.clear();
    const int usableHeight = UsableHeight();
    mCurvePath.startNewSubPath(static_cast<float>(kLeft), static_cast<float>(LevelToY(LevelAt(kLowestFrequency))));
    mFillPath.startNewSubPath(0.0f, static_cast<float>(usableHeight / 2));
    // The curve counts as flat when each active band has exactly the 0 dB gain value. The loop
    // below then evaluates the level for the first column only and reuses it, sparing a full set
    // of filter evaluations.
    bool flat = true;
    for (std::size_t b = 0; b < static_cast<std::size_t>(kBands); ++b)
        if (mOn[b] > 0 && mGain[b] != kFlatGain)
            flat = false;
    std::vector<double> ys;
    // FrequencyToX returns whole pixels, so a right edge of 400 gives 399.5 and the last column is
    // 399. DrawLevelGrid ends its lines at the same pixel.
    const double end = FrequencyToX(kHighestFrequency) - 0.5;
    double flatY = 0.0;
    for (int x = kLeft + 1; x < end; ++x)
    {
        if (!flat || ys.empty())
            flatY = LevelToY(LevelAt(XToFrequency(x)));
        ys.push_back(flatY);
    }
    const int columns = static_cast<int>(ys.size());
    // Without columns there is nothing to average, and front() and back() below must not be called
    // on an empty vector.
    if (columns == 0)
    {
        mFillPath.closeSubPath();
        return;
    }
    std::vector<double> smoothed(ys.size());
    for (int c = 0; c < columns; ++c)
    {
        // A moving average over up to five columns that shrinks evenly at both ends: the first
        // column uses only itself, the second three values, the third five. The window stays
        // centred, so the curve is not shifted sideways. Results go to a second vector so that
        // each average reads unsmoothed values.
        const int half = std::min({2, c, columns - 1 - c});
        double sum = 0.0;
        for (int k = c - half; k <= c + half; ++k)
            sum += ys[static_cast<std::size_t>(k)];
        smoothed[static_cast<std::size_t>(c)] = sum / (2 * half + 1);
    }
    mFillPath.lineTo(0.0f, static_cast<float>(smoothed.front()));
    for (int c = 0; c < columns; ++c)
    {
        const auto x = static_cast<float>(kLeft + 1 + c);
        const auto y = static_cast<float>(smoothed[static_cast<std::size_t>(c)]);
        mCurvePath.lineTo(x, y);
        mFillPath.lineTo(x, y);
    }
    const auto width = static_cast<float>(getWidth());
    // The fill runs on to the full component width at the last level, whereas the stroked curve
    // stops at the last plot column.
    mFillPath.lineTo(width, static_cast<float>(smoothed.back()));
    mFillPath.lineTo(width, static_cast<float>(usableHeight / 2));
    mFillPath.closeSubPath();
}

void ParamEQ::PlacePoints()
{
    for (int band = 0; band < kBands; ++band)
    {
        DraggablePoint* point = mPoints[static_cast<std::size_t>(band)].get();
        if (point == nullptr)
            continue;
        const auto b = static_cast<std::size_t>(band);
        const double x = FrequencyToX(BandFrequency(band, mFrequency[b]));
        // Gain 1 lies at kTop and gain 0 a full usable height below it: with 200 usable pixels, a
        // gain of 0.75 is 50 pixels down. PointDragged applies the reverse formula, so the two
        // must agree.
        const int y = kTop - static_cast<int>(std::trunc((mGain[b] - 1.0) * UsableHeight()));
        point->setCentrePosition(static_cast<int>(x), y);
        point->setVisible(mOn[b] > 0);
    }
}

float ParamEQ::HeightRatio() const noexcept
{
    // Line widths and dashes scale with this ratio; a reference height that is not positive counts
    // as no scaling.
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

// ---- model and layout -----------------------------------------------------------------------

void ParamEQ::UpdateViewFromModel(std::int32_t paramId)
{
    // Callers pass -1 to ask for a full refresh, and mSelectionId is itself -1 when there is no
    // selection parameter. Without the first test such a refresh would be taken for a selection
    // change and the curve would not be rebuilt.
    if (paramId != -1 && paramId == mSelectionId)
    {
        // The model's own change: its quantised value is written back outside any gesture.
        const int index = GetParameterController(paramId).GetItemIndex();
        if (ShowSelection(index))
            SetParamValue(mSelectionId, SelectionValue(index), false);
        return;
    }
    ReadBands();
    PlacePoints();
    ComputeSections();
    BuildCurve();
    repaint();
}

// Moves the highlight only and writes no parameter, because its two callers write in different
// ways: SelectBand within the press scope, UpdateViewFromModel outside it. False means that there
// is no selection parameter or that the index names no band, and the caller then writes nothing.
bool ParamEQ::ShowSelection(int index)
{
    if (mSelectionId == -1 || index < 0 || index >= kBands)
        return false;
    if (index != mSelectedBand)
        mPoints[static_cast<std::size_t>(mSelectedBand)]->SetSelectionHighlight(false);
    mPoints[static_cast<std::size_t>(index)]->SetSelectionHighlight(true);
    mSelectedBand = index;
    return true;
}

void ParamEQ::SelectBand(int index)
{
    if (ShowSelection(index))
        GetPressEditScope().SetParamValue(mSelectionId, SelectionValue(index), false);
}

void ParamEQ::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Resizing keeps a point's top left corner, which moves its centre, so the full refresh at the
    // end must follow to centre the points again. It also rebuilds the curve for the new bounds.
    const int size = static_cast<int>(static_cast<float>(mPointSize) * GetScale());
    for (auto& point : mPoints)
        if (point != nullptr)
            point->setSize(size, size);
    UpdateViewFromModel(-1);
}

void ParamEQ::UpdateAfterChildrenLoading()
{
    // The height at this moment becomes the unit for HeightRatio, so later resizing scales the
    // strokes relative to it.
    mReferenceHeight = getHeight();
    if (!mPinImage.empty())
        (void)GetImage("pin-image");
}

// ---- the points -----------------------------------------------------------------------------

void ParamEQ::PointPressed(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent&)
{
    // The press must be open before SelectBand, which writes the selection through the same scope.
    // PointReleased closes it.
    GetPressEditScope().BeginPress();
    SelectBand(index);
    // Drag distances are measured from the start of the gesture, so the Q of that moment has to be
    // kept as the base for the whole drag.
    if (index >= 0 && index < kBands && IsPeak(index))
        mQAtPress = mQ[static_cast<std::size_t>(index)];
}

void ParamEQ::PointReleased(DraggablePoint*, int, juce::Point<int>, const juce::MouseEvent&)
{
    GetPressEditScope().EndPress();
}

void ParamEQ::PointDragged(DraggablePoint*, int index, juce::Point<int> centre, const juce::MouseEvent& event)
{
    if (index < 0 || index >= kBands)
        return;
    const int usableHeight = UsableHeight();
    if (usableHeight <= 0)
        return;
    if (!event.mods.isRightButtonDown())
    {
        const auto frequency = static_cast<float>(std::clamp(XToBandValue(index, centre.x), 0.0, 1.0));
        // The vertical position maps to gain with the top as 1: 50 pixels below kTop with 200
        // usable pixels gives 0.75. Positions outside the plot stop at 0 or 1.
        const float gain = std::clamp(1.0f - static_cast<float>(centre.y - kTop) / static_cast<float>(usableHeight), 0.0f, 1.0f);
        Write(FrequencyId(index), frequency);
        Write(GainId(index), gain);
    }
    else if (IsPeak(index))
    {
        const float delta = std::clamp(static_cast<float>(event.getDistanceFromDragStartY()) / static_cast<float>(usableHeight),
                                       -1.0f, 1.0f);
        // Dragging up gives a negative delta and raises the value: from 0.4, moving up 50 of 200
        // pixels gives 0.65. Adding to the current value instead would count the distance again on
        // each mouse move.
        Write(QId(index), std::clamp(mQAtPress - delta, 0.0f, 1.0f));
    }
    // The values are read back from the controllers, so the point settles where the parameters put
    // it and not where the mouse is. A right drag on a shelf writes nothing and returns the point
    // to its place.
    UpdateViewFromModel(-1);
}

void ParamEQ::PointDoubleClicked(DraggablePoint*, int index, const juce::MouseEvent& event)
{
    if (index < 0 || index >= kBands || event.mods.isRightButtonDown())
        return;
    // Only the gain is reset; frequency, Q and the on state stay as they are.
    Write(GainId(index), kFlatGain);
    UpdateViewFromModel(-1);
}

// ---- drawing --------------------------------------------------------------------------------

void ParamEQ::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    if (mDrawGrid)
    {
        DrawFrequencyGrid(g);
        DrawLevelGrid(g);
    }
    const float ratio = HeightRatio();
    if (mDrawGlow)
        ALookAndFeel::GetInstance().StrokePathWithGlow(g, mCurvePath, 3.0f * ratio, 30.0f * ratio, mColour);
    else
    {
        g.setColour(mColour);
        g.strokePath(mCurvePath, juce::PathStrokeType(3.0f * ratio, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
    }
    // The fill takes a fifth of the main colour's own alpha, so an opaque 255 becomes 51 and a
    // translucent colour gets a fainter fill. It is painted after the stroke and covers part of
    // it.
    const auto alpha = static_cast<std::uint8_t>(std::min(255L, std::lround(mColour.getAlpha() * 0.2)));
    g.setColour(mColour.withAlpha(alpha));
    g.fillPath(mFillPath);
}

void ParamEQ::DrawFrequencyGrid(juce::Graphics& g)
{
    const float ratio = HeightRatio();
    const float dashes[] = {5.0f * ratio, 2.0f * ratio};
    const int height = getHeight();
    const juce::Font font = GetCurrentDrawable().Text().GetFont();
    const int fontHeight = static_cast<int>(font.getHeight());
    g.setFont(font);
    for (int i = 0; i <= mFreqLines; ++i)
    {
        // Equal steps in the exponent give evenly spaced lines on the logarithmic axis: with a
        // kRatio of 1000 and three steps, each line is ten times the frequency of the one before.
        // The two outermost positions get a label but no line.
        const double f = kLowestFrequency * std::pow(static_cast<double>(kRatio), static_cast<double>(i) / mFreqLines);
        const auto x = static_cast<int>(FrequencyToX(f));
        g.setColour(mGridColour);
        if (i > 0 && i < mFreqLines)
            g.drawDashedLine(juce::Line<float>(static_cast<float>(x), kTop, static_cast<float>(x),
                                               static_cast<float>(height - kBottom)),
                             dashes, 2, ratio);
        const int top = height - fontHeight;
        if (i == 0)
            g.drawText(FormatParamEQAxisValue(f) + "Hz", x - 30, top, 60, fontHeight, juce::Justification::centred, false);
        else if (i < mFreqLines)
            g.drawText(FormatParamEQAxisValue(f), x - 3 - 30, top, 60, fontHeight, juce::Justification::centred, false);
        else
            g.drawText(FormatParamEQAxisValue(kHighestFrequency), x - 12 - 30, top, 60 + kRight, fontHeight,
                       juce::Justification::centred, false);
    }
}

void ParamEQ::DrawLevelGrid(juce::Graphics& g)
{
    // Zero or a negative count switches the level grid off and keeps the division by mDbLines
    // below valid.
    if (mDbLines < 1)
        return;
    const float ratio = HeightRatio();
    const float dashes[] = {5.0f * ratio, 2.0f * ratio};
    const auto right = static_cast<float>(std::trunc(FrequencyToX(kHighestFrequency) - 0.5));
    g.setFont(juce::Font(8.0f, juce::Font::plain));
    // A count of 2 visits five levels: both ends, both halves and 0. The ends are only labelled,
    // the zero line is solid and the lines between are dashed.
    for (int i = -mDbLines; i <= mDbLines; ++i)
    {
        const double level = static_cast<double>(kLevelRange) * i / mDbLines;
        const auto y = static_cast<float>(
            std::floor((getHeight() - kBottom) - (level + kLevelRange) * UsableHeight() / (2.0 * kLevelRange)));
        if (i > -mDbLines && i < mDbLines)
        {
            g.setColour(mGridColour);
            if (i == 0)
                g.drawLine(kLeft, y, right, y, 1.0f);
            else
                g.drawDashedLine(juce::Line<float>(kLeft, y, right, y), dashes, 2, ratio);
        }
        // The label box spans the left margin less 4 pixels: with no margin it shows nothing.
        if (kLeft - 4 > 0)
        {
            g.setColour(mColour);
            g.drawText(FormatParamEQAxisValue(level) + " db", 0, static_cast<int>(y) - 4, kLeft - 4, 8,
                       juce::Justification::centred, false);
        }
    }
}

} // namespace Corvane::JuceCorvaneLib
