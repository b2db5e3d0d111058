#pragma once

// The typed value of one named attribute of a drawable or widget, and the per-class table of
// such attributes through which signals, actions, animations and copies reach them by name.

#include <boost/variant.hpp>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace Corvane::JuceCorvaneLib
{

/// A non-owning reference to a text that lives in its holder: copying copies the reference.
struct TextReference
{
    const std::string* mText = nullptr;
};

/// One attribute value: bool, signed 64, unsigned 64, double, owned text, referenced text or
/// colour, in that order (the index of the alternative). Conversions to a target of the wrong
/// kind throw std::invalid_argument; values outside the target's range throw std::out_of_range.
class AttributeValue
{
public:
    enum Index : int
    {
        kBool = 0,
        kSigned = 1,
        kUnsigned = 2,
        kDouble = 3,
        kOwnedText = 4,
        kReferencedText = 5,
        kColour = 6
    };

    AttributeValue() : mValue(false) {}
    AttributeValue(bool value) : mValue(value) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    AttributeValue(T value)
        : mValue(std::is_signed_v<T> ? Variant(static_cast<int64_t>(value)) : Variant(static_cast<uint64_t>(value)))
    {
    }
    AttributeValue(float value) : mValue(static_cast<double>(value)) {}
    AttributeValue(double value) : mValue(value) {}
    AttributeValue(std::string value) : mValue(std::move(value)) {}
    AttributeValue(const char* value) : mValue(std::string(value)) {}
    /// The referenced-text alternative; `text` must outlive the value.
    AttributeValue(TextReference text) : mValue(text) {}
    AttributeValue(juce::Colour value) : mValue(value) {}

    /// The index of the active alternative.
    int GetIndex() const noexcept { return mValue.which(); }
    /// True for both text alternatives.
    bool IsText() const noexcept { return GetIndex() == kOwnedText || GetIndex() == kReferencedText; }
    /// True when both values have the same kind (the two text alternatives count as one).
    bool IsSameKind(const AttributeValue& other) const noexcept;

    operator bool() const;
    operator int64_t() const;
    operator uint64_t() const;
    operator double() const;
    operator int() const;
    operator unsigned() const;
    operator float() const;
    operator const std::string&() const;
    operator std::string_view() const;
    operator juce::Colour() const;

    /// Converts `other` to this value's kind and compares (texts by bytes, colours by ARGB);
    /// the conversion's errors pass to the caller.
    bool operator==(const AttributeValue& other) const;
    bool operator!=(const AttributeValue& other) const { return !(*this == other); }

    // Explicit forms of the conversions, for call sites where an implicit one would be ambiguous.
    bool ToBool() const { return static_cast<bool>(*this); }
    int64_t ToInt64() const { return static_cast<int64_t>(*this); }
    uint64_t ToUInt64() const { return static_cast<uint64_t>(*this); }
    double ToDouble() const { return static_cast<double>(*this); }
    std::string_view ToStringView() const { return static_cast<std::string_view>(*this); }
    juce::Colour ToColour() const { return static_cast<juce::Colour>(*this); }

private:
    using Variant = boost::variant<bool, int64_t, uint64_t, double, std::string, TextReference, juce::Colour>;
    Variant mValue;
};

/// The type tag of a registered attribute.
enum class AttributeType : int32_t
{
    Bool = 0,
    Int = 1,
    Unsigned = 2,
    Double = 3,
    String = 4,
    Colour = 5
};

/// The tag of a value's alternative (both texts give String, the colour gives Colour).
AttributeType AttributeTypeOf(const AttributeValue& value) noexcept;

class AttributesHolder;

/// One registered attribute of a class of holder.
struct AttributeInfo
{
    static constexpr uint32_t kReadOnly = 1;  ///< bound and animated attributes refuse it
    static constexpr uint32_t kNotCopied = 2; ///< CopyAttributesFrom skips it
    static constexpr uint32_t kImagePath = 4; ///< a text naming an image of the image manager

    using Getter = std::function<AttributeValue(const AttributesHolder&)>;
    using Setter = std::function<void(AttributesHolder&, const AttributeValue&)>;
    using TextParser = std::function<AttributeValue(const std::string& name, std::string_view text)>;

    AttributeType mType = AttributeType::Bool;
    AttributeValue mDefault;
    Getter mGetter;
    Setter mSetter;
    TextParser mParser; ///< keyword lists read from XML; copied with the entry, never called here
    uint32_t mFlags = 0;
};

/// The attribute table of one class of holder; built once, then read only.
class AttributesDescription
{
public:
    /// A new, empty description of the kind `name` ("drawable", "smartcomponent", ...).
    explicit AttributesDescription(std::string name) : mName(std::move(name)) {}
    /// A new description of the kind `name` that starts with every entry of `base`.
    AttributesDescription(std::string name, const AttributesDescription& base)
        : mName(std::move(name)), mAttributes(base.mAttributes)
    {
    }

    /// The kind name of the holders this table describes.
    const std::string& GetName() const noexcept { return mName; }
    /// The entry of that name; a missing one throws std::out_of_range "attribute <name> not found.".
    const AttributeInfo& GetAttributeInfo(const std::string& name) const;
    /// Every entry by name.
    const std::unordered_map<std::string, AttributeInfo>& GetAttributes() const noexcept { return mAttributes; }

    /// Registers (or replaces entirely) an attribute; its type comes from the default value.
    AttributesDescription& AddAttribute(const std::string& name, AttributeValue defaultValue,
                                        AttributeInfo::Getter getter, AttributeInfo::Setter setter,
                                        AttributeInfo::TextParser parser = {}, uint32_t flags = 0);
    /// Registers prefix + name for each entry of `member`; getter and setter reach the member
    /// through `accessor` and look the unprefixed name up in the member's current description.
    AttributesDescription& AddMemberAttributes(const std::string& prefix,
                                               std::function<AttributesHolder&(AttributesHolder&)> accessor,
                                               const AttributesDescription& member);
    /// A read-only, never copied attribute whose getter returns `value`.
    AttributesDescription& AddConstantAttribute(const std::string& name, AttributeValue value);

private:
    std::string mName;
    std::unordered_map<std::string, AttributeInfo> mAttributes;
};

/// Anything whose attributes are reachable by name.
class AttributesHolder
{
public:
    virtual ~AttributesHolder() = default;
    /// The table of this holder's class.
    virtual const AttributesDescription& GetAttributesDescription() const = 0;

    /// Copies every copyable attribute both holders have from `other`; a setter runs only when
    /// the kinds or the values differ. Errors of getters and setters pass to the caller.
    void CopyAttributesFrom(const AttributesHolder& other);
};

} // namespace Corvane::JuceCorvaneLib
