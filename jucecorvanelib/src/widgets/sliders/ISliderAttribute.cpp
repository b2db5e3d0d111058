// The slider settings: the element reader, its keyword parsers and the small attribute
// conversions the slider views share.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/math/mapping/PotardMappingFactory.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// These limits are passed to the numeric readers as the largest accepted value. They are the
// maximum of each type, so they add no tighter bound of their own.
constexpr float kMaxFloat = std::numeric_limits<float>::max();
constexpr double kMaxDouble = std::numeric_limits<double>::max();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

/// The attribute's text, or nothing when absent.
std::optional<std::string> RawText(std::string_view name, const XmlNode* element, const XmlNode* style)
{
    // The text is copied into an owned string. An attribute that is present but empty still gives
    // an engaged optional, so callers can tell it apart from an absent one.
    if (const XmlAttribute* attribute = FindAttribute(name, element, style))
        return std::string(AttributeText(attribute));
    return std::nullopt;
}

// The field's present value is handed over as the fallback, so a default set in the struct before
// reading acts as the attribute's default.
void ReadBool(std::string_view name, const XmlNode* element, const XmlNode* style, const ConstantsTable& constants,
              bool& value)
{
    value = GetOptionalBoolAttributeOrConstant(name, element, style, value, constants);
}
} // namespace

// The comparison is exact and case-sensitive, so "All" or an empty text throws. The digits are
// aliases: "1" equals "all" and "0" equals "none".
SnapToPrecisionMode ParseSnapToPrecision(const std::string& text)
{
    if (text == "1" || text == "all")
        return SnapToPrecisionMode::Always;
    if (text == "0" || text == "none")
        return SnapToPrecisionMode::Never;
    if (text == "main")
        return SnapToPrecisionMode::MainOnly;
    if (text == "features")
        return SnapToPrecisionMode::FeaturesOnly;
    THROW_CEXCEPTION("Unknown value for snap-to-precision: " + text);
}

// The position of the word in the table becomes the enum value, for example "value" at index 2
// gives DragReleasePos(2). The table order must therefore match the enumerators, and a new word
// needs the loop bound raised as well.
DragReleasePos ParseDragReleasePos(const std::string& text, const std::string& nodeName)
{
    static constexpr std::string_view kWords[] = {"click", "middle", "value", "clip-to-bounds"};
    for (int i = 0; i < 4; ++i)
        if (text == kWords[i])
            return static_cast<DragReleasePos>(i);
    THROW_CEXCEPTION(nodeName + ": unknown " + "drag-release-pos" + " : '" + text + "'");
}

// Splits the text at '+' and ORs one bit per token, so "shift+left" gives 1 | 16 = 17. Order
// matters for "any" alone: it clears what was collected before it, while tokens after it add their
// bits again. Spaces are not trimmed, so "shift + left" throws.
int ParseMouseModifiers(const std::string& text)
{
    int mask = 0;
    std::size_t start = 0;
    // The bound includes text.size(), so a trailing '+' yields one last empty token, which is
    // rejected as unknown. An empty text fails the same way.
    while (start <= text.size())
    {
        // Without a further '+', find returns npos, and the minimum turns that into the end of the
        // text. The last token then ends there, and start moves past the end to stop the loop.
        const std::size_t plus = std::min(text.find('+', start), text.size());
        const std::string token = text.substr(start, plus - start);
        if (token == "shift")
            mask |= 1;
        else if (token == "ctrl" || token == "cmd")
            mask |= 2;
        else if (token == "alt")
            mask |= 4;
        else if (token == "left")
            mask |= 16;
        else if (token == "right")
            mask |= 32;
        else if (token == "middle")
            mask |= 64;
        else if (token == "any")
            mask = 0;
        else
            THROW_CEXCEPTION("unknown mouse modifier '" + token + "'");
        start = plus + 1;
    }
    return mask;
}

int ReadMouseModifiers(std::string_view name, const XmlNode* element, const XmlNode* style, int defaultMask,
                       DeclarativeUI::SShared& shared)
{
    // Empty text selects defaultMask here, before the parser can throw on its empty token.
    const std::string text = shared.GetAttribute(name, element, style, {});
    return text.empty() ? defaultMask : ParseMouseModifiers(text);
}

// The text is evaluated as an arithmetic expression with the shared constants, and any nonzero
// result counts as true. With maximum false, just a zero result is accepted and a true one throws.
// The default is returned unchecked, so it is not held to that limit.
bool ReadBoolExpressionAttribute(std::string_view name, const XmlNode* element, const XmlNode* style,
                                 bool defaultValue, DeclarativeUI::SShared& shared, bool maximum)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        return defaultValue;
    const bool value = ArithmeticExpression::Evaluate(AttributeText(attribute), shared.mDoubleConstants) != 0.0;
    if (value && !maximum)
        THROW_CEXCEPTION("attribute " + std::string(name) + " too big: 1 (max 0)");
    return value;
}

std::string RectangleAttributeToText(const juce::Rectangle<float>& rectangle)
{
    // Each number has six decimals. The largest float takes 39 digits, a point, six decimals and
    // perhaps a sign, 47 characters, so four of them with three commas need 191 and fit the
    // buffer.
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "%f,%f,%f,%f", static_cast<double>(rectangle.getX()),
                  static_cast<double>(rectangle.getY()), static_cast<double>(rectangle.getWidth()),
                  static_cast<double>(rectangle.getHeight()));
    return buffer;
}

// Empty text means {0, 0}, while a text without a comma throws. Anything from a second comma on is
// ignored: in "10,20,30" the commas are at 2 and 5, so the second part is the two characters "20"
// and the result is {10, 20}.
std::pair<int, int> ParseIntPairAttribute(const std::string& text)
{
    if (text.empty())
        return {0, 0};
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        THROW_CEXCEPTION("int pair attribute needs two values: '" + text + "'");
    const std::size_t second = text.find(',', comma + 1);
    // The table stays empty, so the two parts cannot refer to named constants.
    static const ConstantsTable kNone;
    // The second part is evaluated first: with both parts malformed the error names the second.
    const double b = ArithmeticExpression::Evaluate(
        std::string_view(text).substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1),
        kNone);
    const double a = ArithmeticExpression::Evaluate(std::string_view(text).substr(0, comma), kNone);
    return {TruncateToInt32OrIndefinite(a), TruncateToInt32OrIndefinite(b)};
}

// Fills s in a fixed order, and a throw leaves the fields read before it already changed. Many
// fields keep the value they came in with when their attribute is absent. Others, such as
// orientation, the sensitivities, the release position and the precisions, are reset to a default
// given here.
void ISlider::ReadISliderAttributes(const XmlNode* element, DeclarativeUI::SShared& shared, ISliderAttribute& s)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const std::string nodeName(XmlName(element));

    // 1-2
    s.mOrientation = GetOptionalBoolAttributeOrConstant("horizontal", element, style, false, constants) ? 1 : 0;
    ReadBool("reverse", element, style, constants, s.mReverse);
    ReadBool("fine-tune", element, style, constants, s.mFineTune);
    ReadBool("follow-mouse", element, style, constants, s.mFollowMouse);
    // 3-4: the fine default follows the sensitivity just read.
    s.mSensitivity = XMLUtils::GetFloatAttributeWithMax("sensitivity", element, style, 0.004f, constants, kMaxFloat);
    // The factor is one sixteenth: with the default sensitivity of 0.004 the fine one becomes
    // 0.00025. Reading this before mSensitivity would derive it from a stale value.
    s.mFineSensitivity = XMLUtils::GetFloatAttributeWithMax("fine-sensitivity", element, style,
                                                            s.mSensitivity * 0.0625f, constants, kMaxFloat);
    // 5-7
    ReadBool("discrete-auto-sensitivity", element, style, constants, s.mDiscreteAutoSensitivity);
    ReadBool("value-wrap", element, style, constants, s.mValueWrap);
    s.mWheelItemsOffset =
        XMLUtils::GetAttributeInt("wheel-nb-items-offset", element, style, s.mWheelItemsOffset, kMaxInt);
    ReadBool("use-wheel", element, style, constants, s.mUseWheel);
    ReadBool("discrete-wheel", element, style, constants, s.mDiscreteWheel);
    // 8-12
    if (FindAttribute("show-standard-tooltip", element, style) != nullptr)
        s.mTooltipTemplate = shared.GetAttribute("show-standard-tooltip", element, style, {});
    ReadBool("unbounded-drag", element, style, constants, s.mUnboundedDrag);
    // An absent attribute reads as "click", so a release position set in s beforehand does not
    // survive.
    s.mDragReleasePos = ParseDragReleasePos(shared.GetAttribute("drag-release-pos", element, style, "click"), nodeName);
    ReadBool("move-in-parent", element, style, constants, s.mMoveInParent);
    s.mDiscreteWheelStepMapped = static_cast<float>(GetDoubleAttribute(
        "discrete-wheel-step-mapped", element, style, s.mDiscreteWheelStepMapped, constants, kMaxDouble));

    // 13: the mapping texts are read as written (no constants, leading numbers only).
    const auto mappingName = RawText("mapping", element, style);
    const auto mappingMin = RawText("mapping-min", element, style);
    const auto mappingMax = RawText("mapping-max", element, style);
    // One of the three attributes is enough to ask for an own mapping, and then both bounds are
    // required. The checks run before s is touched, so a missing bound leaves the mapping fields
    // as they were. A missing name means "linear".
    if (mappingName || mappingMin || mappingMax)
    {
        if (!mappingMin)
            THROW_CEXCEPTION(MissingAttributeMessage("mapping-min"));
        if (!mappingMax)
            THROW_CEXCEPTION(MissingAttributeMessage("mapping-max"));
        const MappingTools::PotardMappingVariant mapping =
            MappingTools::ParsePotardMappingTag(mappingName ? *mappingName : std::string("linear"));
        s.mOwnMapping = true;
        // atof stops at the first character that is not part of a number and gives 0 when there is
        // none, so "20Hz" reads as 20 and "abc" as 0.
        s.mMapping = MappingTools::PotardMapper(mapping, static_cast<float>(std::atof(mappingMin->c_str())),
                                                static_cast<float>(std::atof(mappingMax->c_str())));
    }

    // 14
    const auto precision = RawText("mapping-precision", element, style);
    const auto finePrecision = RawText("mapping-precision-finetune", element, style);
    // -1 marks an absent precision. Since mPrecisionGiven is set by either attribute, mPrecision
    // can still be -1 while the flag is true.
    s.mPrecision = precision ? std::atoi(precision->c_str()) : -1;
    s.mFinePrecision = finePrecision ? std::atoi(finePrecision->c_str()) : -1;
    s.mPrecisionGiven = precision.has_value() || finePrecision.has_value();

    // 15-20
    s.mSnapToPrecision = ParseSnapToPrecision(shared.GetAttribute("snap-to-precision", element, style, "1"));
    s.mAutomaticResetMs =
        XMLUtils::GetAttributeInt("automatic-reset-ms", element, style, s.mAutomaticResetMs, constants, kMaxInt);
    // Passing true as the maximum lets the expression give 1; with false, switching the animation
    // on would throw.
    s.mHoverAnimation =
        ReadBoolExpressionAttribute("hover-animation", element, style, s.mHoverAnimation, shared, true);
    s.mDiscreteValueOffset =
        XMLUtils::GetAttributeInt("discrete-value-offset", element, style, s.mDiscreteValueOffset, constants, kMaxInt);
    ReadBool("slider-tooltip", element, style, constants, s.mSliderTooltip);
    // The presence test keeps an absent attribute distinct from a reset value of 0: without it,
    // the 0.0f fallback would be stored.
    if (FindAttribute("custom-reset-value", element, style) != nullptr)
        s.mCustomResetValue =
            XMLUtils::GetFloatAttributeWithMax("custom-reset-value", element, style, 0.0f, constants, kMaxFloat);
}

} // namespace Corvane::JuceCorvaneLib
