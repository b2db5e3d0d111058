#include "jucecorvanelib/src/graphics/Gradient.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kGradientSource = "jucecorvanelib/src/graphics/Gradient";

constexpr const char* kGradientColor = "gradient-color";
constexpr const char* kGradientDirection = "gradient-direction";
constexpr const char* kGradientSize = "gradient-size";
constexpr const char* kGradientType = "gradient-type";
constexpr const char* kMirrorGradient = "mirror-gradient";
constexpr const char* kRadialGradient = "radial-gradient";

/// Entries of the lookup table the angular fill indexes.
constexpr int kAngularTableSize = 1024;

const ConstantsTable& NoConstants()
{
    static const ConstantsTable empty;
    return empty;
}

std::string Prefixed(std::string_view prefix, std::string_view name)
{
    return std::string(prefix) + std::string(name);
}

/// A position at or below 0 replaces the first colour, above 1 counts as 1, any other goes
/// after every colour of equal or lower position (the library's own rule, without its assert).
void AddColour(juce::ColourGradient& gradient, double position, juce::Colour colour)
{
    gradient.addColour(std::clamp(position, 0.0, 1.0), colour);
}

std::string FormatFloat(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

} // namespace

void Gradient::InitFromXML(const XmlNode* node, const XmlNode* style, const BasicShared& shared,
                           const std::string& componentName, std::string_view prefix)
{
    const XmlAttribute* colour = FindPrefixedAttribute(kGradientColor, prefix, node, style);
    mStops = colour != nullptr ? ParseGradientColor(shared.SubstituteConstants(AttributeText(colour)), &shared)
                               : std::vector<GradientStop>();

    const XmlAttribute* direction = FindPrefixedAttribute(kGradientDirection, prefix, node, style);
    const std::array<float, 4> points =
        ParseDirection(direction != nullptr ? shared.SubstituteConstants(AttributeText(direction)) : "down",
                       componentName);
    mX0 = points[0];
    mY0 = points[1];
    mX1 = points[2];
    mY1 = points[3];

    mSize = XMLUtils::GetFloatAttributeWithMax(Prefixed(prefix, kGradientSize), node, style, 1.0f,
                                               shared.mDoubleConstants, std::numeric_limits<float>::max());
    mMirror = GetOptionalBoolAttributeOrConstant(Prefixed(prefix, kMirrorGradient), node, style, false,
                                                 shared.mDoubleConstants);

    const XmlAttribute* type = FindPrefixedAttribute(kGradientType, prefix, node, style);
    const std::string typeText = type != nullptr ? shared.SubstituteConstants(AttributeText(type)) : std::string();
    if (typeText.empty())
        mType = GetOptionalBoolAttributeOrConstant(Prefixed(prefix, kRadialGradient), node, style, false,
                                                   shared.mDoubleConstants)
                    ? kGradientRadial
                    : kGradientLinear;
    else if (typeText == "linear")
        mType = kGradientLinear;
    else if (typeText == "radial")
        mType = kGradientRadial;
    else if (typeText == "angular")
        mType = kGradientAngular;
    else
        throw CException("Unknown gradient-type value. Authorized values are: linear, radial & angular.",
                         kGradientSource, __LINE__);
}

std::optional<Gradient> Gradient::FromXMLIfPresent(const XmlNode* node, const XmlNode* style,
                                                   const BasicShared& shared, std::string_view prefix)
{
    if (!HasGradientAttributes(node, style, prefix))
        return std::nullopt;
    Gradient gradient;
    gradient.InitFromXML(node, style, shared, std::string(), prefix);
    return gradient;
}

bool Gradient::HasGradientAttributes(const XmlNode* node, const XmlNode* style, std::string_view prefix)
{
    for (const char* name :
         {kGradientColor, kGradientDirection, kGradientSize, kGradientType, kMirrorGradient, kRadialGradient})
        if (FindPrefixedAttribute(name, prefix, node, style) != nullptr)
            return true;
    return false;
}

std::vector<GradientStop> Gradient::ParseGradientColor(std::string_view text, const BasicShared* shared)
{
    const auto readColour = [shared](std::string_view colour) {
        return shared != nullptr ? ParseColour(*shared, colour) : ColourFromString(colour);
    };
    std::vector<GradientStop> stops;
    if (text.empty())
        return stops;
    if (text.find(';') == std::string_view::npos)
    {
        stops.push_back({1.0f, readColour(text)});
        return stops;
    }
    for (const std::string& piece : SplitString(text, ";"))
    {
        const size_t comma = piece.find(',');
        if (comma == std::string::npos)
            throw CException(
                "Bad syntax for gradient-color attribute. Expected \"rel_pos,color;rel_pos,color;...\"",
                kGradientSource, __LINE__);
        const double position =
            ArithmeticExpression::Evaluate(std::string_view(piece).substr(0, comma),
                                           shared != nullptr ? shared->mDoubleConstants : NoConstants());
        stops.push_back({static_cast<float>(position), readColour(std::string_view(piece).substr(comma + 1))});
    }
    if (stops.size() < 2 || stops.front().mPosition != 0.0f || stops.back().mPosition != 1.0f)
        throw CException(
            "gradient-color attribute malformed. You must define at least 2 positions & colors. First "
            "position must be 0.0 and last one must be 1.0.",
            kGradientSource, __LINE__);
    return stops;
}

std::array<float, 4> Gradient::ParseDirection(std::string_view text, const std::string& componentName)
{
    if (text == "down")
        return {0.0f, 0.0f, 0.0f, 1.0f};
    if (text == "up")
        return {0.0f, 1.0f, 0.0f, 0.0f};
    if (text == "left")
        return {1.0f, 0.0f, 0.0f, 0.0f};
    if (text == "right")
        return {0.0f, 0.0f, 1.0f, 0.0f};
    const std::vector<std::string> pieces = SplitString(text, ",");
    if (pieces.size() != 4)
        throw CException(
            "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component " +
                componentName,
            kGradientSource, __LINE__);
    std::array<float, 4> points{};
    for (size_t i = 0; i < 4; ++i)
        points[i] = static_cast<float>(ArithmeticExpression::Evaluate(pieces[i], NoConstants()));
    return points;
}

std::string Gradient::GetGradientColorString() const
{
    if (mStops.empty())
        return {};
    if (mStops.size() == 1)
        return mStops.front().mColour.toDisplayString(true).toStdString();
    std::string text;
    for (const GradientStop& stop : mStops)
    {
        if (!text.empty())
            text += ";";
        text += FormatFloat(stop.mPosition) + "," + stop.mColour.toDisplayString(true).toStdString();
    }
    return text;
}

std::string Gradient::GetDirectionString() const
{
    return FormatFloat(mX0) + "," + FormatFloat(mY0) + "," + FormatFloat(mX1) + "," + FormatFloat(mY1);
}

void Gradient::SetDirection(std::string_view text)
{
    const std::array<float, 4> points = ParseDirection(text, std::string());
    mX0 = points[0];
    mY0 = points[1];
    mX1 = points[2];
    mY1 = points[3];
}

juce::ColourGradient Gradient::ToColourGradient(juce::Rectangle<float> area, juce::Colour baseColour) const
{
    std::vector<GradientStop> colours;
    if (mStops.empty())
    {
        const float brightness = baseColour.getBrightness();
        colours.push_back({0.0f, baseColour.withBrightness(std::min(1.0f, brightness * 0.9f))});
        colours.push_back({1.0f, baseColour.withBrightness(std::min(1.0f, brightness * 1.1f))});
    }
    else if (mStops.size() == 1)
    {
        colours.push_back({0.0f, baseColour});
        colours.push_back({1.0f, mStops.front().mColour});
    }
    else
    {
        colours = mStops;
    }

    juce::Point<float> start(area.getX() + area.getWidth() * mX0, area.getY() + area.getHeight() * mY0);
    const juce::Point<float> end(area.getX() + area.getWidth() * mX1, area.getY() + area.getHeight() * mY1);

    juce::ColourGradient gradient;
    gradient.isRadial = mType == kGradientRadial;
    if (!mMirror)
    {
        start = end - (end - start) * mSize;
        for (const GradientStop& stop : colours)
            AddColour(gradient, stop.mPosition, stop.mColour);
    }
    else
    {
        for (auto stop = colours.rbegin(); stop != colours.rend(); ++stop)
        {
            const double offset = 0.5 * mSize * (1.0 - stop->mPosition);
            AddColour(gradient, offset, stop->mColour);
            AddColour(gradient, 1.0 - offset, stop->mColour);
        }
        start = start - (end - start);
    }
    gradient.point1 = start;
    gradient.point2 = end;
    return gradient;
}

juce::FillType Gradient::ToFillType(juce::Rectangle<float> area, juce::Colour baseColour) const
{
    const juce::ColourGradient gradient = ToColourGradient(area, baseColour);
    if (mType != kGradientAngular)
        return juce::FillType(gradient);
    return AngularFillType(gradient, area);
}

juce::FillType AngularFillType(const juce::ColourGradient& gradient, juce::Rectangle<float> area)
{
    return juce::FillType(RenderAngularGradient(gradient, area),
                          juce::AffineTransform::translation(std::floor(area.getX()), std::floor(area.getY())));
}

void RescaleColourStops(juce::ColourGradient& gradient, double factor)
{
    const int count = gradient.getNumColours();
    if (factor == 1.0 || count == 0 || !(factor >= 0.0))
        return;
    std::vector<std::pair<double, juce::Colour>> stops;
    for (int i = 0; i < count; ++i)
    {
        const double position = gradient.getColourPosition(i) * factor;
        if (position <= 1.0)
            stops.emplace_back(position, gradient.getColour(i));
    }
    const juce::Colour atOne =
        factor < 1.0 ? gradient.getColour(count - 1) : gradient.getColourAtPosition(1.0 / factor);
    gradient.clearColours();
    for (const auto& [position, colour] : stops)
        gradient.addColour(position, colour);
    gradient.addColour(1.0, atOne);
}

juce::Image RenderAngularGradient(const juce::ColourGradient& gradient, juce::Rectangle<float> area)
{
    const juce::Rectangle<int> pixels = area.getSmallestIntegerContainer();
    juce::Image image(juce::Image::ARGB, std::max(1, pixels.getWidth()), std::max(1, pixels.getHeight()), true,
                      juce::SoftwareImageType());
    if (gradient.getNumColours() == 0)
        return image;

    juce::HeapBlock<juce::PixelARGB> table(kAngularTableSize);
    gradient.createLookupTable(table, kAngularTableSize);

    const juce::Point<float> centre = gradient.point1;
    const auto angleOf = [centre](float x, float y) {
        return std::atan2(static_cast<double>(x - centre.x), static_cast<double>(centre.y - y));
    };
    const double origin = angleOf(gradient.point2.x, gradient.point2.y);
    constexpr double kTwoPi = 2.0 * juce::MathConstants<double>::pi;

    juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int row = 0; row < image.getHeight(); ++row)
        for (int column = 0; column < image.getWidth(); ++column)
        {
            const float x = static_cast<float>(pixels.getX() + column) + 0.5f;
            const float y = static_cast<float>(pixels.getY() + row) + 0.5f;
            double turn = std::fmod(angleOf(x, y) - origin, kTwoPi);
            if (turn < 0.0)
                turn += kTwoPi;
            const int index =
                std::clamp(static_cast<int>(turn / kTwoPi * kAngularTableSize), 0, kAngularTableSize - 1);
            *reinterpret_cast<juce::PixelARGB*>(data.getPixelPointer(column, row)) = table[index];
        }
    return image;
}

namespace
{

/// The five entries: `read` gives the gradient the getters show, `write` the one setters change.
void AddGradientEntries(AttributesDescription& description, const std::string& prefix,
                        std::function<Gradient(const AttributesHolder&)> read,
                        std::function<Gradient&(AttributesHolder&)> write)
{
    const auto add = [&](const char* name, AttributeValue defaultValue, auto get, auto set) {
        description.AddAttribute(
            prefix + name, std::move(defaultValue),
            [read, get](const AttributesHolder& holder) { return get(read(holder)); },
            [write, set](AttributesHolder& holder, const AttributeValue& value) { set(write(holder), value); });
    };
    add(kGradientSize, AttributeValue(1.0f), [](const Gradient& g) { return AttributeValue(g.mSize); },
        [](Gradient& g, const AttributeValue& v) { g.mSize = static_cast<float>(v); });
    add(kGradientType, AttributeValue(int32_t{0}), [](const Gradient& g) { return AttributeValue(g.mType); },
        [](Gradient& g, const AttributeValue& v) { g.mType = static_cast<int>(v); });
    add(kMirrorGradient, AttributeValue(false), [](const Gradient& g) { return AttributeValue(g.mMirror); },
        [](Gradient& g, const AttributeValue& v) { g.mMirror = v.ToBool(); });
    add(kGradientColor, AttributeValue(std::string()),
        [](const Gradient& g) { return AttributeValue(g.GetGradientColorString()); },
        [](Gradient& g, const AttributeValue& v) { g.mStops = Gradient::ParseGradientColor(v.ToStringView(), nullptr); });
    add(kGradientDirection, AttributeValue("down"),
        [](const Gradient& g) { return AttributeValue(g.GetDirectionString()); },
        [](Gradient& g, const AttributeValue& v) { g.SetDirection(v.ToStringView()); });
}

} // namespace

void AddGradientAttributes(AttributesDescription& description, const std::string& prefix, GradientAccess access)
{
    const auto shared = std::make_shared<GradientAccess>(std::move(access));
    AddGradientEntries(
        description, prefix, [shared](const AttributesHolder& holder) { return shared->mEffective(holder); },
        [shared](AttributesHolder& holder) -> Gradient& {
            std::optional<Gradient>& own = shared->mOwn(holder);
            if (!own)
                own = shared->mEffective(holder);
            return *own;
        });
}

void AddGradientAttributes(AttributesDescription& description, const std::string& prefix,
                           std::function<Gradient&(AttributesHolder&)> gradient)
{
    AddGradientEntries(
        description, prefix,
        [gradient](const AttributesHolder& holder) { return gradient(const_cast<AttributesHolder&>(holder)); },
        gradient);
}

bool Gradient::operator!=(const Gradient& other) const noexcept
{
    if (mX0 != other.mX0 || mY0 != other.mY0 || mX1 != other.mX1 || mY1 != other.mY1 || mSize != other.mSize ||
        mMirror != other.mMirror || mType != other.mType)
        return true;
    // Any difference in the stops changes the fill, whichever side has them.
    if (mStops.size() != other.mStops.size())
        return true;
    if (mStops.size() == 1)
        return mStops.front().mColour != other.mStops.front().mColour;
    for (size_t i = 0; i < mStops.size(); ++i)
        if (mStops[i].mPosition != other.mStops[i].mPosition || mStops[i].mColour != other.mStops[i].mColour)
            return true;
    return false;
}

} // namespace Corvane::JuceCorvaneLib
