#pragma once

// The two bindings through which component classes fill their attribute tables: a data member
// (written and repainted only when the value changes) and a pair of accessor functions (called
// on every write). The holder handed to an entry is the component's main drawable part; the
// bindings reach the component from it.

#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace detail
{
/// The owning object of an attribute holder; a holder of another class throws std::invalid_argument.
template <class Owner> Owner& OwnerOf(AttributesHolder& holder)
{
    if (auto* owner = dynamic_cast<Owner*>(&holder))
        return *owner;
    throw std::invalid_argument("attribute holder of the wrong class");
}
template <class Owner> const Owner& OwnerOf(const AttributesHolder& holder)
{
    return OwnerOf<Owner>(const_cast<AttributesHolder&>(holder));
}

/// The value's conversion for a member or setter of type T.
template <class T> T ConvertAttribute(const AttributeValue& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value.ToBool();
    else if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(value);
    else if constexpr (std::is_same_v<T, float>)
        return static_cast<float>(value);
    else if constexpr (std::is_same_v<T, double>)
        return value.ToDouble();
    else if constexpr (std::is_same_v<T, std::string>)
        return std::string(value.ToStringView());
    else if constexpr (std::is_same_v<T, juce::Colour>)
        return value.ToColour();
    else
        static_assert(sizeof(T) == 0, "no attribute conversion for this type");
}

/// Stores `value` when it differs from `stored`; floats differ only by < or >, so NaN never
/// stores and -0 to 0 is no change. True when stored.
template <class T> bool StoreIfChanged(T& stored, const T& value)
{
    bool differs = false;
    if constexpr (std::is_floating_point_v<T>)
        differs = value < stored || value > stored;
    else
        differs = !(value == stored);
    if (differs)
        stored = value;
    return differs;
}

/// Wraps a getter's result: int as the signed alternative, float widened, a text returned by
/// reference as referenced text.
template <class R> AttributeValue WrapAttribute(R&& result)
{
    using T = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (std::is_same_v<T, std::string> && std::is_lvalue_reference_v<R>)
        return AttributeValue(TextReference{&result});
    else if constexpr (std::is_same_v<T, int>)
        return AttributeValue(static_cast<int64_t>(result));
    else
        return AttributeValue(std::forward<R>(result));
}

/// The parameter type of a setter callable (Owner&, T).
template <class F> struct SetterArgument;
template <class C, class O, class A> struct SetterArgument<void (C::*)(O, A) const>
{
    using Type = std::remove_cv_t<std::remove_reference_t<A>>;
};
} // namespace detail

/// A member entry: the getter reads the member (bool, int, float widened to double, text by
/// reference); the setter converts the value to the member's type and, only when it differs,
/// stores it and repaints the owner. Floats differ only by < or >, so NaN never stores and -0
/// to 0 is no change. A failed conversion leaves the member and passes the error on.
template <class Owner, class T>
void AddMemberAttribute(AttributesDescription& description, const std::string& name, T Owner::*member,
                        AttributeValue defaultValue, uint32_t flags = 0)
{
    static_assert(std::is_base_of_v<juce::Component, Owner>, "the owner repaints as a component");
    description.AddAttribute(
        name, std::move(defaultValue),
        [member](const AttributesHolder& h) { return detail::WrapAttribute(detail::OwnerOf<Owner>(h).*member); },
        [member](AttributesHolder& h, const AttributeValue& v) {
            Owner& owner = detail::OwnerOf<Owner>(h);
            if constexpr (std::is_floating_point_v<T>)
                if (std::isnan(v.ToDouble()))
                    return; // never stored, whatever the float conversion thinks of it
            if (detail::StoreIfChanged(owner.*member, detail::ConvertAttribute<T>(v)))
                static_cast<juce::Component&>(owner).repaint();
        },
        {}, flags);
}

/// An accessor entry: the getter wraps what `getter` (const Owner&) returns; the setter
/// converts the value to the parameter type of `setter` (Owner&, T) and calls it on every
/// write. Owner may be juce::Component for the component's own functions.
template <class Owner, class Getter, class Setter>
void AddAccessorAttribute(AttributesDescription& description, const std::string& name, AttributeValue defaultValue,
                          Getter getter, Setter setter, uint32_t flags = 0)
{
    using T = typename detail::SetterArgument<decltype(&Setter::operator())>::Type;
    description.AddAttribute(
        name, std::move(defaultValue),
        [getter](const AttributesHolder& h) { return detail::WrapAttribute(getter(detail::OwnerOf<Owner>(h))); },
        [setter](AttributesHolder& h, const AttributeValue& v) {
            Owner& owner = detail::OwnerOf<Owner>(h);
            setter(owner, detail::ConvertAttribute<T>(v));
        },
        {}, flags);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
