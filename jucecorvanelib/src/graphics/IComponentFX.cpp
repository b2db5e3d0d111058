/*
 * Paints shadow effects for a component and keeps the result in an image for reuse. Paint calls
 * the effect's DrawEffect, directly or into the cached image; DrawEffect takes the outline from
 * the owner as an ADrawable and passes it to DrawShadowForShape. The image is discarded when the
 * owner moves or resizes, when the effect goes from off to on and on SetUseCache, but not when
 * settings are written or copied. ReadStateColours stands apart and fills a colour record from XML
 * attributes.
 */
#include "jucecorvanelib/src/graphics/IComponentFX.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ADrawable.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// Draws one shadow for a shape: the approximations for rectangles and ellipses when allowed,
/// else the exact shadow of the outline.
void DrawShadowForShape(juce::Graphics& g, const ShadowEffect& shadow, const Shape& shape, bool approximate,
                        float scale)
{
    if (approximate && shape.mKind == Shape::kRectangle)
        shadow.DrawForRectangle(g, shape.mRect, scale);
    else if (approximate && shape.mKind == Shape::kEllipse)
        shadow.DrawForEllipse(g, shape.mRect, scale);
    else
        shadow.DrawForPath(g, shape.ToPath(), scale);
}

const ADrawable* OwnerDrawable(const juce::Component& owner)
{
    // Null when the owner is not also an ADrawable; the DrawEffect methods then draw nothing.
    return dynamic_cast<const ADrawable*>(&owner);
}

void LogMismatch(const char* kind)
{
    CLog::GetInstance().Log("gui", CLog::kError, "Trying to copy an ", kind,
                            " into a component FX that is not a ", kind, ".");
}
} // namespace

IComponentFX::IComponentFX(juce::Component& owner) : mOwner(owner)
{
    // The owner is held by reference and called again in the destructor, so it must outlive the
    // effect.
    mOwner.addComponentListener(this);
}

IComponentFX::~IComponentFX()
{
    mOwner.removeComponentListener(this);
}

void IComponentFX::componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized)
{
    // With the cache off there is no image to drop: SetUseCache cleared it and Paint makes none.
    if ((wasMoved || wasResized) && mUseCache)
        mCachedImage = {};
}

void IComponentFX::SetOn(bool on)
{
    if (on && !mOn)
        mCachedImage = {};
    mOn = on;
}

void IComponentFX::SetUseCache(bool use)
{
    mUseCache = use;
    // Happens even when the flag keeps its value, so SetUseCache(true) also serves to have the
    // effect drawn afresh.
    mCachedImage = {};
}

float IComponentFX::OwnerScale() const
{
    const auto* owner = dynamic_cast<const IDrawableOwner*>(&mOwner);
    return owner != nullptr ? owner->GetUIScale() : 1.0f;
}

void IComponentFX::Paint(juce::Graphics& g, juce::Rectangle<int> area)
{
    if (!mOn)
        return;
    if (!mUseCache)
    {
        DrawEffect(g);
        return;
    }
    // The image is made on first need and starts transparent, since the effect may leave parts
    // unpainted. An empty area makes none.
    if (!mCachedImage.isValid() && area.getWidth() > 0 && area.getHeight() > 0)
    {
        mCachedImage = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics cache(mCachedImage);
        // Puts the area's top-left on pixel (0, 0): an area at (-8, -4) moves the origin to (8,
        // 4).
        cache.setOrigin(-area.getPosition());
        DrawEffect(cache);
    }
    if (mCachedImage.isValid())
        g.drawImageAt(mCachedImage, area.getX(), area.getY());
}

// ---- drop shadow ----

ComponentDropShadow::ComponentDropShadow(juce::Component& owner) : IComponentFX(owner)
{
    SetLayer(0);
}

juce::Rectangle<int> ComponentDropShadow::GetEffectBounds() const
{
    const float s = OwnerScale();
    // The radius is rounded but the offset is cut towards zero. At scale 1.5, radius 5 and offset
    // (3, -3) give r = 8 and a shift of (4, -4), so owner bounds (10, 20, 100, 50) become (6, 8,
    // 116, 66).
    const int r = static_cast<int>(std::round(mShadow.mRadius * s));
    const juce::Rectangle<int> b = GetOwner().getBounds().translated(
        static_cast<int>(static_cast<float>(mShadow.mOffset.x) * s),
        static_cast<int>(static_cast<float>(mShadow.mOffset.y) * s));
    return {b.getX() - r, b.getY() - r, std::max(0, b.getWidth() + 2 * r), std::max(0, b.getHeight() + 2 * r)};
}

void ComponentDropShadow::DrawEffect(juce::Graphics& g)
{
    if (const ADrawable* d = OwnerDrawable(GetOwner()))
        DrawShadowForShape(g, mShadow, d->GetShape(), mAllowApproximation, OwnerScale());
}

void ComponentDropShadow::CopyToImpl(IComponentFX& other) const
{
    // A target of another class is logged and left unchanged. Otherwise just the shadow settings
    // travel; layer, on state and cache flag stay the target's own.
    auto* target = dynamic_cast<ComponentDropShadow*>(&other);
    if (target == nullptr)
        return LogMismatch("ComponentDropShadow");
    target->mShadow = mShadow;
    target->mAllowApproximation = mAllowApproximation;
}

// ---- inner shadow ----

ComponentInnerShadow::ComponentInnerShadow(juce::Component& owner) : IComponentFX(owner)
{
    SetLayer(1);
    mShadow.mInner = true;
}

void ComponentInnerShadow::DrawEffect(juce::Graphics& g)
{
    if (const ADrawable* d = OwnerDrawable(GetOwner()))
        DrawShadowForShape(g, mShadow, d->GetBorderShape(), mAllowApproximation, OwnerScale());
}

void ComponentInnerShadow::CopyToImpl(IComponentFX& other) const
{
    auto* target = dynamic_cast<ComponentInnerShadow*>(&other);
    if (target == nullptr)
        return LogMismatch("ComponentInnerShadow");
    target->mShadow = mShadow;
    target->mAllowApproximation = mAllowApproximation;
}

// ---- dual inner shadow ----

ComponentDualInnerShadow::ComponentDualInnerShadow(juce::Component& owner) : IComponentFX(owner)
{
    SetLayer(1);
    mInner.mInner = true;
}

void ComponentDualInnerShadow::DrawEffect(juce::Graphics& g)
{
    const ADrawable* d = OwnerDrawable(GetOwner());
    if (d == nullptr)
        return;
    const float s = OwnerScale();
    // The inner shadow goes first, so the outer one is painted over it where they overlap.
    DrawShadowForShape(g, mInner, d->GetShape(), mAllowApproximation, s);
    DrawShadowForShape(g, mOuter, d->GetBorderShape(), mAllowApproximation, s);
}

void ComponentDualInnerShadow::CopyToImpl(IComponentFX& other) const
{
    auto* target = dynamic_cast<ComponentDualInnerShadow*>(&other);
    if (target == nullptr)
        return LogMismatch("ComponentDualInnerShadow");
    target->mInner = mInner;
    target->mOuter = mOuter;
    target->mAllowApproximation = mAllowApproximation;
}

void ReadStateColours(StateColours& colours, const std::string& name, const XmlNode* node, const XmlNode* styleNode,
                      const BasicShared& shared, juce::Component* owner)
{
    // Without the attribute mNormal keeps its earlier value, whereas the hover and disabled flags
    // are rewritten on each call.
    if (const XmlAttribute* a = FindAttribute(name, node, styleNode))
        colours.mNormal = GetColourFromAttribute(a, shared);
    const XmlAttribute* hover = FindAttribute("hover-" + name, node, styleNode);
    colours.mHoverSet = hover != nullptr;
    if (hover != nullptr)
        colours.mHover = GetColourFromAttribute(hover, shared);
    const XmlAttribute* disabled = FindAttribute("disable-" + name, node, styleNode);
    colours.mDisabledSet = disabled != nullptr;
    if (disabled != nullptr)
        colours.mDisabled = GetColourFromAttribute(disabled, shared);
    colours.mOwner = owner;
}

} // namespace Corvane::JuceCorvaneLib
