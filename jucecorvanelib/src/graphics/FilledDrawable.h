#pragma once

// Fills and strokes of a shape with a colour or a gradient, and the straight line between two
// points given as fractions of the area.

#include "jucecorvanelib/src/graphics/Gradient.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"

#include <array>
#include <optional>

namespace Corvane::JuceCorvaneLib
{

/// The paint of a fill or stroke over `rect`: the gradient when enabled, else the colour; none
/// for a fully transparent colour without gradient.
std::optional<juce::FillType> ChooseDrawablePaint(bool gradientEnabled, const Gradient& gradient,
                                                  juce::Colour colour, juce::Rectangle<float> rect);

/// Fills a shape with a colour or a gradient.
class FilledDrawable : public IDrawable
{
public:
    const AttributesDescription& GetAttributesDescription() const override;
    void Draw(juce::Graphics& g) override;
    void InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                     const std::string& prefix, bool withBounds) override;

    /// Effective colour (default fully transparent).
    juce::Colour GetColour() const;
    void SetColour(juce::Colour colour);
    /// Effective gradient flag (default false).
    bool IsGradientEnabled() const;
    void SetGradientEnabled(bool enabled);
    /// Effective gradient (default gradient when none up the chain).
    Gradient GetGradient() const;
    /// The own gradient, for the run-time gradient attributes.
    std::optional<Gradient>& OwnGradient() noexcept { return mGradient; }
    /// Effective shape (default empty).
    Shape GetInheritedShape() const;
    void SetShape(const Shape& shape);

    /// Fills the shape with the effective paint.
    void Fill(juce::Graphics& g, const Shape& shape) const;

private:
    Optional<juce::Colour> mColour;
    std::optional<Gradient> mGradient;
    Optional<bool> mGradientEnabled;
    Optional<Shape> mShape;
};

/// Strokes a shape with a colour or a gradient, solid or dashed.
class StrokeDrawable : public IDrawable
{
public:
    const AttributesDescription& GetAttributesDescription() const override;
    void Draw(juce::Graphics& g) override;
    void InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                     const std::string& prefix, bool withBounds) override;

    /// Effective thickness times the UI scale (default 0).
    float GetThickness() const;
    /// Stores the thickness divided by the UI scale.
    void SetThickness(float thickness);
    /// Effective dash length times the UI scale (default 0: solid).
    float GetDashLength() const;
    void SetDashLength(float length);
    juce::Colour GetColour() const;
    void SetColour(juce::Colour colour);
    bool IsGradientEnabled() const;
    void SetGradientEnabled(bool enabled);
    Gradient GetGradient() const;
    std::optional<Gradient>& OwnGradient() noexcept { return mGradient; }
    Shape GetInheritedShape() const;
    void SetShape(const Shape& shape);

    /// Strokes the shape: at least 0.1 thick, mitred joints, butt ends, dashed when a dash
    /// length is set.
    void Stroke(juce::Graphics& g, const Shape& shape) const;

private:
    Optional<float> mThickness;
    Optional<juce::Colour> mColour;
    std::optional<Gradient> mGradient;
    Optional<bool> mGradientEnabled;
    Optional<float> mDashLength;
    Optional<Shape> mShape;
};

/// A stroked straight line between two points given as fractions of the area.
class DrawableLine : public StrokeDrawable
{
public:
    using Points = std::array<float, 4>;

    void Draw(juce::Graphics& g) override;
    /// Reads the "line-" stroke attributes and "x1", "y1", "x2", "y2"; prefix and withBounds
    /// are not used.
    void InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                     const std::string& prefix, bool withBounds) override;

    /// Stores the points (area coordinates) as fractions of the area; (0, 0, 0, 0) without one.
    void SetLinePoints(float x1, float y1, float x2, float y2);
    /// The effective points as fractions.
    Points GetLinePoints() const;
    /// The first point's x in area coordinates.
    float GetX1() const;

private:
    Optional<Points> mLinePoints;
};

} // namespace Corvane::JuceCorvaneLib
