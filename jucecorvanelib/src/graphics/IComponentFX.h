#pragma once

// Visual effects of a component (drop shadow, inner shadow, dual inner shadow), painted at one of
// three layers of the component's paint and kept in an image until the component moves or resizes.
// The owner's shape comes from its main drawable and its scale from its drawable-owner side.

#include "jucecorvanelib/src/graphics/ShadowEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class IComponentFX : public juce::ComponentListener
{
public:
    /// Registers as the owner's component listener.
    explicit IComponentFX(juce::Component& owner);
    ~IComponentFX() override;
    IComponentFX(const IComponentFX&) = delete;
    IComponentFX& operator=(const IComponentFX&) = delete;

    /// Discards the cached image on a move or resize while the cache is in use.
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    /// The area the effect paints, in the parent's coordinates.
    virtual juce::Rectangle<int> GetEffectBounds() const = 0;
    virtual std::string GetTypeName() const = 0;
    /// Draws the effect for the owner's current shape.
    virtual void DrawEffect(juce::Graphics& g) = 0;
    /// Copies the kind's settings into `other`, which must be of the same class.
    virtual void CopyToImpl(IComponentFX& other) const = 0;

    /// Draws the effect for the paint area `area` (owner coordinates), through the cache when on.
    void Paint(juce::Graphics& g, juce::Rectangle<int> area);

    int GetLayer() const noexcept { return mLayer; }
    void SetLayer(int layer) noexcept { mLayer = layer; }
    bool IsOn() const noexcept { return mOn; }
    /// Turning the effect on discards the cached image.
    void SetOn(bool on);
    bool UsesCache() const noexcept { return mUseCache; }
    /// Sets the cache flag and discards the cached image.
    void SetUseCache(bool use);
    bool HasCachedImage() const noexcept { return mCachedImage.isValid(); }
    juce::Component& GetOwner() const noexcept { return mOwner; }

protected:
    /// The owner's UI scale (1 when it is not a drawable owner).
    float OwnerScale() const;

private:
    juce::Component& mOwner;
    int mLayer = 0;
    bool mOn = true;
    bool mUseCache = true;
    juce::Image mCachedImage;
};

/// One outer shadow around the owner's shape; layer 0.
class ComponentDropShadow : public IComponentFX
{
public:
    explicit ComponentDropShadow(juce::Component& owner);
    juce::Rectangle<int> GetEffectBounds() const override;
    std::string GetTypeName() const override { return "drop-shadow"; }
    void DrawEffect(juce::Graphics& g) override;
    void CopyToImpl(IComponentFX& other) const override;

    ShadowEffect mShadow;
    bool mAllowApproximation = true;
};

/// One shadow inside the owner's border shape; layer 1, or 2 over the children.
class ComponentInnerShadow : public IComponentFX
{
public:
    explicit ComponentInnerShadow(juce::Component& owner);
    juce::Rectangle<int> GetEffectBounds() const override { return GetOwner().getBounds(); }
    std::string GetTypeName() const override { return "inner-shadow"; }
    void DrawEffect(juce::Graphics& g) override;
    void CopyToImpl(IComponentFX& other) const override;

    ShadowEffect mShadow;
    bool mAllowApproximation = true;
};

/// An inner shadow inside the shape plus an outer one of the same colour, radius and offset
/// around the border shape; layer 1, or 2 over the children.
class ComponentDualInnerShadow : public IComponentFX
{
public:
    explicit ComponentDualInnerShadow(juce::Component& owner);
    juce::Rectangle<int> GetEffectBounds() const override { return GetOwner().getBounds(); }
    std::string GetTypeName() const override { return "dual-inner-shadow"; }
    void DrawEffect(juce::Graphics& g) override;
    void CopyToImpl(IComponentFX& other) const override;

    ShadowEffect mInner;
    ShadowEffect mOuter;
    bool mAllowApproximation = true;
};

/// A colour with optional hover and disabled variants.
struct StateColours
{
    juce::Colour mNormal;
    juce::Colour mHover;
    bool mHoverSet = false;
    juce::Colour mDisabled;
    bool mDisabledSet = false;
    juce::Component* mOwner = nullptr;
};

/// Reads `name` (normal), "hover-" + name and "disable-" + name into the record.
void ReadStateColours(StateColours& colours, const std::string& name, const XmlNode* node, const XmlNode* styleNode,
                      const BasicShared& shared, juce::Component* owner);

} // namespace Corvane::JuceCorvaneLib
