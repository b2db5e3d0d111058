/*
 * Lays out and paints a ruler whose marks follow a value mapping. ReadOwnAttributes obtains the
 * mapping, from a parameter or from explicit attributes, together with the steps and distances;
 * Layout turns them into pixel positions; the drawing methods read those cached positions without
 * recomputing them. Anything that changes the mapping, the steps or the size therefore needs a new
 * Layout before the next paint. Much of Layout deals with float steps that are very fine or that
 * stop changing the value they are added to.
 */
#include "jucecorvanelib/src/widgets/screens/GraduationComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/ValueFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kSource = "jucecorvanelib/src/widgets/GraduationComponent";
constexpr float kNoMax = std::numeric_limits<float>::max();
// A step of 0 would never leave its start; one below the float resolution of the values it walks
// stops advancing on the way (Advance then reports false).
bool UsableStep(float step)
{
    // Negative steps pass; zero, infinities and NaN do not.
    return std::isfinite(step) && step != 0.0f;
}

// Leaves the value untouched on failure. For example 16777216 + 1 rounds back to 16777216 in
// float, and a loop that relied on the sum would not end.
bool Advance(float& value, float step)
{
    const float next = value + step;
    if (next == value)
        return false;
    value = next;
    return true;
}

/// How many of the next steps from `g` repeat exactly the increment d of the first one: while
/// g + j * d (j = 0 .. count) keeps one float spacing u, away from the ends of its binade, each
/// float sum g + step rounds to g + d. When the exact sums fall half-way between two floats, they
/// round to the even one: from an even g the increment is then the same at every step. 0 when
/// nothing can be said (zero, subnormal, a tie from an odd g).
std::int64_t SameIncrementSteps(float g, float step, float d)
{
    if (d == 0.0f || g == 0.0f || !std::isnormal(g))
        return 0;
    int exponent = 0;
    // frexp gives |g| = m * 2^exponent with m in [0.5, 1), so the binade runs from low to high and
    // its 24-bit floats lie u apart. For g = 1.5 the exponent is 1, low is 1, high is 2 and u is
    // 2^-23.
    std::frexp(std::abs(g), &exponent);
    const double low = std::ldexp(1.0, exponent - 1);
    const double high = std::ldexp(1.0, exponent);
    const double u = std::ldexp(1.0, exponent - 24);
    const double q = static_cast<double>(step) / u;
    const double a = std::abs(static_cast<double>(g));
    // q is the step in units of u, and a fraction of exactly one half is the tie. From an odd g
    // the first rounding differs from the later ones, so its increment says nothing about them.
    if (q - std::floor(q) == 0.5 && std::fmod(a / u, 2.0) != 0.0)
        return 0;
    const double ad = std::abs(static_cast<double>(d));
    const bool growing = (g > 0.0f) == (d > 0.0f);
    // One spacing is kept free at the end being approached, because beyond it the spacing changes.
    // From 1.5 with d = 0.125 the room is just under 0.5, which allows three steps, up to 1.875.
    const double room = growing ? (high - u) - a : a - (low + u);
    if (room <= ad)
        return 0;
    // The cap keeps the quotient well inside the 64-bit range before the conversion.
    return static_cast<std::int64_t>(std::min(std::floor(room / ad), 1e15));
}

} // namespace

GraduationComponent::GraduationComponent(const std::string& name) : SmartComponent(name) {}

void GraduationComponent::ReadOwnAttributes(const XmlNode* element, const XmlNode* style,
                                            DeclarativeUI::SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    const std::string& name = GetName();
    mPadding = XMLUtils::GetAttributeInt("padding", element, style, 0, constants, std::numeric_limits<int>::max());
    mMinDistance = XMLUtils::GetAttributeInt("min-distance", element, style, 15, constants,
                                             std::numeric_limits<int>::max());
    mSubMinDistance = XMLUtils::GetAttributeInt("sub-graduation-min-distance", element, style, 5, constants,
                                                std::numeric_limits<int>::max());

    const XmlAttribute* param = FindAttribute("param", element, style);
    const XmlAttribute* mappingType = FindAttribute("mapping-type", element, style);
    const XmlAttribute* mappingMin = FindAttribute("mapping-min", element, style);
    const XmlAttribute* mappingMax = FindAttribute("mapping-max", element, style);
    const bool mappingGiven = mappingType != nullptr || mappingMin != nullptr || mappingMax != nullptr;
    // Both would define the same mapping, so giving them together is refused rather than ranked.
    if (param != nullptr && mappingGiven)
        throw CException("Graduation component " + name +
                             ": can't define mapping-type, mapping-min or mapping-max if param is defined.",
                         kSource, __LINE__);
    if (param != nullptr)
    {
        const bool internal = GetOptionalBoolAttributeOrConstant("internal", element, style, false, constants);
        const std::int32_t id =
            DeclarativeUI::ResolveParamId(name, shared, shared.SubstituteConstants(AttributeText(param)), internal);
        if (shared.mParameterControllerGenerator != nullptr)
        {
            // The controller is needed just for its mapping, which is taken before the controller
            // is given back. Without a generator or a controller mMapping keeps its present value.
            std::unique_ptr<DeclarativeUI::IParameterController> controller =
                shared.mParameterControllerGenerator->CreateParameterController(id, nullptr, nullptr);
            if (controller != nullptr)
            {
                mMapping = controller->GetMapping();
                shared.mParameterControllerGenerator->ReleaseParameterController(*controller);
            }
        }
    }
    else if (mappingGiven)
    {
        // One of the three mapping attributes is enough; the others default to linear, 0 and 1.
        const MappingTools::PotardMappingVariant mapping = MappingTools::ParsePotardMappingTag(
            mappingType == nullptr ? std::string("linear") : shared.SubstituteConstants(AttributeText(mappingType)));
        mMapping = MappingTools::PotardMapper(
            mapping, XMLUtils::GetFloatAttributeWithMax("mapping-min", element, style, 0.0f, constants, kNoMax),
            XMLUtils::GetFloatAttributeWithMax("mapping-max", element, style, 1.0f, constants, kNoMax));
        mMapping.SetPrecision(-1);
        mMapping.SetFinePrecision(-1);
        mMapping.SetReverse(false);
    }
    // Comes after both mapping sources so that an explicit precision replaces the one either of
    // them set.
    if (FindAttribute("mapping-precision", element, style) != nullptr)
    {
        const int precision = XMLUtils::GetAttributeInt("mapping-precision", element, style, -1, constants, 64);
        mMapping.SetPrecision(precision);
        mMapping.SetFinePrecision(precision);
    }

    mGraduationStep = XMLUtils::GetFloatAttributeWithMax("graduation-step", element, style, 0.1f, constants, kNoMax);
    // An empty optional means that no sub-marks were asked for, which Layout keeps apart from a
    // step that was given but is unusable.
    mSubGraduationStep.reset();
    if (FindAttribute("sub-graduation-step", element, style) != nullptr)
        mSubGraduationStep =
            XMLUtils::GetFloatAttributeWithMax("sub-graduation-step", element, style, 0.0f, constants, kNoMax);
    // Applies to the labels and not to the positions: with a factor of 100 the mark for 0.5 stays
    // in place and is labelled as 50.
    mFactor = XMLUtils::GetFloatAttributeWithMax("factor", element, style, 1.0f, constants, kNoMax);
    mLineWidth =
        XMLUtils::GetFloatAttributeWithMax("graduation-line-width", element, style, 8.0f, constants, kNoMax);
    mSubLineWidth =
        XMLUtils::GetFloatAttributeWithMax("sub-graduation-line-width", element, style, 6.0f, constants, kNoMax);
    // The default depends on the line width read just before, so the default width of 8 gives a
    // distance of 4.
    mLineDistance = XMLUtils::GetFloatAttributeWithMax("graduation-line-distance", element, style,
                                                       mLineWidth * 0.5f, constants, kNoMax);

    const std::string styleText = shared.GetAttribute("style", element, style, "bottom-to-top");
    static const std::pair<const char*, int> kStyles[] = {{"bottom-to-top", kBottomToTop},
                                                          {"top-to-bottom", kTopToBottom},
                                                          {"left-to-right", kLeftToRight},
                                                          {"right-to-left", kRightToLeft}};
    bool known = false;
    for (const auto& [word, value] : kStyles)
        if (styleText == word)
        {
            mStyle = value;
            known = true;
        }
    if (!known)
        throw CException("Graduation component " + name + ": unknown style '" + styleText + "'.", kSource,
                         __LINE__);

    mDrawText = GetOptionalBoolAttributeOrConstant("draw-text", element, style, true, constants);
    // Without this attribute mColour stays empty until UpdateAfterChildrenLoading fills it in.
    if (const XmlAttribute* colour = FindAttribute("graduation-color", element, style))
        mColour = GetColourFromAttribute(colour, shared);
}

void GraduationComponent::UpdateAfterChildrenLoading()
{
    // Fixes the tick colour from the text colour at load time. The labels ask for the text colour
    // at each paint, so a later change of it reaches them but not the ticks.
    if (!mColour)
        mColour = Text().GetTextColour();
    Layout();
}

void GraduationComponent::UpdateChildrenBounds()
{
    // The positions are absolute pixels, so new bounds or a new scale make them stale.
    SmartComponent::UpdateChildrenBounds();
    Layout();
}

// Rebuilds all marks. It walks the multiples of the step from vmin towards vmax, keeps a main mark
// where it is far enough from the last one, fills the intervals with sub-marks, and finally marks
// vmax itself. A step that cannot be walked leaves just the two ends.
void GraduationComponent::Layout()
{
    mGraduations.clear();
    mSubGraduations.clear();
    const float s = GetScale();
    const float length = static_cast<float>(IsVertical() ? getHeight() : getWidth());
    const bool forward = mStyle == kTopToBottom || mStyle == kLeftToRight;
    const float span = length - 2.0f * static_cast<float>(mPadding) * s;
    // The start is the pixel of vmin. With a length of 200, a padding of 10 and a scale of 1 the
    // span is 180: forward styles run from 10 to 190, the others from 190 down to 10.
    const float start = static_cast<float>(mPadding) * s + (forward ? 0.0f : span);
    mConversions = 0;
    const auto position = [&](float v) {
        ++mConversions;
        const float n = mMapping.ToNormalized(v);
        return forward ? start + span * n : start - span * n;
    };

    const float vmin = mMapping.NormalizedToValue(0.0f);
    const float vmax = mMapping.NormalizedToValue(1.0f);
    const bool rising = vmax >= vmin;
    const float lo = std::min(vmin, vmax);
    const float hi = std::max(vmin, vmax);
    // A mapping may fall from vmin to vmax. The steps then change sign so that the same walk goes
    // from vmin towards vmax, and comparisons along it go through `before`.
    const float step = rising ? mGraduationStep : -mGraduationStep;
    bool subOn = mSubGraduationStep.has_value() && UsableStep(*mSubGraduationStep);
    const float subStep = subOn ? (rising ? *mSubGraduationStep : -*mSubGraduationStep) : 0.0f;
    const auto before = [rising](float a, float b) { return rising ? a < b : a > b; };
    const float minDistance = static_cast<float>(mMinDistance) * s;
    const float subMinDistance = static_cast<float>(mSubMinDistance) * s;
    const auto farFromLastSub = [&](float p) {
        // The first sub-mark passes without a test, and later ones are measured against the last
        // sub-mark, not against main marks.
        return mSubGraduations.empty() || std::abs(mSubGraduations.back() - p) > subMinDistance;
    };
    const auto addSub = [&](float p) {
        if (!farFromLastSub(p))
            return false;
        mSubGraduations.push_back(p);
        return true;
    };

    // A sub-step that stops advancing drops the sub-marks rather than spinning.
    const auto refuseSubs = [&]() {
        // Clearing the flag also ends the loop that called this, since both sub-mark loops test
        // it.
        subOn = false;
        mSubGraduations.clear();
        if (!std::exchange(mSubStepRefusalLogged, true))
            CLOG("gui", CLog::kError, "Graduation component ", GetName(), ": sub-graduation-step ",
                 *mSubGraduationStep, " no longer advances, no sub-graduations drawn");
    };
    const auto refuseStep = [&]() {
        // The flag is set on the first refusal, so the repeated layouts of a resize do not fill
        // the log.
        if (!std::exchange(mStepRefusalLogged, true))
            CLOG("gui", CLog::kError, "Graduation component ", GetName(), ": unusable graduation-step ",
                 mGraduationStep, ", only both ends are marked");
    };
    // From a value v of a walk by `increment` at which nothing happens, the last value of the walk
    // at which nothing happens still (`idle`), found without visiting the steps in between: a fine
    // step would otherwise be walked millions of times. `idle` turns false once along the walk.
    const auto lastIdle = [&](float v, float increment, const auto& idle) {
        // With skipping off the walk visits each step. The marks come out the same; only the
        // number of conversions differs.
        if (!mSkipsCloseMarks)
            return v;
        const float next = v + increment;
        const std::int64_t count = SameIncrementSteps(v, increment, next - v);
        const double d = static_cast<double>(next) - static_cast<double>(v);
        // Computed in double from the verified increment, so it gives the value that j separate
        // float additions would reach.
        const auto at = [&](std::int64_t j) {
            return static_cast<float>(static_cast<double>(v) + d * static_cast<double>(j));
        };
        if (count < 2)
            return v;
        // Nothing happens up to the end of the verified stretch, so the walk jumps there and the
        // caller goes on from it.
        if (idle(at(count)))
            return at(count);
        // Bisection: `inside` is a step known to be idle and `outside` one known not to be. For a
        // change at step 300 of 1000 this takes about ten tests instead of 300. The caller's next
        // Advance then lands on the first value where something happens.
        std::int64_t inside = 0;
        std::int64_t outside = count;
        while (outside - inside > 1)
        {
            const std::int64_t middle = inside + (outside - inside) / 2;
            (idle(at(middle)) ? inside : outside) = middle;
        }
        return at(inside);
    };
    // A main mark too close to the last kept one, inside the range.
    const auto mainIdle = [&](float v) {
        // Reads the last main mark, so the mark for vmin has to be in the list before the first
        // call.
        return lo < v && v < hi && !(std::abs(mGraduations.back().mPosition - position(v)) > minDistance);
    };

    mGraduations.push_back({start, vmin * mFactor});
    // The end value used if the step is unusable and the walk below does not run.
    float g = vmax;
    if (UsableStep(step))
    {
        // Sub-marks before the first main step, walked over the values t themselves: with step 1
        // and sub-step 0.25 they are 0.25, 0.5 and 0.75.
        if (subOn)
            for (float t = subStep; subOn && before(t, step);)
            {
                // A rejected mark is too close to the last one, so the walk skips to the last
                // value that would be rejected too.
                if (!addSub(position(t)))
                    t = lastIdle(t, subStep, [&](float u) { return before(u, step) && !farFromLastSub(position(u)); });
                if (!Advance(t, subStep))
                    refuseSubs();
            }
        // Marks fall on multiples of the step rather than on offsets from vmin. For a linear range
        // from 20 with step 50 this gives 0, which lies before the start, so the next line moves
        // on to 50; from 30 it gives 50 at once.
        g = std::round(vmin / step) * step;
        bool advancing = true;
        // One step is enough, because the nearest multiple lies at most half a step before vmin.
        if (mMapping.ToNormalized(g) <= 0.0f)
            advancing = Advance(g, step);
        // Both ends are excluded: vmin is already marked, and vmax gets its mark after the loop.
        while (advancing && lo < g && g < hi)
        {
            const float p = position(g);
            if (std::abs(mGraduations.back().mPosition - p) > minDistance)
            {
                mGraduations.push_back({p, g * mFactor});
                // Here t is an offset from the main mark g, and the sub-marks of the interval stop
                // before a full step.
                const auto subContinues = [&](float t) {
                    return (rising && lo < t && t < hi && t < step) || (!rising && t > step);
                };
                if (subOn)
                    for (float t = subStep; subOn && subContinues(t);)
                    {
                        if (!addSub(position(g + t)))
                            t = lastIdle(t, subStep,
                                         [&](float u) { return subContinues(u) && !farFromLastSub(position(g + u)); });
                        if (!Advance(t, subStep))
                            refuseSubs();
                    }
            }
            else if (subOn)
            {
                // With sub-marks on, a main step that is too close is kept as a sub-mark. Each
                // such value adds a mark, so there is no idle stretch to skip as in the branch
                // below.
                mSubGraduations.push_back(p);
            }
            else
            {
                g = lastIdle(g, step, mainIdle);
            }
            advancing = Advance(g, step);
        }
        // Reached when a step was too small for the size of g. The marks gathered so far would
        // cover part of the range only, so all but the first are dropped.
        if (!advancing)
        {
            // The step no longer moves the value: refused, the ruler marks only its two ends.
            mGraduations.resize(1);
            mSubGraduations.clear();
            g = vmax;
            refuseStep();
        }
    }
    else
    {
        refuseStep();
    }
    const float end = position(g);
    // The end mark takes precedence over a main mark crowding it. The size test protects the start
    // mark, so a very short ruler still shows both ends.
    if (mGraduations.size() > 1 && std::abs(mGraduations.back().mPosition - end) < minDistance)
        mGraduations.pop_back();
    // The label is that of vmax itself, whatever value the walk stopped at.
    mGraduations.push_back({end, vmax * mFactor});
}

std::string GraduationComponent::LabelText(float label) const
{
    // The label already contains the factor, so only the mapping's precision is applied here.
    return FormatFloatValue(label, mMapping.GetPrecision());
}

void GraduationComponent::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    // Set once for both directions, as neither drawing method sets a font of its own.
    g.setFont(Text().GetFont());
    if (IsVertical())
        DrawVertical(g, GetScale());
    else
        DrawHorizontal(g);
}

void GraduationComponent::DrawVertical(juce::Graphics& g, float s)
{
    const juce::Justification justification(Text().GetJustification());
    const bool left = justification.testFlags(juce::Justification::left);
    const bool right = !left && justification.testFlags(juce::Justification::right);
    // Horizontal measures are kept unscaled and multiplied by s when drawn, while the mark
    // positions p already come from Layout in pixels and must not be scaled again.
    const int width = static_cast<int>(static_cast<float>(getWidth()) / s);
    const int distance = static_cast<int>(mLineDistance);
    const int lineWidth = static_cast<int>(mLineWidth);
    const juce::Colour colour = mColour.value_or(Text().GetTextColour());
    const auto tick = [&](float x, float p, int b) {
        g.fillRect(juce::Rectangle<float>(x * s, p, static_cast<float>(b) * s, 2.0f * s));
    };
    const auto ticks = [&](float p, int b, float rightShift, float leftX) {
        g.setColour(colour);
        if (left)
            tick(leftX, p, b);
        else if (right)
            tick(static_cast<float>(width - b) + rightShift, p, b);
        else
        {
            tick(0.0f, p, b);
            tick(static_cast<float>(width - b), p, b);
        }
    };
    const int subWidth = static_cast<int>(mSubLineWidth);
    // Half the difference in length is added on the left and taken off on the right, which centres
    // short ticks on the long ones: widths of 8 and 6 shift them by 1.
    for (float p : mSubGraduations)
        ticks(p, subWidth, std::trunc((mLineWidth - mSubLineWidth) * -0.5f),
              std::trunc((mLineWidth - mSubLineWidth) * 0.5f));

    const float fontHeight = Text().GetFont().getHeight();
    // The text area leaves out the tick and its distance on the justified side: 8 + 4 = 12 units
    // by default. In the centred case it spans the whole width.
    int areaStart = 0;
    int areaWidth = width;
    if (left)
    {
        areaStart = distance + lineWidth;
        areaWidth = width - areaStart;
    }
    else if (right)
        areaWidth = width - lineWidth - distance;
    for (const Graduation& graduation : mGraduations)
    {
        ticks(graduation.mPosition, lineWidth, 0.0f, 0.0f);
        if (!mDrawText)
            continue;
        // `ticks` has just set the tick colour, so the text colour must be set again for each
        // label.
        g.setColour(Text().GetTextColour());
        g.drawText(juce::String(LabelText(graduation.mLabel)),
                   juce::Rectangle<int>(static_cast<int>(static_cast<float>(areaStart) * s),
                                        static_cast<int>(graduation.mPosition - fontHeight / 2.0f),
                                        static_cast<int>(static_cast<float>(areaWidth) * s),
                                        static_cast<int>(fontHeight)),
                   justification, false);
    }
}

void GraduationComponent::DrawHorizontal(juce::Graphics& g)
{
    const juce::Justification justification(Text().GetJustification());
    const juce::Colour colour = mColour.value_or(Text().GetTextColour());
    const juce::Font font = Text().GetFont();
    for (const Graduation& graduation : mGraduations)
    {
        g.setColour(colour);
        // These ticks have a fixed size of 1 by 2 pixels and do not follow the scale, unlike the
        // vertical ones.
        g.fillRect(juce::Rectangle<float>(graduation.mPosition, 0.0f, 1.0f, 2.0f));
        if (!mDrawText)
            continue;
        const juce::String text(LabelText(graduation.mLabel));
        // Rounded up so that the rectangle is not narrower than the text. A width of 25 at
        // position 100 starts at 88, since w / 2 is an integer division.
        const int w = static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
        g.setColour(Text().GetTextColour());
        g.drawText(text, juce::Rectangle<int>(static_cast<int>(graduation.mPosition - static_cast<float>(w / 2)), 0, w,
                                              getHeight()),
                   justification, false);
    }
    // The last label may have left the text colour set, so the tick colour is restored before the
    // sub-marks.
    g.setColour(colour);
    for (float p : mSubGraduations)
        g.fillRect(juce::Rectangle<float>(p, 0.0f, 1.0f, 2.0f));
}

} // namespace Corvane::JuceCorvaneLib
