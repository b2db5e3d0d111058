#pragma once

// A colour gradient relative to a rectangle, as the drawables and widgets of the GUI XML give
// it: start and end as fractions of the rectangle, stops, a size factor, mirroring and a kind.
// Linear and radial fills are the graphics library's; the angular kind is drawn here into an
// image over the target rectangle, so every kind becomes one juce::FillType.

#include "jucecorvanelib/src/Utils/AttributeValue.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The kind of a gradient, stored as a 32-bit integer.
enum GradientType : int32_t
{
    kGradientLinear = 0,
    kGradientRadial = 1,
    kGradientAngular = 2,
};

/// One colour stop: 0 is the start, 1 the end.
struct GradientStop
{
    float mPosition = 0.0f;
    juce::Colour mColour;
};

/// The gradient record; the defaults are straight down, no stops, size 1, no mirror, linear.
class Gradient
{
public:
    /// Reads the six prefixed attributes (node, then style); absent ones take their defaults.
    void InitFromXML(const XmlNode* node, const XmlNode* style, const BasicShared& shared,
                     const std::string& componentName, std::string_view prefix);
    /// None when no gradient attribute is present, else a default gradient read by InitFromXML.
    static std::optional<Gradient> FromXMLIfPresent(const XmlNode* node, const XmlNode* style,
                                                    const BasicShared& shared, std::string_view prefix);
    /// True when any of the gradient attributes is found under the prefix.
    static bool HasGradientAttributes(const XmlNode* node, const XmlNode* style, std::string_view prefix);

    /// The stops of "rel_pos,color;rel_pos,color;..." or of one colour (a single stop at 1).
    /// With a context the colours are colour expressions, else plain names and hex codes.
    static std::vector<GradientStop> ParseGradientColor(std::string_view text, const BasicShared* shared);
    /// x0, y0, x1, y1 of "down", "up", "left", "right" or four numeric expressions.
    static std::array<float, 4> ParseDirection(std::string_view text, const std::string& componentName);
    /// The text form of the stops ("" / one colour / "%f,AARRGGBB;...").
    std::string GetGradientColorString() const;
    /// The direction as "%f,%f,%f,%f".
    std::string GetDirectionString() const;
    /// Sets the four coordinates from ParseDirection (no component name).
    void SetDirection(std::string_view text);

    /// The library gradient (points, kind, colours) over the rectangle; `baseColour` is the
    /// drawing's own colour, used when the stops do not cover the line.
    juce::ColourGradient ToColourGradient(juce::Rectangle<float> area, juce::Colour baseColour) const;
    /// The fill of any kind over the rectangle (the angular kind as an image fill).
    juce::FillType ToFillType(juce::Rectangle<float> area, juce::Colour baseColour) const;

    /// True when the fills could differ (compared symmetrically).
    bool operator!=(const Gradient& other) const noexcept;
    bool operator==(const Gradient& other) const noexcept { return !(*this != other); }

    float mX0 = 0.0f, mY0 = 0.0f; ///< start, as fractions of the rectangle
    float mX1 = 0.0f, mY1 = 1.0f; ///< end, same units
    std::vector<GradientStop> mStops;
    float mSize = 1.0f;
    bool mMirror = false;
    int32_t mType = kGradientLinear;
};

/// How a drawable's run-time attributes reach its gradients.
struct GradientAccess
{
    /// The gradient the holder draws with: its own, an ancestor's or the default.
    std::function<Gradient(const AttributesHolder&)> mEffective;
    /// The holder's own gradient (unset: inherited).
    std::function<std::optional<Gradient>&(AttributesHolder&)> mOwn;
};

/// Registers prefix + "gradient-size", "gradient-type", "mirror-gradient", "gradient-color" and
/// "gradient-direction". Getters read the effective gradient; a setter first copies the
/// effective gradient into the holder when it has none of its own.
void AddGradientAttributes(AttributesDescription& description, const std::string& prefix, GradientAccess access);
/// The same five entries over a gradient the holder always has: getters read it, setters write it.
void AddGradientAttributes(AttributesDescription& description, const std::string& prefix,
                           std::function<Gradient&(AttributesHolder&)> gradient);

/// The angular fill of a library gradient drawn into an image covering `area`: a point takes
/// the colour at its clockwise angle around point1, measured from the direction of point2.
juce::Image RenderAngularGradient(const juce::ColourGradient& gradient, juce::Rectangle<float> area);
/// RenderAngularGradient as a fill placed over `area`.
juce::FillType AngularFillType(const juce::ColourGradient& gradient, juce::Rectangle<float> area);

/// Scales the stop positions by `factor` so that the stops cover that share of the line (an
/// angular gradient: of one turn). Below 1 a stop at 1 repeats the last colour; above 1 the
/// stops beyond 1 give way to one stop at 1 holding the colour found there; 1 changes nothing.
void RescaleColourStops(juce::ColourGradient& gradient, double factor);

} // namespace Corvane::JuceCorvaneLib
