#pragma once

// The base of every drawable: the light description of how a rectangle of a widget looks.
// Values are optional and inherited up a parent chain; lengths are stored unscaled and scaled
// by the owner's UI scale; setters that change a value ask a repaint handler for a repaint.

#include "jucecorvanelib/src/Utils/AttributeValue.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// A value plus a flag telling whether it is set (unset: inherit from the parent drawable).
template <typename T> class Optional
{
public:
    Optional() = default;
    Optional(const T& value) : mValue(value), mSet(true) {}

    /// True when a value is stored.
    bool IsSet() const noexcept { return mSet; }
    /// The stored value (meaningful only when set).
    const T& Get() const noexcept { return mValue; }
    /// Stores the value and marks it set.
    void Set(const T& value)
    {
        mValue = value;
        mSet = true;
    }
    /// Marks the value unset (the stored value is reset to T's default).
    void Reset()
    {
        mValue = T();
        mSet = false;
    }

private:
    T mValue{};
    bool mSet = false;
};

/// The component that owns a drawable, as far as the drawable needs it: its UI scale.
class IDrawableOwner
{
public:
    virtual ~IDrawableOwner() = default;
    /// The factor from design units to pixels.
    virtual float GetUIScale() const = 0;
};

/// The outline a drawable fills or strokes.
struct Shape
{
    enum Kind : int
    {
        kRectangle = 0,
        kEllipse = 1,
        kPath = 2
    };

    int mKind = kRectangle;
    juce::Path mPath;
    juce::Rectangle<float> mRect;

    /// The outline as a path, whatever the kind.
    juce::Path ToPath() const;
    /// True for the default shape (rectangle kind, zero rectangle, empty path).
    bool IsEmpty() const noexcept;
    bool operator==(const Shape& other) const noexcept;
    bool operator!=(const Shape& other) const noexcept { return !(*this == other); }
};

/// The abstract base of all drawables.
class IDrawable : public AttributesHolder
{
public:
    /// Receives the repaint requests of drawables whose values changed.
    class RepaintHandler
    {
    public:
        virtual ~RepaintHandler() = default;
        /// Called with the drawable whose value changed.
        virtual void RequestRepaint(IDrawable& drawable) = 0;
    };

    IDrawable() = default;
    IDrawable(const IDrawable&) = default;
    IDrawable& operator=(const IDrawable&) = default;
    ~IDrawable() override = default;

    const AttributesDescription& GetAttributesDescription() const override = 0;
    /// Paints the drawable.
    virtual void Draw(juce::Graphics& g) = 0;
    /// Reads the drawable's attributes under the prefix (node first, then its style node).
    virtual void InitFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                             const std::string& prefix, bool withBounds) = 0;
    /// Reads prefix + "x", "y", "w", "h"; nothing changes when none is present.
    virtual void InitBoundsFromXML(const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
                                   const std::string& prefix);
    /// Stores the area; absolute bounds are set again so that they may turn relative.
    virtual void SetArea(juce::Rectangle<float> rect);
    /// Relative bounds when an area with a positive size is known, else absolute ones.
    virtual void SetBounds(juce::Rectangle<float> rect);
    virtual void SetParent(IDrawable* parent) { mParent = parent; }
    virtual IDrawable* GetParent() const { return mParent; }
    virtual void SetOwnerComponent(IDrawableOwner* owner) { mOwner = owner; }
    virtual void SetRepaintHandler(RepaintHandler* handler) { mRepaintHandler = handler; }

    /// The bounds in the coordinates of the area's origin (zero rectangle when unknown).
    juce::Rectangle<float> GetBounds() const;

    /// The owner of the drawable or of its nearest ancestor that has one; null when none.
    static IDrawableOwner* FindOwnerComponent(const IDrawable& drawable) noexcept;
    /// The repaint handler, looked up the same way.
    static RepaintHandler* FindRepaintHandler(const IDrawable& drawable) noexcept;
    /// The UI scale of FindOwnerComponent, 1 without an owner.
    static float GetScale(const IDrawable& drawable) noexcept;

    /// The name used by the "title" attribute and in error messages.
    const std::string& GetName() const noexcept { return mName; }
    void SetName(const std::string& name) { mName = name; }

    /// The own area (unset: inherited).
    const Optional<juce::Rectangle<float>>& GetOwnArea() const noexcept { return mArea; }

protected:
    /// Asks the repaint handler found up the chain to repaint this drawable.
    void RequestRepaint();

    /// Stores `value` into `field` and requests a repaint, unless it is already stored.
    template <typename T> void StoreAndRepaint(Optional<T>& field, const T& value)
    {
        if (field.IsSet() && field.Get() == value)
            return;
        field.Set(value);
        RequestRepaint();
    }

    /// The value of `member` on the nearest drawable of class D up the chain from `self`
    /// (itself first) that has one; `source` receives that drawable. Null when none.
    template <typename D, typename T>
    static const T* FindInherited(const D& self, Optional<T> D::*member, const D** source = nullptr)
    {
        for (const D* d = &self; d != nullptr; d = dynamic_cast<const D*>(d->GetParent()))
            if ((d->*member).IsSet())
            {
                if (source != nullptr)
                    *source = d;
                return &(d->*member).Get();
            }
        return nullptr;
    }
    /// The effective value of `member`, or `fallback`.
    template <typename D, typename T>
    static T Inherited(const D& self, Optional<T> D::*member, const T& fallback)
    {
        const T* value = FindInherited(self, member);
        return value != nullptr ? *value : fallback;
    }
    /// The effective length of `member` times the scale of the drawable whose value is used.
    template <typename D>
    static float InheritedScaled(const D& self, Optional<float> D::*member, float fallback)
    {
        const D* source = nullptr;
        const float* value = FindInherited(self, member, &source);
        return value != nullptr ? *value * GetScale(*source) : fallback;
    }

    IDrawable* mParent = nullptr;
    RepaintHandler* mRepaintHandler = nullptr;
    IDrawableOwner* mOwner = nullptr;
    std::string mName;
    Optional<juce::Rectangle<float>> mArea;
    Optional<juce::Rectangle<float>> mRelativeBounds;
    Optional<juce::Rectangle<float>> mAbsoluteBounds;
};

/// The area of the nearest drawable up the chain (itself first) that has one; zero when none.
juce::Rectangle<float> GetInheritedArea(const IDrawable& drawable) noexcept;

/// The ARGB colour of a hexadecimal text (strtoul base 16); none when nothing can be read or the
/// value does not fit in 32 bits.
std::optional<juce::Colour> ParseHexColour(const std::string& text);
/// ParseHexColour, 0x00FFFFFF when it gives none.
juce::Colour ColourFromHexString(const std::string& text);

/// Number attribute reading shared by the drawables: the expression over the number constants,
/// at most FLT_MAX; false when absent.
bool ReadDrawableFloat(std::string_view name, const XmlNode* node, const XmlNode* styleNode,
                       const BasicShared& shared, float& value);
/// The readers of optional drawable values: set when the attribute is present (node, then
/// style node), unset when it is absent. Colours are colour expressions, booleans may name a
/// number constant, numbers are expressions of at most FLT_MAX.
void ReadOptionalColour(const std::string& name, const XmlNode* node, const XmlNode* styleNode,
                        const BasicShared& shared, Optional<juce::Colour>& field);
void ReadOptionalBool(const std::string& name, const XmlNode* node, const XmlNode* styleNode,
                      const BasicShared& shared, Optional<bool>& field);
void ReadOptionalFloat(const std::string& name, const XmlNode* node, const XmlNode* styleNode,
                       const BasicShared& shared, Optional<float>& field);

} // namespace Corvane::JuceCorvaneLib
