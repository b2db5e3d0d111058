/*
 * Checks how an AttributeValue converts, compares and copies, and how attribute tables built on it
 * are registered, looked up and used to copy one holder into another. The conversions run from a
 * single table of cases, where a case fixes the result or the exception type together with its
 * exact message. The later tests use three small holders: Swatch owns the base table, Badge
 * derives its own from it, and Card reaches a Swatch member through prefixed names. Those tables
 * are function-local statics shared by all instances, while the values and the setter counter live
 * in the holder, so a test can tell a skipped attribute from one that was set again.
 */
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;

namespace
{
// Lives at namespace scope because TextReference stores its address: the string must outlive the
// values pointing at it, and the copy test compares that very address.
const std::string kReferenced = "ref";

// The two failure kinds stay distinct because neither std::invalid_argument nor std::out_of_range
// derives from the other: the first stands for a kind that has no such conversion, the second for
// a number outside the target's range.
enum class Expect
{
    Ok,
    InvalidArgument,
    OutOfRange
};

// One cell of the conversion table. The converter turns its result into text, so that targets as
// different as bool and juce::Colour fit one function type and one comparison.
struct ConversionCase
{
    const char* mLabel;
    AttributeValue mValue;
    std::function<std::string(const AttributeValue&)> mConvert;
    Expect mExpect;
    std::string mText; ///< the result written as text, or the exception's message
};

std::string AsBool(const AttributeValue& v) { return static_cast<bool>(v) ? "true" : "false"; }
std::string AsInt64(const AttributeValue& v) { return std::to_string(static_cast<int64_t>(v)); }
// Negative input is refused rather than wrapped: -1 does not become 18446744073709551615. Even
// -0.5, which would truncate to zero, is out of range, so the sign is judged before the fraction
// is dropped.
std::string AsUInt64(const AttributeValue& v) { return std::to_string(static_cast<uint64_t>(v)); }
// A double has 53 significant bits, so the largest uint64, 18446744073709551615, has no exact
// counterpart and becomes 2^64. That is why its expected text ends in 616, and why this rounding
// counts as a success.
std::string AsDouble(const AttributeValue& v) { return std::to_string(static_cast<double>(v)); }
// A double that fits 64 bits but not an int is reported as a whole number, '3000000000', whereas
// one that fails the 64-bit range itself is reported with six decimals. Changing the order of the
// two range checks would change these messages.
std::string AsInt(const AttributeValue& v) { return std::to_string(static_cast<int>(v)); }
// Two limits can fail here, with different messages: -1 is reported as not fitting an uint64,
// while 4294967296, one above the largest 32-bit value, is reported as not fitting an unsigned.
std::string AsUnsigned(const AttributeValue& v) { return std::to_string(static_cast<unsigned>(v)); }
// The largest finite float still passes, and -3.5e38 lies beyond the range on the negative side.
// NaN is refused too; as it compares false with both bounds, a check that merely looks for "below"
// or "above" would let it through.
std::string AsFloat(const AttributeValue& v) { return std::to_string(static_cast<float>(v)); }
// Asks for a reference to a std::string, where AsView asks for a view. Both must work for owned
// and referenced text, and both must refuse numbers instead of formatting them.
std::string AsText(const AttributeValue& v) { return static_cast<const std::string&>(v); }
std::string AsView(const AttributeValue& v) { return std::string(static_cast<std::string_view>(v)); }
std::string AsColour(const AttributeValue& v)
{
    // Passing true includes the alpha byte, hence eight hex digits such as FF102030. Without it,
    // two colours differing only in opacity would give the same text.
    return static_cast<juce::Colour>(v).toDisplayString(true).toStdString();
}

// The byte order is alpha, red, green, blue: opaque, with red 0x10, green 0x20 and blue 0x30.
// Distinct components make a swapped channel show up in the text.
const juce::Colour kColour(0xFF102030);

std::string Fixed(double value)
{
    // Large enough for any finite double in this format: at most a sign, 309 digits, the point and
    // six decimals, 317 characters plus the terminator.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%f", value);
    return buffer;
}
} // namespace

TEST(AttributeValueConversion, EveryCellAndMessage)
{
    // Grouped by the kind held, then by the target asked for. The last field is the converted text
    // for Ok and the complete exception message otherwise, so rewording a message breaks its case
    // here. The type of the initializer picks the kind held, which is why the casts and suffixes
    // matter: a plain -1 is an int and 0.5f a float that is widened.
    const std::vector<ConversionCase> cases = {
        // bool
        {"bool->bool", true, AsBool, Expect::Ok, "true"},
        {"bool->int64", true, AsInt64, Expect::Ok, "1"},
        {"bool->uint64", false, AsUInt64, Expect::Ok, "0"},
        {"bool->double", true, AsDouble, Expect::Ok, "1.000000"},
        {"bool->text", true, AsText, Expect::InvalidArgument,
         "Number attribute '1' can't implicitly convert to string. Use ToString()."},
        {"bool->colour", false, AsColour, Expect::InvalidArgument, "Number attribute '0' can't convert to juce::Colour."},
        // signed 64
        {"int64->bool", int64_t{-2}, AsBool, Expect::Ok, "true"},
        {"int64->uint64 -1", int64_t{-1}, AsUInt64, Expect::OutOfRange, "Attribute value '-1' doesn't fit in an uint64."},
        {"int64->unsigned -1", -1, AsUnsigned, Expect::OutOfRange, "Attribute value '-1' doesn't fit in an uint64."},
        {"int64->double", int64_t{-7}, AsDouble, Expect::Ok, "-7.000000"},
        {"int64->int too big", int64_t{2147483648}, AsInt, Expect::OutOfRange,
         "Attribute value '2147483648' doesn't fit in an int."},
        {"int64->int lowest", int64_t{-2147483648LL}, AsInt, Expect::Ok, "-2147483648"},
        {"Int 5->colour", 5, AsColour, Expect::InvalidArgument, "Number attribute '5' can't convert to juce::Colour."},
        {"int64->text", 5, AsView, Expect::InvalidArgument,
         "Number attribute '5' can't implicitly convert to string. Use ToString()."},
        // unsigned 64
        {"uint64 max->int64", uint64_t{18446744073709551615ULL}, AsInt64, Expect::OutOfRange,
         "Attribute value '18446744073709551615' doesn't fit in an int64."},
        {"uint64 2^63-1->int64", uint64_t{9223372036854775807ULL}, AsInt64, Expect::Ok, "9223372036854775807"},
        {"uint64->unsigned too big", uint64_t{4294967296ULL}, AsUnsigned, Expect::OutOfRange,
         "Attribute value '4294967296' doesn't fit in an unsigned."},
        {"uint64->unsigned max", uint64_t{4294967295ULL}, AsUnsigned, Expect::Ok, "4294967295"},
        {"uint64->bool", uint64_t{0}, AsBool, Expect::Ok, "false"},
        {"uint64 2^63->double", uint64_t{9223372036854775808ULL}, AsDouble, Expect::Ok, "9223372036854775808.000000"},
        {"uint64 max->double", uint64_t{18446744073709551615ULL}, AsDouble, Expect::Ok, "18446744073709551616.000000"},
        // double
        {"-3.7->int64", -3.7, AsInt64, Expect::Ok, "-3"},
        {"3e9->int", 3000000000.0, AsInt, Expect::OutOfRange, "Attribute value '3000000000' doesn't fit in an int."},
        {"2^63->int64", 9223372036854775808.0, AsInt64, Expect::OutOfRange,
         "Attribute value '9223372036854775808.000000' doesn't fit in an int64."},
        {"-2^63->int64", -9223372036854775808.0, AsInt64, Expect::Ok, "-9223372036854775808"},
        {"2^64->uint64", 18446744073709551616.0, AsUInt64, Expect::OutOfRange,
         "Attribute value '18446744073709551616.000000' doesn't fit in an uint64."},
        {"-0.5->uint64", -0.5, AsUInt64, Expect::OutOfRange, "Attribute value '-0.500000' doesn't fit in an uint64."},
        {"NaN->int64", std::nan(""), AsInt64, Expect::OutOfRange, "Attribute value 'nan' doesn't fit in an int64."},
        {"largest float", 3.4028234663852886e38, AsFloat, Expect::Ok, std::to_string(3.4028234663852886e38f)},
        {"beyond float", -3.5e38, AsFloat, Expect::OutOfRange,
         "Attribute value '" + Fixed(-3.5e38) + "' doesn't fit in a float."},
        {"NaN->float", std::nan(""), AsFloat, Expect::OutOfRange, "Attribute value 'nan' doesn't fit in a float."},
        {"0.0->bool", 0.0, AsBool, Expect::Ok, "false"},
        {"0.25->bool", 0.25, AsBool, Expect::Ok, "true"},
        {"0.5->text", 0.5, AsText, Expect::InvalidArgument,
         "Number attribute '0.500000' can't implicitly convert to string. Use ToString()."},
        {"float widened", 0.5f, AsDouble, Expect::Ok, "0.500000"},
        // texts
        {"owned text", std::string("abc"), AsView, Expect::Ok, "abc"},
        {"referenced text", TextReference{&kReferenced}, AsText, Expect::Ok, "ref"},
        {"text->bool", "abc", AsBool, Expect::InvalidArgument, "std::string attribute 'abc' can't convert to bool."},
        {"text->int", TextReference{&kReferenced}, AsInt, Expect::InvalidArgument,
         "std::string attribute 'ref' can't implicitly convert to int. Use ToInt()"},
        {"text->unsigned", "abc", AsUInt64, Expect::InvalidArgument,
         "std::string attribute 'abc' can't implicitly convert to unsigned. Use ToUnsigned()"},
        {"text->float", "abc", AsFloat, Expect::InvalidArgument,
         "std::string attribute 'abc' can't implicitly convert to double. Use ToDouble()"},
        {"text->colour", "abc", AsColour, Expect::InvalidArgument,
         "std::string attribute 'abc' can't implicitly convert to Colour. Use ToColour()"},
        // colour
        {"colour", kColour, AsColour, Expect::Ok, "FF102030"},
        {"colour->text", kColour, AsText, Expect::InvalidArgument,
         "Colour attribute 'FF102030' can't implicitly convert to string. Use ToString()."},
        {"colour->bool", kColour, AsBool, Expect::InvalidArgument, "Colour attribute 'FF102030' can't convert to bool"},
        {"colour->int", kColour, AsInt, Expect::InvalidArgument, "Colour attribute 'FF102030' can't convert to int"},
        {"colour->uint64", kColour, AsUInt64, Expect::InvalidArgument, "Colour attribute 'FF102030' can't convert to int"},
        {"colour->double", kColour, AsDouble, Expect::InvalidArgument,
         "Colour attribute 'FF102030' can't convert to double"},
    };

    for (const ConversionCase& c : cases)
    {
        // Adds the case's label to any failure reported in this iteration, since all cases share
        // the same few assertion lines.
        SCOPED_TRACE(c.mLabel);
        try
        {
            const std::string result = c.mConvert(c.mValue);
            // Reached when nothing was thrown, so a case that expected an exception fails here.
            // The checks are non-fatal, and the remaining cases still run.
            EXPECT_EQ(c.mExpect, Expect::Ok);
            EXPECT_EQ(result, c.mText);
        }
        catch (const std::invalid_argument& error)
        {
            // Catches a case that threw the wrong kind as well as one that should have succeeded:
            // both differ from the expected outcome. An exception of another type leaves the loop
            // and fails the whole test.
            EXPECT_EQ(c.mExpect, Expect::InvalidArgument);
            EXPECT_EQ(std::string(error.what()), c.mText);
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_EQ(c.mExpect, Expect::OutOfRange);
            EXPECT_EQ(std::string(error.what()), c.mText);
        }
    }
}

TEST(AttributeValueConversion, AlternativesAndEquality)
{
    EXPECT_EQ(AttributeValue(true).GetIndex(), AttributeValue::kBool);
    // Narrow types widen to a 64-bit or double alternative: short to signed, unsigned int to
    // unsigned, float to double.
    EXPECT_EQ(AttributeValue(short{-1}).GetIndex(), AttributeValue::kSigned);
    EXPECT_EQ(AttributeValue(7u).GetIndex(), AttributeValue::kUnsigned);
    EXPECT_EQ(AttributeValue(1.5f).GetIndex(), AttributeValue::kDouble);
    EXPECT_EQ(AttributeValue("x").GetIndex(), AttributeValue::kOwnedText);
    EXPECT_EQ(AttributeValue(TextReference{&kReferenced}).GetIndex(), AttributeValue::kReferencedText);
    EXPECT_EQ(AttributeValue(kColour).GetIndex(), AttributeValue::kColour);
    // Owned and referenced text are separate alternatives but share one attribute type, so the way
    // a getter returns its text does not alter the type.
    EXPECT_EQ(AttributeTypeOf(AttributeValue(TextReference{&kReferenced})), AttributeType::String);
    EXPECT_EQ(AttributeTypeOf(AttributeValue(kColour)), AttributeType::Colour);

    // The other value is converted to this value's kind.
    EXPECT_TRUE(AttributeValue(1.0) == AttributeValue(true));
    EXPECT_TRUE(AttributeValue(std::string("ref")) == AttributeValue(TextReference{&kReferenced}));
    // A shared beginning is not enough: "re" and "ref" differ in length.
    EXPECT_FALSE(AttributeValue(std::string("re")) == AttributeValue(TextReference{&kReferenced}));
    EXPECT_TRUE(AttributeValue(kColour) == AttributeValue(juce::Colour(0xFF102030)));
    // The right-hand text would have to become an int64, which the conversion rules refuse, so the
    // comparison throws instead of answering false. Callers must not compare a number with text to
    // find out whether they differ.
    EXPECT_THROW((void)(AttributeValue(int64_t{1}) == AttributeValue("1")), std::invalid_argument);
    // Numbers of other kinds compare by their value in this value's kind.
    struct NumberCase
    {
        AttributeValue mThis;
        AttributeValue mOther;
        bool mEqual;
    };
    const NumberCase numbers[] = {
        {int64_t{5}, uint64_t{5}, true},   {int64_t{5}, 5.0, true},      {int64_t{5}, uint64_t{6}, false},
        {int64_t{1}, true, true},          {uint64_t{5}, int64_t{5}, true}, {uint64_t{5}, 5.0, true},
        {uint64_t{5}, 4.0, false},         {5.0, uint64_t{5}, true},     {5.0, int64_t{5}, true},
    };
    for (const NumberCase& c : numbers)
    {
        // The loop variable is a reference into the array, so subtracting the array's start gives
        // the index of the failing pair. Looping by value would make that subtraction meaningless.
        EXPECT_EQ(c.mThis == c.mOther, c.mEqual)
            << c.mThis.GetIndex() << " vs " << c.mOther.GetIndex() << " at " << (&c - numbers);
    }
    // Copying a referenced text copies the reference only.
    const AttributeValue original(TextReference{&kReferenced});
    const AttributeValue copy = original;
    // Compares addresses, not characters: a copy that duplicated the text would still hold "ref"
    // but at another address. A copied reference therefore depends on the original string staying
    // alive.
    EXPECT_EQ(&static_cast<const std::string&>(copy), &kReferenced);
}

namespace
{
/// A holder with a text, a number and a colour, counting its setter calls.
class Swatch : public AttributesHolder
{
public:
    const AttributesDescription& GetAttributesDescription() const override { return Description(); }

    // Static so that Badge and Card can build on this table without having a Swatch instance.
    static const AttributesDescription& Description()
    {
        // Built once, on the first call, by a lambda that is run immediately. Later calls return
        // the same object, so references to its entries stay valid for the rest of the run.
        static const AttributesDescription description = [] {
            AttributesDescription built("swatch");
            built
                .AddAttribute(
                    "label", std::string(),
                    [](const AttributesHolder& h) {
                        // Returns a pointer to the holder's own label instead of a copy, so the
                        // value must not be used after the holder is gone, and it shows later
                        // changes of the label.
                        return AttributeValue(TextReference{&static_cast<const Swatch&>(h).mLabel});
                    },
                    [](AttributesHolder& h, const AttributeValue& v) {
                        auto& s = static_cast<Swatch&>(h);
                        // The conversion comes before the count: a value that is not text throws
                        // here and leaves both the label and the counter unchanged.
                        s.mLabel = static_cast<const std::string&>(v);
                        ++s.mSetterCalls;
                    })
                .AddAttribute(
                    "width", 0.0, [](const AttributesHolder& h) { return AttributeValue(static_cast<const Swatch&>(h).mWidth); },
                    [](AttributesHolder& h, const AttributeValue& v) {
                        auto& s = static_cast<Swatch&>(h);
                        s.mWidth = static_cast<double>(v);
                        ++s.mSetterCalls;
                    })
                .AddAttribute(
                    "fill", juce::Colour(), [](const AttributesHolder& h) { return AttributeValue(static_cast<const Swatch&>(h).mFill); },
                    [](AttributesHolder& h, const AttributeValue& v) {
                        auto& s = static_cast<Swatch&>(h);
                        s.mFill = static_cast<juce::Colour>(v);
                        ++s.mSetterCalls;
                    })
                .AddAttribute(
                    "note", std::string(), [](const AttributesHolder& h) { return AttributeValue(static_cast<const Swatch&>(h).mNote); },
                    [](AttributesHolder& h, const AttributeValue& v) {
                        // This setter works and counts like the others, although the attribute is
                        // flagged as not copied. A note left empty after a copy is thus due to the
                        // flag, not to a missing setter.
                        auto& s = static_cast<Swatch&>(h);
                        s.mNote = static_cast<const std::string&>(v);
                        ++s.mSetterCalls;
                    },
                    {}, AttributeInfo::kNotCopied)
                .AddConstantAttribute("kind", std::string("swatch"));
            return built;
        }();
        return description;
    }

    std::string mLabel;
    std::string mNote;
    double mWidth = 0.0;
    juce::Colour mFill;
    // Goes up in the table's setters alone. Tests assign the members directly while preparing a
    // holder, so the counter then reflects what CopyAttributesFrom did.
    int mSetterCalls = 0;
};

/// Derived from Swatch's table: "width" re-registered as an Int, "fill" replaced with an owned
/// text getter and a new constant with the same name as Swatch's.
class Badge : public Swatch
{
public:
    const AttributesDescription& GetAttributesDescription() const override
    {
        static const AttributesDescription description = [] {
            // Starts from Swatch's entries, building that table first if needed. Re-registering
            // "width" and "label" replaces those two, while "fill", "note" and "kind" are still
            // the inherited ones, whose casts to Swatch hold because a Badge is a Swatch.
            AttributesDescription built("badge", Swatch::Description());
            built
                .AddAttribute(
                    "width", 0, [](const AttributesHolder& h) { return AttributeValue(static_cast<int>(static_cast<const Badge&>(h).mWidth)); },
                    [](AttributesHolder& h, const AttributeValue& v) {
                        auto& s = static_cast<Badge&>(h);
                        // Converts to int although the member is a double, so a fraction is lost
                        // on the way in: 4.5 would be stored as 4.
                        s.mWidth = static_cast<int>(v);
                        ++s.mSetterCalls;
                    })
                .AddAttribute(
                    "label", std::string(),
                    [](const AttributesHolder& h) { return AttributeValue(static_cast<const Badge&>(h).mLabel); },
                    [](AttributesHolder& h, const AttributeValue& v) {
                        auto& s = static_cast<Badge&>(h);
                        s.mLabel = static_cast<const std::string&>(v);
                        ++s.mSetterCalls;
                    });
            return built;
        }();
        return description;
    }
};

/// Holds a Swatch member reached through "hover-" names.
class Card : public AttributesHolder
{
public:
    const AttributesDescription& GetAttributesDescription() const override
    {
        // The accessor registered here maps a Card to its Swatch. Swatch's getters and setters
        // cast their holder to Swatch, so they must be handed the member and not the Card itself.
        static const AttributesDescription description = [] {
            AttributesDescription built("card");
            built.AddMemberAttributes(
                "hover-", [](AttributesHolder& h) -> AttributesHolder& { return *static_cast<Card&>(h).mHover; },
                Swatch::Description());
            return built;
        }();
        return description;
    }
    // The accessor dereferences this pointer without a check, so it must stay non-null while
    // "hover-" attributes are in use.
    std::unique_ptr<Swatch> mHover = std::make_unique<Swatch>();
};
} // namespace

TEST(AttributesDescription, RegistrationLookupAndReplacement)
{
    const AttributesDescription& swatch = Swatch::Description();
    EXPECT_EQ(swatch.GetName(), "swatch");
    // The type tag agrees with the default given at registration: 0.0 here gives Double, the 0 in
    // Badge gives Int.
    EXPECT_EQ(swatch.GetAttributeInfo("width").mType, AttributeType::Double);
    EXPECT_EQ(swatch.GetAttributeInfo("kind").mFlags, AttributeInfo::kReadOnly | AttributeInfo::kNotCopied);
    try
    {
        (void)swatch.GetAttributeInfo("x");
        // Without this line a lookup that returned normally for an unknown name would let the test
        // pass.
        ADD_FAILURE() << "no error";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "attribute x not found.");
    }

    // A derived replacement leaves the base table alone.
    Badge badge;
    EXPECT_EQ(badge.GetAttributesDescription().GetAttributeInfo("width").mType, AttributeType::Int);
    EXPECT_EQ(swatch.GetAttributeInfo("width").mType, AttributeType::Double);
    // Both tables have five entries; a replacement that appended instead would give Badge seven.
    EXPECT_EQ(badge.GetAttributesDescription().GetAttributes().size(), swatch.GetAttributes().size());

    // A second registration in one description replaces the first.
    AttributesDescription twice("twice");
    twice.AddConstantAttribute("a", 1).AddConstantAttribute("a", std::string("b"));
    EXPECT_EQ(twice.GetAttributes().size(), 1u);
    // Shows that the later registration won, as the first one held the number 1.
    EXPECT_EQ(twice.GetAttributeInfo("a").mType, AttributeType::String);

    // Member attributes reach the member through the accessor.
    Card card;
    const AttributeInfo& hoverWidth = card.GetAttributesDescription().GetAttributeInfo("hover-width");
    // The setter receives the Card, yet the value ends up in the Swatch it owns; the next two
    // checks read it directly and then back through the getter.
    hoverWidth.mSetter(card, 4.5);
    EXPECT_EQ(card.mHover->mWidth, 4.5);
    EXPECT_EQ(static_cast<double>(hoverWidth.mGetter(card)), 4.5);
    EXPECT_EQ(card.GetAttributesDescription().GetAttributeInfo("hover-kind").mFlags, 3u);
}

TEST(AttributesDescription, CopyAttributesFromSetsOnlyWhatDiffers)
{
    Swatch source;
    source.mLabel = "same";
    source.mWidth = 2.0;
    source.mFill = kColour;
    Swatch target;
    target.mLabel = "same";
    target.mWidth = 2.0;
    target.mFill = kColour;
    source.mNote = "not copied";
    target.CopyAttributesFrom(source);
    // The notes differ, so zero calls proves two things: equal attributes are left alone, and the
    // flagged note is passed over.
    EXPECT_EQ(target.mSetterCalls, 0);
    EXPECT_TRUE(target.mNote.empty());

    source.mWidth = 3.0;
    target.CopyAttributesFrom(source);
    // Label and fill are still equal, so the count of one belongs to the width.
    EXPECT_EQ(target.mSetterCalls, 1);
    EXPECT_EQ(target.mWidth, 3.0);

    // Different descriptions: "width" has another type tag and is skipped; "label" is an owned
    // text on one side and a referenced one on the other, equal bytes, so no setter runs.
    Badge badge;
    badge.mLabel = "same";
    badge.mWidth = 9;
    badge.mFill = juce::Colours::red;
    badge.CopyAttributesFrom(source);
    // Traced by attribute: the label is equal, the width is Int here and Double in the source, the
    // note is flagged and the constant has no setter to run. Red against kColour is the one
    // difference left to copy.
    EXPECT_EQ(badge.mSetterCalls, 1); // only the fill
    EXPECT_EQ(badge.mWidth, 9.0);
    EXPECT_EQ(badge.mFill.getARGB(), kColour.getARGB());
}
