/*
 * Paints filled shapes, stroked outlines and single lines with either a gradient or a plain
 * colour. A property not set on a drawable is looked up through its parents at each paint, so a
 * change on a parent shows in children that have no value of their own. Drawing first settles the
 * shape, then the paint for that shape's rectangle, and gives up early when either would show
 * nothing. Setters store on the drawable itself and go through a helper that also handles the
 * repaint, while the XML readers fill the same members directly.
 */
#include "jucecorvanelib/src/graphics/FilledDrawable.h"

#include "jucecorvanelib/src/graphics/AColour.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// The gradient of the nearest drawable of class D up the chain that has one.
template <typename D> Gradient InheritedGradient(const D& self, std::optional<Gradient> D::*member)
{
    // The cast ends the walk at the first ancestor that is not a D, as well as at the top of the
    // chain, so a gradient above a parent of another class is not found. With none found, a
    // default gradient is returned.
    for (const D* d = &self; d != nullptr; d = dynamic_cast<const D*>(d->GetParent()))
        if ((d->*member).has_value())
            return *(d->*member);
    return Gradient();
}

// Replaces the fill of the graphics context, so callers save its state first. Plain rectangles
// take the direct route without building a path.
void FillWithPaint(juce::Graphics& g, const juce::FillType& paint, const Shape& shape)
{
    g.setFillType(paint);
    if (shape.mKind == Shape::kRectangle)
    {
        g.fillRect(shape.mRect);
        return;
    }
    const juce::Path path = shape.ToPath();
    if (!path.isEmpty() && !g.getClipBounds().isEmpty())
        g.fillPath(path);
}

} // namespace

// An enabled gradient wins even when the colour is fully transparent, and receives that colour as
// an input. Without a gradient, alpha 0 gives no paint at all, which tells the caller to skip
// drawing: 0x00FF0000 returns nothing, 0x01FF0000 returns a solid fill.
std::optional<juce::FillType> ChooseDrawablePaint(bool gradientEnabled, const Gradient& gradient,
                                                  juce::Colour colour, juce::Rectangle<float> rect)
{
    if (gradientEnabled)
        return gradient.ToFillType(rect, colour);
    if (colour.getAlpha() == 0)
        return std::nullopt;
    return juce::FillType(colour);
}

// ---- Shared paint ----------------------------------------------------------------------------

juce::Colour PaintedDrawable::GetColour() const
{
    // The fallback has alpha 0, so a drawable with no colour anywhere in its chain and no gradient
    // paints nothing.
    return Inherited(*this, &PaintedDrawable::mColour, juce::Colour(0x00000000u));
}

void PaintedDrawable::SetColour(juce::Colour colour)
{
    StoreAndRepaint(mColour, colour);
}

// Afterwards the colour comes from the parents again. An unset colour returns early, which avoids
// a needless repaint.
void PaintedDrawable::ResetColour()
{
    if (!mColour.IsSet())
        return;
    mColour.Reset();
    RequestRepaint();
}

bool PaintedDrawable::IsGradientEnabled() const
{
    return Inherited(*this, &PaintedDrawable::mGradientEnabled, false);
}

void PaintedDrawable::SetGradientEnabled(bool enabled)
{
    StoreAndRepaint(mGradientEnabled, enabled);
}

Gradient PaintedDrawable::GetGradient() const
{
    return InheritedGradient(*this, &PaintedDrawable::mGradient);
}

Shape PaintedDrawable::GetInheritedShape() const
{
    return Inherited(*this, &PaintedDrawable::mShape, Shape());
}

void PaintedDrawable::SetShape(const Shape& shape)
{
    StoreAndRepaint(mShape, shape);
}

// Only the rectangle of an empty shape is replaced by the bounds; its kind and other settings stay
// as inherited.
Shape PaintedDrawable::ShapeToDraw() const
{
    Shape shape = GetInheritedShape();
    if (shape.IsEmpty())
        shape.mRect = GetBounds();
    return shape;
}

std::optional<juce::FillType> PaintedDrawable::ChoosePaint(juce::Rectangle<float> rect) const
{
    return ChooseDrawablePaint(IsGradientEnabled(), GetGradient(), GetColour(), rect);
}

void PaintedDrawable::ReadPaint(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                                const std::string& prefix)
{
    ReadOptionalColour(prefix + "color", node, styleNode, shared, mColour);
    ReadOptionalBool(prefix + "gradient", node, styleNode, shared, mGradientEnabled);
    // Assigned unconditionally, unlike a setter call, so a gradient held before does not survive a
    // second read.
    mGradient = Gradient::FromXMLIfPresent(node, styleNode, shared, prefix);
}

// The accessors get the object as a parameter instead of capturing one, because each description
// is a static shared by all instances of its class. The static casts are unchecked: a description
// filled here must only be used with holders that really are PaintedDrawable objects.
void PaintedDrawable::AddPaintAttributes(AttributesDescription& d)
{
    const auto self = [](AttributesHolder& h) -> PaintedDrawable&
    { return static_cast<PaintedDrawable&>(h); };
    const auto cself = [](const AttributesHolder& h) -> const PaintedDrawable&
    { return static_cast<const PaintedDrawable&>(h); };
    d.AddAttribute(
        "color", AttributeValue(juce::Colour(0x00FFFFFFu)),
        [cself](const AttributesHolder& h) { return AttributeValue(cself(h).GetColour()); },
        [self](AttributesHolder& h, const AttributeValue& v) { self(h).SetColour(v.ToColour()); });
    d.AddAttribute(
        "gradient", AttributeValue(false),
        [cself](const AttributesHolder& h) { return AttributeValue(cself(h).IsGradientEnabled()); },
        [self](AttributesHolder& h, const AttributeValue& v) { self(h).SetGradientEnabled(v.ToBool()); });
    // Reading goes through the inherited gradient, whereas writing gets the drawable's own
    // optional, so an edit never alters a parent's gradient.
    AddGradientAttributes(d, "",
                          {[cself](const AttributesHolder& h) { return cself(h).GetGradient(); },
                           [self](AttributesHolder& h) -> std::optional<Gradient>&
                           { return self(h).OwnGradient(); }});
}

// ---- FilledDrawable --------------------------------------------------------------------------

const AttributesDescription& FilledDrawable::GetAttributesDescription() const
{
    // Built once, on the first call, and returned by reference from then on.
    static const AttributesDescription description = []
    {
        AttributesDescription d("filled-drawable");
        AddPaintAttributes(d);
        return d;
    }();
    return description;
}

void FilledDrawable::Draw(juce::Graphics& g)
{
    Fill(g, ShapeToDraw());
}

void FilledDrawable::Fill(juce::Graphics& g, const Shape& shape) const
{
    if (shape.mRect.getWidth() <= 0.0f || shape.mRect.getHeight() <= 0.0f)
        return;
    // The gradient is laid out over the shape's rectangle, not over the drawable's bounds, which
    // may differ when a shape was set.
    const std::optional<juce::FillType> paint = ChoosePaint(shape.mRect);
    if (!paint)
        return;
    const juce::Graphics::ScopedSaveState state(g);
    FillWithPaint(g, *paint, shape);
}

void FilledDrawable::InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                                 const std::string& prefix, bool withBounds)
{
    ReadPaint(node, styleNode, shared, prefix);
    if (withBounds)
        InitBoundsFromXML(node, styleNode, shared, prefix);
}

// ---- StrokeDrawable --------------------------------------------------------------------------

const AttributesDescription& StrokeDrawable::GetAttributesDescription() const
{
    static const AttributesDescription description = []
    {
        AttributesDescription d("stroke-drawable");
        const auto self = [](AttributesHolder& h) -> StrokeDrawable&
        { return static_cast<StrokeDrawable&>(h); };
        const auto cself = [](const AttributesHolder& h) -> const StrokeDrawable&
        { return static_cast<const StrokeDrawable&>(h); };
        d.AddAttribute(
            "thickness", AttributeValue(0.0),
            [cself](const AttributesHolder& h)
            { return AttributeValue(static_cast<double>(cself(h).GetThickness())); },
            [self](AttributesHolder& h, const AttributeValue& v)
            { self(h).SetThickness(static_cast<float>(v)); });
        d.AddAttribute(
            "dash-length", AttributeValue(0.0),
            [cself](const AttributesHolder& h)
            { return AttributeValue(static_cast<double>(cself(h).GetDashLength())); },
            [self](AttributesHolder& h, const AttributeValue& v)
            { self(h).SetDashLength(static_cast<float>(v)); });
        AddPaintAttributes(d);
        return d;
    }();
    return description;
}

float StrokeDrawable::GetThickness() const
{
    return InheritedScaled(*this, &StrokeDrawable::mThickness, 0.0f);
}

// Takes a scaled value and stores it without the scale, the form InheritedScaled expects: at scale
// 2, a thickness of 3 is stored as 1.5. InitFromXML writes the member without this division, so
// numbers in the XML are unscaled.
void StrokeDrawable::SetThickness(float thickness)
{
    StoreAndRepaint(mThickness, thickness / GetScale(*this));
}

float StrokeDrawable::GetDashLength() const
{
    return InheritedScaled(*this, &StrokeDrawable::mDashLength, 0.0f);
}

void StrokeDrawable::SetDashLength(float length)
{
    StoreAndRepaint(mDashLength, length / GetScale(*this));
}

void StrokeDrawable::Draw(juce::Graphics& g)
{
    Stroke(g, ShapeToDraw());
}

void StrokeDrawable::Stroke(juce::Graphics& g, const Shape& shape) const
{
    float thickness = GetThickness();
    // Very thin lines are raised to 0.1 so that they stay visible, for example 0.04 after scaling.
    // Zero and negative values are left alone and rejected below, and the negated comparison there
    // also rejects NaN.
    if (thickness > 0.0f && thickness < 0.1f)
        thickness = 0.1f;
    if (shape.mRect.getWidth() <= 0.0f || shape.mRect.getHeight() <= 0.0f || !(thickness > 0.0f))
        return;
    const std::optional<juce::FillType> paint = ChoosePaint(shape.mRect);
    if (!paint)
        return;
    const juce::Graphics::ScopedSaveState state(g);
    g.setFillType(*paint);
    const juce::Path path = shape.ToPath();
    const juce::PathStrokeType stroke(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Path outline;
    const float dash = GetDashLength();
    if (dash > 0.0f)
    {
        // Dashes and gaps have equal length: 4 gives 4 drawn, 4 skipped, measured along the path.
        const float pattern[2] = {dash, dash};
        stroke.createDashedStroke(outline, path, pattern, 2, juce::AffineTransform(), 1.0f);
    }
    else
    {
        // The physical pixel scale makes JUCE flatten curves more finely on high-density displays,
        // so they stay smooth when enlarged.
        stroke.createStrokedPath(outline, path, juce::AffineTransform(),
                                 g.getInternalContext().getPhysicalPixelScaleFactor());
    }
    g.fillPath(outline);
}

void StrokeDrawable::InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                                 const std::string& prefix, bool withBounds)
{
    ReadOptionalFloat(prefix + "thickness", node, styleNode, shared, mThickness);
    ReadPaint(node, styleNode, shared, prefix);
    ReadOptionalFloat(prefix + "dash-length", node, styleNode, shared, mDashLength);
    if (withBounds)
        InitBoundsFromXML(node, styleNode, shared, prefix);
}

// ---- DrawableLine ----------------------------------------------------------------------------

void DrawableLine::SetLinePoints(float x1, float y1, float x2, float y2)
{
    // Points are kept as fractions of the inherited area, so the line follows a resize. In a
    // 200x100 area, (20, 50) to (180, 80) is stored as 0.1, 0.5, 0.9, 0.8; at 400x100 it then runs
    // from x 40 to x 360. An area without width or height stores zeros instead of dividing by
    // zero.
    const juce::Rectangle<float> area = GetInheritedArea(*this);
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        StoreAndRepaint(mLinePoints, Points{x1 / area.getWidth(), y1 / area.getHeight(), x2 / area.getWidth(),
                                            y2 / area.getHeight()});
    else
        StoreAndRepaint(mLinePoints, Points{0.0f, 0.0f, 0.0f, 0.0f});
}

DrawableLine::Points DrawableLine::GetLinePoints() const
{
    return Inherited(*this, &DrawableLine::mLinePoints, Points{0.0f, 0.0f, 0.0f, 0.0f});
}

// Turns the stored fraction back into a coordinate of the current area, so the result changes when
// the area does.
float DrawableLine::GetX1() const
{
    return GetLinePoints()[0] * GetInheritedArea(*this).getWidth();
}

void DrawableLine::Draw(juce::Graphics& g)
{
    const juce::Rectangle<float> area = GetInheritedArea(*this);
    const Points p = GetLinePoints();
    Shape shape;
    shape.mKind = Shape::kPath;
    shape.mPath.startNewSubPath(area.getWidth() * p[0], area.getHeight() * p[1]);
    shape.mPath.lineTo(area.getWidth() * p[2], area.getHeight() * p[3]);
    shape.mRect = GetBounds();
    if (shape.mRect.getWidth() <= 0.0f || shape.mRect.getHeight() <= 0.0f)
        shape.mRect = shape.mPath.getBounds();
    Stroke(g, shape);
}

void DrawableLine::InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                               const std::string& /*prefix*/, bool /*withBounds*/)
{
    // The caller's prefix and bounds flag are ignored: paint and stroke attributes are read as
    // "line-color", "line-thickness" and so on, while the coordinates below have no prefix.
    StrokeDrawable::InitFromXML(node, styleNode, shared, "line-", false);
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    const bool hasX1 = ReadDrawableFloat("x1", node, styleNode, shared, x1);
    const bool hasX2 = ReadDrawableFloat("x2", node, styleNode, shared, x2);
    const bool hasY1 = ReadDrawableFloat("y1", node, styleNode, shared, y1);
    const bool hasY2 = ReadDrawableFloat("y2", node, styleNode, shared, y2);
    // One coordinate is enough to store all four, the others starting from 0; with none, the line
    // keeps inheriting its points. The area must already be known here, because SetLinePoints
    // divides by it at once.
    if (hasX1 || hasX2 || hasY1 || hasY2)
        SetLinePoints(x1, y1, x2, y2);
}

} // namespace Corvane::JuceCorvaneLib
