#pragma once

// The handler families behind the slider views' run-time attributes. Each adder registers one
// entry (or one group of entries) whose getter and setter follow the family's rules:
//
//   slider setting   a member of the slider settings record; written only when it changed, no repaint
//   view member      a member reached from the view; written only when it changed, then a repaint
//   enumerated       an int entry of either kind above whose XML text goes through a word parser
//   shadow group     shown, colour, radius and "x,y" offset of one shadow; stored on every write
//   gradient group   the five gradient entries over a gradient the view owns; the view's accessor
//                    repaints before every write
//   recomputing      a colour stored on every write, followed by the owner's recompute step
//
// "Changed" compares flags, integers and colours bit for bit, texts by content and floats as
// single-precision numbers; a float that is not a number is never stored. A failed conversion
// leaves the member as it was and passes its error on.

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/graphics/Gradient.h"
#include "jucecorvanelib/src/graphics/ShadowEffect.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace SliderHandlers
{
/// Stores `value` into `stored` when it differs by the families' rules; true when stored.
template <class T> bool StoreIfDifferent(T& stored, const T& value)
{
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(value))
            return false;
    return DeclarativeUI::detail::StoreIfChanged(stored, value);
}

/// True for a floating value that is not a number: a float member never stores it.
inline bool IsNotANumber(const AttributeValue& value)
{
    return value.GetIndex() == AttributeValue::kDouble && std::isnan(value.ToDouble());
}

/// The value converted for a member of type T (float through single precision).
template <class T> T Convert(const AttributeValue& value)
{
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(static_cast<float>(value));
    else
        return DeclarativeUI::detail::ConvertAttribute<T>(value);
}

/// A word parser of an enumerated entry: (text, context for the failure message) -> integer.
using WordParser = std::function<int32_t(std::string_view text, const std::string& context)>;

/// Makes the five gradient setters under `prefix` call `repaint` once the value is stored.
void WrapGradientSetters(AttributesDescription& description, const std::string& prefix,
                         std::function<void(AttributesHolder&)> repaint);
/// The four shadow entries under `prefix` over the shadow `shadow` reaches from the holder.
void AddShadowEntries(AttributesDescription& description, const std::string& prefix,
                      std::function<ShadowEffect&(AttributesHolder&)> shadow);
} // namespace SliderHandlers

/// Slider setting: `member` of the settings record, reached from the holder through a
/// type-verified cross-cast.
template <class T>
void AddSliderSetting(AttributesDescription& description, const std::string& name, T ISliderAttribute::*member,
                      AttributeValue defaultValue)
{
    description.AddAttribute(
        name, std::move(defaultValue),
        [member](const AttributesHolder& h) {
            return DeclarativeUI::detail::WrapAttribute(DeclarativeUI::detail::OwnerOf<ISliderAttribute>(h).*member);
        },
        [member](AttributesHolder& h, const AttributeValue& v) {
            if constexpr (std::is_floating_point_v<T>)
                if (SliderHandlers::IsNotANumber(v))
                    return;
            const T value = SliderHandlers::Convert<T>(v);
            T& stored = DeclarativeUI::detail::OwnerOf<ISliderAttribute>(h).*member;
            if constexpr (std::is_same_v<T, std::string>)
                if (&stored == &static_cast<const std::string&>(v))
                    return; // the member itself: nothing to copy
            SliderHandlers::StoreIfDifferent(stored, value);
        });
}

/// View member: the member that `field` (Owner&) -> T& reaches; the owner repaints after a write.
template <class Owner, class Field>
void AddViewMember(AttributesDescription& description, const std::string& name, AttributeValue defaultValue,
                   Field field)
{
    using T = std::remove_reference_t<decltype(field(std::declval<Owner&>()))>;
    description.AddAttribute(
        name, std::move(defaultValue),
        [field](const AttributesHolder& h) {
            return DeclarativeUI::detail::WrapAttribute(field(const_cast<Owner&>(DeclarativeUI::detail::OwnerOf<Owner>(h))));
        },
        [field](AttributesHolder& h, const AttributeValue& v) {
            if constexpr (std::is_floating_point_v<T>)
                if (SliderHandlers::IsNotANumber(v))
                    return;
            const T value = SliderHandlers::Convert<T>(v);
            Owner& owner = DeclarativeUI::detail::OwnerOf<Owner>(h);
            T& stored = field(owner);
            if constexpr (std::is_same_v<T, std::string>)
                if (&stored == &static_cast<const std::string&>(v))
                    return;
            if (SliderHandlers::StoreIfDifferent(stored, value))
                static_cast<juce::Component&>(owner).repaint();
        });
}

/// View member over a plain data member of the owner.
template <class Owner, class T>
void AddViewMember(AttributesDescription& description, const std::string& name, AttributeValue defaultValue,
                   T Owner::*member)
{
    AddViewMember<Owner>(description, name, std::move(defaultValue), [member](Owner& owner) -> T& { return owner.*member; });
}

/// Enumerated: gives the already registered int entry `name` the word parser `parse`; the
/// context the caller supplies is forwarded for the failure message.
void AddWordParser(AttributesDescription& description, const std::string& name, SliderHandlers::WordParser parse);

/// Shadow group: prefix + "shadow" (shown), "shadow-color", "shadow-radius" and "shadow-offset"
/// (text "x,y") over the shadow that `shadow` (Owner&) reaches; stored on every write, no repaint.
template <class Owner>
void AddShadowGroup(AttributesDescription& description, const std::string& prefix,
                    std::function<ShadowEffect&(Owner&)> shadow);

/// Gradient group: the five gradient entries under `prefix` over the gradient `gradient`
/// (Owner&) reaches; every successful write calls `repaint` (Owner&), the view's repaint request.
template <class Owner>
void AddGradientGroup(AttributesDescription& description, const std::string& prefix,
                      std::function<Gradient&(Owner&)> gradient, std::function<void(Owner&)> repaint)
{
    AddGradientAttributes(description, prefix, [gradient](AttributesHolder& h) -> Gradient& {
        return gradient(DeclarativeUI::detail::OwnerOf<Owner>(h));
    });
    SliderHandlers::WrapGradientSetters(description, prefix, [repaint](AttributesHolder& h) {
        repaint(DeclarativeUI::detail::OwnerOf<Owner>(h));
    });
}

/// Recomputing colour: the colour `field` (Owner&) reaches, stored on every write, then
/// `recompute` (Owner&) runs; no repaint.
template <class Owner, class Field>
void AddRecomputingColour(AttributesDescription& description, const std::string& name, AttributeValue defaultValue,
                          Field field, std::function<void(Owner&)> recompute)
{
    description.AddAttribute(
        name, std::move(defaultValue),
        [field](const AttributesHolder& h) {
            return AttributeValue(field(const_cast<Owner&>(DeclarativeUI::detail::OwnerOf<Owner>(h))));
        },
        [field, recompute](AttributesHolder& h, const AttributeValue& v) {
            const juce::Colour colour = v.ToColour();
            Owner& owner = DeclarativeUI::detail::OwnerOf<Owner>(h);
            field(owner) = colour;
            recompute(owner);
        });
}

/// The "x,y" text of a shadow offset: empty gives (0, 0); each part an arithmetic expression
/// truncated toward zero; parts after the second are ignored. A text with one part fails with
/// the shadow reader's "wrong offset declaration" message.
juce::Point<int> ParseShadowOffset(const std::string& text);
/// The decimal "x,y" text of an offset.
std::string ShadowOffsetText(juce::Point<int> offset);

// ---- template definitions ---------------------------------------------------------------------

template <class Owner>
void AddShadowGroup(AttributesDescription& description, const std::string& prefix,
                    std::function<ShadowEffect&(Owner&)> shadow)
{
    SliderHandlers::AddShadowEntries(description, prefix, [shadow](AttributesHolder& h) -> ShadowEffect& {
        return shadow(DeclarativeUI::detail::OwnerOf<Owner>(h));
    });
}

} // namespace Corvane::JuceCorvaneLib
