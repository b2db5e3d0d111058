/*
 * Puts filter curves and draggable handles on top of a spectrum display, and registers the
 * creators of the analyser widgets. EQSpectrum::Create picks the kind: feedback curves are copied
 * from parameter data in UpdateViewFromModel, force-eq and force-filter curves are computed per
 * pixel column by RecomputeCurveIfDirty once mCurveDirty is set, and simple-hp-lp draws a band
 * between two cut-offs. Mouse handlers write parameters, and handle positions are read back from
 * the parameter controllers, so the model stays the single source of both. RenderOpenGL and
 * PaintPicture draw the same state, kept with y pointing up from the bottom edge, and
 * timerCallback advances the colour fades.
 */
#include "jucecorvanelib/src/widgets/analysers/EqualiserAnalyser.h"

#include "basictools/common/CException.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/actions/Easing.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLGeometry.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/analysers/CustomShapedComponent.h"
#include "platform/audiomath/Decibels.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Passed as the upper bound of float attributes, so that in effect they have no maximum.
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr const char* kStreamName = "Spectrum Stream";
constexpr const char* kEditedBandName = "Edited_Band";
/// A curve value never leaves this range (a high-pass at 0 Hz would be minus infinity).
constexpr float kCurveLimitDb = 300.0f;
/// The most spectrum streams, and the most feedback curves, a widget takes.
constexpr std::uint64_t kMaxCurveCount = 4096;

[[noreturn]] void Fail(const std::string& text, int line)
{
    throw CException(text, "jucecorvanelib/src/widgets/EQSpectrum", line);
}

/// "a,b" as two 1-based numbers; none unless both are integers.
std::optional<std::pair<int, int>> ParsePair(const std::string& text)
{
    int a = 0;
    int b = 0;
    char tail = 0;
    // The trailing %c catches leftover text: "1,2" converts two fields and passes, "1,2x" converts
    // three and "1" converts one, so both are refused. Signs and ranges are not checked here; the
    // callers reject numbers below 1.
    if (std::sscanf(text.c_str(), " %d , %d %c", &a, &b, &tail) != 2)
        return std::nullopt;
    return std::make_pair(a, b);
}

// Evaluates the squared magnitude m/d of a second-order section at w = (f/f0)^2 and converts it to
// decibels. mFrequency and mQ are divisors, so they must not be zero.
float SectionDb(const FilterSection& section, float frequency)
{
    const float ratio = frequency / section.mFrequency;
    const float w = ratio * ratio;
    const float inverseQSquared = 1.0f / (section.mQ * section.mQ);
    const float a = platform::audiomath::DbToBellAmplitude(section.mGain);
    float m = 1.0f;
    float d = 1.0f;
    switch (section.mType)
    {
    // For w near 0 the quotient is a^4, the full gain, and for large w it tends to 1, which is 0
    // dB. At w = 1 it is a^2, half the gain in decibels.
    case 6: // low shelf
        m = a * a * ((a - w) * (a - w) + a * inverseQSquared * w);
        d = (1.0f - a * w) * (1.0f - a * w) + a * inverseQSquared * w;
        break;
    // Mirror image of the low shelf: numerator and denominator swap their w terms, so the quotient
    // is 1 at w = 0 and tends to a^4 for large w.
    case 5: // high shelf
        m = a * a * ((1.0f - a * w) * (1.0f - a * w) + a * inverseQSquared * w);
        d = (a - w) * (a - w) + a * inverseQSquared * w;
        break;
    // Type 4, as made by ForceEqSections, ends up here. At w = 1 the quotient is a^4 whatever the
    // Q, and far from the centre it tends to 1.
    default: // peak
        m = a * a * inverseQSquared * w + (1.0f - w) * (1.0f - w);
        d = inverseQSquared * w / (a * a) + (1.0f - w) * (1.0f - w);
        break;
    }
    return platform::audiomath::PowerToDb(m / d);
}

float LimitDb(float value)
{
    // NaN has to be tested first, because comparisons with it are false and std::clamp would hand
    // it back unchanged. It is drawn as the lowest value.
    return std::isnan(value) ? -kCurveLimitDb : std::clamp(value, -kCurveLimitDb, kCurveLimitDb);
}

/// The same hue and saturation at half brightness.
juce::Colour Dimmed(juce::Colour colour)
{
    return juce::Colour(colour.getHue(), colour.getSaturation(), colour.getBrightness() * 0.5f, colour.getFloatAlpha());
}

// The unnamed flag is left as the builder set it; of the creators here, CreateCustomShaped is the
// one that changes it.
SmartComponent* CreateSpectrum(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Spectrum::Create(element, title, builder.GetShared());
}
SmartComponent* CreateEQSpectrum(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title,
                                 bool&)
{
    return EQSpectrum::Create(element, title, builder.GetShared());
}
SmartComponent* CreateCustomShaped(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title,
                                   bool& children)
{
    // Its "point" children are its outline, not components.
    children = false;
    return CustomShapedComponent::Create(element, title, builder.GetShared());
}
} // namespace

void AddAnalysersWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"spectrum", &CreateSpectrum},
                               {"eq_spectrum", &CreateEQSpectrum},
                               {"custom-shaped-component", &CreateCustomShaped}});
}

// ---- ColourFade ---------------------------------------------------------------------------

void ColourFade::FadeTo(juce::Colour colour) noexcept
{
    // A fade interrupted halfway starts again from the colour on screen, so there is no jump.
    // After a finished fade mStart already holds the colour it ended on.
    if (mStep != -1)
        mStart = mCurrent;
    // Asking for the colour that is already the target does not start the step count again, so
    // repeated calls cannot hold a fade back.
    if (colour != mTarget)
    {
        mTarget = colour;
        mStep = 0;
    }
}

juce::Colour ColourFade::Step() noexcept
{
    if (mStep == -1)
        return mCurrent;
    // Step 0 is drawn too, so mSteps = 4 takes five calls with progress 0, 0.25, 0.5, 0.75 and 1.
    // The maximum keeps zero steps from dividing by zero.
    const float progress = static_cast<float>(mStep) / static_cast<float>(std::max(1, mSteps));
    // The clamp keeps an easing curve that leaves 0..1 from asking for a colour beyond either end.
    mCurrent = mStart.interpolatedWith(mTarget, std::clamp(ApplyEasing(progress, mEasing), 0.0f, 1.0f));
    ++mStep;
    if (mStep > mSteps)
    {
        // The reached target becomes the start of the next fade, and -1 marks the fade as idle.
        mStart = mTarget;
        mStep = -1;
    }
    return mCurrent;
}

// ---- construction ---------------------------------------------------------------------------

const std::vector<std::string>& EQSpectrum::RoleNames(int kind)
{
    // The position in these lists is the role number that mNamedIds, Plain and Normalised use.
    // Force-eq has three roles per band, so band b owns 3b, 3b + 1 and 3b + 2; force-filter has
    // two per filter. Reordering the names would make the handles edit other parameters.
    static const std::vector<std::string> kNone;
    static const std::vector<std::string> kEq = {"Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve",
                                                 "Bell Frequency",       "Bell Gain",       "Bell Q",
                                                 "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
    static const std::vector<std::string> kFilter = {"Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency",
                                                     "High Pass Resonance"};
    static const std::vector<std::string> kHpLp = {"High Pass Frequency", "Low Pass Frequency"};
    switch (kind)
    {
    case kForceEq:
        return kEq;
    case kForceFilter:
        return kFilter;
    case kSimpleHpLp:
        return kHpLp;
    default:
        return kNone;
    }
}

EQSpectrum::EQSpectrum(const std::string& name, IParameterControllerGenerator* generator,
                       std::vector<std::int32_t> streamIds, std::vector<std::int32_t> feedbackIds,
                       std::int32_t resolutionId)
    : Spectrum(name, generator, std::move(streamIds), 4.0f), mKind(kFeedback), mFeedbackIds(std::move(feedbackIds)),
      mResolutionId(resolutionId)
{
    // The resolution parameter needs a controller as well, since UpdateChildrenBounds writes the
    // width to it.
    std::vector<std::int32_t> ids = mFeedbackIds;
    ids.push_back(mResolutionId);
    InitParameterControllers(ids);
    // One curve per feedback parameter, but at least one, because the drawing code uses mCurves[0]
    // without a check.
    mCurves.resize(std::max<std::size_t>(1, mFeedbackIds.size()));
    RegisterEqSlots();
}

// Used for the kinds with named parameters. These have a single curve and no feedback parameter,
// which the -1 in mFeedbackIds stands for. namedIds must follow the order of RoleNames(kind).
EQSpectrum::EQSpectrum(const std::string& name, IParameterControllerGenerator* generator,
                       std::vector<std::int32_t> streamIds, int kind, std::vector<std::int32_t> namedIds)
    : Spectrum(name, generator, std::move(streamIds), 4.0f), mKind(kind), mFeedbackIds{-1}, mNamedIds(std::move(namedIds))
{
    InitParameterControllers(mNamedIds);
    mCurves.resize(1);
    if (mKind == kSimpleHpLp)
        SetTooltipPopup(true);
    RegisterEqSlots();
}

// Both constructors call this, so the slots are the same for all kinds. The lambdas hold a plain
// `this` and may run only while the widget exists.
void EQSpectrum::RegisterEqSlots()
{
    RegisterSlot<void(int, int)>("DisplayFilter", [this](int index, int show) { DisplayFilter(index, show); });
    RegisterSlot<void(int)>("SetFilterMindB", [this](int value) { SetFilterMinDb(value); });
    RegisterSlot<void(int)>("SetFilterMaxdB", [this](int value) { SetFilterMaxDb(value); });
    RegisterSlot<void(const std::string&, int)>("FillBetweenFilters",
                                                [this](const std::string& pair, int on) { FillBetweenFilters(pair, on); });
    RegisterSlot<void(const std::string&)>("SetFillBetweenFiltersColor",
                                           [this](const std::string& colour) { SetFillBetweenFiltersColour(colour); });
    RegisterSlot<void(const std::string&, int)>(
        "SetFilterColor", [this](const std::string& colour, int index) { SetFilterColour(colour, index); });
    RegisterSlot<void(const std::string&)>("SetControlPointsColor",
                                           [this](const std::string& colour) { SetControlPointsColour(colour); });
    RegisterSlot<void(const std::string&)>("SetFilterControlSelectedPointBorderColor",
                                           [this](const std::string& colour) { SetSelectedPointBorderColour(colour); });
}

// The feedback kind takes its parameters by position: streams, then feedbacks, and the resolution
// last. The other kinds go by name, in any order. An unknown filter-curve-type returns a null
// pointer, whereas missing or misnamed parameters throw.
SmartComponent* EQSpectrum::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    if (FindAttribute("nb-spectrum-streams", element, style) == nullptr)
        Fail(MissingAttributeMessage("nb-spectrum-streams", name), __LINE__);
    const auto streams = static_cast<std::size_t>(
        XMLUtils::GetRequiredAttributeUInt64("nb-spectrum-streams", element, style, constants, kMaxCurveCount));
    const bool editedBand = GetOptionalBoolAttributeOrConstant("edited-band-param", element, style, false, constants);
    const std::string type = XMLUtils::GetRequiredAttribute(shared, "filter-curve-type", element, style, name);
    std::vector<std::int32_t> ids = parameters.mParamIds;
    // A single parameter can come in mParamId instead of the list; -1 there means none.
    if (ids.empty() && parameters.mParamId != -1)
        ids.push_back(parameters.mParamId);
    const std::size_t count = ids.size();
    const std::size_t e = editedBand ? 1 : 0;

    std::unique_ptr<EQSpectrum> widget;
    std::int32_t editedBandId = -1;
    if (type == "feedback")
    {
        if (FindAttribute("nb-filter-feedbacks", element, style) == nullptr)
            Fail(MissingAttributeMessage("nb-filter-feedbacks", name), __LINE__);
        const auto feedbacks = static_cast<std::size_t>(
            XMLUtils::GetRequiredAttributeUInt64("nb-filter-feedbacks", element, style, constants, kMaxCurveCount));
        // The extra one is the resolution. With 2 streams and 3 feedbacks, ids 0-1 are streams,
        // ids 2-4 are feedbacks and at least 6 are needed. Further ids before the last are
        // skipped.
        if (count < streams + feedbacks + 1)
            Fail(name + ": not enough stream/feedback parameters provided. nb-spectrum-streams = " +
                     std::to_string(streams) + " . nb-filter-feedbacks = " + std::to_string(feedbacks),
                 __LINE__);
        std::vector<std::int32_t> streamIds(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(streams));
        std::vector<std::int32_t> feedbackIds(ids.begin() + static_cast<std::ptrdiff_t>(streams),
                                              ids.begin() + static_cast<std::ptrdiff_t>(streams + feedbacks));
        widget = std::make_unique<EQSpectrum>(name, shared.mParameterControllerGenerator, std::move(streamIds),
                                              std::move(feedbackIds), ids.back());
        widget->ReadSpectrumAttributes(element, name, shared, count);
        // The unique_ptr destroys the widget if reading the attributes throws; after release the
        // caller holds the sole pointer.
        return widget.release();
    }

    int kind = -1;
    const char* shortage = nullptr;
    const char* unknown = nullptr;
    if (type == "force-eq")
    {
        kind = kForceEq;
        shortage = ": not enough spectrum stream + force EQ parameters provided.";
        unknown = ": unknown parameter for force-eq mode.";
    }
    else if (type == "force-filter")
    {
        kind = kForceFilter;
        shortage = ": not enough spectrum stream + force Filter parameters provided.";
        unknown = ": unknown parameter for force-filter mode.";
    }
    else if (type == "simple-hp-lp")
    {
        kind = kSimpleHpLp;
        shortage = ": not enough spectrum stream + Hp Lp parameters provided.";
        unknown = ": unknown parameter for simple-hp-lp mode.";
    }
    else
        return nullptr;

    const std::vector<std::string>& roles = RoleNames(kind);
    // Only force-eq and force-filter count the edited-band parameter in their minimum.
    const std::size_t needed = streams + roles.size() + (kind == kSimpleHpLp ? 0 : e);
    if (count < needed)
        Fail(name + shortage, __LINE__);
    // Names and ids are matched by index in the loop below, so both lists must have the same
    // length.
    if (parameters.mParamNames.size() != count)
        Fail(name + ": Each parameter must be named.", __LINE__);
    // -1 marks a place that no parameter has filled yet. If a name occurs twice, the later id
    // replaces the earlier one.
    std::vector<std::int32_t> named(roles.size(), -1);
    std::vector<std::int32_t> streamIds(streams, -1);
    const std::string streamPrefix = std::string(kStreamName).append(" ");
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::string& role = parameters.mParamNames[i];
        const auto found = std::find(roles.begin(), roles.end(), role);
        if (found != roles.end())
            named[static_cast<std::size_t>(found - roles.begin())] = ids[i];
        else if (role == kEditedBandName)
            editedBandId = ids[i];
        else if (role.rfind(streamPrefix, 0) == 0)
        {
            const std::string number = role.substr(streamPrefix.size());
            // Fewer than six digits keep std::stoi within range. Any other text gives k = 0 and is
            // refused just like a number above the stream count. "Spectrum Stream 2" fills index
            // 1.
            const bool digits =
                !number.empty() && number.size() < 6 && std::all_of(number.begin(), number.end(), [](char c) {
                    return c >= '0' && c <= '9';
                });
            const int k = digits ? std::stoi(number) : 0;
            if (k < 1 || static_cast<std::size_t>(k) > streams)
                Fail(name + unknown, __LINE__);
            streamIds[static_cast<std::size_t>(k - 1)] = ids[i];
        }
        else
            Fail(name + unknown, __LINE__);
    }
    // The count alone does not prove completeness, since a repeated name leaves another place
    // empty: two parameters called "Spectrum Stream 1" leave index 1 at -1.
    for (std::size_t r = 0; r < roles.size(); ++r)
        if (named[r] == -1)
            Fail(name + ": Missing required parameter " + roles[r] + ".", __LINE__);
    for (std::size_t k = 0; k < streams; ++k)
        if (streamIds[k] == -1)
            Fail(name + unknown, __LINE__);

    widget = std::make_unique<EQSpectrum>(name, shared.mParameterControllerGenerator, std::move(streamIds), kind,
                                          std::move(named));
    widget->ReadSpectrumAttributes(element, name, shared, streams);
    if (kind == kSimpleHpLp && shared.mParamTooltipManager != nullptr)
        DeclarativeUI::ParamTooltipManager::AddComponent(widget.get(), *widget, shared.mParamTooltipManager, parameters);
    // Both conditions matter: the simple-hp-lp minimum does not count this parameter, so it can be
    // absent although the flag is set, and it can be named although the flag is off.
    if (editedBand && editedBandId != -1)
        widget->SetEditedBand(editedBandId);
    return widget.release();
}

void EQSpectrum::SetEditedBand(std::int32_t id)
{
    mEditedBandId = id;
    // The band parameter is not among the ids given to the constructor, so its controller is set
    // up here, before UpdateViewFromModel or mouseDown uses the id.
    InitParameterControllers({id});
    mSelectedHandle = 0;
}

void EQSpectrum::ReadSpectrumAttributes(const XmlNode* element, const std::string& name, SShared& shared,
                                        std::size_t streamCount)
{
    Spectrum::ReadSpectrumAttributes(element, name, shared, streamCount);
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const auto readFloat = [&](const std::string& attribute, const XmlNode* from, float fallback) {
        return XMLUtils::GetFloatAttributeWithMax(attribute, element, from, fallback, constants, kLargestFloat);
    };
    // A single curve uses the plain attribute names, several use a 1-based suffix such as
    // "filter-color-2". The numbered thickness is read from the element alone, without the style.
    if (mCurves.size() == 1)
    {
        mCurves[0].mColour = ReadColour("filter-color", element, style, shared, juce::Colour(kCurveColourArgb));
        mCurves[0].mThickness = readFloat("filter-curve-thickness", style, 4.0f);
    }
    else
        for (std::size_t i = 0; i < mCurves.size(); ++i)
        {
            const std::string suffix = "-" + std::to_string(i + 1);
            mCurves[i].mColour = ReadColour("filter-color" + suffix, element, style, shared, juce::Colour(kCurveColourArgb));
            mCurves[i].mThickness = readFloat("filter-curve-thickness" + suffix, nullptr, 4.0f);
        }
    mRightClickControl = GetOptionalBoolAttributeOrConstant("enable-right-click-control", element, style, false, constants);
    mFilterMinDb = readFloat("filter-min-db", style, -30.0f);
    mFilterMaxDb = readFloat("filter-max-db", style, 20.0f);
    mLegendColour = ReadColour("filter-legend-color", element, style, shared, juce::Colour(kCurveColourArgb));
    mFillColour = ReadColour("fill-between-filters-color", element, style, shared, juce::Colour(kCurveColourArgb));
    mControlPointsColour = ReadColour("filter-control-points-color", element, style, shared, juce::Colour(0xFFFFFFFFu));
    mSelectedFillColour =
        ReadColour("filter-control-selected-point-fill-color", element, style, shared, juce::Colour(0xFF555555u));
    mSelectedBorderColour =
        ReadColour("filter-control-selected-point-border-color", element, style, shared, juce::Colour(0xFF555555u));
    const float fadeIn = readFloat("fill-between-filters-fadein", style, 0.0f);
    // The fade time is divided by the timer period, one step per tick: 500 with a 40 ms period
    // gives 12 steps. The default of 0 gives one.
    const int steps = std::max(static_cast<int>(fadeIn / static_cast<float>(mPullPeriodMs)), 1);
    // Resetting to the curve's own colour makes it appear at once, without fading in.
    for (Curve& curve : mCurves)
    {
        curve.mFade.mSteps = steps;
        curve.mFade.mEasing = 1;
        curve.mFade.Reset(curve.mColour);
    }
    mFillFade.mSteps = steps;
    mFillFade.mEasing = 1;
    mFillFade.Reset(mFillColour);
    // The pair is 1-based in the document and 0-based in mFillPairs, so "1,2" is stored as (0,1).
    // Malformed text is ignored, and an index beyond the last curve is left for IsFillDrawn to
    // skip.
    if (const XmlAttribute* fill = FindAttribute("fill-between-filters", element, nullptr))
        if (const auto pair = ParsePair(shared.ExpandConstants(AttributeText(fill))))
            if (pair->first >= 1 && pair->second >= 1)
                mFillPairs.emplace_back(static_cast<std::size_t>(pair->first - 1), static_cast<std::size_t>(pair->second - 1));
    // Any text other than "simple-circle" selects the double circle.
    mHandleStyle = shared.ExpandConstants(GetStringAttributeOrDefault("point-style", element, style, "double-circle")) ==
                           "simple-circle"
                       ? 1
                       : 0;
    mResetFrequency = GetOptionalBoolAttributeOrConstant("reset-frequency", element, style, true, constants);
}

// ---- responses ------------------------------------------------------------------------------

std::vector<FilterSection> EQSpectrum::ForceEqSections(const ForceEqValues& v)
{
    // A mapped value of 0 gives a Q of 0.1 and a mapped value of 1 gives 12.
    const float bellQ = 0.1f + 11.9f * MappingTools::ExponentialPotardMapping(5.0f).Map(v.mBellQ);
    // Each shelf is paired with a peak of opposite gain at the same frequency, which shapes its
    // knee. With curve 1 and 10 dB, the shelf has a Q of 0.707 and the peak is -9 dB; with curve 0
    // the shelf has a Q of 0.4 and the peak is flat.
    return {{6, v.mLowFrequency, 0.307f * v.mLowCurve + 0.4f, v.mLowGain},
            {4, v.mLowFrequency, 0.70710677f, -0.9f * v.mLowCurve * v.mLowGain},
            {4, v.mBellFrequency, bellQ, v.mBellGain},
            {5, v.mHighFrequency, 0.307f * v.mHighCurve + 0.4f, v.mHighGain},
            {4, v.mHighFrequency, 0.70710677f, -0.9f * v.mHighCurve * v.mHighGain}};
}

void EQSpectrum::ComputeForceEqCurve(const ForceEqValues& values, const std::vector<float>& frequencies,
                                     std::vector<float>& out)
{
    const std::vector<FilterSection> sections = ForceEqSections(values);
    out.resize(frequencies.size());
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        // Sections in series multiply their amplitudes, so their decibels add: +6 and -2 make +4.
        // The limit is applied to the finished sum.
        float sum = 0.0f;
        for (const FilterSection& section : sections)
            sum += SectionDb(section, frequencies[i]);
        out[i] = LimitDb(sum);
    }
}

void EQSpectrum::ComputeForceFilterCurve(const ForceFilterValues& values, const std::vector<float>& frequencies,
                                         std::vector<float>& out)
{
    const MappingTools::ExponentialPotardMapping resonance(-2.26f);
    const auto inverseQSquared = [&](float normalised) {
        const float r = resonance.Map(normalised);
        // A mapped resonance of 0 gives 1/Q = 2, a Q of 0.5 with no peak. A mapped resonance of 1
        // leaves 0.0364, a Q of about 27.5; the constant keeps the divisor of the responses above
        // zero at the cut-off.
        const float inverseQ = (1.0f - r) * 1.9636412f + 0.036358833f;
        return inverseQ * inverseQ;
    };
    // Neither resonance depends on the frequency, so both are worked out once before the loop.
    const float lowPassI = inverseQSquared(values.mLowPassResonance);
    const float highPassI = inverseQSquared(values.mHighPassResonance);
    out.resize(frequencies.size());
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float f = frequencies[i];
        float sum = 0.0f;
        if (values.mLowPassActive)
        {
            // At the cut-off w is 1 and the power is 1 / lowPassI, that is Q squared. Far below it
            // the power tends to 1, or 0 dB.
            const float ratio = f / values.mLowPassFrequency;
            const float w = ratio * ratio;
            sum += platform::audiomath::PowerToDb(1.0f / ((1.0f - w) * (1.0f - w) + w * lowPassI));
        }
        if (values.mHighPassActive)
        {
            const float ratio = f / values.mHighPassFrequency;
            const float w = ratio * ratio;
            // The same denominator with w squared on top, so the power is 0 at 0 Hz. LimitDb
            // bounds what the conversion to decibels makes of that.
            sum += platform::audiomath::PowerToDb(w * w / ((1.0f - w) * (1.0f - w) + w * highPassI));
        }
        out[i] = LimitDb(sum);
    }
}

// The role must exist in the widget's kind; at() throws for a role outside mNamedIds.
float EQSpectrum::Normalised(int role)
{
    return GetParameterController(mNamedIds.at(static_cast<std::size_t>(role))).GetNormalizedValue();
}

// Converts the stored 0..1 value into the parameter's own unit through its mapping, for example a
// cut-off in hertz for FrequencyToX.
float EQSpectrum::Plain(int role)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(mNamedIds.at(static_cast<std::size_t>(role)));
    return controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue());
}

// Inverse of Plain. The clamp covers a value outside the parameter's range, such as the frequency
// of a column beyond the highest cut-off.
float EQSpectrum::ToNormalised(int role, float plain)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(mNamedIds.at(static_cast<std::size_t>(role)));
    return std::clamp(controller.GetMapping().ToNormalized(plain), 0.0f, 1.0f);
}

// The role numbers follow the force-eq list in RoleNames. Both curve amounts and the bell Q stay
// normalised, because ForceEqSections scales them itself.
ForceEqValues EQSpectrum::ReadForceEqValues()
{
    ForceEqValues v;
    v.mLowFrequency = Plain(0);
    v.mLowGain = Plain(1);
    v.mLowCurve = Normalised(2);
    v.mBellFrequency = Plain(3);
    v.mBellGain = Plain(4);
    v.mBellQ = Normalised(5);
    v.mHighFrequency = Plain(6);
    v.mHighGain = Plain(7);
    v.mHighCurve = Normalised(8);
    return v;
}

// ---- model and layout -----------------------------------------------------------------------

void EQSpectrum::UpdateViewFromModel(std::int32_t paramId)
{
    const auto feedback = std::find(mFeedbackIds.begin(), mFeedbackIds.end(), paramId);
    if (mKind == kFeedback && paramId != -1 && feedback != mFeedbackIds.end())
    {
        Curve& curve = mCurves.at(static_cast<std::size_t>(feedback - mFeedbackIds.begin()));
        const std::span<const std::uint8_t> data = GetParameterController(paramId).GetDataView();
        // Trailing bytes that do not fill a float are dropped: 14 bytes give 3 values. The bytes
        // are copied rather than cast, as their alignment is not known.
        curve.mValues.resize(data.size() / sizeof(float));
        if (!curve.mValues.empty())
            std::memcpy(curve.mValues.data(), data.data(), curve.mValues.size() * sizeof(float));
        double sum = 0.0;
        for (const float value : curve.mValues)
            sum += value;
        const double mean = curve.mValues.empty() ? 0.0 : sum / static_cast<double>(curve.mValues.size());
        // A curve whose mean reaches 60 dB is marked invalid and is not drawn. A NaN in the data
        // makes this comparison false and hides the curve too.
        curve.mValid = mean < 60.0;
        // Data for a hidden curve is still stored, ready for when it is shown, but needs no
        // repaint.
        if (curve.mDisplayed)
        {
            repaint();
            TriggerOpenGLRepaint();
        }
        return;
    }
    // Only a mark is set here. The response is evaluated at the next timer tick or drawing, so
    // several changes in between cost one evaluation.
    if (std::find(mNamedIds.begin(), mNamedIds.end(), paramId) != mNamedIds.end())
        mCurveDirty = true;
    if (paramId != -1 && paramId == mEditedBandId)
    {
        // The edited band parameter selects a handle and changes no response, so this branch
        // returns without passing the update to the base class.
        mSelectedHandle = GetParameterController(paramId).GetItemIndex();
        repaint();
        TriggerOpenGLRepaint();
        return;
    }
    if (mCurveDirty)
    {
        repaint();
        TriggerOpenGLRepaint();
    }
    Spectrum::UpdateViewFromModel(paramId);
}

void EQSpectrum::ResetFades()
{
    for (Curve& curve : mCurves)
        curve.mFade.Reset(curve.mColour);
    // Without a pair the fill starts transparent, so the first one switched on fades in. The cast
    // picks the 8-bit overload of withAlpha, as a bare 0 would be ambiguous with the float one.
    mFillFade.Reset(mFillPairs.empty() ? mFillColour.withAlpha(static_cast<std::uint8_t>(0)) : mFillColour);
}

void EQSpectrum::UpdateChildrenBounds()
{
    Spectrum::UpdateChildrenBounds();
    // Publishes the width in pixels as the resolution, because IsCurveDrawn wants one value per
    // column. The clamp holds the width within the parameter's range.
    if (mResolutionId != -1)
    {
        DeclarativeUI::IParameterController& controller = GetParameterController(mResolutionId);
        SetParamValue(mResolutionId, std::clamp(controller.GetMapping().ToNormalized(static_cast<float>(getWidth())), 0.0f, 1.0f),
                      false);
    }
    for (Curve& curve : mCurves)
        curve.mPoints.resize(static_cast<std::size_t>(std::max(0, getWidth())));
    // The column frequencies depend on the width, so a computed curve is out of date after a
    // resize.
    if (mKind != kFeedback)
        mCurveDirty = true;
    ResetFades();
}

void EQSpectrum::timerCallback()
{
    Spectrum::timerCallback();
    // While the widget is hidden the fades stand still and mCurveDirty stays set, so the work is
    // made up once it shows again.
    if (!isVisible() || !isShowing())
        return;
    RecomputeCurveIfDirty();
    if (StepFades())
    {
        repaint();
        TriggerOpenGLRepaint();
    }
}

bool EQSpectrum::StepFades()
{
    // One step per pull period, shared by the OpenGL and the software drawing.
    bool moving = false;
    for (Curve& curve : mCurves)
        if (!curve.mFade.IsIdle())
        {
            curve.mFade.Step();
            moving = true;
        }
    // All fades move in the same tick, without stopping at the first one that runs. The result
    // tells the timer whether a repaint is due.
    if (!mFillFade.IsIdle())
    {
        mFillFade.Step();
        moving = true;
    }
    return moving;
}

void EQSpectrum::RecomputeCurveIfDirty()
{
    // The timer and both drawing paths call this, and the flag lets the first of them do the work.
    // Feedback values come from the model and simple-hp-lp has no response curve, so both return
    // here.
    if (!mCurveDirty || (mKind != kForceEq && mKind != kForceFilter))
        return;
    const auto width = static_cast<std::size_t>(std::max(0, getWidth()));
    std::vector<float> frequencies(width);
    for (std::size_t i = 0; i < width; ++i)
        frequencies[i] = mAnalysis.GetColumnEdge(i);
    if (mKind == kForceEq)
        ComputeForceEqCurve(ReadForceEqValues(), frequencies, mCurves[0].mValues);
    else
    {
        ForceFilterValues values;
        const auto mapping = [this](int role) -> const MappingTools::PotardMapper& {
            return GetParameterController(mNamedIds[static_cast<std::size_t>(role)]).GetMapping();
        };
        values.mLowPassFrequency = Plain(0);
        values.mLowPassResonance = Normalised(1);
        // A low-pass at the top of its range counts as switched off, and so does a high-pass at
        // the bottom of its range. With both off the curve is a flat 0 dB line.
        values.mLowPassActive = values.mLowPassFrequency < mapping(0).GetMax();
        values.mHighPassFrequency = Plain(2);
        values.mHighPassResonance = Normalised(3);
        values.mHighPassActive = values.mHighPassFrequency > mapping(2).GetMin();
        ComputeForceFilterCurve(values, frequencies, mCurves[0].mValues);
    }
    // Cleared once the values are in place, so the repaint requested next finds nothing left to
    // compute.
    mCurveDirty = false;
    repaint();
    TriggerOpenGLRepaint();
}

// ---- handles ----------------------------------------------------------------------------------

int EQSpectrum::GetHandleCount() const noexcept
{
    switch (mKind)
    {
    case kForceEq:
        return 3;
    case kFeedback:
        return 0;
    // Force-filter and simple-hp-lp both have two handles, one for each cut-off.
    default:
        return 2;
    }
}

// The result has y counted up from the bottom edge, as the OpenGL drawing wants it; IsHit and
// PaintPicture flip it.
juce::Point<float> EQSpectrum::GetHandlePosition(int index)
{
    const auto height = static_cast<float>(getHeight());
    switch (mKind)
    {
    case kForceEq:
        return {FrequencyToX(Plain(3 * index)), height * Normalised(3 * index + 1)};
    case kForceFilter:
        // Resonance uses the upper half of the height: at height 200, a resonance of 0 sits at
        // 100, 0.5 at 150 and 1 at 200. mouseDrag inverts exactly this.
        return {FrequencyToX(Plain(2 * index)), (Normalised(2 * index + 1) + 1.0f) * 0.5f * height};
    case kSimpleHpLp:
        // These handles move sideways only, at a fixed 80 % of the height. They are shifted by the
        // padding, which mouseDrag subtracts again.
        return {FrequencyToX(Plain(index)) + mPaddingRatio * static_cast<float>(getWidth()), 0.8f * height};
    default:
        return {};
    }
}

bool EQSpectrum::IsHit(juce::Point<float> handle, int x, int y)
{
    const auto height = static_cast<float>(getHeight());
    const float dx = static_cast<float>(x) - handle.x;
    // The mouse counts y from the top and the handle from the bottom, so the handle is flipped: at
    // height 200, a handle at 150 is 50 from the top.
    const float dy = static_cast<float>(y) - std::abs(handle.y - height);
    const float radius = 20.0f * GetScale();
    return dx * dx + dy * dy < radius * radius;
}

// Where handles overlap, the first one in the list wins. Simple-hp-lp tries the low-pass handle
// (1) before the high-pass handle (0). The result is -1 when nothing is hit.
int EQSpectrum::FindHandleAt(int x, int y)
{
    static const std::vector<int> kEqOrder = {0, 1, 2};
    static const std::vector<int> kFilterOrder = {0, 1};
    static const std::vector<int> kHpLpOrder = {1, 0};
    const std::vector<int>* order = nullptr;
    if (mKind == kForceEq)
        order = &kEqOrder;
    else if (mKind == kForceFilter)
        order = &kFilterOrder;
    else if (mKind == kSimpleHpLp)
        order = &kHpLpOrder;
    else
        return -1;
    for (const int handle : *order)
        if (IsHit(GetHandlePosition(handle), x, y))
            return handle;
    return -1;
}

// ---- mouse ----------------------------------------------------------------------------------

bool EQSpectrum::IsRightClickEdit(const juce::MouseEvent& event) const
{
    // The secondary edit exists for force-eq alone, where each band has a third parameter, a curve
    // amount or the bell Q, that the handle's position cannot express.
    return mKind == kForceEq && mRightClickControl && event.mods.isRightButtonDown();
}

void EQSpectrum::Write(std::int32_t paramId, float value)
{
    // The callers rely on this clamp: a pointer dragged outside the component produces values
    // below 0 or above 1.
    GetPressEditScope().SetParamValue(paramId, std::clamp(value, 0.0f, 1.0f), true);
}

void EQSpectrum::ResetToDefault(std::int32_t paramId)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    if (controller.CanReset())
        GetPressEditScope().SetParamValue(paramId, controller.GetDefaultValue(), true);
}

void EQSpectrum::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    // The position is kept because the drawing code works out from it which handle is hovered.
    mLastMouseX = juce::roundToInt(event.position.x);
    mLastMouseY = juce::roundToInt(event.position.y);
    if (GetHandleCount() > 0)
    {
        repaint();
        TriggerOpenGLRepaint();
    }
}

void EQSpectrum::mouseDown(const juce::MouseEvent& event)
{
    // The handles take the press; the spectrum's own press (resetting an automatic range) is not made here.
    SmartComponent::mouseDown(event);
    // Edits left over from an earlier press are closed before the new one begins, so the writes of
    // two gestures do not mix.
    GetPressEditScope().EndAll();
    GetPressEditScope().BeginPress();
    mLastMouseX = juce::roundToInt(event.position.x);
    mLastMouseY = juce::roundToInt(event.position.y);
    const int hit = FindHandleAt(mLastMouseX, mLastMouseY);
    if (hit >= 0)
    {
        const juce::Point<float> handle = GetHandlePosition(hit);
        mDraggedHandle = hit;
        mSelectedHandle = hit;
        // The offsets keep the handle from jumping to the pointer. The vertical one also flips the
        // axis: at height 200 with the handle at 150 and the mouse at 53 it is -3, so mouseDrag
        // gets 50, the handle's distance from the top.
        mDragOffsetX = static_cast<int>(handle.x) - mLastMouseX;
        mDragOffsetY = (getHeight() - mLastMouseY) - static_cast<int>(handle.y);
    }
    else
    {
        // A miss ends the drag target but leaves mSelectedHandle alone, so the last handle stays
        // selected.
        mDraggedHandle = -1;
        mDragOffsetX = 0;
        mDragOffsetY = 0;
    }
    // The index is spread over 0..1: three force-eq bands give 0, 0.5 and 1, two handles give 0
    // and 1.
    if (mEditedBandId != -1 && mSelectedHandle >= 0)
        GetPressEditScope().SetParamValue(
            mEditedBandId, static_cast<float>(mSelectedHandle) / (mKind == kForceEq ? 2.0f : 1.0f), false);
    repaint();
    TriggerOpenGLRepaint();
}

void EQSpectrum::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() && !IsReactingWhenDisabled())
        return;
    if (mDraggedHandle < 0)
        return;
    // Saved before the position is overwritten, because the right-button edit works on the
    // movement since the last event.
    const int previousY = mLastMouseY;
    mLastMouseX = juce::roundToInt(event.position.x);
    mLastMouseY = juce::roundToInt(event.position.y);
    const int width = getWidth();
    const auto height = static_cast<float>(getHeight());
    const int targetX = mLastMouseX + mDragOffsetX;
    const auto targetY = static_cast<float>(mLastMouseY + mDragOffsetY);
    int column = 0;
    if (mKind == kSimpleHpLp)
    {
        const float padding = mPaddingRatio * static_cast<float>(width);
        // The column is relative to the padded area. At width 400 with a padding ratio of 0.05, x
        // is held within 20..379 and gives columns 0..359. The inner maximum keeps the upper bound
        // from falling below the lower one, which std::clamp requires.
        column = static_cast<int>(std::clamp(static_cast<float>(targetX), padding,
                                             std::max(padding, (1.0f - mPaddingRatio) * static_cast<float>(width) - 1.0f)) -
                                  padding);
    }
    else
        column = std::clamp(targetX, 0, std::max(0, width - 1));
    // The pointer is turned into the frequency of a whole column, from the same table that the
    // computed curves are evaluated on.
    const float f = mAnalysis.GetColumnEdge(static_cast<std::size_t>(std::max(0, column)));
    const int b = mDraggedHandle;
    switch (mKind)
    {
    case kForceEq:
        // With the right button the frequency and gain stay put and the third parameter follows
        // the vertical movement: 20 pixels down at height 200 adds 0.1.
        if (IsRightClickEdit(event))
            Write(mNamedIds[static_cast<std::size_t>(3 * b + 2)],
                  Normalised(3 * b + 2) + static_cast<float>(mLastMouseY - previousY) / height);
        else
        {
            Write(mNamedIds[static_cast<std::size_t>(3 * b)], ToNormalised(3 * b, f));
            // targetY counts from the top, hence the subtraction: 50 at height 200 gives 0.75.
            Write(mNamedIds[static_cast<std::size_t>(3 * b + 1)], 1.0f - targetY / height);
        }
        break;
    case kForceFilter:
        Write(mNamedIds[static_cast<std::size_t>(2 * b)], ToNormalised(2 * b, f));
        // Inverse of the handle position, over the upper half: at height 200, a targetY of 50
        // gives 1 - 50/100 = 0.5. Below the middle the value turns negative and Write holds it at
        // 0. The fallback divisor covers heights under 2.
        Write(mNamedIds[static_cast<std::size_t>(2 * b + 1)],
              1.0f - targetY / static_cast<float>(getHeight() / 2 > 0 ? getHeight() / 2 : 1));
        break;
    case kSimpleHpLp:
        // Each cut-off stops at the other one, so dragging can make them meet but not cross.
        if (b == 0)
            Write(mNamedIds[0], ToNormalised(0, std::min(f, Plain(1))));
        else
            Write(mNamedIds[1], ToNormalised(1, std::max(f, Plain(0))));
        break;
    default:
        break;
    }
    repaint();
    TriggerOpenGLRepaint();
}

void EQSpectrum::mouseUp(const juce::MouseEvent& event)
{
    mLastMouseX = juce::roundToInt(event.position.x);
    mLastMouseY = juce::roundToInt(event.position.y);
    // Later drag events find no handle to move, while the selection stays. EndPress closes the
    // edits that this press opened.
    mDraggedHandle = -1;
    GetPressEditScope().EndPress();
    SmartComponent::mouseUp(event);
}

void EQSpectrum::mouseDoubleClick(const juce::MouseEvent& event)
{
    const int hit = FindHandleAt(juce::roundToInt(event.position.x), juce::roundToInt(event.position.y));
    if (hit >= 0)
    {
        switch (mKind)
        {
        case kForceEq:
            // With the right button a double click resets the third parameter alone, matching what
            // a right-button drag edits.
            if (IsRightClickEdit(event))
                ResetToDefault(mNamedIds[static_cast<std::size_t>(3 * hit + 2)]);
            else
            {
                // With reset-frequency off the handle keeps its horizontal place and just its
                // height goes back to the default.
                if (mResetFrequency)
                    ResetToDefault(mNamedIds[static_cast<std::size_t>(3 * hit)]);
                ResetToDefault(mNamedIds[static_cast<std::size_t>(3 * hit + 1)]);
            }
            break;
        case kForceFilter:
            if (mResetFrequency)
                ResetToDefault(mNamedIds[static_cast<std::size_t>(2 * hit)]);
            ResetToDefault(mNamedIds[static_cast<std::size_t>(2 * hit + 1)]);
            break;
        case kSimpleHpLp:
            // The cut-off is this handle's sole parameter, so it is reset whatever reset-frequency
            // says.
            ResetToDefault(mNamedIds[static_cast<std::size_t>(hit)]);
            break;
        default:
            break;
        }
    }
    SmartComponent::mouseDoubleClick(event);
}

// ---- tooltip rows -------------------------------------------------------------------------

std::optional<std::int32_t> EQSpectrum::TooltipParamId() const
{
    // Only the simple band has a tooltip: the selected handle's cut-off.
    if (mKind != kSimpleHpLp || mSelectedHandle < 0)
        return std::nullopt;
    return mNamedIds[mSelectedHandle == 1 ? 1 : 0];
}

void EQSpectrum::FillTooltipRow(std::vector<DeclarativeUI::ParamInfoRow>& rows, bool valueWithUnit)
{
    // The list is emptied first, so rows from an earlier call do not remain when no handle is
    // selected.
    rows.clear();
    const std::optional<std::int32_t> id = TooltipParamId();
    if (!id)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(*id);
    DeclarativeUI::ParamInfoRow row;
    row.mParamId = *id;
    const std::string fallbackTitle = valueWithUnit ? GetParameterController(-1).GetName() : controller.GetName();
    row.mTooltipName = GetTooltipNameSetting().empty() ? fallbackTitle : GetTooltipNameSetting();
    if (valueWithUnit)
    {
        char text[30];
        // The value is rounded to a whole number, so 440.4 with the unit "Hz" reads "440 Hz". A
        // text beyond 29 characters is cut, not overrun.
        std::snprintf(text, sizeof(text), "%.0f %s",
                      controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue()),
                      controller.GetUnit().c_str());
        row.mValueText = text;
    }
    else
        row.mValueText = controller.GetTextProperty();
    rows.push_back(std::move(row));
}

void EQSpectrum::FillParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows)
{
    FillTooltipRow(rows, true);
}

void EQSpectrum::FillMainParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows)
{
    FillTooltipRow(rows, false);
}

// ---- slots ----------------------------------------------------------------------------------

void EQSpectrum::DisplayFilter(int index, int show)
{
    // The slots count curves from 1; an index outside the list is ignored.
    if (index < 1 || static_cast<std::size_t>(index) > mCurves.size())
        return;
    Curve& curve = mCurves[static_cast<std::size_t>(index - 1)];
    curve.mDisplayed = show > 0;
    // Showing fades in from the current colour, whereas hiding is immediate: Reset leaves the fade
    // idle, so IsCurveDrawn drops the curve at once.
    if (show > 0)
        curve.mFade.FadeTo(curve.mColour);
    else
        curve.mFade.Reset(curve.mColour.withAlpha(static_cast<std::uint8_t>(0)));
    repaint();
    TriggerOpenGLRepaint();
}

void EQSpectrum::SetFilterMinDb(int value)
{
    // The range enters when BuildCurvePoints places the values, which are kept in decibels, so the
    // curve need not be evaluated again.
    mFilterMinDb = static_cast<float>(value);
    repaint();
}

void EQSpectrum::SetFilterMaxDb(int value)
{
    mFilterMaxDb = static_cast<float>(value);
    repaint();
}

void EQSpectrum::FillBetweenFilters(const std::string& text, int on)
{
    const auto pair = ParsePair(text);
    if (!pair || pair->first < 1 || pair->second < 1)
        return;
    const auto a = static_cast<std::size_t>(pair->first - 1);
    const auto b = static_cast<std::size_t>(pair->second - 1);
    // A pair has no direction: "2,1" finds an existing "1,2". This keeps the same area from being
    // filled twice, which would darken a translucent colour.
    const auto listed = std::find_if(mFillPairs.begin(), mFillPairs.end(), [&](const auto& p) {
        return (p.first == a && p.second == b) || (p.first == b && p.second == a);
    });
    if (on != 0)
    {
        if (listed == mFillPairs.end())
            mFillPairs.emplace_back(a, b);
        mFillFade.FadeTo(mFillColour);
    }
    else
    {
        if (listed != mFillPairs.end())
            mFillPairs.erase(listed);
        mFillFade.Reset(mFillColour.withAlpha(static_cast<std::uint8_t>(0)));
    }
    repaint();
}

void EQSpectrum::SetFillBetweenFiltersColour(const std::string& colour)
{
    mFillColour = ColourFromHexString(colour);
    // mFillColour changes at once, but the drawing uses the fade's current colour, which moves
    // towards it on the timer.
    mFillFade.FadeTo(mFillColour);
    repaint();
}

void EQSpectrum::SetFilterColour(const std::string& colour, int index)
{
    if (index < 1 || static_cast<std::size_t>(index) > mCurves.size())
        return;
    Curve& curve = mCurves[static_cast<std::size_t>(index - 1)];
    // The stored colour is the one that later fades and resets go to; the visible one follows
    // through the fade.
    curve.mColour = ColourFromHexString(colour);
    curve.mFade.FadeTo(curve.mColour);
    repaint();
}

void EQSpectrum::SetControlPointsColour(const std::string& colour)
{
    mControlPointsColour = ColourFromHexString(colour);
    repaint();
}

void EQSpectrum::SetSelectedPointBorderColour(const std::string& colour)
{
    mSelectedBorderColour = ColourFromHexString(colour);
    repaint();
}

// ---- drawing ----------------------------------------------------------------------------------

bool EQSpectrum::IsCurveDrawn(std::size_t index) const
{
    const Curve& curve = mCurves.at(index);
    // One value per column is required. After a resize a feedback curve is therefore not drawn
    // until data of the new length arrives.
    return curve.mValues.size() == static_cast<std::size_t>(std::max(0, getWidth())) && !curve.mValues.empty() &&
           curve.mValid && (curve.mDisplayed || !curve.mFade.IsIdle());
}

bool EQSpectrum::IsFillDrawn(std::size_t a, std::size_t b) const
{
    // The bounds come first, because FillBetweenFilters accepts any index from 1 up. A pair that
    // names a missing curve draws nothing.
    return a < mCurves.size() && b < mCurves.size() && mCurves[a].mValid && mCurves[b].mValid &&
           ((mCurves[a].mDisplayed && mCurves[b].mDisplayed) || !mFillFade.IsIdle());
}

void EQSpectrum::BuildCurvePoints(Curve& curve)
{
    const auto height = static_cast<float>(getHeight());
    const float span = mFilterMaxDb - mFilterMinDb;
    curve.mPoints.resize(curve.mValues.size());
    for (std::size_t i = 0; i < curve.mValues.size(); ++i)
        curve.mPoints[i] = {static_cast<float>(i),
                            span != 0.0f ? (curve.mValues[i] - mFilterMinDb) / span * height : 0.0f};
    BuildStrip(curve.mPoints, GetScale() * curve.mThickness, curve.mStrip);
}

std::vector<juce::Point<float>> EQSpectrum::BuildBandPolyline()
{
    if (mKind != kSimpleHpLp)
        return {};
    // The slopes run over the width of the padding: up from the baseline to the high-pass handle
    // and down again from the low-pass handle.
    const float o = static_cast<float>(getWidth()) * mPaddingRatio;
    juce::Point<float> h0 = GetHandlePosition(0);
    juce::Point<float> h1 = GetHandlePosition(1);
    const juce::Point<float> start{h0.x - o, 0.0f};
    const juce::Point<float> end{h1.x + o, 0.0f};
    const float highPass = Plain(0);
    const float lowPass = Plain(1);
    if (highPass > lowPass)
    {
        // The rising slope start -> h0 and the falling slope h1 -> end meet above the baseline.
        const juce::Line<float> rising(start, h0);
        const juce::Line<float> falling(h1, end);
        juce::Point<float> meet;
        // Without padding both slopes are vertical and never meet: the band closes on the baseline.
        if (!rising.intersects(falling, meet))
            meet = {(start.x + end.x) * 0.5f, 0.0f};
        return {start, meet, end};
    }
    // Equal cut-offs put both handles on one spot, so a single peak is enough.
    if (highPass == lowPass)
        return {start, h0, end};
    return {start, h0, h1, end};
}

void EQSpectrum::RenderOpenGL()
{
    using namespace juce::gl;
    Spectrum::RenderOpenGL();
    // Without an owner or a size there is nothing to project onto.
    if (FindOwnerComponent(*this) == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    RecomputeCurveIfDirty();
    const float s = GetScale();
    BeginPixelProjection();

    // This loop must come before the fills: BuildCurvePoints refreshes the mPoints that they read.
    for (std::size_t k = 0; k < mCurves.size(); ++k)
    {
        if (!IsCurveDrawn(k))
            continue;
        Curve& curve = mCurves[k];
        GLSetColour(curve.mFade.mCurrent);
        BuildCurvePoints(curve);
        DrawStrip(curve.mStrip);
    }
    for (const auto& [a, b] : mFillPairs)
    {
        if (!IsFillDrawn(a, b))
            continue;
        GLSetColour(mFillFade.mCurrent);
        const std::vector<juce::Point<float>>& pa = mCurves[a].mPoints;
        const std::vector<juce::Point<float>>& pb = mCurves[b].mPoints;
        const std::size_t n = std::min(pa.size(), pb.size());
        glBegin(GL_QUADS);
        // One quad spans columns i and i + 1 between the two curves. Writing i + 1 < n instead of
        // subtracting from n stays correct for n = 0, where the unsigned difference would wrap.
        for (std::size_t i = 0; i + 1 < n; ++i)
        {
            glVertex2f(pa[i].x, pa[i].y);
            glVertex2f(pa[i + 1].x, pa[i + 1].y);
            glVertex2f(pb[i + 1].x, pb[i + 1].y);
            glVertex2f(pb[i].x, pb[i].y);
        }
        glEnd();
    }
    // This kind has no curve values, so the loop above draws nothing for it; its line comes from
    // the handle positions instead.
    if (mKind == kSimpleHpLp)
    {
        std::vector<float> strip;
        BuildStrip(BuildBandPolyline(), mCurves[0].mThickness * s, strip);
        GLSetColour(mCurves[0].mColour);
        DrawStrip(strip);
    }
    // Handles are drawn last so that they lie on top of curves and fills.
    for (int h = 0; h < GetHandleCount(); ++h)
    {
        const juce::Point<float> at = GetHandlePosition(h);
        const bool hovered = IsHit(at, mLastMouseX, mLastMouseY);
        const bool selected = h == mSelectedHandle;
        if (mHandleStyle == 0)
        {
            // In the double-circle style a hovered or selected handle gets a wider ring around a
            // filled disc; otherwise it is two rings.
            if (hovered || selected)
            {
                GLDrawRing(at, 10.0f * s, 10.0f * s, mControlPointsColour, 2.0f * s);
                BuildCirclePoints(at, 4.0f * s, 4.0f * s, mControlPointsColour);
            }
            else
            {
                GLDrawRing(at, 7.0f * s, 7.0f * s, mControlPointsColour, 2.0f * s);
                GLDrawRing(at, 4.0f * s, 4.0f * s, mControlPointsColour, 2.0f * s);
            }
        }
        else if (selected)
        {
            // A selected handle keeps its size and shows hovering by brightness, full when hovered
            // and half otherwise. An unselected one grows instead.
            BuildCirclePoints(at, 8.0f * s, 8.0f * s, hovered ? mSelectedFillColour : Dimmed(mSelectedFillColour));
            GLDrawRing(at, 8.0f * s, 8.0f * s, mSelectedBorderColour, 2.0f * s);
        }
        else
        {
            const float r = (hovered ? 8.0f : 4.5f) * s;
            BuildCirclePoints(at, r, r, mControlPointsColour);
        }
    }

    EndPixelProjection();
}

void EQSpectrum::PaintPicture(juce::Graphics& g)
{
    Spectrum::PaintPicture(g);
    RecomputeCurveIfDirty();
    const auto height = static_cast<float>(getHeight());
    const float s = GetScale();
    // Points are kept with y up and JUCE draws with y down, so each one is flipped: 150 at height
    // 200 becomes 50.
    const auto toJuce = [height](juce::Point<float> p) { return juce::Point<float>(p.x, height - p.y); };
    const auto pathOf = [&](const std::vector<juce::Point<float>>& points) {
        juce::Path path;
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            if (i == 0)
                path.startNewSubPath(toJuce(points[i]));
            else
                path.lineTo(toJuce(points[i]));
        }
        return path;
    };
    for (std::size_t k = 0; k < mCurves.size(); ++k)
    {
        if (!IsCurveDrawn(k))
            continue;
        Curve& curve = mCurves[k];
        BuildCurvePoints(curve);
        g.setColour(curve.mFade.mCurrent);
        g.strokePath(pathOf(curve.mPoints), juce::PathStrokeType(s * curve.mThickness, juce::PathStrokeType::mitered,
                                                                 juce::PathStrokeType::butt));
    }
    for (const auto& [a, b] : mFillPairs)
    {
        // With no points in the first curve the path would have no start for the return line, and
        // with none in the second there is no area.
        if (!IsFillDrawn(a, b) || mCurves[a].mPoints.empty() || mCurves[b].mPoints.empty())
            continue;
        juce::Path area = pathOf(mCurves[a].mPoints);
        // The second curve is walked backwards, so the outline runs out along one curve and back
        // along the other; going forwards, it would cross itself.
        for (auto it = mCurves[b].mPoints.rbegin(); it != mCurves[b].mPoints.rend(); ++it)
            area.lineTo(toJuce(*it));
        area.closeSubPath();
        g.setColour(mFillFade.mCurrent);
        g.fillPath(area);
    }
    if (mKind == kSimpleHpLp)
    {
        g.setColour(mCurves[0].mColour);
        g.strokePath(pathOf(BuildBandPolyline()), juce::PathStrokeType(mCurves[0].mThickness * s));
    }
    for (int h = 0; h < GetHandleCount(); ++h)
    {
        const juce::Point<float> at = toJuce(GetHandlePosition(h));
        // IsHit flips the axis itself, so it needs the unflipped position rather than the one used
        // for drawing.
        const juce::Point<float> gl = GetHandlePosition(h);
        const bool hovered = IsHit(gl, mLastMouseX, mLastMouseY);
        const bool selected = h == mSelectedHandle;
        // Both helpers take diameters, so the sizes below are twice the radii in RenderOpenGL; the
        // two have to be changed together.
        const auto disc = [&](float diameter, juce::Colour colour) {
            g.setColour(colour);
            g.fillEllipse(at.x - diameter / 2.0f, at.y - diameter / 2.0f, diameter, diameter);
        };
        const auto ring = [&](float diameter, juce::Colour colour) {
            g.setColour(colour);
            g.drawEllipse(at.x - diameter / 2.0f, at.y - diameter / 2.0f, diameter, diameter, 2.0f * s);
        };
        if (mHandleStyle == 0)
        {
            if (hovered || selected)
            {
                ring(20.0f * s, mControlPointsColour);
                disc(8.0f * s, mControlPointsColour);
            }
            else
            {
                ring(14.0f * s, mControlPointsColour);
                ring(8.0f * s, mControlPointsColour);
            }
        }
        else if (selected)
        {
            disc(16.0f * s, hovered ? mSelectedFillColour : Dimmed(mSelectedFillColour));
            ring(16.0f * s, mSelectedBorderColour);
        }
        else
            disc((hovered ? 16.0f : 9.0f) * s, mControlPointsColour);
    }
}

void EQSpectrum::PaintLabels(juce::Graphics& g)
{
    Spectrum::PaintLabels(g);
    const float fontSize = GetLabelFontSize();
    const auto height = static_cast<float>(getHeight());
    const auto width = static_cast<float>(getWidth());
    const float span = mFilterMaxDb - mFilterMinDb;
    // An interval below 1 would divide by zero in the remainder or keep the loop from ending, and
    // an empty range has no scale to place labels on.
    if (span <= 0.0f || mDbLinesInterval < 1)
        return;
    g.setColour(mLegendColour);
    const int top = static_cast<int>(mFilterMaxDb);
    const int bottom = static_cast<int>(mFilterMinDb);
    // Starts at a multiple of the interval: from 20 down to -30 with an interval of 12 the labels
    // are 12, 0, -12 and -24. For a negative maximum the remainder is negative too and the start
    // can lie above it, but the test on y drops that label.
    for (int level = top - (top % mDbLinesInterval); level > bottom; level -= mDbLinesInterval)
    {
        if (level == top || level == bottom)
            continue;
        const float y = (mFilterMaxDb - static_cast<float>(level)) / span * height;
        // Skips labels so near the top edge that their text would be cut off or crowd it.
        if (y <= 1.1f * fontSize)
            continue;
        // Centred on its line, against the right edge.
        g.drawText(std::to_string(level) + "dB",
                   juce::Rectangle<float>(width - 3.0f * fontSize, y - 0.5f * fontSize, 3.0f * fontSize, fontSize),
                   juce::Justification::centredRight, false);
    }
}

} // namespace Corvane::JuceCorvaneLib
