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

/// What fills and strokes share: a colour or a gradient, and an optional shape.
class PaintedDrawable : public IDrawable
{
public:
    /// Effective colour (default fully transparent).
    juce::Colour GetColour() const;
    /// True when this drawable has a colour of its own (not inherited).
    bool HasOwnColour() const noexcept { return mColour.IsSet(); }
    void SetColour(juce::Colour colour);
    /// Drops the own colour (it is inherited again); repaints when one was set.
    void ResetColour();
    /// Effective gradient flag (default false).
    bool IsGradientEnabled() const;
    void SetGradientEnabled(bool enabled);
    /// Effective gradient (the default gradient when none up the chain).
    Gradient GetGradient() const;
    /// The own gradient, for the run-time gradient attributes.
    std::optional<Gradient>& OwnGradient() noexcept { return mGradient; }
    /// Effective shape (default empty).
    Shape GetInheritedShape() const;
    void SetShape(const Shape& shape);

protected:
    /// The effective shape, or a rectangle shape of the bounds when it is empty.
    Shape ShapeToDraw() const;
    /// The effective paint over the rectangle; none when nothing is to be drawn.
    std::optional<juce::FillType> ChoosePaint(juce::Rectangle<float> rect) const;
    /// Reads prefix + "color", prefix + "gradient" and the prefixed gradient.
    void ReadPaint(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                   const std::string& prefix);
    /// Registers "color", "gradient" and the gradient attributes.
    static void AddPaintAttributes(AttributesDescription& description);

private:
    Optional<juce::Colour> mColour;
    std::optional<Gradient> mGradient;
    Optional<bool> mGradientEnabled;
    Optional<Shape> mShape;
};

/// Fills a shape with a colour or a gradient.
class FilledDrawable : public PaintedDrawable
{
public:
    const AttributesDescription& GetAttributesDescription() const override;
    void Draw(juce::Graphics& g) override;
    void InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                     const std::string& prefix, bool withBounds) override;

    /// Fills the shape with the effective paint.
    void Fill(juce::Graphics& g, const Shape& shape) const;
};

/// Strokes a shape with a colour or a gradient, solid or dashed.
class StrokeDrawable : public PaintedDrawable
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

    /// Strokes the shape: at least 0.1 thick, mitred joints, butt ends, dashed when a dash
    /// length is set.
    void Stroke(juce::Graphics& g, const Shape& shape) const;

private:
    Optional<float> mThickness;
    Optional<float> mDashLength;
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
