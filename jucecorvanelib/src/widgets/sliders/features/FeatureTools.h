#pragma once

// What the slider features share: reading their attributes from the element and then from its
// predefined style, finding a titled parameter, their attribute-table entries (written only
// when the value changes, no repaint) and the clock their animations read.

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib::SliderFeatures
{

/// A slider element and its predefined style, with the readers every feature uses: numbers
/// are expressions over the number constants, flags may name a constant, colours are colour
/// expressions and texts have their constants expanded. Absent: the given default.
class FeatureXml
{
public:
    FeatureXml(const XmlNode* element, DeclarativeUI::SShared& shared);

    bool Has(std::string_view name) const;
    /// At most 3.4028235e38, else the reader's too-big error.
    float Float(std::string_view name, float defaultValue) const;
    /// At most 2147483647.
    int Int(std::string_view name, int defaultValue) const;
    bool Bool(std::string_view name, bool defaultValue) const;
    juce::Colour Colour(std::string_view name, juce::Colour defaultValue) const;
    std::string Text(std::string_view name, const std::string& defaultValue) const;
    /// An unsigned 64-bit expression over the number constants, truncated; a negative value or
    /// one beyond 64 bits throws the reader's too-big error.
    std::uint64_t UInt64(std::string_view name, std::uint64_t defaultValue) const;
    /// At most 4294967295 (a negative value wraps, as the unsigned reader does).
    std::uint32_t UInt(std::string_view name, std::uint32_t defaultValue) const;
    /// The text as written (no constants expanded); empty when absent.
    std::string RawText(std::string_view name) const;

    const XmlNode* mElement;
    const XmlNode* mStyle;
    DeclarativeUI::SShared& mShared;
};

/// The position of `title` among the element's parameter titles (exact, first match); -1 when absent.
int TitlePosition(const DeclarativeUI::ParametersAttributes& parameters, std::string_view title);

/// "(<component>) <text>": the form most feature errors take.
std::string ComponentMessage(const std::string& componentName, const std::string& text);

/// The ARGB colour of a slot's hexadecimal text (as base-16 digits); a text that is no such
/// number, or wider than 32 bits, is logged under the slot's name and gives none, so the caller
/// keeps its colour.
std::optional<juce::Colour> ParseSlotColour(const std::string& text, std::string_view slot);

/// The alpha byte of a fraction: 0 at or below 0, 255 at or above 1, else rounded.
juce::uint8 AlphaByte(float fraction) noexcept;

/// The feature `F` a composed slider's holder is; any other holder throws std::bad_cast.
template <class F> F& FeatureOfHolder(AttributesHolder& holder)
{
    return dynamic_cast<F&>(holder);
}
template <class F> const F& FeatureOfHolder(const AttributesHolder& holder)
{
    return dynamic_cast<const F&>(holder);
}

/// A feature member entry: the getter reads the member of the feature `F` found in the holder,
/// the setter converts the value to the member's type and stores it only when it differs (a
/// float that is not a number is never stored). A failed conversion leaves the member.
template <class F, class T>
void AddFeatureMember(AttributesDescription& description, const std::string& name, AttributeValue defaultValue,
                      T F::*member)
{
    description.AddAttribute(
        name, std::move(defaultValue),
        [member](const AttributesHolder& h) {
            return DeclarativeUI::detail::WrapAttribute(FeatureOfHolder<F>(h).*member);
        },
        [member](AttributesHolder& h, const AttributeValue& v) {
            T value{};
            if constexpr (std::is_same_v<T, std::uint32_t>)
                value = static_cast<unsigned>(v);
            else if constexpr (std::is_same_v<T, std::uint64_t>)
                value = v.ToUInt64();
            else
                value = DeclarativeUI::detail::ConvertAttribute<T>(v);
            if constexpr (std::is_floating_point_v<T>)
                if (std::isnan(value))
                    return;
            DeclarativeUI::detail::StoreIfChanged(FeatureOfHolder<F>(h).*member, value);
        });
}

/// A feature entry over two functions of the feature `F`: getter (const F&) -> value and
/// setter (F&, const AttributeValue&).
template <class F, class Getter, class Setter>
void AddFeatureAccessor(AttributesDescription& description, const std::string& name, AttributeValue defaultValue,
                        Getter getter, Setter setter)
{
    description.AddAttribute(
        name, std::move(defaultValue),
        [getter](const AttributesHolder& h) {
            return DeclarativeUI::detail::WrapAttribute(getter(FeatureOfHolder<F>(h)));
        },
        [setter](AttributesHolder& h, const AttributeValue& v) { setter(FeatureOfHolder<F>(h), v); });
}

/// A text entry over the slider's image path under `key` (the key is the entry's name).
void AddImagePathEntry(AttributesDescription& description, const std::string& key);

/// The monotonic clock of the feature animations, in nanoseconds; tests put their own source
/// in its place.
class FeatureClock
{
public:
    using Source = std::int64_t (*)();
    static std::int64_t Now();
    /// Replaces the source (null: the steady clock); returns the previous one.
    static Source SetSource(Source source);
};

} // namespace Corvane::JuceCorvaneLib::SliderFeatures
