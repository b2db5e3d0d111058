/*
 * Makes a drag stick at chosen values by routing it through a second scale, the drag position. A
 * zone maps a stretch of positions (mFrom to mTo) onto a stretch of values (mValFrom to mValTo); a
 * dead zone holds one value throughout. InitFromXml builds and sorts the zones. AdjustValue
 * converts a value to a position, adds the movement and converts back, using flags that
 * OnMouseEvent keeps about the start of the drag. The wheel and tooltip methods look up their zone
 * by value in the same list.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithMagnetism.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/math/mapping/ValueFormatting.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <optional>

namespace Corvane::JuceCorvaneLib
{

namespace
{
struct MagnetValue
{
    float mValue = 0.0f;
    float mDeadZoneSize = 0.1f;
    std::string mTooltip;
    bool mUseTooltipAfter = false;
};

constexpr const char* kWithMagnetismSource = "jucecorvanelib/src/widgets/sliders/features/WithMagnetism";
constexpr int kWithMagnetismLineNoZone = 109;

// Callers begin the text with ")" to close the bracket opened here. The default argument is
// evaluated at the call, so the exception carries the caller's line.
[[noreturn]] void Fail(const std::string& name, const std::string& text, int line = __builtin_LINE())
{
    throw CException("(" + name + text, kWithMagnetismSource, line);
}

/// The children named `tag`, the templating elements expanded; the visitor sees each one.
void ForEachChild(const XmlNode* parent, DeclarativeUI::SShared& shared, std::string_view tag,
                  const DeclarativeUI::NodeVisitor& visitor)
{
    if (parent != nullptr)
        DeclarativeUI::ExpandTemplateNodes(parent, shared, tag, visitor, 0);
}

bool HasChild(const XmlNode* parent, DeclarativeUI::SShared& shared, std::string_view tag)
{
    bool found = false;
    ForEachChild(parent, shared, tag, [&found](const XmlNode*) { found = true; });
    return found;
}

// Looks the attribute up first, so an absent one gives nullopt and lets the caller fall back,
// while a written 0 counts as a value.
std::optional<float> ReadFloat(std::string_view name, const XmlNode* node, DeclarativeUI::SShared& shared)
{
    if (FindAttribute(name, node, nullptr) == nullptr)
        return std::nullopt;
    return XMLUtils::GetFloatAttributeWithMax(name, node, nullptr, 0.0f, shared.mDoubleConstants, FLT_MAX);
}

} // namespace

float WithMagnetism::GetMainValue()
{
    ISlider& slider = GetSlider();
    return slider.GetViewValue(slider.GetPaintedParamId());
}

void WithMagnetism::InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                DeclarativeUI::ParametersAttributes& /*parameters*/)
{
    mName = name;
    // ReadZone and ReadMagnetValues take the shared state from this pointer, so it must be set
    // before either runs.
    mShared = &shared;
    mZones.clear();
    const SliderFeatures::FeatureXml xml(element, shared);
    const XmlNode* style = xml.mStyle;

    const bool elementZones = HasChild(element, shared, "zone");
    // Both parents share one running end, so a style zone without a start of its own continues
    // after the element's last zone.
    const auto readZones = [&] {
        float prevTo = 0.0f;
        float prevValTo = 0.0f;
        const auto read = [&](const XmlNode* zone) { ReadZone(zone, prevTo, prevValTo); };
        ForEachChild(element, shared, "zone", read);
        ForEachChild(style, shared, "zone", read);
    };
    const auto magnetListsOf = [&](const XmlNode* parent) {
        std::vector<const XmlNode*> lists;
        ForEachChild(parent, shared, "magnet-values", [&lists](const XmlNode* list) { lists.push_back(list); });
        return lists;
    };

    // Magnets on the element leave the style unread. Zones on the element beat magnets in the
    // style, and the style's zones are then read as well.
    if (HasChild(element, shared, "magnet-values"))
    {
        if (elementZones)
            Fail(name, ") WithMagnetism: <zone> and <magnet-values> are exclusive.");
        ReadMagnetValues(magnetListsOf(element));
    }
    else if (style != nullptr && HasChild(style, shared, "magnet-values"))
    {
        if (elementZones)
            readZones();
        else if (HasChild(style, shared, "zone"))
            Fail(name, ") WithMagnetism: <zone> and <magnet-values> are exclusive.");
        else
            ReadMagnetValues(magnetListsOf(style));
    }
    else
        readZones();

    // Sorting by start, then by end, puts a zero-length zone ahead of a longer one at the same
    // start, so the first-match search in AdjustValue can reach it: (0.5, 0.5) comes before (0.5,
    // 1). The last zone's end also serves as the total length.
    std::sort(mZones.begin(), mZones.end(), [](const MagnetZone& a, const MagnetZone& b) {
        return a.mFrom < b.mFrom || (a.mFrom == b.mFrom && a.mTo < b.mTo);
    });
    if (mZones.empty())
        Fail(name, ") WithMagnetism: need at least one <zone>.", kWithMagnetismLineNoZone);

    const float normalize = xml.Float("normalize-drag", 0.0f);
    if (normalize != 0.0f)
    {
        // Rescales positions only, so that the last zone ends at the given length; values stay.
        // With an end of 1.2 and a length of 1, a dead zone at 0.6 to 0.7 moves to about 0.5 to
        // 0.583.
        const float scale = normalize / mZones.back().mTo;
        for (MagnetZone& zone : mZones)
        {
            zone.mFrom *= scale;
            zone.mTo *= scale;
        }
    }
    GetSlider().mSliderTooltip =
        std::all_of(mZones.begin(), mZones.end(), [](const MagnetZone& zone) { return zone.mTooltip.empty(); });
}

// Builds one zone from its attributes and fills omissions from the previous zone's ends, so the
// order of the calls matters. The first value attribute present wins: val, mapped-val, val-to,
// mapped-val-to. With none, the zone holds the value at which the previous one ended.
void WithMagnetism::ReadZone(const XmlNode* node, float& prevTo, float& prevValTo)
{
    DeclarativeUI::SShared& shared = *mShared;
    const auto toNormalized = [this](float mapped) {
        ISlider& slider = GetSlider();
        // Without a parameter there is no mapping to apply, so the number is taken as it is,
        // limited to 0 to 1.
        if (!slider.HasControllers())
        {
            CLOG("gui", CLog::kError, mName + ": a mapped magnet value needs a parameter; taken as normalised");
            return std::clamp(mapped, 0.0f, 1.0f);
        }
        return slider.GetParameterController(-1).GetMapping().ToNormalized(mapped);
    };
    MagnetZone zone;
    if (const auto val = ReadFloat("val", node, shared))
        zone.mValFrom = zone.mValTo = *val;
    else if (const auto mapped = ReadFloat("mapped-val", node, shared))
        zone.mValFrom = zone.mValTo = toNormalized(*mapped);
    else if (const auto valTo = ReadFloat("val-to", node, shared))
    {
        zone.mValTo = *valTo;
        zone.mValFrom = ReadFloat("val-from", node, shared).value_or(prevValTo);
    }
    else if (const auto mappedTo = ReadFloat("mapped-val-to", node, shared))
    {
        zone.mValTo = toNormalized(*mappedTo);
        const auto mappedFrom = ReadFloat("mapped-val-from", node, shared);
        zone.mValFrom = mappedFrom ? toNormalized(*mappedFrom) : prevValTo;
    }
    else
        zone.mValFrom = zone.mValTo = prevValTo;

    if (const auto size = ReadFloat("size", node, shared))
    {
        zone.mFrom = prevTo;
        zone.mTo = prevTo + *size;
    }
    else if (const auto to = ReadFloat("to", node, shared))
    {
        zone.mTo = *to;
        zone.mFrom = ReadFloat("from", node, shared).value_or(prevTo);
    }
    else if (zone.IsDeadZone())
        Fail(mName, ") WithMagnetism: zones with val or mapped-val must have a size or from/to attributes");
    else
    {
        // With no extent given, position and value advance at the same rate: after an end of 0.5,
        // values 0.25 to 0.5 take positions 0.5 to 0.75. A dead zone has no value span to derive a
        // length from, hence the error above.
        zone.mFrom = prevTo;
        zone.mTo = prevTo + (zone.mValTo - zone.mValFrom);
    }

    zone.mSkipAtDragStart =
        GetOptionalBoolAttributeOrConstant("skip-at-drag-start", node, nullptr, false, shared.mDoubleConstants);
    if (zone.mFrom == zone.mTo && !zone.IsDeadZone())
        Fail(mName, ") WithMagnetism: punctual zone can't have a val-from and a val-to");
    if (zone.mFrom > zone.mTo)
        Fail(mName, ") WithMagnetism: zone attribute 'to' must be greater than attribute 'from'.");
    if (!zone.IsDeadZone() && zone.mSkipAtDragStart)
        Fail(mName, ") WithMagnetism: skip-at-drag-start is only for zones with a single 'val'.");

    zone.mTooltip = shared.GetAttribute("tooltip", node, nullptr, "");
    prevTo = zone.mTo;
    prevValTo = zone.mValTo;
    mZones.push_back(std::move(zone));
}

void WithMagnetism::ReadMagnetValues(const std::vector<const XmlNode*>& lists)
{
    DeclarativeUI::SShared& shared = *mShared;
    std::vector<MagnetValue> magnets;
    for (const XmlNode* list : lists)
    {
        const bool norm = FindAttribute("norm-values", list, nullptr) != nullptr;
        const bool mapped = FindAttribute("mapped-values", list, nullptr) != nullptr;
        if (norm == mapped)
            Fail(mName, ") magnet-values: needs either norm-values or mapped-values attribute.");
        MagnetValue entry;
        if (const auto size = ReadFloat("dead-zone-size", list, shared))
            entry.mDeadZoneSize = *size;
        entry.mTooltip = shared.GetAttribute("tooltip", list, nullptr, "");
        entry.mUseTooltipAfter =
            GetOptionalBoolAttributeOrConstant("use-tooltip-after", list, nullptr, false, shared.mDoubleConstants);

        const std::string text = shared.GetAttribute(norm ? "norm-values" : "mapped-values", list, nullptr, "");
        std::size_t start = 0;
        // A trailing comma adds no entry: "0.25,0.5," gives two magnets.
        while (start < text.size())
        {
            std::size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                comma = text.size();
            const float value = static_cast<float>(
                ArithmeticExpression::Evaluate(std::string_view(text).substr(start, comma - start),
                                               shared.mDoubleConstants));
            MagnetValue magnet = entry;
            if (norm)
                magnet.mValue = value;
            else if (GetSlider().HasControllers())
                magnet.mValue = GetSlider().GetParameterController(-1).GetMapping().ToNormalized(value);
            else
            {
                CLOG("gui", CLog::kError, mName + ": a mapped magnet value needs a parameter; taken as normalised");
                magnet.mValue = std::clamp(value, 0.0f, 1.0f);
            }
            magnets.push_back(std::move(magnet));
            start = comma + 1;
        }
    }
    // Stable, so among equal values the first one read stays in front; the zone loop below uses
    // that one and skips the rest.
    std::stable_sort(magnets.begin(), magnets.end(),
                     [](const MagnetValue& a, const MagnetValue& b) { return a.mValue < b.mValue; });
    if (!magnets.empty())
        magnets.back().mUseTooltipAfter = true;

    float prev = 0.0f;
    float cursor = 0.0f;
    std::string carried;
    bool carry = false;
    for (const MagnetValue& magnet : magnets)
    {
        // prev starts at 0, so a magnet at 0 is dropped just like a duplicate, and one at 1 gets
        // no dead zone either.
        if (magnet.mValue == prev || magnet.mValue == 1.0f)
            continue;
        const float slopeTo = cursor + (magnet.mValue - prev);
        // A slope shows the tooltip of the magnet it leads to, unless the magnet before it asked
        // to keep its own.
        mZones.push_back({cursor, slopeTo, prev, magnet.mValue, false, carry ? carried : magnet.mTooltip});
        mZones.push_back(
            {slopeTo, slopeTo + magnet.mDeadZoneSize, magnet.mValue, magnet.mValue, true, magnet.mTooltip});
        cursor = slopeTo + magnet.mDeadZoneSize;
        prev = magnet.mValue;
        carry = magnet.mUseTooltipAfter;
        if (carry)
            carried = magnet.mTooltip;
    }
    // Completes the range up to 1. With no magnets this is the only zone, a plain slope from 0 to
    // 1.
    if (prev < 1.0f)
    {
        const std::string last = magnets.empty() ? std::string() : magnets.back().mTooltip;
        mZones.push_back({cursor, cursor + (1.0f - prev), prev, 1.0f, false, carry ? carried : last});
    }
}

// mValFrom counts as inside and mValTo does not, so at a magnet's value the slope leading up to it
// does not match and the dead zone is found. An empty list gives null.
const MagnetZone* WithMagnetism::FindZoneByValue(float x) const
{
    for (const MagnetZone& zone : mZones)
        if (zone.mValFrom == x || (zone.mValFrom < x && x < zone.mValTo))
            return &zone;
    // No zone holds the value, as with 1 at the top of a last slope: take the nearer neighbour, or
    // the last zone that starts below it.
    const MagnetZone* candidate = nullptr;
    for (const MagnetZone& zone : mZones)
    {
        if (zone.mValFrom < x)
            candidate = &zone;
        else if (candidate == nullptr || std::fabs(zone.mValFrom - x) < std::fabs(x - candidate->mValTo))
            return &zone;
    }
    return candidate;
}

AdjustedValue WithMagnetism::AdjustValue(float s, float d, int paramId)
{
    ISlider& slider = GetSlider();
    if (paramId != slider.GetPaintedParamId())
        return {kNoAdjustedValue, false};
    const MagnetZone* z = FindZoneByValue(s);
    float p = s;
    if (z != nullptr)
    {
        if (z->mFrom == z->mTo)
            p = z->mFrom;
        else if (z->IsDeadZone())
        {
            // A held value fits any position in its dead zone, so the middle is assumed: 0.25 held
            // over 0.25 to 0.35 starts at 0.3, and a movement of 0.1 reaches 0.4, beyond the zone.
            // A skipped zone starts from the edge in the direction of movement, so the drag leaves
            // it at once.
            if (z->mSkipAtDragStart && (mAtDragStart || mLeftDragStart))
                p = d > 0.0f ? z->mTo : z->mFrom;
            else
                p = (z->mFrom + z->mTo) * 0.5f;
        }
        else
            p = (s - z->mValFrom) / (z->mValTo - z->mValFrom) * (z->mTo - z->mFrom) + z->mFrom;
    }
    p += d;
    if (slider.mValueWrap && !mZones.empty())
    {
        // fmod keeps the sign of p, so a negative rest is raised by one length: with a length of
        // 1.2, -0.1 becomes 1.1 and 1.3 becomes 0.1.
        const float length = mZones.back().mTo;
        p = std::fmod(p, length);
        if (p < 0.0f)
            p += length;
    }
    float v = p;
    for (const MagnetZone& zone : mZones)
        if (zone.mFrom == p || (zone.mFrom < p && p < zone.mTo))
        {
            if (zone.mFrom == zone.mTo || zone.IsDeadZone())
                v = zone.mValFrom;
            else
                v = (p - zone.mFrom) / (zone.mTo - zone.mFrom) * (zone.mValTo - zone.mValFrom) + zone.mValFrom;
            break;
        }
    return {v, z != nullptr && z->mSkipAtDragStart && mLeftDragStart};
}

// Tracks the drag for AdjustValue and returns false in every case. With 0.25 at the press and
// 0.25, 0.3 and 0.32 at three drags, mLeftDragStart is false, true and false on those drags: it
// lasts for the one drag event that first sees a changed value.
bool WithMagnetism::OnMouseEvent(int type, const juce::MouseEvent& /*event*/, int& paramId)
{
    if (paramId != GetSlider().GetPaintedParamId())
    {
        mMouseDownValue = -1.0f;
        return false;
    }
    const float value = GetMainValue();
    if (type == kSliderMouseDown)
    {
        mMouseDownValue = value;
        mAtDragStart = true;
        mLeftDragStart = false;
    }
    else if (type == kSliderMouseDrag)
    {
        if (mAtDragStart && value == mMouseDownValue)
            mLeftDragStart = false;
        else
        {
            mLeftDragStart = mAtDragStart;
            mAtDragStart = false;
        }
    }
    return false;
}

bool WithMagnetism::OnMouseWheel(const juce::MouseEvent& /*event*/, const juce::MouseWheelDetails& wheel,
                                 int& /*paramId*/)
{
    if (wheel.isInertial || wheel.deltaY == 0.0f)
        return false;
    const float v = GetMainValue();
    const MagnetZone* z = FindZoneByValue(v);
    if (z == nullptr || z->mFrom == z->mTo)
        return false;
    const bool up = (wheel.isReversed ? -wheel.deltaY : wheel.deltaY) > 0.0f;
    // On a slope the wheel is taken only at the end it points out of.
    if (!z->IsDeadZone() && !((v == z->mValFrom && !up) || (v == z->mValTo && up)))
        return false;

    const MagnetZone* neighbour = nullptr;
    float best = 0.0f;
    for (const MagnetZone& zone : mZones)
    {
        if (&zone == z)
            continue;
        if (up && zone.mFrom >= z->mTo && (neighbour == nullptr || zone.mFrom - z->mTo < best))
        {
            neighbour = &zone;
            best = zone.mFrom - z->mTo;
        }
        else if (!up && zone.mTo <= z->mFrom && (neighbour == nullptr || z->mFrom - zone.mTo < best))
        {
            neighbour = &zone;
            best = z->mFrom - zone.mTo;
        }
    }
    // Nothing lies beyond in this direction, so the turn is consumed without a change.
    if (neighbour == nullptr)
        return true;
    const float target = up ? neighbour->mValFrom : neighbour->mValTo;
    // A neighbour that begins at the current value, as a slope after a magnet does, offers no
    // jump.
    if (up ? !(target > v) : !(target < v))
        return false;
    ISlider& slider = GetSlider();
    slider.ApplyValueForParam(target, slider.GetPaintedParamId(), true, false);
    return true;
}

std::string WithMagnetism::ExpandTooltip(const std::string& text, float value, const MagnetZone& zone)
{
    ISlider& slider = GetSlider();
    // zval is how far the value has come through its zone: 0.3 in a zone from 0.25 to 0.5 gives
    // 0.2. A dead zone uses 1, since its value span is zero and cannot be a divisor.
    const ConstantsTable values{
        {"nval", value},
        {"zval", zone.IsDeadZone() ? 1.0 : (value - zone.mValFrom) / (zone.mValTo - zone.mValFrom)},
        {"mval", slider.GetDisplayValue(slider.GetPaintedParamId())},
    };
    std::string result = text;
    std::size_t from = 0;
    while (true)
    {
        const std::size_t open = result.find('{', from);
        if (open == std::string::npos)
            break;
        const std::size_t close = result.find('}', open);
        if (close == std::string::npos)
            break;
        // A colon counts only before the closing brace: "{nval:2}" has the expression nval and two
        // decimals, while "{nval}: x" has no count.
        const std::size_t colon = result.find(':', open);
        const bool hasDecimals = colon != std::string::npos && colon < close;
        const std::size_t expressionEnd = hasDecimals ? colon : close;
        int decimals = -1;
        if (hasDecimals)
        {
            std::size_t digit = colon + 1;
            int count = 0;
            // The bound on count keeps a long run of digits from overflowing the int: 99999 is
            // read as 9999.
            while (digit < close && std::isdigit(static_cast<unsigned char>(result[digit])) != 0 && count < 1000)
                count = count * 10 + (result[digit++] - '0');
            if (digit == colon + 1)
            {
                // No count after the colon: automatic decimals rather than a failed tooltip.
                if (!mBadDecimalsLogged)
                    CLOG("gui", CLog::kError, mName + ": no decimal count after ':' in tooltip '" + text + "'");
                mBadDecimalsLogged = true;
            }
            else
            {
                // Counts past what the formatter can print come out as an empty text.
                decimals = count;
            }
        }
        const double number =
            ArithmeticExpression::Evaluate(std::string_view(result).substr(open + 1, expressionEnd - open - 1), values);
        const std::string formatted = FormatFloatValue(static_cast<float>(number), decimals);
        result.replace(open, close - open + 1, formatted);
        // Continues behind the inserted text, so that text is not scanned for braces.
        from = open + formatted.size();
    }
    return result;
}

void WithMagnetism::GetTooltipEntries(std::vector<DeclarativeUI::ParamInfoRow>& rows)
{
    ISlider& slider = GetSlider();
    const float value = GetMainValue();
    const MagnetZone* zone = FindZoneByValue(value);
    if (zone == nullptr || zone->mTooltip.empty())
    {
        slider.GetTooltipEntries(rows);
        return;
    }
    std::string text;
    // The text is built before the row, so a failing expression is logged and leaves rows as they
    // were.
    try
    {
        text = ExpandTooltip(zone->mTooltip, value, *zone);
    }
    catch (const std::exception&)
    {
        CLOG("gui", CLog::kError, mName + "Failed to evaluate expression " + zone->mTooltip);
        return;
    }
    DeclarativeUI::ParamInfoRow row;
    row.mParamId = slider.GetPaintedParamId();
    row.mTooltipName = slider.GetTooltipNameSetting();
    if (row.mTooltipName.empty())
        row.mTooltipName = slider.GetParamName(row.mParamId);
    row.mValueText = std::move(text);
    row.mColour = slider.GetParamColour();
    rows.push_back(std::move(row));
}

} // namespace Corvane::JuceCorvaneLib
