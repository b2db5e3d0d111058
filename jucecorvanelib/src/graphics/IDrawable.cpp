/*
 * Implements the outline type, the lookups along a drawable's parent chain, the bounds arithmetic
 * and the attribute readers. The lookups walk from a drawable to its ancestors, so the chain must
 * end in a null parent. Bounds are held either as fractions of the area or as absolute values:
 * SetBounds picks the form, SetArea passes absolute ones through it again, and GetBounds converts
 * back. Neither setter requests a repaint.
 */
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/Utils/BoundedAttribute.h"

#include "jucecorvanelib/src/graphics/AColour.h"

#include <cerrno>
#include <cfloat>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

juce::Path Shape::ToPath() const
{
    if (mKind == kPath)
        return mPath;
    juce::Path path;
    if (mKind == kEllipse)
        path.addEllipse(mRect);
    else
        path.addRectangle(mRect);
    return path;
}

bool Shape::IsEmpty() const noexcept
{
    // A rectangle at the origin counts as empty as soon as one side is zero or less, such as (0,
    // 0, 0, 5); the other kinds never do, even without an outline.
    return mKind == kRectangle && mRect.isEmpty() && mRect.getPosition().isOrigin() && mPath.isEmpty();
}

bool Shape::operator==(const Shape& other) const noexcept
{
    return mKind == other.mKind && mRect == other.mRect && mPath == other.mPath;
}

IDrawableOwner* IDrawable::FindOwnerComponent(const IDrawable& drawable) noexcept
{
    for (const IDrawable* d = &drawable; d != nullptr; d = d->GetParent())
        if (d->mOwner != nullptr)
            return d->mOwner;
    return nullptr;
}

IDrawable::RepaintHandler* IDrawable::FindRepaintHandler(const IDrawable& drawable) noexcept
{
    for (const IDrawable* d = &drawable; d != nullptr; d = d->GetParent())
        if (d->mRepaintHandler != nullptr)
            return d->mRepaintHandler;
    return nullptr;
}

float IDrawable::GetScale(const IDrawable& drawable) noexcept
{
    const IDrawableOwner* owner = FindOwnerComponent(drawable);
    return owner != nullptr ? owner->GetUIScale() : 1.0f;
}

void IDrawable::RequestRepaint()
{
    // The handler may belong to an ancestor, but it receives this drawable. Without a handler the
    // request is dropped.
    if (RepaintHandler* handler = FindRepaintHandler(*this))
        handler->RequestRepaint(*this);
}

juce::Rectangle<float> GetInheritedArea(const IDrawable& drawable) noexcept
{
    // An area that is set but has no size still ends the search.
    for (const IDrawable* d = &drawable; d != nullptr; d = d->GetParent())
        if (d->GetOwnArea().IsSet())
            return d->GetOwnArea().Get();
    return {};
}

void IDrawable::SetArea(juce::Rectangle<float> rect)
{
    // Must be stored first, because SetBounds looks the area up again through GetInheritedArea.
    mArea.Set(rect);
    if (mAbsoluteBounds.IsSet())
    {
        juce::Rectangle<float> bounds = mAbsoluteBounds.Get();
        // A size of zero or less counts as missing and takes the area's. Absolute bounds (10, 5,
        // 0, 20) in an area of 200 x 100 become 200 wide and are stored as (0.05, 0.05, 1, 0.2).
        if (bounds.getWidth() <= 0.0f)
            bounds.setWidth(rect.getWidth());
        if (bounds.getHeight() <= 0.0f)
            bounds.setHeight(rect.getHeight());
        SetBounds(bounds);
    }
}

void IDrawable::SetBounds(juce::Rectangle<float> rect)
{
    const juce::Rectangle<float> area = GetInheritedArea(*this);
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
    {
        mRelativeBounds.Set({rect.getX() / area.getWidth(), rect.getY() / area.getHeight(),
                             rect.getWidth() / area.getWidth(), rect.getHeight() / area.getHeight()});
        // GetBounds prefers absolute bounds, so a leftover value would hide the new fractions.
        mAbsoluteBounds.Reset();
    }
    else
    {
        mAbsoluteBounds.Set(rect);
        mRelativeBounds.Reset();
    }
}

juce::Rectangle<float> IDrawable::GetBounds() const
{
    if (mAbsoluteBounds.IsSet())
        return mAbsoluteBounds.Get();
    const juce::Rectangle<float> area = GetInheritedArea(*this);
    juce::Rectangle<float> relative;
    // The fractions may come from an ancestor while the area comes from a nearer drawable.
    // Fractions (0.1, 0.1, 0.5, 0.5) in an area of 400 x 200 give (40, 20, 200, 100); without
    // fractions or area the result is zero.
    for (const IDrawable* d = this; d != nullptr; d = d->GetParent())
        if (d->mRelativeBounds.IsSet())
        {
            relative = d->mRelativeBounds.Get();
            break;
        }
    return {area.getWidth() * relative.getX(), area.getHeight() * relative.getY(),
            area.getWidth() * relative.getWidth(), area.getHeight() * relative.getHeight()};
}

bool ReadDrawableFloat(std::string_view name, const XmlNode* node, const XmlNode* styleNode,
                       const BasicShared& shared, float& value)
{
    // Absence is tested first and leaves the value untouched, so an explicit 0 can be told from a
    // missing attribute.
    if (FindAttribute(name, node, styleNode) == nullptr)
        return false;
    // Positions and sizes end up in integer pixel arithmetic.
    value = XMLUtils::GetBoundedFloatAttribute(name, node, styleNode, 0.0f, shared.mDoubleConstants,
                                               -XMLUtils::kMaxGuiCoordinate, XMLUtils::kMaxGuiCoordinate);
    return true;
}

void ReadOptionalColour(const std::string& name, const XmlNode* node, const XmlNode* styleNode,
                        const BasicShared& shared, Optional<juce::Colour>& field)
{
    const XmlAttribute* attribute = FindAttribute(name, node, styleNode);
    if (attribute == nullptr)
        field.Reset();
    else
        field.Set(GetColourFromAttribute(attribute, shared));
}

void ReadOptionalBool(const std::string& name, const XmlNode* node, const XmlNode* styleNode,
                      const BasicShared& shared, Optional<bool>& field)
{
    if (FindAttribute(name, node, styleNode) == nullptr)
        field.Reset();
    else
        field.Set(GetOptionalBoolAttributeOrConstant(name, node, styleNode, false, shared.mDoubleConstants));
}

void ReadOptionalFloat(const std::string& name, const XmlNode* node, const XmlNode* styleNode,
                       const BasicShared& shared, Optional<float>& field)
{
    float value = 0.0f;
    if (ReadDrawableFloat(name, node, styleNode, shared, value))
        field.Set(value);
    else
        field.Reset();
}

void IDrawable::InitBoundsFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                                  const std::string& prefix)
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    const bool hasX = ReadDrawableFloat(prefix + "x", node, styleNode, shared, x);
    const bool hasY = ReadDrawableFloat(prefix + "y", node, styleNode, shared, y);
    const bool hasW = ReadDrawableFloat(prefix + "w", node, styleNode, shared, w);
    const bool hasH = ReadDrawableFloat(prefix + "h", node, styleNode, shared, h);
    if (!hasX && !hasY && !hasW && !hasH)
        return;
    const juce::Rectangle<float> area = GetInheritedArea(*this);
    // A missing width reaches to the area's right edge: x = 30 in an area 200 wide gives 170. With
    // no area known and x = 0 it is 0, which SetArea later replaces by the full width.
    if (!hasW)
        w = area.getWidth() - x;
    if (!hasH)
        h = area.getHeight() - y;
    SetBounds({x, y, w, h});
}

std::optional<juce::Colour> ParseHexColour(const std::string& text)
{
    // strtoul sets errno on overflow but does not clear it, so an old ERANGE would reject good
    // text.
    errno = 0;
    const char* begin = text.c_str();
    char* end = nullptr;
    const unsigned long value = std::strtoul(begin, &end, 16);
    // Text that starts with no hex number, such as "#FF", gives none, while characters after the
    // digits are ignored. Six digits leave alpha at 0: "FF0000" reads as 0x00FF0000, fully
    // transparent.
    if (end == begin || errno == ERANGE || value > 0xFFFFFFFFul)
        return std::nullopt;
    return juce::Colour(static_cast<juce::uint32>(value));
}

juce::Colour ColourFromHexString(const std::string& text)
{
    return ParseHexColour(text).value_or(juce::Colour(0x00FFFFFFu));
}

} // namespace Corvane::JuceCorvaneLib
